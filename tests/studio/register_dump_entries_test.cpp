// VTX and PSG files as the studio takes them: songs by their extension, for
// the start file and the playlist alike.
#include <gtest/gtest.h>

#include "songs/register_dump_fixtures.h"
#include "songs/song_fixtures.h"
#include "studio/entry_loader.h"
#include "studio/studio.h"
#include "support/studio_rig.h"

namespace {

using namespace ym;

TEST(RegisterDumpEntries, SongsByTheirExtensionInEitherCase) {
    for (const char* path : {"/m/tune.vtx", "/m/TUNE.VTX", "/m/log.psg", "/m/LOG.PSG"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(entryKind(path), EntryKind::Song);
    }
}

TEST(RegisterDumpEntries, StartFilesOpenAndPlay) {
    songtest::TempDir dir;
    const std::string vtx = std::string(YM_SOURCE_DIR) + "/tests/songs/fixtures/ay_bac.vtx";
    const std::string psg = dir.write("long.psg", songtest::psgFixtures()[0].bytes);
    for (const std::string& path : {vtx, psg}) {
        SCOPED_TRACE(path);
        StudioRig rig;
        AnswerYesPrompt prompt;
        ASSERT_TRUE(rig.studio->openStartFile(path, prompt).ok);
        EXPECT_TRUE(prompt.messages.empty()) << prompt.messages[0];
        EXPECT_EQ(rig.studio->snapshot().playState, PlayState::Playing);
        EXPECT_EQ(rig.studio->songInfo().formatLabel, path == vtx ? "VTX" : "PSG");
    }
    // The playlist's reader takes them the same way, hints and all.
    Song fresh;
    ASSERT_TRUE(readSongFile(vtx, fresh).ok);
    EXPECT_EQ(fresh.chipHint, ChipModel::ay38910);
    EXPECT_EQ(fresh.stereoHint, StereoMode::bac);
}

}  // namespace
