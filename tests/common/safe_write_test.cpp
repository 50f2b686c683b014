// The write path every save takes, with unnamed and with named temporary
// files: modes, links, pipes and devices, refusals, and what is left behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/safe_write.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace ym {
namespace {

namespace fs = std::filesystem;

using ymtest::modeOf;
using ymtest::namesIn;

// Copies the bytes by their count, so a zero byte or a cut-off tail shows up in the comparisons
// with "new" and "old".
std::string text(const std::string& path) {
    const auto b = ymtest::readBytesIfPresent(path);
    return std::string(b.begin(), b.end());
}

// Switches a process-wide setting for the length of a scope, so an ASSERT that leaves the test
// early still resets it. The destructor sets true, not the value found before, so nested uses
// would not restore the outer choice.
struct UnnamedAllowed {
    explicit UnnamedAllowed(bool allowed) { setUnnamedTemporaryFilesAllowed(allowed); }
    ~UnnamedAllowed() { setUnnamedTemporaryFilesAllowed(true); }
};

TEST(SafeWrite, TargetsWithEachKindOfTemporaryFile) {
    // The lambdas below capture nothing, as they must to convert to these plain function pointers;
    // the folder is their one way to reach the files.
    struct Case {
        const char* name;
        // In force during the write only. With the usual 0666 for new files, 077 leaves 0600 and
        // 022 leaves 0644, the modes the first two cases expect.
        unsigned umask;
        // Prepares the folder; returns the path to write "new".
        std::string (*setUp)(const ymtest::TempDir& d);
        const char* messagePart;  // nullptr: written
        void (*check)(const ymtest::TempDir& d);
    } cases[] = {
        {"new file, umask 077", 077, [](const ymtest::TempDir& d) { return d.file("a"); }, nullptr,
         [](const ymtest::TempDir& d) { EXPECT_EQ(modeOf(d.file("a")), 0600u); }},
        {"new file, umask 022", 022, [](const ymtest::TempDir& d) { return d.file("a"); }, nullptr,
         [](const ymtest::TempDir& d) { EXPECT_EQ(modeOf(d.file("a")), 0644u); }},
        {"replaced file keeps 0640", 022,
         [](const ymtest::TempDir& d) {
             ::chmod(d.write("a", {'o', 'l', 'd'}).c_str(), 0640);
             // 0640 is not what umask 022 would give a new file (0644), so the check can tell a
             // kept mode from a fresh one.
             return d.file("a");
         },
         nullptr, [](const ymtest::TempDir& d) { EXPECT_EQ(modeOf(d.file("a")), 0640u); }},
        {"link: target replaced, link kept", 022,
         [](const ymtest::TempDir& d) {
             d.write("target", {'o', 'l', 'd'});
             // The link text is relative and resolves against the link's own folder; taken against
             // the working directory it would miss the target.
             fs::create_symlink("target", d.file("link"));
             return d.file("link");
         },
         nullptr,
         [](const ymtest::TempDir& d) {
             // is_symlink looks at the link itself: a rename onto the link's path would have put a
             // plain file there and left "target" old.
             EXPECT_TRUE(fs::is_symlink(d.file("link")));
             EXPECT_EQ(text(d.file("target")), "new");
         }},
        {"dangling link: target created", 022,
         [](const ymtest::TempDir& d) {
             fs::create_symlink("made", d.file("link"));
             return d.file("link");
         },
         nullptr,
         [](const ymtest::TempDir& d) {
             EXPECT_TRUE(fs::is_symlink(d.file("link")));
             EXPECT_EQ(text(d.file("made")), "new");
         }},
        {"folder", 022,
         [](const ymtest::TempDir& d) {
             fs::create_directory(d.file("f"));
             return d.file("f");
         },
         "is a folder", nullptr},
        {"trailing slash", 022, [](const ymtest::TempDir& d) { return d.file("f") + "/"; }, "ends with \"/\"", nullptr},
        {"missing folder", 022, [](const ymtest::TempDir& d) { return d.file("f/a"); }, "the folder", nullptr},
        // The rename would only need the folder's permission; the file's own says no.
        {"write-protected file (chmod a-w)", 022,
         [](const ymtest::TempDir& d) {
             ::chmod(d.write("a", {'o', 'l', 'd'}).c_str(), 0444);
             return d.file("a");
         },
         "a: the file is write-protected",
         [](const ymtest::TempDir& d) {
             EXPECT_EQ(text(d.file("a")), "old");
             EXPECT_EQ(modeOf(d.file("a")), 0444u);
         }},
        {"link to a write-protected file", 022,
         [](const ymtest::TempDir& d) {
             ::chmod(d.write("target", {'o', 'l', 'd'}).c_str(), 0400);
             // The expected message names the link, the path the caller gave, not the target whose
             // mode 0400 causes the refusal.
             fs::create_symlink("target", d.file("link"));
             return d.file("link");
         },
         "link: the file is write-protected", [](const ymtest::TempDir& d) { EXPECT_EQ(text(d.file("target")), "old"); }},
        {"full device", 022, [](const ymtest::TempDir&) { return std::string("/dev/full"); },
         "write error: No space left on device", nullptr},
    };
    for (bool unnamed : {true, false}) {
        UnnamedAllowed mode(unnamed);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (unnamed ? ", unnamed" : ", named"));
            ymtest::TempDir d;
            const std::string path = c.setUp(d);
            // Taken after setUp, so the files a case prepares count as present and a refused write
            // must leave the same names.
            const std::set<std::string> before = namesIn(d.path());
            // The umask belongs to the whole process, so it is changed just around the write and
            // put back before the checks and the next setUp.
            const mode_t old = ::umask(mode_t(c.umask));
            const Status st = writeFileSafely(path, "new", 3);
            ::umask(old);
            if (c.messagePart) {
                EXPECT_FALSE(st.ok);
                EXPECT_NE(st.message.find(c.messagePart), std::string::npos) << st.message;
                EXPECT_EQ(namesIn(d.path()), before);
            } else {
                ASSERT_TRUE(st.ok) << st.message;
                EXPECT_EQ(text(path), "new");
                // A successful write may add a name, as the new-file and dangling-link cases do,
                // so here the set is not compared, just searched for leftover temporary names.
                for (const std::string& n : namesIn(d.path())) EXPECT_EQ(n.find(".tmp-"), std::string::npos) << n;
            }
            if (c.check) c.check(d);
        }
    }
}

