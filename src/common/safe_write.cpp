#include "common/safe_write.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ym {

namespace {

std::atomic<bool> unnamedAllowed{true};

// ---- temporary names a signal handler must remove --------------------------

// A fixed table, so the handler needs no allocation and no lock: a slot is
// claimed (1), filled, then published (2); the handler only reads published ones.
constexpr int slotCount = 16;
constexpr size_t slotPathBytes = 4096;
struct Slot {
    std::atomic<int> state{0};
    char path[slotPathBytes];
};
Slot slots[slotCount];
static_assert(std::atomic<int>::is_always_lock_free);

int registerTemporary(const std::string& path) {
    if (path.size() >= slotPathBytes) return -1;
    for (int i = 0; i < slotCount; ++i) {
        int expected = 0;
        if (!slots[i].state.compare_exchange_strong(expected, 1)) continue;
        std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
        slots[i].state.store(2);
        return i;
    }
    return -1;  // a full table only loses the clean-up on a signal
}

void unregisterTemporary(int& slot) {
    if (slot >= 0) slots[slot].state.store(0);
    slot = -1;
}

extern "C" void onTerminatingSignal(int sig) {
    removeRegisteredTemporaryFiles();
    _exit(128 + sig);
}

// ---- looking at the output path --------------------------------------------

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

struct Inspection {
    std::string target;  // the path with symbolic links at its end followed
    bool exists = false;
    struct stat st {};
};

const char* kindText(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

Status refusedKind(const std::string& path, mode_t mode) {
    return Status::failure(path + ": is " + kindText(mode) + "; give a file name for the output");
}

// A file whose permissions forbid us to write it. The rename of a save needs
// only the folder's permission, so without this a protected file would be
// replaced where a plain write would be refused. Root may write anything; a
// file nobody may write counts as protected for root too (as a file nobody
// may run is not run by root either).
bool writeProtected(const std::string& target, const struct stat& st) {
    if (::geteuid() == 0) return (st.st_mode & 0222) == 0;
    return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// Finds where the data goes. An existing file is named by its real path (a
// symbolic link's target is replaced and the link kept); a pipe or device is
// opened as given (this also covers /proc/self/fd links to pipes); a dangling
// link leads to the name its target will get, as a shell's ">" does.
Status inspect(const std::string& path, Inspection& out) {
    if (path.empty()) return Status::failure("no output file name given");
    if (path.back() == '/') return Status::failure(path + ": names a folder (it ends with \"/\"), not a file to write");
    if (::stat(path.c_str(), &out.st) == 0) {
        out.exists = true;
        const mode_t m = out.st.st_mode;
        if (S_ISFIFO(m) || S_ISCHR(m)) {
            out.target = path;
            return Status::success();
        }
        if (!S_ISREG(m)) return refusedKind(path, m);
        char* real = ::realpath(path.c_str(), nullptr);
        if (!real) return Status::failure(path + ": cannot follow the link: " + std::strerror(errno));
        out.target = real;
        std::free(real);
        if (writeProtected(out.target, out.st))
            return Status::failure(path + ": the file is write-protected and was left as it is; save under another "
                                          "name, or make the file writable first");
        return Status::success();
    }
    const int statError = errno;
    if (statError == ENOTDIR) return Status::failure(path + ": cannot create file: " + folderOf(path) + " is not a folder");
    if (statError != ENOENT) return Status::failure(path + ": cannot create file: " + std::strerror(statError));
    // Missing: the name itself, or the end of a chain of links.
    std::string p = path;
    for (int hops = 0;; ++hops) {
        if (hops > 40) return Status::failure(path + ": cannot create file: " + std::strerror(ELOOP));
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        char buf[4096];
        const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf);
        if (n <= 0 || size_t(n) >= sizeof buf)
            return Status::failure(path + ": cannot follow the link: " + std::strerror(n < 0 ? errno : ENAMETOOLONG));
        std::string next(buf, size_t(n));
        if (next[0] != '/') next = folderOf(p) + "/" + next;
        if (next.back() == '/')
            return Status::failure(path + ": is a link to a folder name (" + next + "), not to a file");
        p = next;
    }
    out.target = p;
    const std::string folder = folderOf(p);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        const int err = errno;
        if (err == ENOENT) return Status::failure(path + ": cannot create file: the folder " + folder + " does not exist");
        if (err == ENOTDIR) return Status::failure(path + ": cannot create file: " + folder + " is not a folder");
        return Status::failure(path + ": cannot create file: " + std::strerror(err));
    }
    if (!S_ISDIR(st.st_mode)) return Status::failure(path + ": cannot create file: " + folder + " is not a folder");
    return Status::success();
}

// A fresh name beside target: target.tmp-XXXXXX.
std::string temporaryName(const std::string& target) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<uint64_t> counter{0};
    uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != ssize_t(sizeof bits))
        bits = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) * 6364136223846793005ull +
               uint64_t(::getpid()) * 1442695040888963407ull + counter.fetch_add(1);
    std::string name = target + ".tmp-";
    for (int i = 0; i < 6; ++i, bits /= 62) name += letters[bits % 62];
    return name;
}

