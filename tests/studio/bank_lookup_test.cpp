// Where a score named on the command line finds its bank.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "studio/file_commands.h"

namespace fs = std::filesystem;

TEST(MatchingBankFolder, BesideTheScoreThenTheProgramsBankFolder) {
    const fs::path root = fs::path(testing::TempDir()) / "bank_lookup";
    fs::remove_all(root);
    fs::create_directories(root / "Tracker Score");
    fs::create_directories(root / "Instruments Bank");
    const std::string score = (root / "Tracker Score" / "Tune.sco").string();
    auto touch = [](const fs::path& p) { std::ofstream(p) << "x"; };

    EXPECT_EQ(ym::matchingBankFolder(score), (root / "Tracker Score").string());  // none anywhere
    touch(root / "Instruments Bank" / "Tune.bnk");
    EXPECT_EQ(ym::matchingBankFolder(score), (root / "Instruments Bank").string());
    touch(root / "Tracker Score" / "Tune.bnk");
    EXPECT_EQ(ym::matchingBankFolder(score), (root / "Tracker Score").string());  // beside wins
    fs::remove_all(root);
}
