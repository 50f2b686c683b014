// How ymtool writes its output: interrupted renders leave nothing behind and
// the old file intact, the input is never the output, modes, links, pipes and
// a full device.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/file_bytes.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using ymtest::quoted;
using ymtest::runShell;
using ymtest::runTool;
using ymtest::ToolStderr;

// A raw YM3 song of `frames` frames: one steady tone on channel A.
std::vector<uint8_t> toneSong(uint32_t frames) {
    // These four bytes are all the header there is. The length follows from the file size alone, 4
    // + 14 * frames, so 30000 frames make 420004 bytes.
    std::vector<uint8_t> v = {'Y', 'M', '3', '!'};
    // Register 7 switches sources off with set bits: 0x3e leaves only bit 0 clear, the tone of
    // channel A. Register 8 gives that channel its full volume of 15.
    const uint8_t regs[14] = {0x1c, 0, 0, 0, 0, 0, 0, 0x3e, 15, 0, 0, 0, 0, 0};
    for (uint8_t r : regs) v.insert(v.end(), frames, r);  // interleaved: one register for all frames at a time
    return v;
}

using ymtest::modeOf;
using ymtest::namesIn;

bool isWav(const std::string& path) {
    const auto b = ymtest::readBytesIfPresent(path);
    // The size is tested first, so that begin() + 4 is in range. A bare header of 44 bytes with no
    // sound after it does not count.
    return b.size() > 44 && std::string(b.begin(), b.begin() + 4) == "RIFF";
}

// Bytes of the largest regular file the process has open on dir's device:
// the render's output, named or not.
off_t bytesBeingWritten(pid_t pid, dev_t device) {
    off_t largest = 0;
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    DIR* d = ::opendir(fds.c_str());
    // Also the answer when the process is already gone. The caller simply polls again until its
    // deadline.
    if (!d) return 0;
    while (dirent* e = ::readdir(d)) {
        struct stat st {};
        // The entries are links to the open files, and stat follows them, so a file without any
        // name in a folder is measured as well. The device test leaves out regular files that are
        // open elsewhere.
        if (e->d_name[0] != '.' && ::stat((fds + "/" + e->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_dev == device && st.st_size > largest)
            largest = st.st_size;
    }
    ::closedir(d);
    return largest;
}

// Each signal half-way through a long render at 192000 Hz: the old output
// stays as it was and no temporary file is left (after SIGKILL only an
// unnamed one can promise that).
TEST(YmtoolWrite, InterruptedRenderLeavesTheOldOutputAndNoTemporaryFile) {
    // The cases share one folder, so a temporary file left by one would fail the ones after it
    // too.
    struct Case {
        int sig;
        bool named;  // the fallback: a named temporary file beside the output
    } cases[] = {{SIGINT, true}, {SIGTERM, true}, {SIGINT, false}, {SIGTERM, false}, {SIGKILL, false}};
    ymtest::TempDir dir;
    const std::string song = dir.write("long.ym", toneSong(30000));
    const std::string out = dir.write("out.wav", {'o', 'l', 'd'});
    struct stat dirStat {};
    // The device number lets bytesBeingWritten pick out files on the same device as the output.
    ASSERT_EQ(::stat(dir.path().c_str(), &dirStat), 0);
    const std::string tool = ymtest::ymtoolPath();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.sig)) + (c.named ? ", named temporary file" : ", unnamed"));
        // Started by hand rather than with runTool, because the test needs the process id while
        // the render is still running, to watch its files and to send the signal.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // A test run in the background may have SIGINT ignored; ymtool keeps an ignored signal ignored.
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGTERM, SIG_DFL);
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 1);
            ::dup2(null, 2);
            // Set in the child only, so the test's own environment and the later cases stay as
            // they are.
            if (c.named) ::setenv("YMTOOL_NAMED_TEMPORARY_FILES", "1", 1);
            ::execl(tool.c_str(), tool.c_str(), "render", song.c_str(), "-o", out.c_str(), "--rate", "192000",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Half-way is any point with megabytes written; the deadline only keeps a broken run from hanging.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        // The song is open on the same device but has only 420004 bytes, so it cannot end this
        // wait: 4 << 20 is 4194304. At 192000 Hz a frame takes 3840 * 2 = 7680 bytes, so the
        // signal comes after some 550 of the 30000 frames, with most of the render still to do.
        while (bytesBeingWritten(pid, dirStat.st_dev) < (4 << 20) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // This succeeds even when the child has already ended but has not been waited for. The
        // status below is what tells an early exit from an interrupted render.
        ASSERT_EQ(::kill(pid, c.sig), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        if (c.sig == SIGKILL) {
            // SIGKILL cannot be caught, so the process ends by the signal itself and has no exit
            // code.
            EXPECT_TRUE(WIFSIGNALED(status));
        } else {
            // ymtool has to catch the signal and exit by itself, with 130 for SIGINT (2) and 143
            // for SIGTERM (15). WEXITSTATUS means something only after a normal exit, hence the
            // ASSERT.
            ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
            EXPECT_EQ(WEXITSTATUS(status), 128 + c.sig);
        }
        EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"long.ym", "out.wav"}));
        EXPECT_EQ(ymtest::readBytes(out), (std::vector<uint8_t>{'o', 'l', 'd'}));
    }
}

