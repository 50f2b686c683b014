// `cmake --install` of the build these tests belong to, into a folder of the
// test's own: the programs, the bundled content and the desktop entry land
// where a desktop looks for them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "desktop/association.h"
#include "support/file_bytes.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace ym {
namespace {

namespace fs = std::filesystem;

// The build folder: the first folder above the program that holds a CMakeCache.txt.
fs::path buildDir() {
    for (fs::path dir = fs::path(YMSTUDIO_PATH).parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::exists(dir / "CMakeCache.txt")) return dir;
        if (dir == dir.root_path()) break;
    }
    return {};
}

std::string text(const fs::path& file) {
    const std::vector<uint8_t> bytes = ymtest::readBytes(file.string());
    return std::string(bytes.begin(), bytes.end());
}

// Each test installs into a prefix of its own.
class Install : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path build = buildDir();
        ASSERT_FALSE(build.empty()) << "no CMakeCache.txt above " << YMSTUDIO_PATH;
        ASSERT_EQ(ymtest::runShell("cmake --install " + ymtest::quoted(build.string()) + " --prefix " +
                                   ymtest::quoted(prefix.path()) + " >/dev/null"),
                  0);
    }
    ymtest::TempDir prefix;
};

TEST_F(Install, PutsProgramsContentAndDesktopEntryUnderThePrefix) {
    const fs::path p = prefix.path();
    for (const char* program : {"bin/ymstudio", "bin/ymtool"}) {
        std::error_code ec;
        const fs::file_status st = fs::status(p / program, ec);
        EXPECT_TRUE(fs::is_regular_file(st) && (st.permissions() & fs::perms::owner_exec) != fs::perms::none)
            << program;
    }
    const fs::path source = YM_SOURCE_DIR;
    for (const char* content : {"Songs/Demo.ymt", "Tracker Score/Startup.sco", "Instruments Bank/Startup.bnk"})
        EXPECT_EQ(ymtest::readBytes((p / "share/ymstudio" / content).string()),
                  ymtest::readBytes((source / "data" / content).string()))
            << content;
    EXPECT_EQ(text(p / "share/icons/hicolor/128x128/apps/ymstudio.png").substr(0, 8), "\x89PNG\r\n\x1a\n");

    const std::string entry = text(p / "share/applications/ymstudio.desktop");
    for (const char* line : {"[Desktop Entry]\n", "\nType=Application\n", "\nName=YM Studio\n", "\nExec=ymstudio %f\n",
                             "\nIcon=ymstudio\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;
    // The launcher offers itself for the types the installed MIME package
    // defines, the same package the file association writes for one user.
    EXPECT_NE(entry.find(std::string("\nMimeType=") + songMimeType + ";" + scoreMimeType + ";" + vtxMimeType + ";" +
                         psgMimeType + ";\n"),
              std::string::npos);
    EXPECT_EQ(text(p / "share/mime/packages/ymstudio.xml"), mimePackageText());
}

TEST_F(Install, PutsManualPagesMetadataAndPackageDocuments) {
    const fs::path p = prefix.path();
    // Compressed without a name or a time inside (gzip -n): the same bytes on every build.
    for (const char* page : {"share/man/man1/ymtool.1.gz", "share/man/man1/ymstudio.1.gz", "share/doc/ymstudio/changelog.gz"}) {
        const std::string bytes = text(p / page);
        ASSERT_GE(bytes.size(), 10u) << page;
        EXPECT_EQ(bytes.substr(0, 3), "\x1f\x8b\x08") << page;
        EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0')) << page << ": a time inside";
        EXPECT_EQ(uint8_t(bytes[3]) & 0x08, 0) << page << ": a name inside";
    }
    EXPECT_EQ(ymtest::runShell("zcat " + ymtest::quoted((p / "share/man/man1/ymtool.1.gz").string()) +
                               " | grep -q '^.TH YMTOOL 1'"),
              0);
    EXPECT_NE(text(p / "share/metainfo/org.ymstudio.YMStudio.metainfo.xml").find("<launchable type=\"desktop-id\">ymstudio.desktop</launchable>"),
              std::string::npos);
    EXPECT_NE(text(p / "share/doc/ymstudio/copyright").find("Upstream-Name: YM Studio"), std::string::npos);
}

}  // namespace
}  // namespace ym
