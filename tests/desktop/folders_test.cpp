// The folder check at start and the directory notice.
#include <gtest/gtest.h>

#include <filesystem>

#include "desktop/folders.h"
#include "support/temp_dir.h"

namespace ym {
namespace {

namespace fs = std::filesystem;

// Default settings name no folder, so each of the five is created under home and its path is
// stored with a closing slash.
TEST(FolderCheck, FirstStartCreatesAllFiveAndSaysSo) {
    ymtest::TempDir home;
    Settings s;
    const FolderResets r = checkFolders(s, home.path());
    // The flags do not follow the notice's order: Playlist is the second flag here but the last
    // line of the text below.
    EXPECT_EQ(r, (FolderResets{true, true, true, true, true}));
    for (const char* name : {"Ym files", "Playlist", "Tracker Score", "Instruments Bank", "Instrument"})
        EXPECT_TRUE(fs::is_directory(fs::path(home.path()) / name)) << name;
    EXPECT_EQ(s.trackerScoreDir, home.path() + "/Tracker Score/");
    EXPECT_EQ(directoryNoticeText(r),
              "Ym-files dir are set to defualt directory\r\n"
              "Tracker score dir are set to defualt directory\r\n"
              "Instrument bank dir are set to defualt directory\r\n"
              "Instruments dir are set to defualt directory\r\n"
              "Play list dir are set to defualt directory");
}

TEST(FolderCheck, OnlyAVanishedFolderIsReplaced) {
    ymtest::TempDir home;
    Settings s;
    // This first call creates the folders and fills in their paths, so the second finds only the
    // playlist path missing.
    checkFolders(s, home.path());
    const std::string keep = s.ymFilesDir;
    // Deleting the default folder as well shows that the reset recreates it, not just that the
    // path changes.
    fs::remove_all(fs::path(home.path()) / "Playlist");
    s.playlistDir = home.path() + "/gone/";
    const FolderResets r = checkFolders(s, home.path());
    EXPECT_EQ(r, (FolderResets{false, true, false, false, false}));
    EXPECT_EQ(s.ymFilesDir, keep);
    EXPECT_EQ(s.playlistDir, home.path() + "/Playlist/");
    EXPECT_TRUE(fs::is_directory(fs::path(home.path()) / "Playlist"));
    // The Play list line carries its line break in front, even when no line precedes it.
    EXPECT_EQ(directoryNoticeText(r), "\r\nPlay list dir are set to defualt directory");
    EXPECT_EQ(directoryNoticeText(FolderResets{}), "");
}

}  // namespace
}  // namespace ym
