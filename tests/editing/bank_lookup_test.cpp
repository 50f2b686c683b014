// Where a score named on the command line finds its bank.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editing/file_commands.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

// Walks matchingBankFolder through one score path while bank files are added, so the order of the
// steps matters: the program's bank folder is filled first, and the bank beside the score must
// then win over it. With no bank anywhere the score's own folder comes back.
TEST(MatchingBankFolder, BesideTheScoreThenTheProgramsBankFolder) {
    ymtest::TempDir tmp;
    const fs::path root = tmp.path();
    fs::create_directories(root / "Tracker Score");
    fs::create_directories(root / "Instruments Bank");
    const std::string score = (root / "Tracker Score" / "Tune.sco").string();
    auto touch = [](const fs::path& p) { std::ofstream(p) << "x"; };

    EXPECT_EQ(ym::matchingBankFolder(score), (root / "Tracker Score").string());  // none anywhere
    touch(root / "Instruments Bank" / "Tune.bnk");
    EXPECT_EQ(ym::matchingBankFolder(score), (root / "Instruments Bank").string());
    touch(root / "Tracker Score" / "Tune.bnk");
    EXPECT_EQ(ym::matchingBankFolder(score), (root / "Tracker Score").string());  // beside wins
}
