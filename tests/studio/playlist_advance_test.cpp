// The playlist moving on at an entry's end, previous / next / play / double
// click with a playlist, and a playlist exported to WAV against its songs
// rendered one after the other. Frames are rendered here, on the test's
// thread, as the pump would; the advance is served between two frames as the
// window's timer would.
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "audio/wavfile.h"
#include "common/fileio.h"
#include "studio/studio.h"
#include "support/file_bytes.h"
#include "support/scripted_prompt.h"
#include "support/studio_probe.h"
#include "support/studio_rig.h"
#include "support/temp_dir.h"
#include "support/tone_song.h"
#include "support/waveout_fake.h"
#include "support/studio_edits.h"

namespace ym {
namespace {

// A song of `frames` frames whose R0 is its frame number and R1 `id`, tone
// A at volume 12 (noise on channel A too when asked).
std::string writeSong(const ymtest::TempDir& dir, const std::string& name, uint8_t id, uint32_t frames,
                      bool noise = false) {
    return ymtest::writeToneSong(dir, name, {.id = id, .frames = frames, .noise = noise});
}

// A score of `rows` rows, a note on channel A in each.
std::string writeScore(const ymtest::TempDir& dir, const std::string& name, uint32_t rows) {
    StudioRig rig;
    Studio& s = *rig.studio;
    testEdits::setScoreLength(s, rows);
    testEdits::setScoreTempo(s, 0);
    for (uint32_t r = 0; r < rows; ++r) testEdits::writeScoreCell(s, r, 0, ScoreCell{uint8_t(20 + r), 1, 0, 0, 0});
    ScriptedPrompt no(false);  // no bank beside it
    TrackerFiles t = s.trackerFileCommands(no);
    const std::string path = dir.file(name);
    EXPECT_TRUE(saveScore(t, path));
    return path;
}

const std::map<uint8_t, std::string> songLetter = {{1, "A"}, {2, "B"}, {3, "C"}};

// A studio with a playlist, rendered frame by frame; `trace` tells what each
// frame was rendered from: "B1" = song B's frame 1, "S2" = score row 2 read
// next, "-" = not playing.
struct PlaylistRig {
    // `late`: nothing is read ahead, so every advance waits for the window's
    // tick (the path of a window that comes late).
    explicit PlaylistRig(bool late = false) : rig(late) {}
    ymtest::TempDir dir;
    StudioRig rig;
    Studio& studio = *rig.studio;
    ScriptedPrompt prompt;
    std::vector<std::string> trace;
    bool ended = false;  // the window was told to stop
    std::string a = writeSong(dir, "a.ymt", 1, 3), b = writeSong(dir, "b.ymt", 2, 2), c = writeSong(dir, "c.ymt", 3, 4);