// Gives the unnamed file open as fd the name `name`.
int linkUnnamed(int fd, const std::string& name) {
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, proc, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    // Without /proc, an empty path names the descriptor itself (this needs a capability).
    if (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    return -1;
}

// After a rename the folder entry is what must reach the disk.
void syncFolder(const std::string& file) {
    const int dfd = ::open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    ::fsync(dfd);
    ::close(dfd);
}

}  // namespace

Status SafeWriter::fail(const std::string& what, int err) {
    abandon();
    return Status::failure(path_ + ": " + what + ": " + std::strerror(err));
}

Status SafeWriter::open(const std::string& path) {
    abandon();
    path_ = path;
    Inspection in;
    if (Status st = inspect(path, in); !st) return st;
    target_ = in.target;
    replacing_ = in.exists;
    if (in.exists && !S_ISREG(in.st.st_mode)) {
        // A pipe or a device is a stream: there is no old content to keep.
        for (;;) {
            fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            if (fd_ >= 0 || errno != EINTR) break;
        }
        if (fd_ < 0) return fail("cannot open", errno);
        kind_ = Kind::direct;
        return Status::success();
    }
    if (in.exists) {
        oldMode_ = unsigned(in.st.st_mode & 07777);
        oldUid_ = unsigned(in.st.st_uid);
        oldGid_ = unsigned(in.st.st_gid);
    }
    // Created 0666 less the umask, as any new file; a replaced file gets its old mode at commit.
    if (unnamedAllowed.load()) {
        fd_ = ::open(folderOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            kind_ = Kind::unnamed;
            return Status::success();
        }
        // Kernels and file systems without unnamed files say so in one of these ways.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return fail("cannot create file", errno);
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempName_ = temporaryName(target_);
        // Registered before it exists, so no moment passes where a signal would leave it.
        tempSlot_ = registerTemporary(tempName_);
        fd_ = ::open(tempName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd_ >= 0) {
            kind_ = Kind::named;
            return Status::success();
        }
        const int err = errno;
        unregisterTemporary(tempSlot_);
        tempName_.clear();
        if (err != EEXIST) return fail("cannot create file", err);
    }
    return fail("cannot create file", EEXIST);
}

Status SafeWriter::write(const void* data, size_t size) {
    if (fd_ < 0) return Status::failure(path_ + ": file is not open");
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Status::failure(path_ + ": write error: " + std::strerror(n < 0 ? errno : EIO));
        p += n;
        size -= size_t(n);
    }
    return Status::success();
}

