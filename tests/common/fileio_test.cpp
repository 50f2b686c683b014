// Whole-file reads: what is refused, and that refusing never waits.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/fileio.h"

namespace ym {
namespace {

namespace fs = std::filesystem;

// Calls readWholeFile on a regular file under three limits and on a pipe, a folder, a device and a
// missing path, and checks both the status and the output vector. The pipe has no writer and
// /dev/zero has no end, so a read that simply opened them and read to the end would never return.
TEST(ReadWholeFile, RegularFilesOnlyAndWithinTheLimit) {
    const fs::path dir = fs::path(testing::TempDir()) / ("fileio_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = (dir / "song.ym").string();
    // Eight bytes, so a limit of 8 still reads the file and 7 refuses it: the limit is inclusive.
    std::ofstream(file, std::ios::binary) << "YM3!abcd";
    const std::string fifo = (dir / "pipe.ym").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // no writer: a plain open would wait for ever

    struct Case {
        std::string path;
        uint64_t limit;
        const char* messagePart;  // nullptr: read fine
    } cases[] = {
        {file, 100, nullptr},
        {file, 8, nullptr},
        {file, 7, "too large"},
        {fifo, 100, "named pipe"},
        {dir.string(), 100, "folder"},
        {"/dev/zero", 100, "device"},
        {(dir / "missing.ym").string(), 100, "cannot open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Filled beforehand, so a refused read that cleared or touched the vector would show.
        std::vector<uint8_t> bytes = {1, 2, 3};
        const Status st = readWholeFile(c.path, bytes, c.limit);
        if (!c.messagePart) {
            ASSERT_TRUE(st.ok) << st.message;
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "YM3!abcd");
            continue;
        }
        EXPECT_FALSE(st.ok);
        EXPECT_EQ(st.message.rfind(c.path, 0), 0u) << "names the file: " << st.message;
        EXPECT_NE(st.message.find(c.messagePart), std::string::npos) << st.message;
        EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3})) << "output left alone";
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ym