    void add(const std::vector<std::pair<std::string, int>>& entries) {
        std::vector<std::string> paths;
        for (const auto& e : entries) paths.push_back(e.first);
        ASSERT_TRUE(studio.playlist().addFiles(paths, prompt));
        for (size_t i = 0; i < entries.size(); ++i) studio.playlist().setRepeatCount(int(i), entries[i].second);
    }
    std::string what() {
        const ChipSnapshot s = studio.snapshot();
        if (s.playState != PlayState::Playing) return "-";
        if (s.trackerMode) return "S" + std::to_string(s.playRow);
        auto it = songLetter.find(s.registers[1]);
        return (it == songLetter.end() ? "?" : it->second) + std::to_string(s.registers[0]);
    }
    // One frame, then the window's tick.
    void frame() {
        trace.push_back(what());
        rig.frames(1);
        tick();
    }
    void tick() {
        studio.serviceAdvance(prompt);
        if (studio.takeEvents().playbackEnded) {
            ended = true;
            studio.stop();
        }
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Frames until playback stopped (then `after` more), at most `limit`.
    void runToEnd(int limit = 60, int after = 2) {
        for (int i = 0; i < limit; ++i) {
            frame();
            if (ended || studio.snapshot().playState != PlayState::Playing) break;
        }
        frames(after);
    }
    std::string joined() const {
        std::string s;
        for (const std::string& t : trace) s += (s.empty() ? "" : " ") + t;
        return s;
    }
};

TEST(PlaylistAdvance, ModesAndRepeats) {
    struct Case {
        const char* what;
        PlayMode mode;
        std::vector<std::pair<std::string, int>> entries;  // "a", "b", "c" or a file name, repeats
        std::vector<int> randomPicks;
        int frames;  // 0: until it stops
        std::string trace;
        int currentAfter;
        bool ended;
        size_t messages;
    };
    const Case cases[] = {
        {"normal: each entry repeats + 1 times, then the first entry is loaded and playback stops",
         PlayMode::Normal, {{"a", 0}, {"b", 1}, {"c", 0}}, {}, 0,
         "A0 A1 A2 B0 B1 B0 B1 C0 C1 C2 C3 - -", 0, true, 0},
        {"repeat: the entry's repeats, then stopped", PlayMode::Repeat, {{"a", 1}, {"b", 0}}, {}, 0,
         "A0 A1 A2 A0 A1 A2 - -", 0, false, 0},
        {"repeat count 2 plays three times", PlayMode::Repeat, {{"b", 2}}, {}, 0, "B0 B1 B0 B1 B0 B1 - -", 0, false, 0},
        {"random: the picked entries", PlayMode::Random, {{"a", 0}, {"b", 0}, {"c", 0}}, {2, 0, 1}, 14,
         "A0 A1 A2 C0 C1 C2 C3 A0 A1 A2 B0 B1 A0 A1", 0, false, 0},
        {"random with one entry plays it again", PlayMode::Random, {{"b", 0}}, {}, 7, "B0 B1 B0 B1 B0 B1 B0", 0, false, 0},
        {"an entry of another kind leaves the old song playing", PlayMode::Normal, {{"a", 0}, {"notes.txt", 0}, {"b", 0}},
         {}, 0, "A0 A1 A2 A0 A1 A2 B0 B1 - -", 0, true, 0},
        {"an entry that fails to load: told, and the old song plays from its start", PlayMode::Normal,
         {{"a", 0}, {"missing.ymt", 0}, {"b", 0}}, {}, 0, "A0 A1 A2 A0 A1 A2 B0 B1 - -", 0, true, 1},
        // Not the tracker's own score in its place (it holds eight rows here).
        {"a score entry that is missing: told, and the old song plays from its start", PlayMode::Normal,
         {{"a", 0}, {"missing.sco", 0}, {"b", 0}}, {}, 0, "A0 A1 A2 A0 A1 A2 B0 B1 - -", 0, true, 1},
        {"a damaged score entry: told, and the old song plays from its start", PlayMode::Normal,
         {{"a", 0}, {"damaged.sco", 0}, {"b", 0}}, {}, 0, "A0 A1 A2 A0 A1 A2 B0 B1 - -", 0, true, 1},
    };
    for (const Case& c : cases)
    for (bool late : {false, true}) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(late ? "the window answers a waiting audio thread" : "the next entry prepared ahead");
        PlaylistRig p(late);
        ymtest::writeText(p.dir.file("damaged.sco"), "\x08" "2149Roz2");  // the header and nothing after it
        testEdits::setScoreLength(p.studio, 8);
        testEdits::setScoreTempo(p.studio, 0);
        for (uint32_t r = 0; r < 8; ++r) testEdits::writeScoreCell(p.studio, r, 0, ScoreCell{uint8_t(30 + r), 1, 0, 0, 0});
        StudioProbe::score(p.studio).scoreChanged = false;  // as if it was saved
        std::vector<std::pair<std::string, int>> entries;
        for (const auto& e : c.entries)
            entries.push_back({e.first == "a" ? p.a : e.first == "b" ? p.b : e.first == "c" ? p.c : p.dir.file(e.first), e.second});
        p.add(entries);
        std::deque<int> picks(c.randomPicks.begin(), c.randomPicks.end());
        p.studio.setRandomSource([&picks](int) {
            if (picks.empty()) return 0;
            const int k = picks.front();
            picks.pop_front();
            return k;
        });
        p.studio.playlist().setPlayMode(c.mode);
        p.studio.play(p.prompt);
        if (c.frames) p.frames(c.frames);
        else p.runToEnd();
        EXPECT_EQ(p.joined(), c.trace);
        EXPECT_EQ(p.studio.playlist().currentIndex(), c.currentAfter);
        EXPECT_EQ(p.ended, c.ended);
        EXPECT_EQ(p.prompt.messages.size(), c.messages);
        if (c.messages == 1 && p.prompt.messages.size() == 1) {
            const std::string& bad = c.entries[1].first;
            EXPECT_NE(p.prompt.messages[0].find(bad), std::string::npos) << p.prompt.messages[0];
        }
    }
}

TEST(PlaylistAdvance, NormalPlayLeavesTheFirstEntryLoaded) {
    PlaylistRig p;
    p.add({{p.a, 0}, {p.b, 0}});
    p.studio.playlist().setCurrentIndex(1);
    p.studio.play(p.prompt);
    p.runToEnd();
    EXPECT_EQ(p.joined(), "B0 B1 - -");
    EXPECT_EQ(p.studio.song().songFileName, "a");
    EXPECT_EQ(p.studio.playlist().currentIndex(), 0);
}

TEST(PlaylistAdvance, ScoresInTheList) {
    PlaylistRig p;
    const std::string score = writeScore(p.dir, "tune.sco", 4);
    p.add({{p.a, 0}, {score, 0}, {p.b, 0}});
    p.studio.play(p.prompt);
    p.runToEnd(200);
    // The score's rows each take tempo + 1 frame steps; what matters here is
    // the order: the song, every row of the score once, the next song.
    const std::string t = p.joined();
    EXPECT_EQ(t.substr(0, 9), "A0 A1 A2 ") << t;
    EXPECT_NE(t.find("S3"), std::string::npos) << t;
    EXPECT_EQ(t.substr(t.size() - 9), "B0 B1 - -") << t;
    EXPECT_TRUE(p.ended);
    EXPECT_TRUE(p.prompt.messages.empty());
}

TEST(PlaylistAdvance, AnEmptiedListStopsInEveryMode) {
    for (PlayMode mode : {PlayMode::Normal, PlayMode::Repeat, PlayMode::Random}) {
        SCOPED_TRACE(playModeLabel(mode));
        PlaylistRig p;
        p.add({{p.a, 0}, {p.b, 0}});
        p.studio.playlist().setPlayMode(mode);
        p.studio.play(p.prompt);
        for (int i = 0; i < 10 && !p.studio.advancePending(); ++i) p.rig.frames(1);
        ASSERT_TRUE(p.studio.advancePending());
        p.studio.playlist().clear();  // between the end and the timer's tick
        EXPECT_TRUE(p.studio.serviceAdvance(p.prompt));
        EXPECT_FALSE(p.studio.advancePending());
        EXPECT_EQ(p.studio.snapshot().playState, PlayState::Stopped);
        EXPECT_TRUE(p.studio.takeEvents().playbackEnded);
    }
}

TEST(PlaylistAdvance, AnUnsavedScoreIsNotReplaced) {
    PlaylistRig p;
    const std::string score = writeScore(p.dir, "tune.sco", 4);
    p.add({{p.a, 0}, {score, 0}});
    testEdits::writeScoreCell(p.studio, 0, 1, ScoreCell{40, 2, 0, 0, 0});  // the tracker's own edit
    ASSERT_TRUE(p.studio.score().scoreChanged);
    p.studio.play(p.prompt);
    p.runToEnd();
    EXPECT_EQ(p.joined(), "A0 A1 A2 - -");
    EXPECT_TRUE(p.ended);
    EXPECT_EQ(p.studio.playlist().currentIndex(), 1);
    EXPECT_EQ(p.studio.score().cell(0, 1).note, 40);
    EXPECT_TRUE(p.studio.score().scoreChanged);
    EXPECT_EQ(p.studio.snapshot().trackerMode, false);
}

TEST(PlaylistAdvance, AnUnsavedBankIsNotReplacedEither) {
    // The entry would bring its bank along: changed instruments keep the
    // score in place as changed rows do.
    PlaylistRig p;
    const std::string score = writeScore(p.dir, "tune.sco", 4);
    p.add({{p.a, 0}, {score, 0}});
    ASSERT_TRUE(p.studio.instrumentEditor().toggle(InstrumentControl::toneOn));
    ASSERT_FALSE(p.studio.score().scoreChanged);
    ASSERT_TRUE(p.studio.score().bankChanged);
    p.studio.play(p.prompt);
    p.runToEnd();
    EXPECT_EQ(p.joined(), "A0 A1 A2 - -");
    EXPECT_TRUE(p.studio.score().bankChanged);
    EXPECT_EQ(p.studio.bank().record(1).toneOn, 1);
}

TEST(PlaylistTransport, AScoreEntryOverUnsavedWorkAsksTheWindowFirst) {
    // A double click on a score entry while the tracker holds unsaved work:
    // the window's guard is asked (it offers to save) instead of the plain
    // question, and nothing is loaded when it keeps the work.
    struct Case {
        const char* what;
        bool guard, guardAnswer, unsaved;
        bool guardAsked;
        size_t questions;
        bool loaded;
    };
    const Case cases[] = {
        {"the guard keeps the work", true, false, true, true, 0, false},
        {"the guard lets it go", true, true, true, true, 0, true},
        {"nothing unsaved: no guard, no question", true, false, false, false, 0, true},
        {"no guard: the plain question, answered No", false, false, true, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlaylistRig p;
        const std::string score = writeScore(p.dir, "tune.sco", 4);
        p.add({{score, 0}});
        if (c.unsaved) testEdits::writeScoreCell(p.studio, 0, 1, ScoreCell{40, 2, 0, 0, 0});
        ScriptedPrompt no(false);
        const Prompt* asked = nullptr;
        if (c.guard)
            p.studio.setUnsavedWorkGuard([&](Prompt& prompt) {
                asked = &prompt;
                return c.guardAnswer;
            });
        (void)p.studio.playEntry(0, no);
        EXPECT_EQ(asked, c.guardAsked ? &no : nullptr);
        EXPECT_EQ(no.questions.size(), c.questions);
        if (c.questions) {
            EXPECT_EQ(no.questions[0], "Score was change continue load      ");
        }
        // The entry's first row holds note 20 on channel A; the edit is on B.
        EXPECT_EQ(p.studio.score().cell(0, 0).note == 20, c.loaded);
        EXPECT_EQ(p.studio.score().cell(0, 1).note == 40, c.unsaved && !c.loaded);
    }
}

// ---------------------------------------------------------------- the transport with a playlist

TEST(PlaylistTransport, NextAndPrevious) {
    struct Case {
        const char* what;
        PlayMode mode;
        int current;
        bool playing;
        uint32_t position;  // frames into the song before the button
        bool next;          // else previous
        int currentAfter;
        std::string songAfter;  // loaded song's name
        PlayState stateAfter;
        uint32_t positionAfter;
    };
    const Case cases[] = {
        {"next plays on with the next entry", PlayMode::Normal, 0, true, 2, true, 1, "b", PlayState::Playing, 0},
        {"next after the last entry takes the first", PlayMode::Normal, 2, true, 1, true, 0, "a", PlayState::Playing, 0},
        {"next while stopped stays stopped", PlayMode::Normal, 1, false, 0, true, 2, "c", PlayState::Stopped, 0},
        {"next in Repeat Play only stops", PlayMode::Repeat, 1, true, 1, true, 1, "b", PlayState::Stopped, 1},
        {"previous loads the previous entry, stopped", PlayMode::Normal, 2, true, 1, false, 1, "b", PlayState::Stopped, 0},
        {"previous from the first entry takes the last", PlayMode::Normal, 0, true, 1, false, 2, "c", PlayState::Stopped, 0},
        {"previous from 150 frames on goes back to the start", PlayMode::Normal, 1, true, 160, false, 1, "long",
         PlayState::Playing, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlaylistRig p;
        const std::string longSong = writeSong(p.dir, "long.ymt", 2, 400);
        p.add({{p.a, 0}, {c.position >= 150 ? longSong : p.b, 0}, {p.c, 0}});
        p.studio.playlist().setPlayMode(c.mode);
        p.studio.playlist().setCurrentIndex(c.current);
        p.studio.play(p.prompt);
        p.rig.frames(int(c.position));
        if (!c.playing) p.studio.stop();
        if (c.next) p.studio.next(p.prompt);
        else p.studio.previous(p.prompt);
        EXPECT_EQ(p.studio.playlist().currentIndex(), c.currentAfter);
        EXPECT_EQ(p.studio.song().songFileName, c.songAfter);
        EXPECT_EQ(p.studio.snapshot().playState, c.stateAfter);
        EXPECT_EQ(p.studio.song().songPosition.load(), c.positionAfter);
    }
}

TEST(PlaylistTransport, AScoreEntryThatFailsKeepsWhatWasLoaded) {
    // Next, previous, a double click and Play on a missing or damaged score:
    // the song (or the list's score) that was loaded stays, back at its
    // start; the tracker's own score never takes the entry's place.
    enum class Move { Next, Previous, DoubleClick, Play };
    struct Case {
        const char* what;
        Move move;
        bool scoreLoaded;  // a score from the list plays instead of song a
    };
    const Case cases[] = {
        {"next", Move::Next, false},          {"previous", Move::Previous, false},
        {"double click", Move::DoubleClick, false}, {"play", Move::Play, false},
        {"next from a score", Move::Next, true},    {"double click from a score", Move::DoubleClick, true},
    };
    for (const char* bad : {"missing.sco", "damaged.sco"})
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " to " + bad);
        PlaylistRig p;
        ymtest::writeText(p.dir.file("damaged.sco"), "\x08" "2149Roz2");
        const std::string tune = writeScore(p.dir, "tune.sco", 4);
        testEdits::setScoreLength(p.studio, 8);
        StudioProbe::score(p.studio).scoreChanged = false;
        // [first, bad, a]: previous from the third entry, next from the first.
        const std::string first = c.scoreLoaded ? tune : p.a;
        p.add({{first, 0}, {p.dir.file(bad), 0}, {p.a, 0}});
        p.studio.playlist().setCurrentIndex(c.move == Move::Previous ? 2 : 0);
        p.studio.play(p.prompt);
        p.frames(2);
        const uint32_t lengthBefore = p.studio.score().scoreLength;
        switch (c.move) {
        case Move::Next: p.studio.next(p.prompt); break;
        case Move::Previous: p.studio.previous(p.prompt); break;
        case Move::DoubleClick: ASSERT_TRUE(p.studio.playEntry(1, p.prompt)); break;
        case Move::Play:
            p.studio.stop();
            p.studio.playlist().setCurrentIndex(1);
            p.studio.play(p.prompt);
            break;
        }
        EXPECT_EQ(p.studio.playlist().currentIndex(), 1);
        ASSERT_EQ(p.prompt.messages.size(), 1u);
        EXPECT_NE(p.prompt.messages[0].find(bad), std::string::npos) << p.prompt.messages[0];
        const ChipSnapshot snap = p.studio.snapshot();
        EXPECT_EQ(snap.trackerMode, c.scoreLoaded);
        EXPECT_EQ(p.studio.score().scoreLength, lengthBefore);
        if (c.scoreLoaded) {
            EXPECT_EQ(snap.playRow, 0u);
        } else {
            EXPECT_EQ(p.studio.song().songFileName, c.move == Move::Previous ? "a" : "a");
            EXPECT_EQ(snap.songPosition, 0u);
        }
        const bool playsOn = c.move != Move::Previous;
        EXPECT_EQ(snap.playState, playsOn ? PlayState::Playing : PlayState::Stopped);
    }
}

TEST(PlaylistAdvance, AnAdvanceToAScoreCountsAsAnInstall) {
    PlaylistRig p;
    const std::string score = writeScore(p.dir, "tune.sco", 4);
    p.add({{p.a, 0}, {score, 0}});
    p.studio.play(p.prompt);
    const uint64_t before = p.studio.installCount();
    for (int i = 0; i < 10 && !p.studio.snapshot().trackerMode; ++i) p.frame();
    ASSERT_TRUE(p.studio.snapshot().trackerMode);
    EXPECT_EQ(p.studio.installCount(), before + 1);
    EXPECT_EQ(p.studio.trackerFiles().lastScoreName, "tune");
}

TEST(PlaylistAdvance, ALateWindowGetsSilenceNotTheOldSong) {
    // Nothing prepared, and nobody answers within the wait: the frames are
    // silence; once the window serves, the next entry plays from its start.
    ymtest::TempDir dir;
    StudioOptions options;
    options.advanceWaitMs = 1;
    std::unique_ptr<WaveOut> device = makeNullWaveOut();
    Studio studio(*device, options);
    const std::string a = writeSong(dir, "a.ymt", 1, 3, true), b = writeSong(dir, "b.ymt", 2, 2, true);
    ScriptedPrompt prompt;
    ASSERT_TRUE(studio.playlist().addFiles({a, b}, prompt));
    studio.play(prompt);
    std::vector<int16_t> frame(maxSamplesPerFrame);
    auto silent = [&](uint32_t n) { return std::all_of(frame.begin(), frame.begin() + n, [](int16_t v) { return v == 0; }); };
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(silent(studio.renderNextFrame(frame.data())));
    ASSERT_TRUE(studio.advancePending());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(silent(studio.renderNextFrame(frame.data())));  // timed out: no waiting again
    EXPECT_TRUE(studio.serviceAdvance(prompt));
    EXPECT_FALSE(studio.advancePending());
    const uint32_t n = studio.renderNextFrame(frame.data());
    EXPECT_FALSE(silent(n));
    EXPECT_EQ(studio.snapshot().registers[1], 2);  // b, after its first frame
    EXPECT_EQ(studio.playlist().currentIndex(), 1);
}

TEST(PlaylistTransport, PlayLoadsTheCurrentEntryUnlessPaused) {
    PlaylistRig p;
    p.add({{p.a, 0}, {p.b, 0}});
    p.studio.playlist().setCurrentIndex(1);
    p.studio.play(p.prompt);
    EXPECT_EQ(p.studio.song().songFileName, "b");
    p.rig.frames(1);
    p.studio.pause();
    p.studio.playlist().setCurrentIndex(0);
    p.studio.play(p.prompt);  // paused: goes on with what is loaded
    EXPECT_EQ(p.studio.song().songFileName, "b");
    EXPECT_EQ(p.studio.snapshot().playState, PlayState::Playing);
}

TEST(PlaylistTransport, DoubleClickLoadsAndKeepsThePlayState) {
    for (bool playing : {true, false}) {
        SCOPED_TRACE(playing);
        PlaylistRig p;
        p.add({{p.a, 0}, {p.b, 0}, {p.c, 0}});
        if (playing) p.studio.play(p.prompt);
        ASSERT_TRUE(p.studio.playEntry(2, p.prompt));
        EXPECT_EQ(p.studio.playlist().currentIndex(), 2);
        EXPECT_EQ(p.studio.song().songFileName, "c");
        EXPECT_EQ(p.studio.snapshot().playState, playing ? PlayState::Playing : PlayState::Stopped);
    }
}

TEST(PlaylistTransport, AScoreEntryAsksBeforeReplacingUnsavedChanges) {
    for (bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        PlaylistRig p;
        const std::string score = writeScore(p.dir, "tune.sco", 4);
        p.add({{score, 0}});
        testEdits::writeScoreCell(p.studio, 0, 1, ScoreCell{40, 2, 0, 0, 0});
        ScriptedPrompt prompt(answer);
        EXPECT_TRUE(p.studio.playEntry(0, prompt));
        EXPECT_EQ(prompt.questions, std::vector<std::string>{"Score was change continue load      "});
        EXPECT_EQ(p.studio.score().cell(0, 1).note, answer ? 0 : 40);
        EXPECT_EQ(p.studio.snapshot().trackerMode, answer);
    }
}

TEST(PlaylistTransport, ALoadedPlaylistNamesTheExport) {
    PlaylistRig p;
    const std::string list = p.dir.file("list.pls");
    p.add({{p.a, 0}});
    ASSERT_TRUE(p.studio.playlist().save(list, p.prompt));
    ASSERT_TRUE(p.studio.loadPlaylist(list, p.prompt));
    ASSERT_TRUE(p.studio.startExport(p.prompt));
    EXPECT_EQ(fileNameOnly(p.studio.output().exportPath()), "Playlist selections.wav");
    p.studio.stop();
    // A song loaded by hand names the next one again.
    ASSERT_TRUE(p.studio.loadSong(p.b));
    ASSERT_TRUE(p.studio.startExport(p.prompt));
    EXPECT_EQ(fileNameOnly(p.studio.output().exportPath()), "b.wav");
    p.studio.stop();
}

// ---------------------------------------------------------------- WAV export of a playlist

int firstDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) return int(i);
    return a.size() == b.size() ? -1 : int(std::min(a.size(), b.size()));
}