Status SafeWriter::commit() {
    if (fd_ < 0) return Status::failure(path_ + ": file is not open");
    if (kind_ == Kind::direct) {
        const int rc = ::close(fd_);
        fd_ = -1;
        kind_ = Kind::none;
        if (rc != 0 && errno != EINTR) return Status::failure(path_ + ": write error: " + std::strerror(errno));
        return Status::success();
    }
    if (::fsync(fd_) != 0) return fail("write error", errno);
    if (replacing_) {
        // The replacement is the same document: same owner where allowed, same mode.
        // (Only root may give a file away; the group is kept where we belong to it.)
        if (oldUid_ != unsigned(::geteuid()) || oldGid_ != unsigned(::getegid()))
            if (::fchown(fd_, uid_t(oldUid_), gid_t(oldGid_)) != 0 && ::fchown(fd_, uid_t(-1), gid_t(oldGid_)) != 0) {
                // Neither allowed: the file is the writer's, as a new one would be.
            }
        if (::fchmod(fd_, mode_t(oldMode_)) != 0) return fail("cannot set the file's mode", errno);
    }
    if (kind_ == Kind::unnamed) {
        bool linked = !replacing_ && linkUnnamed(fd_, target_) == 0;
        if (!linked && (replacing_ || errno == EEXIST)) {
            // A link cannot replace a file: name it beside the target, then rename it over.
            for (int attempt = 0; attempt < 100 && !linked; ++attempt) {
                tempName_ = temporaryName(target_);
                tempSlot_ = registerTemporary(tempName_);
                if (linkUnnamed(fd_, tempName_) == 0) {
                    linked = true;
                    break;
                }
                const int err = errno;
                unregisterTemporary(tempSlot_);
                tempName_.clear();
                if (err != EEXIST) {
                    errno = err;
                    break;
                }
            }
            if (linked && std::rename(tempName_.c_str(), target_.c_str()) != 0) return fail("cannot replace file", errno);
        }
        if (!linked) return fail("cannot create file", errno);
    }
    if (::close(fd_) != 0 && errno != EINTR) {
        const int err = errno;
        fd_ = -1;
        return fail("write error", err);
    }
    fd_ = -1;
    if (kind_ == Kind::named && std::rename(tempName_.c_str(), target_.c_str()) != 0)
        return fail("cannot replace file", errno);
    // Renamed: the temporary name is gone, nothing for a signal to remove.
    unregisterTemporary(tempSlot_);
    tempName_.clear();
    kind_ = Kind::none;
    syncFolder(target_);
    return Status::success();
}

void SafeWriter::abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!tempName_.empty()) ::unlink(tempName_.c_str());
    unregisterTemporary(tempSlot_);
    tempName_.clear();
    kind_ = Kind::none;
}

Status writeFileSafely(const std::string& path, const void* data, size_t size) {
    SafeWriter w;
    if (Status st = w.open(path); !st) return st;
    if (Status st = w.write(data, size); !st) {
        w.abandon();
        return st;
    }
    return w.commit();
}

Status checkOutputPath(const std::string& path) {
    Inspection in;
    return inspect(path, in);
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

Status checkOutputIsNotInput(const std::string& output, const std::string& input) {
    if (!sameFile(output, input)) return Status::success();
    const std::string same = output == input ? "" : " (" + input + ")";
    return Status::failure(output + ": is the input file" + same +
                           "; writing it would destroy the input, so choose another output name");
}

void removeTemporaryFilesOnSignals() {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;  // e.g. under nohup
        struct sigaction sa {};
        sa.sa_handler = onTerminatingSignal;
        sigemptyset(&sa.sa_mask);
        ::sigaction(sig, &sa, nullptr);
    }
}

void removeRegisteredTemporaryFiles() {
    for (Slot& s : slots)
        if (s.state.load() == 2) ::unlink(s.path);
}

void setUnnamedTemporaryFilesAllowed(bool allowed) { unnamedAllowed.store(allowed); }

}  // namespace ym
