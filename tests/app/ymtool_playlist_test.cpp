// ymtool on playlists: `render` against the songs played one after another
// by hand on one studio (what the program's WAV export of the list holds),
// entries that fail to load, and `info`.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/fileio.h"
#include "songs/song.h"
#include "studio/playlist.h"
#include "support/file_bytes.h"
#include "support/run_tool.h"
#include "support/studio_rig.h"
#include "support/temp_dir.h"
#include "support/tone_song.h"

namespace ym {
namespace {

using ymtest::runTool;
using ymtest::ToolStderr;

// A song whose tone period follows the frame number (with noise when asked,
// so the noise generator's run across a join is compared too).
std::string writeSong(const ymtest::TempDir& dir, const std::string& name, uint8_t id, uint32_t frames, bool noise) {
    return ymtest::writeToneSong(dir, name, {.id = id, .frames = frames, .noise = noise, .periodBase = 40, .periodStep = 3});
}

std::string writeList(const ymtest::TempDir& dir, const std::string& name, const std::vector<PlaylistEntry>& entries) {
    return dir.write(name, buildPlaylistImage(entries));
}

// Index of the first sample that differs (the shorter length when one is a
// prefix of the other), -1 when both are the same.
long firstDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) return long(i);
    return a.size() == b.size() ? -1 : long(std::min(a.size(), b.size()));
}

struct Songs {
    ymtest::TempDir dir;
    std::string a = writeSong(dir, "a.ymt", 1, 30, true);
    std::string b = writeSong(dir, "b.ymt", 2, 20, false);
    std::string c = writeSong(dir, "c.ymt", 3, 25, true);
    std::string damaged = dir.write("damaged.ym", {'Y', 'M', '5', '!', 'L', 'e', 'O', 'n'});
    // "a", "b", "c", "damaged" or a file name in the folder (which is not there).
    std::string path(const std::string& key) const {
        if (key == "a") return a;
        if (key == "b") return b;
        if (key == "c") return c;
        if (key == "damaged") return damaged;
        return dir.file(key);
    }
    uint32_t frames(const std::string& key) const { return key == "a" ? 30 : key == "b" ? 20 : 25; }
};

struct RenderCase {
    const char* what;
    std::vector<std::pair<std::string, int32_t>> entries;  // key, repeat count
    // The songs as the list plays them: each part from its start, that many passes.
    std::vector<std::pair<std::string, uint32_t>> played;
    std::vector<std::string> told;  // names the failures on stderr must mention
};

void checkRender(const RenderCase& c) {
    SCOPED_TRACE(c.what);
    Songs songs;
    std::vector<PlaylistEntry> entries;
    for (const auto& [key, repeats] : c.entries) entries.push_back({songs.path(key), repeats});
    const std::string list = writeList(songs.dir, "list.pls", entries);
    const std::string wav = songs.dir.file("list.wav");

    const ymtest::ToolRun run = runTool("render " + ymtest::quoted(list) + " -o " + ymtest::quoted(wav), ToolStderr::Captured);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    if (c.told.empty()) {
        EXPECT_EQ(run.out, "");
    }
    for (const std::string& name : c.told) EXPECT_NE(run.out.find(name), std::string::npos) << run.out;

    std::vector<std::pair<std::string, uint32_t>> parts;
    for (const auto& [key, passes] : c.played) parts.push_back({songs.path(key), passes * songs.frames(key)});
    const std::vector<int16_t> expected = renderOneAfterAnother(parts);
    const std::vector<int16_t> got = wavSamples(ymtest::readBytes(wav));
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_EQ(firstDifference(got, expected), -1);
}