// Until commit() the old file is untouched; abandon() and the signal
// clean-up leave nothing of the new one.
TEST(SafeWrite, NothingLeftBehindBeforeCommit) {
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        UnnamedAllowed mode(unnamed);
        ymtest::TempDir d;
        const std::string path = d.write("a", {'o', 'l', 'd'});
        SafeWriter w;
        ASSERT_TRUE(w.open(path).ok);
        ASSERT_TRUE(w.write("new", 3).ok);
        // An unnamed temporary file has no folder entry, so only "a" is listed; a named one makes
        // two.
        EXPECT_EQ(namesIn(d.path()).size(), unnamed ? 1u : 2u);
        removeRegisteredTemporaryFiles();  // what the SIGINT/SIGTERM handler does
        EXPECT_EQ(namesIn(d.path()), std::set<std::string>{"a"});
        // In named mode the clean-up above has already removed the name, so abandon() has to cope
        // with a temporary file that is gone.
        w.abandon();
        EXPECT_EQ(namesIn(d.path()), std::set<std::string>{"a"});
        EXPECT_EQ(text(path), "old");
    }
}

TEST(SafeWrite, NamedPipeIsWrittenStraightInto) {
    ymtest::TempDir d;
    const std::string fifo = d.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string got;
    // Opening a pipe normally blocks until the other end is opened too, so reading and writing
    // need two threads. The reader finishes when the writer closes its end.
    std::thread reader([&] { got = text(fifo); });
    const Status st = writeFileSafely(fifo, "new", 3);
    reader.join();
    EXPECT_TRUE(st.ok) << st.message;
    EXPECT_EQ(got, "new");
    EXPECT_EQ(namesIn(d.path()), std::set<std::string>{"pipe"});
}

TEST(SafeWrite, OutputIsNotInput) {
    ymtest::TempDir d;
    // Both files hold the same byte, so sameFile has to go by the file's identity, not its
    // content.
    const std::string a = d.write("a", {1}), b = d.write("b", {1});
    fs::create_symlink("a", d.file("link"));
    fs::create_hard_link(a, d.file("hard"));
    EXPECT_TRUE(sameFile(a, d.file("link")));
    EXPECT_TRUE(sameFile(a, d.file("hard")));
    EXPECT_FALSE(sameFile(a, b));
    // A path with no file behind it does not count as the same file, not even as itself.
    EXPECT_FALSE(sameFile(d.file("missing"), d.file("missing")));
    EXPECT_TRUE(checkOutputIsNotInput(b, a).ok);
    // The output comes first, the input second; the message must name both as given, so the link
    // and not what it points to.
    const Status st = checkOutputIsNotInput(d.file("link"), a);
    EXPECT_FALSE(st.ok);
    EXPECT_NE(st.message.find(d.file("link")), std::string::npos) << st.message;
    EXPECT_NE(st.message.find(a), std::string::npos) << st.message;
}

}  // namespace
}  // namespace ym
