// "Export channels": one WAV per channel of the song or score in memory,
// adding up to the full render; the effects switch of the studio.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/paths.h"
#include "songs/song_fixtures.h"
#include "studio/score_recorder.h"
#include "support/file_bytes.h"
#include "support/run_tool.h"
#include "support/studio_rig.h"

namespace ym {
namespace {

std::vector<int16_t> wavSamples(const std::string& path) {
    const std::vector<uint8_t> b = ymtest::readBytes(path);
    std::vector<int16_t> s;
    for (size_t i = 44; i + 1 < b.size(); i += 2) s.push_back(int16_t(uint16_t(b[i] | (b[i + 1] << 8))));
    return s;
}

// A YM6! song with a SID voice on B and a Sinus-SID on C, tones everywhere.
std::vector<uint8_t> sidSong() {
    using songtest::Frame;
    std::vector<Frame> frames;
    for (int k = 0; k < 60; ++k) {
        Frame f{};
        f[0] = uint8_t(0x90 + k);
        f[1] = uint8_t((0 << 6) | (2 << 4));
        f[2] = 0x50;
        f[3] = uint8_t((2 << 6) | (3 << 4));
        f[4] = 0x33;
        f[6] = uint8_t(1 << 5);
        f[7] = 0x38;
        f[8] = uint8_t(12 | (2 << 5));
        f[9] = 14;
        f[10] = 9;
        f[13] = 255;
        f[14] = uint8_t(50 + k);
        f[15] = 30;
        frames.push_back(f);
    }
    songtest::YmHeader h;
    h.magic = "YM6!";
    return songtest::ym56(h, frames);
}

// The full render of one pass, as the studio plays it.
std::vector<int16_t> fullRender(StudioRig& rig, uint64_t frames) {
    std::vector<int16_t> all;
    for (uint64_t f = 0; f < frames; ++f) {
        const uint32_t n = rig.studio->renderNextFrame(rig.frame.data());
        all.insert(all.end(), rig.frame.begin(), rig.frame.begin() + n);
    }
    return all;
}

void expectStemsAddUp(const std::vector<std::string>& written, const std::vector<int16_t>& full) {
    ASSERT_EQ(written.size(), 3u);
    std::vector<int16_t> part[3];
    for (int c = 0; c < 3; ++c) {
        part[c] = wavSamples(written[size_t(c)]);
        ASSERT_EQ(part[c].size(), full.size()) << written[size_t(c)];
    }
    for (size_t i = 0; i < full.size(); ++i)
        ASSERT_EQ(int(part[0][i]) + int(part[1][i]) + int(part[2][i]), int(full[i])) << "sample " << i;
    EXPECT_NE(part[1], part[2]);
}

}  // namespace

TEST(ExportChannels, SongStemsAddUpToTheFullRender) {
    ymtest::TempDir dir;
    const std::string path = dir.file("Sid Song.ym");
    ASSERT_TRUE(writeFileAtomic(path, sidSong()).ok);
    for (bool effects : {true, false}) {
        SCOPED_TRACE(effects ? "effects on" : "effects off");
        StudioRig rig;
        rig.studio->setSongEffects(effects);
        ASSERT_TRUE(rig.studio->loadSong(path).ok);
        std::vector<std::string> written;
        ASSERT_TRUE(rig.studio->exportChannels(written).ok);
        const std::string folder = programDir() + "/Exported Wav files/";
        EXPECT_EQ(written, (std::vector<std::string>{folder + "Sid Song-A.wav", folder + "Sid Song-B.wav",
                                                     folder + "Sid Song-C.wav"}));
        rig.studio->setRenderFormat(0, 3);
        rig.studio->play();
        expectStemsAddUp(written, fullRender(rig, 60));
        for (const std::string& f : written) std::filesystem::remove(f);
    }
}

// Progress is told as the frames of all three stems go by; a cancel leaves
// no file behind, not even the stems already finished.
TEST(ExportChannels, ProgressAndCancel) {
    ymtest::TempDir dir;
    // A name of its own: the export folder is shared with the other tests running at once.
    const std::string path = dir.file("Cancelled Song.ym");
    ASSERT_TRUE(writeFileAtomic(path, sidSong()).ok);
    StudioRig rig;
    ASSERT_TRUE(rig.studio->loadSong(path).ok);
    std::vector<std::string> written;
    uint64_t lastDone = 0, all = 0;
    ASSERT_TRUE(rig.studio
                    ->exportChannels(written,
                                     [&](uint64_t done, uint64_t total) {
                                         EXPECT_GT(done, lastDone);
                                         lastDone = done;
                                         all = total;
                                         return true;
                                     })
                    .ok);
    ASSERT_EQ(written.size(), 3u);
    EXPECT_GT(all, 0u);
    EXPECT_LE(lastDone, all);
    EXPECT_GT(lastDone, all - 50 * 3);  // told at least once a second of sound

    for (const std::string& f : written) std::filesystem::remove(f);
    for (uint64_t stopAt : {all / 3 - 10, all - 30}) {  // in the first stem; in the third, two finished
        SCOPED_TRACE(stopAt);
        const Status st = rig.studio->exportChannels(written, [stopAt](uint64_t done, uint64_t) { return done < stopAt; });
        EXPECT_FALSE(st.ok);
        EXPECT_EQ(st.message, "The export was cancelled");
        EXPECT_TRUE(written.empty());
        for (const auto& entry : std::filesystem::directory_iterator(programDir() + "/Exported Wav files"))
            EXPECT_EQ(entry.path().filename().string().rfind("Cancelled Song", 0), std::string::npos) << entry.path();
    }
}

// A stem that cannot be written ends the export as a cancel does: the stems
// finished before it are removed too. The failures are real ones: the stem's
// name is a link to a full device, or a folder stands in its place.
TEST(ExportChannels, AFailedStemRemovesTheStemsAlreadyWritten) {
    namespace fs = std::filesystem;
    ymtest::TempDir dir;
    // A name of its own: the export folder is shared with the other tests running at once.
    const std::string path = dir.file("Failing Song.ym");
    ASSERT_TRUE(writeFileAtomic(path, sidSong()).ok);
    StudioRig rig;
    ASSERT_TRUE(rig.studio->loadSong(path).ok);
    const std::string folder = programDir() + "/Exported Wav files";
    fs::create_directories(folder);
    for (char stem : {'A', 'B', 'C'}) fs::remove_all(folder + "/Failing Song-" + stem + ".wav");  // an earlier run's
    struct Case {
        const char* name;
        char stem;
        bool folderInTheWay;  // else a link to /dev/full
    };
    const Case cases[] = {
        {"stem B into a full device", 'B', false},
        {"stem C into a full device", 'C', false},
        {"a folder where stem B goes", 'B', true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path obstacle = folder + "/Failing Song-" + c.stem + ".wav";
        if (c.folderInTheWay)
            fs::create_directory(obstacle);
        else
            fs::create_symlink("/dev/full", obstacle);
        std::vector<std::string> written;
        int progressCalls = 0;
        const Status st = rig.studio->exportChannels(written, [&](uint64_t, uint64_t) { return ++progressCalls > 0; });
        EXPECT_FALSE(st.ok);
        EXPECT_FALSE(st.message.empty());
        EXPECT_NE(st.message, "The export was cancelled");
        EXPECT_GT(progressCalls, 0);  // stem A was rendered before the failure
        EXPECT_TRUE(written.empty());
        // Nothing of the export is left; what stood in the way is as it was.
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path() == obstacle) continue;
            EXPECT_EQ(entry.path().filename().string().rfind("Failing Song", 0), std::string::npos) << entry.path();
        }
        if (c.folderInTheWay) {
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(obstacle)));
        } else {
            ASSERT_TRUE(fs::is_symlink(fs::symlink_status(obstacle)));
            EXPECT_EQ(fs::read_symlink(obstacle), "/dev/full");
        }
        fs::remove(obstacle);
    }
}