TEST(YmtoolPlaylist, RenderPlaysTheEntriesOneAfterAnother) {
    const RenderCase cases[] = {
        {"two songs", {{"a", 0}, {"b", 0}}, {{"a", 1}, {"b", 1}}, {}},
        {"three songs, repeat counts 1 and 2", {{"a", 1}, {"b", 0}, {"c", 2}}, {{"a", 2}, {"b", 1}, {"c", 3}}, {}},
        // The program leaves the song before a failed entry loaded and plays
        // it again from its start in the failed entry's place.
        {"a missing song in the middle", {{"a", 0}, {"gone.ymt", 0}, {"b", 0}}, {{"a", 1}, {"a", 1}, {"b", 1}},
         {"gone.ymt"}},
        {"a damaged song in the middle", {{"a", 0}, {"damaged", 0}, {"b", 0}}, {{"a", 1}, {"a", 1}, {"b", 1}},
         {"damaged.ym"}},
        // Nothing plays before the first entry that loads: it starts the render.
        {"a missing first entry", {{"gone.ymt", 0}, {"b", 0}, {"c", 0}}, {{"b", 1}, {"c", 1}}, {"gone.ymt"}},
    };
    for (const RenderCase& c : cases) checkRender(c);
}

TEST(YmtoolPlaylist, RenderOfAMissingScoreEntryKeepsThePreviousSong) {
    checkRender({"a missing score in the middle", {{"a", 0}, {"gone.sco", 0}, {"b", 0}},
                 {{"a", 1}, {"a", 1}, {"b", 1}}, {"gone.sco"}});
}

TEST(YmtoolPlaylist, InfoListsKindsAndRepeats) {
    Songs songs;
    const std::string list = writeList(songs.dir, "list.pls",
                                       {{songs.a, 0}, {songs.dir.file("tune.SCO"), 3}, {songs.dir.file("notes.txt"), 99},
                                        {songs.b, 1}});
    const ymtest::ToolRun run = runTool("info " + ymtest::quoted(list), ToolStderr::Captured);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    for (const std::string& line : std::vector<std::string>{
             "entries:       4 (107 passes in Normal Play)\n",
             "     1  song   repeats  0  " + songs.a + "\n",
             "     2  score  repeats  3  " + songs.dir.file("tune.SCO") + "  (not found)\n",
             "     3  other  repeats 99  " + songs.dir.file("notes.txt") + "  (not found)\n",
             "     4  song   repeats  1  " + songs.b + "\n",
         })
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
}

// Refused before any work, with the file and the problem named; no WAV written.
TEST(YmtoolPlaylist, RefusedLists) {
    Songs songs;
    const std::string empty = writeList(songs.dir, "empty.pls", {});
    const std::string good = writeList(songs.dir, "good.pls", {{songs.a, 0}});
    const std::string wav = songs.dir.file("out.wav");
    const std::string failed = writeList(songs.dir, "failed.pls", {{songs.dir.file("gone.ymt"), 0}, {songs.damaged, 0}});
    struct Case {
        std::string args, message;
    } cases[] = {
        {"render " + ymtest::quoted(empty) + " -o " + ymtest::quoted(wav), "empty.pls: the playlist has no entries"},
        {"info " + ymtest::quoted(empty), "empty.pls: the playlist has no entries"},
        {"render " + ymtest::quoted(songs.dir.file("none.pls")) + " -o " + ymtest::quoted(wav), "none.pls: file was not found"},
        {"render " + ymtest::quoted(failed) + " -o " + ymtest::quoted(wav), "failed.pls: no entry of the playlist could be played"},
        {"registers " + ymtest::quoted(good), "good.pls: a playlist takes info and render only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ymtest::ToolRun run = runTool(c.args, ToolStderr::Captured);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
        EXPECT_FALSE(std::filesystem::exists(wav));
    }
    // An entry is never the render's output.
    const std::vector<uint8_t> song = ymtest::readBytes(songs.a);
    const ymtest::ToolRun run = runTool("render " + ymtest::quoted(good) + " -o " + ymtest::quoted(songs.a), ToolStderr::Captured);
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_EQ(ymtest::readBytes(songs.a), song);
}

}  // namespace
}  // namespace ym
