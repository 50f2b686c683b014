// Loads, saves and clears from the window side while another thread reads the
// score and the bank under the chip lock, as the player does. Meant for the
// ThreadSanitizer build: it must stay silent.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/chip.h"
#include "tracker/file_commands.h"

namespace ym {
namespace {

TEST(TrackerFileThreads, WindowSideWritesUnderTheChipLock) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(testing::TempDir()) / "ymfiles_threads";
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto chip = std::make_unique<Chip>();
    auto score = std::make_unique<Score>();
    auto bank = std::make_unique<InstrumentBank>();
    ScriptedPrompt prompt(true);
    TrackerFileState state;
    state.folders = {dir.string(), dir.string(), dir.string()};
    state.autoLoadInstrumentBank = true;
    TrackerFiles t{*score, *bank, *chip, prompt, state};
    score->cell(0, 0) = {10, 1, 0, 0, 0};
    bank->record(1).instVolume = 15;
    bank->synthWaves[0][0] = 3;
    state.saveAllMode = SaveAllMode::SaveBankWithoutAsking;
    ASSERT_TRUE(saveScore(t, (dir / "a.sco").string()));

    std::atomic<bool> stop{false};
    std::atomic<uint32_t> seen{0}, reads{0};
    std::thread player([&] {
        while (!stop) {
            std::lock_guard<std::mutex> lock(chip->chipLock);
            uint32_t sum = score->scoreLength + score->cell(0, 0).note + bank->record(1).instVolume + bank->synthWave(0)[0];
            sum += uint32_t(chip->trackerTickInterval);
            seen = sum;
            ++reads;
        }
    });
    while (reads == 0) std::this_thread::yield();
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(loadTrackerScore(t, (dir / "a.sco").string()));
        setScoreTempo(*score, chip->chipLock, uint16_t(i));
        setSoundSpeed(*score, *chip, uint32_t(1 + i % 6));
        writeScoreCell(*score, chip->chipLock, 5, 1, ScoreCell{20, 0, 0, 0, 0});
        editInstrument(*bank, chip->chipLock, 1, [](InstrumentRecord& r) { r.noiseOn = 1; });
        clearTrackerScore(*score, chip->chipLock);
        newInstrumentBank(t);
    }
    stop = true;
    player.join();
    EXPECT_GT(reads.load(), 0u);
}

}  // namespace
}  // namespace ym