// One row per way of naming the output; each starts from a fresh folder.
TEST(YmtoolWrite, OutputTargets) {
    const std::string demo = std::string(YM_SOURCE_DIR) + "/data/Songs/Demo.ymt";
    // setUp and check are plain function pointers, so the lambdas in the rows cannot capture
    // anything: what they need comes in as arguments or is built again inside.
    struct Case {
        const char* name;
        // Prepares the folder and returns the ymtool arguments (or a shell line when `shell`).
        std::string (*setUp)(const ymtest::TempDir& d, const std::string& demo);
        // For rows that need a umask or a redirection. setUp then returns the whole command line
        // with the tool's path in it, and runShell gives back only the exit code, so messagePart
        // is not looked at.
        bool shell;
        int exitCode;
        const char* messagePart;  // in what ymtool printed, or nullptr
        // May be nullptr when a row has nothing more to look at than the exit code and the
        // message.
        void (*check)(const ymtest::TempDir& d);
    } cases[] = {
        {"render onto its own input",
         [](const ymtest::TempDir& d, const std::string& song) {
             // The render aims at a copy, so a refusal that fails to come spoils only the copy and
             // not the song in the source tree.
             fs::copy_file(song, d.file("x.ymt"));
             return "render " + quoted(d.file("x.ymt")) + " -o " + quoted(d.file("x.ymt")) + " --frames 5";
         },
         false, 1, "is the input file",
         [](const ymtest::TempDir& d) { EXPECT_FALSE(isWav(d.file("x.ymt"))); }},
        {"convert onto its input through a link",
         [](const ymtest::TempDir& d, const std::string& song) {
             fs::copy_file(song, d.file("x.ymt"));
             // The target is relative to the link's own folder. Input and output now have
             // different names for one file, so comparing the paths as text would not find the
             // match.
             fs::create_symlink("x.ymt", d.file("link.ymt"));
             return "convert " + quoted(d.file("x.ymt")) + " -o " + quoted(d.file("link.ymt"));
         },
         false, 1, "link.ymt: is the input file (",
         [](const ymtest::TempDir& d) { EXPECT_EQ(fs::file_size(d.file("x.ymt")), fs::file_size(std::string(YM_SOURCE_DIR) + "/data/Songs/Demo.ymt")); }},
        {"new file under umask 077",
         [](const ymtest::TempDir& d, const std::string& song) {
             // The umask holds for this shell and the tool it starts, not for the test. A new
             // file's usual 0666 less 077 leaves 0600.
             return "umask 077; " + quoted(ymtest::ymtoolPath()) + " render " + quoted(song) + " -o " +
                    quoted(d.file("new.wav")) + " --frames 5";
         },
         true, 0, nullptr, [](const ymtest::TempDir& d) { EXPECT_EQ(modeOf(d.file("new.wav")), 0600u); }},
        {"replaced 0600 file under umask 022",
         [](const ymtest::TempDir& d, const std::string& song) {
             ::chmod(d.write("old.wav", {1}).c_str(), 0600);
             // A newly made file would get 0644 under this umask, so the 0600 found afterwards can
             // only come from the file that was replaced.
             return "umask 022; " + quoted(ymtest::ymtoolPath()) + " render " + quoted(song) + " -o " +
                    quoted(d.file("old.wav")) + " --frames 5";
         },
         true, 0, nullptr,
         [](const ymtest::TempDir& d) {
             EXPECT_EQ(modeOf(d.file("old.wav")), 0600u);
             // The old file held a single byte, so this shows that the render really took its
             // place.
             EXPECT_TRUE(isWav(d.file("old.wav")));
         }},
        {"symbolic link",
         [](const ymtest::TempDir& d, const std::string& song) {
             // The target lies in another folder than the link, which tells writing through the
             // link from putting a new file in the link's place.
             fs::create_directory(d.file("sub"));
             d.write("sub/target.wav", {1});
             fs::create_symlink("sub/target.wav", d.file("link.wav"));
             return "render " + quoted(song) + " -o " + quoted(d.file("link.wav")) + " --frames 5";
         },
         false, 0, nullptr,
         [](const ymtest::TempDir& d) {
             EXPECT_TRUE(fs::is_symlink(d.file("link.wav")));
             EXPECT_TRUE(isWav(d.file("sub/target.wav")));
             // A temporary file left beside the link's target would show up here.
             EXPECT_EQ(namesIn(d.file("sub")), std::set<std::string>{"target.wav"});
         }},
        {"dangling link: its target is created",
         [](const ymtest::TempDir& d, const std::string& song) {
             fs::create_symlink("made.wav", d.file("link.wav"));
             return "render " + quoted(song) + " -o " + quoted(d.file("link.wav")) + " --frames 5";
         },
         false, 0, nullptr,
         [](const ymtest::TempDir& d) {
             EXPECT_TRUE(fs::is_symlink(d.file("link.wav")));
             EXPECT_TRUE(isWav(d.file("made.wav")));
         }},
        {"existing folder", [](const ymtest::TempDir& d, const std::string& song) {
             fs::create_directory(d.file("folder"));
             return "render " + quoted(song) + " -o " + quoted(d.file("folder"));
         },
         false, 1, "is a folder", [](const ymtest::TempDir& d) { EXPECT_TRUE(fs::is_empty(d.file("folder"))); }},
        {"missing folder with a trailing slash",
         [](const ymtest::TempDir& d, const std::string& song) {
             return "render " + quoted(song) + " -o " + quoted(d.file("nothing") + "/");
         },
         false, 1, "ends with \"/\"", nullptr},
        {"full device", [](const ymtest::TempDir&, const std::string& song) {
             // The device opens like any other, but each write to it fails with "No space left on
             // device", so this reaches the error path of writing and not that of opening.
             return "render " + quoted(song) + " -o /dev/full --frames 5";
         },
         false, 1, "/dev/full: write error: No space left on device", nullptr},
        {"write-protected output (chmod a-w)",
         [](const ymtest::TempDir& d, const std::string& song) {
             ::chmod(d.write("old.wav", {1}).c_str(), 0444);
             // Renaming a finished file over this one would need write permission on the folder
             // only, so the refusal has to come from the old file's own mode.
             return "render " + quoted(song) + " -o " + quoted(d.file("old.wav")) + " --frames 5";
         },
         false, 1, "old.wav: the file is write-protected",
         [](const ymtest::TempDir& d) {
             EXPECT_EQ(ymtest::readBytes(d.file("old.wav")), std::vector<uint8_t>{1});
             EXPECT_EQ(modeOf(d.file("old.wav")), 0444u);
         }},
        // --stems names its three files after OUT, and OUT passes the plain render's checks first.
        {"stems into a name ending in /",
         [](const ymtest::TempDir& d, const std::string& song) {
             fs::create_directory(d.file("out"));
             // The folder exists, so the trailing slash alone must be enough for the refusal,
             // before any stem is named inside it or beside it.
             return "render " + quoted(song) + " --stems -o " + quoted(d.file("out") + "/") + " --frames 5";
         },
         false, 1, "ends with \"/\"", [](const ymtest::TempDir& d) { EXPECT_TRUE(fs::is_empty(d.file("out"))); }},
        {"stems into an existing folder",
         [](const ymtest::TempDir& d, const std::string& song) {
             fs::create_directory(d.file("out"));
             return "render " + quoted(song) + " --stems -o " + quoted(d.file("out")) + " --frames 5";
         },
         false, 1, "is a folder", [](const ymtest::TempDir& d) { EXPECT_TRUE(fs::is_empty(d.file("out"))); }},
        {"stems into the full device",
         [](const ymtest::TempDir&, const std::string& song) {
             return "render " + quoted(song) + " --stems -o /dev/full --frames 5";
         },
         false, 1, "/dev/full: is not a regular file",
         [](const ymtest::TempDir&) {
             // These are the names the stems would get from /dev/full. symlink_status does not
             // follow links, so even a dangling link of such a name would be noticed.
             for (const char* stem : {"/dev/full-A.wav", "/dev/full-B.wav", "/dev/full-C.wav"})
                 EXPECT_FALSE(fs::exists(fs::symlink_status(stem))) << stem;
         }},
        {"info into a full device",
         [](const ymtest::TempDir& d, const std::string& song) {
             // Standard output goes to the device that is always full, while the message goes to a
             // file, as the shell run returns no text to search.
             return quoted(ymtest::ymtoolPath()) + " info " + quoted(song) + " >/dev/full 2>" + quoted(d.file("err.txt"));
         },
         true, 1, nullptr,
         [](const ymtest::TempDir& d) {
             const auto err = ymtest::readBytes(d.file("err.txt"));
             EXPECT_NE(std::string(err.begin(), err.end()).find("cannot write the standard output: No space left"),
                       std::string::npos);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ymtest::TempDir d;
        const std::string args = c.setUp(d, demo);
        // Taken after setUp, so the files a row makes for itself count as known and only what the
        // tool adds stands out below.
        const std::set<std::string> before = namesIn(d.path());
        if (c.shell) {
            EXPECT_EQ(runShell(args), c.exitCode);
        } else {
            const ymtest::ToolRun run = runTool(args, ToolStderr::Captured);
            EXPECT_EQ(run.exitCode, c.exitCode) << run.out;
            if (c.messagePart) {
                EXPECT_NE(run.out.find(c.messagePart), std::string::npos) << run.out;
            }
            // This is the system's text for a path that goes on behind something that is no
            // folder. The rows with a trailing slash or /dev/full must get the tool's own
            // explanation instead.
            EXPECT_EQ(run.out.find("Not a directory"), std::string::npos) << run.out;
        }
        if (c.check) c.check(d);
        // Nothing but what the row made (and a new output) is in the folder.
        for (const std::string& name : namesIn(d.path()))
            EXPECT_TRUE(before.count(name) || name == "new.wav" || name == "made.wav" || name == "err.txt") << name;
    }
}

// A named pipe is written straight into: a reader gets the whole WAV, with
// the "as long as the stream" sizes in its header.
TEST(YmtoolWrite, NamedPipeIsStreamedInto) {
    ymtest::TempDir d;
    const std::string fifo = d.file("pipe.wav");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::vector<uint8_t> got;
    // Needs its own thread: opening a pipe waits for the other end, and a pipe holds only a
    // limited amount, so the tool would stall without someone reading along.
    std::thread reader([&] {
        const int fd = ::open(fifo.c_str(), O_RDONLY);
        if (fd < 0) return;
        uint8_t buf[65536];
        // A read may bring fewer bytes than buf holds, so only n are appended. It returns 0 once
        // the writer has closed its end, which ends the loop.
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) got.insert(got.end(), buf, buf + n);
        ::close(fd);
    });
    const std::string demo = std::string(YM_SOURCE_DIR) + "/data/Songs/Demo.ymt";
    const ymtest::ToolRun run = runTool("render " + quoted(demo) + " -o " + quoted(fifo) + " --frames 100",
                                        ToolStderr::Captured);
    // Must come before got is looked at, as the reader thread fills it without a lock.
    reader.join();
    EXPECT_EQ(run.exitCode, 0) << run.out;
    // At 44100 Hz a frame is 882 mono samples of 2 bytes, so 100 frames and the header make 176444
    // bytes.
    ASSERT_EQ(got.size(), 44u + 100u * 882u * 2u);
    EXPECT_EQ(std::string(got.begin(), got.begin() + 4), "RIFF");
    // The data size, lowest byte first, is 0xffffffdb. With the 36 header bytes that the RIFF size
    // adds it comes to 0xffffffff, the largest value the field can hold. A pipe cannot be wound
    // back to fill in the true sizes at the end.
    EXPECT_EQ(std::vector<uint8_t>(got.begin() + 40, got.begin() + 44), (std::vector<uint8_t>{0xdb, 0xff, 0xff, 0xff}));
    // The pipe is still there under its name, and no temporary file was made beside it.
    EXPECT_EQ(namesIn(d.path()), std::set<std::string>{"pipe.wav"});
}

}  // namespace