TEST(PlaylistExport, TheWavFileIsTheSongsOneAfterTheOther) {
  // A missing score between the songs adds nothing of its own: song a plays
  // once more from its start in its place, as a failed entry does.
  for (bool missingScore : {false, true}) {
    SCOPED_TRACE(missingScore ? "with a missing score entry" : "songs only");
    ymtest::TempDir dir;
    const std::string a = writeSong(dir, "a.ymt", 1, 30, true), b = writeSong(dir, "b.ymt", 2, 20),
                      c = writeSong(dir, "c.ymt", 3, 25, true);
    FakeWaveOut device;
    Studio studio(device);
    ScriptedPrompt prompt;
    std::vector<std::string> list = {a, b, c};
    if (missingScore) list.insert(list.begin() + 1, dir.file("missing.sco"));
    ASSERT_TRUE(studio.playlist().addFiles(list, prompt));
    testEdits::setScoreLength(studio, 8);  // the tracker's own score, which must not sound
    testEdits::writeScoreCell(studio, 0, 0, ScoreCell{40, 1, 0, 0, 0});
    StudioProbe::score(studio).scoreChanged = false;
    studio.playlist().setRepeatCount(0, 1);
    // The output path without the audio thread: this test pumps.
    AudioOutput& out = StudioProbe::output(studio);
    out.enumerateDevices();
    StudioProbe::chip(studio).applyOutputSettings();
    out.initOutputRing();
    out.openDevice();
    const std::string wav = dir.file("list.wav");
    ASSERT_TRUE(out.startExportToPath(wav));
    studio.play(prompt);
    // One frame a pump call, and the timer's tick in between.
    bool ended = false;
    for (int i = 0; i < 400 && !ended; ++i) {
        out.pumpAudio();
        device.playNext(1);
        if (studio.advancePending()) studio.serviceAdvance(prompt);
        if (studio.takeEvents().playbackEnded) {
            ended = true;
            studio.stop();
        }
    }
    ASSERT_TRUE(ended);
    EXPECT_FALSE(out.exporting());
    // A twice (repeat count 1), then B and C once: no frame missing, none
    // of the old song after a join, none after the end.
    const std::vector<int16_t> expected =
        missingScore ? renderOneAfterAnother({{a, 60}, {a, 30}, {b, 20}, {c, 25}})
                     : renderOneAfterAnother({{a, 60}, {b, 20}, {c, 25}});
    const std::vector<int16_t> got = wavSamples(ymtest::readBytes(wav));
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_EQ(firstDifference(got, expected), -1);
    EXPECT_EQ(prompt.messages.size(), missingScore ? 1u : 0u);
  }
}

}  // namespace
}  // namespace ym