TEST(ExportChannels, ScoreStemsAddUpToTheFullRender) {
    const std::string score = std::string(YM_SOURCE_DIR) + "/data/Tracker Score/Startup.sco";
    const std::string bank = std::string(YM_SOURCE_DIR) + "/data/Instruments Bank/Startup.bnk";
    StudioRig rig;
    AnswerYesPrompt prompt;
    ASSERT_TRUE(rig.studio->startScore(score, bank, prompt).ok);
    std::vector<std::string> written;
    ASSERT_TRUE(rig.studio->exportChannels(written).ok);
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0], programDir() + "/Exported Wav files/Startup-A.wav");
    // The same score played from the start for as long as the stems last.
    StudioRig again;
    ASSERT_TRUE(again.studio->startScore(score, bank, prompt).ok);
    const uint64_t frames = wavSamples(written[0]).size() / 882;
    expectStemsAddUp(written, fullRender(again, frames));
    for (const std::string& f : written) std::filesystem::remove(f);
}

// A score that takes over from a song with effects runs without them; the
// effects switch follows the song again when it plays.
TEST(SongEffectsInTheStudio, AScoreEndsTheSongsEffects) {
    ymtest::TempDir dir;
    const std::string path = dir.file("sid.ym");
    ASSERT_TRUE(writeFileAtomic(path, sidSong()).ok);
    StudioRig rig;
    ASSERT_TRUE(rig.studio->loadSong(path).ok);
    rig.studio->play();
    rig.frames(3);
    auto timerActive = [&](int c) {
        LockHolder lock(const_cast<Chip&>(rig.studio->chip()).chipLock);
        return rig.studio->chip().timerWave(c).active == 1;
    };
    EXPECT_TRUE(timerActive(1));
    EXPECT_TRUE(timerActive(2));
    rig.studio->setSongEffects(false);
    EXPECT_FALSE(timerActive(1));
    rig.studio->setSongEffects(true);
    EXPECT_TRUE(timerActive(1));
    AnswerYesPrompt prompt;
    ASSERT_TRUE(rig.studio->startScore(std::string(YM_SOURCE_DIR) + "/data/Tracker Score/Startup.sco", "", prompt).ok);
    rig.frames(2);
    EXPECT_FALSE(timerActive(1));
    EXPECT_FALSE(timerActive(2));
}

TEST(ExportChannels, NothingLoadedIsRefused) {
    StudioRig rig;
    std::vector<std::string> written;
    const Status st = rig.studio->exportChannels(written);
    EXPECT_FALSE(st.ok);
    EXPECT_EQ(st.message, "No file was loaded");
    EXPECT_TRUE(written.empty());
}

}  // namespace ym
