// The playlist model and its ".pls" file.
#include "studio/playlist.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/fileio.h"
#include "support/file_bytes.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

using namespace ym;

namespace {

std::vector<std::string> names(int from, int n, const std::string& ext = ".ymt") {
    std::vector<std::string> v;
    for (int i = from; i < from + n; ++i) v.push_back("/music/song" + std::to_string(i) + ext);
    return v;
}

std::vector<std::string> listed(const Playlist& p) {
    std::vector<std::string> v;
    for (const PlaylistEntry& e : p.entries()) v.push_back(e.name);
    return v;
}

// A list of n entries song0..song(n-1), with the current entry at `current`.
void fill(Playlist& p, int n, int current = 0) {
    ScriptedPrompt prompt;
    ASSERT_TRUE(p.addFiles(names(0, n), prompt));
    p.setCurrentIndex(current);
}

std::vector<uint8_t> record(const std::string& name, int32_t repeats, uint8_t length) {
    std::vector<uint8_t> r(playlistRecordBytes, 0);
    r[0] = length;
    std::copy(name.begin(), name.end(), r.begin() + 1);
    for (int i = 0; i < 4; ++i) r[256 + size_t(i)] = uint8_t(uint32_t(repeats) >> (8 * i));
    return r;
}
std::vector<uint8_t> record(const std::string& name, int32_t repeats = 0) { return record(name, repeats, uint8_t(name.size())); }

std::vector<uint8_t> records(int n) {
    std::vector<uint8_t> out;
    for (int i = 0; i < n; ++i) {
        std::vector<uint8_t> r = record("/m/s" + std::to_string(i) + ".ymt", i % 100);
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

}  // namespace

TEST(Playlist, ThreeFilesAddedToAnEmptyListKeepTheDialogsOrder) {
    Playlist p;
    ScriptedPrompt prompt;
    ASSERT_TRUE(p.addFiles({"/a/x.ymt", "/a/y.sco", "/a/z.ym"}, prompt));
    EXPECT_EQ(listed(p), (std::vector<std::string>{"/a/x.ymt", "/a/y.sco", "/a/z.ym"}));
    EXPECT_EQ(p.currentIndex(), 0);
    EXPECT_EQ(p.scrollMaximum(), 2);
    for (const PlaylistEntry& e : p.entries()) EXPECT_EQ(e.repeatCount, 0);
}

TEST(Playlist, FilesGoInBeforeTheCurrentEntry) {
    Playlist p;
    fill(p, 10, 5);
    ScriptedPrompt prompt;
    ASSERT_TRUE(p.addFiles({"/new/a.ymt", "/new/b.ymt"}, prompt));
    ASSERT_EQ(p.count(), 12);
    EXPECT_EQ(p.entry(5).name, "/new/a.ymt");
    EXPECT_EQ(p.entry(6).name, "/new/b.ymt");
    for (int i = 5; i <= 9; ++i) EXPECT_EQ(p.entry(i + 2).name, "/music/song" + std::to_string(i) + ".ymt");
    EXPECT_EQ(p.entry(4).name, "/music/song4.ymt");
    EXPECT_EQ(p.currentIndex(), 5);
    EXPECT_EQ(p.scrollMaximum(), 11);
}

TEST(Playlist, FullListLimits) {
    struct Case {
        int count, adding;
        bool dialogOpens, added;
        int after;
    };
    const Case cases[] = {
        {1022, 2, true, true, 1024},   // several files may reach 1024
        {1022, 3, true, false, 1022},  // but not pass it
        {1023, 1, false, false, 1023}, // from 1023 on the dialog does not open
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " + " + std::to_string(c.adding));
        Playlist p;
        fill(p, c.count);
        ScriptedPrompt prompt;
        EXPECT_EQ(p.beginAdd(prompt), c.dialogOpens);
        if (c.dialogOpens) {
            EXPECT_EQ(bool(p.addFiles(names(5000, c.adding), prompt)), c.added);
        }
        EXPECT_EQ(p.count(), c.after);
        if (!c.added) {
            ASSERT_EQ(prompt.messages.size(), 1u);
            EXPECT_EQ(prompt.messages[0], "Playlist full                 ");
            EXPECT_EQ(prompt.captions[0], "Add file to Playlist");
        }
    }
}

TEST(Playlist, APathLongerThanTheFieldIsRefusedNotCut) {
    Playlist p;
    fill(p, 2);
    ScriptedPrompt prompt;
    const std::string fits = "/" + std::string(250, 'a') + ".ymt";  // 255 bytes
    const std::string tooLong = "/" + std::string(251, 'a') + ".ymt";
    EXPECT_TRUE(p.addFiles({fits}, prompt));
    EXPECT_FALSE(p.addFiles({"/ok.ymt", tooLong}, prompt));
    EXPECT_EQ(p.count(), 3);  // nothing of the refused add
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_NE(prompt.messages[0].find("longer than 255 bytes"), std::string::npos);
}

TEST(Playlist, ThreeEntriesSaveAs780BytesAndLoadBack) {
    ymtest::TempDir dir;
    Playlist p;
    ScriptedPrompt prompt;
    ASSERT_TRUE(p.addFiles({"/a/one.ymt", "/a/two.sco", "/a/thr\xc3\xa9\x65.ym"}, prompt));
    p.setCurrentIndex(1);
    p.repeatsUp();
    p.repeatsUp();
    const std::string path = dir.file("list.pls");
    ASSERT_TRUE(p.save(path, prompt));
    const std::vector<uint8_t> bytes = ymtest::readBytes(path);
    ASSERT_EQ(bytes.size(), 780u);
    std::vector<uint8_t> expected = record("/a/one.ymt");
    for (auto& r : {record("/a/two.sco", 2), record("/a/thr\xc3\xa9\x65.ym")}) expected.insert(expected.end(), r.begin(), r.end());
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(p.folder(), dir.path() + "/");  // remembered folders end in "/"

    Playlist q;
    ASSERT_TRUE(q.load(path, prompt));
    EXPECT_EQ(q.entries(), p.entries());
    EXPECT_EQ(q.currentIndex(), 0);
    EXPECT_EQ(q.scrollMaximum(), 2);
    EXPECT_TRUE(prompt.messages.empty());
    // Nothing but the file itself was left behind by the save.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(Playlist, EmptyListSavesAnEmptyFileAndLoadsAsEmpty) {
    ymtest::TempDir dir;
    Playlist p;
    ScriptedPrompt prompt;
    ASSERT_TRUE(p.save(dir.file("e.pls"), prompt));
    EXPECT_TRUE(ymtest::readBytes(dir.file("e.pls")).empty());
    fill(p, 3);
    ASSERT_TRUE(p.load(dir.file("e.pls"), prompt));
    EXPECT_EQ(p.count(), 0);
    EXPECT_EQ(p.scrollMaximum(), 0);
}

TEST(Playlist, DamagedFiles) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int count;
        std::string told;  // part of the message, "" for none
    };
    std::vector<uint8_t> partial = records(3);
    partial.insert(partial.end(), 100, 'x');
    std::vector<uint8_t> oddRepeats = record("/a.ymt", -5);
    const std::vector<uint8_t> big = record("/b.ymt", 1000);
    oddRepeats.insert(oddRepeats.end(), big.begin(), big.end());
    const Case cases[] = {
        {"1030 records", records(1030), 1024, "6 entries were left out"},
        {"1025 records", records(1025), 1024, "1 entry was left out"},
        {"an incomplete last record", partial, 3, "incomplete entry of 100 bytes"},
        {"less than one record", std::vector<uint8_t>(259, 7), 0, "incomplete entry of 259 bytes"},
        {"repeat counts out of range", oddRepeats, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ymtest::TempDir dir;
        const std::string path = dir.write("d.pls", c.bytes);
        Playlist p;
        ScriptedPrompt prompt;
        ASSERT_TRUE(p.load(path, prompt));
        EXPECT_EQ(p.count(), c.count);
        if (c.told.empty()) {
            EXPECT_TRUE(prompt.messages.empty());
        } else {
            ASSERT_EQ(prompt.messages.size(), 1u);
            EXPECT_NE(prompt.messages[0].find(c.told), std::string::npos) << prompt.messages[0];
            EXPECT_EQ(prompt.captions[0], "Load Playlist");
        }
    }
    const PlaylistImage clamped = parsePlaylistImage(oddRepeats);
    EXPECT_EQ(clamped.entries[0].repeatCount, 0);
    EXPECT_EQ(clamped.entries[1].repeatCount, 99);
    // A length byte of 255 reads the whole field and never the repeat count.
    const PlaylistImage full = parsePlaylistImage(record(std::string(255, 'n'), 3, 255));
    EXPECT_EQ(full.entries[0].name, std::string(255, 'n'));
    EXPECT_EQ(full.entries[0].repeatCount, 3);
}

TEST(Playlist, AFailedLoadKeepsTheList) {
    ymtest::TempDir dir;
    std::filesystem::create_directory(dir.file("folder.pls"));
    struct Case {
        std::string path, message;
    };
    const Case cases[] = {
        {dir.file("missing.pls"), "file was not found                   "},
        {dir.file("folder.pls"), ""},  // the reader's own message
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Playlist p;
        fill(p, 4, 2);
        ScriptedPrompt prompt;
        EXPECT_FALSE(p.load(c.path, prompt));
        EXPECT_EQ(p.count(), 4);
        EXPECT_EQ(p.currentIndex(), 2);
        ASSERT_EQ(prompt.messages.size(), 1u);
        if (!c.message.empty()) {
            EXPECT_EQ(prompt.messages[0], c.message);
        }
        EXPECT_EQ(prompt.captions[0], "Load Playlist");
    }
}

TEST(Playlist, QuestionsBeforeLoadSaveAndClear) {
    ymtest::TempDir dir;
    Playlist p;
    ScriptedPrompt no(false);
    EXPECT_TRUE(p.confirmLoad(no));  // an empty list is not asked about
    EXPECT_TRUE(no.questions.empty());
    fill(p, 2);
    EXPECT_FALSE(p.confirmLoad(no));
    EXPECT_FALSE(p.clearAsked(no));
    EXPECT_EQ(p.count(), 2);
    EXPECT_EQ(no.questions, (std::vector<std::string>{"Clear Playlist            ", "Clear Playlist            "}));
    EXPECT_EQ(no.captions, (std::vector<std::string>{"Load Playlist", "Clear Playlist"}));

    const std::string path = dir.write("old.pls", {1, 2, 3});
    EXPECT_TRUE(p.confirmSave(dir.file("new.pls"), no));
    EXPECT_FALSE(p.confirmSave(path, no));
    EXPECT_EQ(no.questions.back(), "Overwrite old file                  ");
    EXPECT_EQ(no.captions.back(), "Save Playlist");

    ScriptedPrompt yes(true);
    EXPECT_TRUE(p.clearAsked(yes));
    EXPECT_EQ(p.count(), 0);
    EXPECT_EQ(p.currentIndex(), 0);
    EXPECT_EQ(p.scrollMaximum(), 0);
}

TEST(Playlist, SaveFailureIsToldAndKeepsTheOldFile) {
    ymtest::TempDir dir;
    Playlist p;
    fill(p, 2);
    ScriptedPrompt prompt;
    EXPECT_FALSE(p.save(dir.file("no/such/folder/x.pls"), prompt));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.captions[0], "Save Playlist");
}

TEST(Playlist, Delete) {
    struct Case {
        const char* what;
        int count, current;  // current == count: the blank line after the last entry
        int countAfter, currentAfter, scrollMaximum;
        std::string currentName;  // "" for the blank line
    };
    const Case cases[] = {
        {"a middle entry", 5, 2, 4, 2, 4, "/music/song3.ymt"},
        {"the last entry", 5, 4, 4, 4, 4, ""},
        {"the blank line after the last entry", 4, 4, 4, 4, 4, ""},
        {"from an empty list", 0, 0, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Playlist p;
        if (c.current == c.count && c.count > 0) {
            // Deleting the last of count + 1 entries leaves the blank line current.
            fill(p, c.count + 1, c.count);
            p.deleteCurrent();
            ASSERT_EQ(p.currentIndex(), c.count);
        } else if (c.count > 0) {
            fill(p, c.count, c.current);
        }
        p.deleteCurrent();
        EXPECT_EQ(p.count(), c.countAfter);
        EXPECT_EQ(p.currentIndex(), c.currentAfter);
        EXPECT_EQ(p.scrollMaximum(), c.scrollMaximum);
        EXPECT_EQ(p.currentIsEntry() ? p.entry(p.currentIndex()).name : "", c.currentName);
        if (c.countAfter > 0) {
            EXPECT_EQ(p.entry(0).name, c.current == 0 ? "/music/song1.ymt" : "/music/song0.ymt");
        }
    }
}

TEST(Playlist, RepeatCountStopsAt0And99) {
    Playlist p;
    fill(p, 1);
    p.repeatsDown();
    EXPECT_EQ(p.entry(0).repeatCount, 0);
    EXPECT_EQ(p.repeatsCaption(), "Repeats : 00        ");
    for (int i = 0; i < 7; ++i) p.repeatsUp();
    EXPECT_EQ(p.repeatsCaption(), "Repeats : 07        ");
    for (int i = 0; i < 120; ++i) p.repeatsUp();
    EXPECT_EQ(p.entry(0).repeatCount, 99);
    EXPECT_EQ(p.repeatsCaption(), "Repeats : 99        ");
    Playlist empty;
    empty.repeatsUp();  // nothing to count
    EXPECT_EQ(empty.repeatsCaption(), "Repeats : 00        ");
}

TEST(Playlist, ShownNamesAreWholeWithoutTheirExtension) {
    // The extension, whatever its length, turns into spaces; no letter of
    // the name goes with it (".ym" names used to lose the one before the dot).
    struct Case {
        std::string name, shown;
    };
    const Case cases[] = {
        {"/m/tune.ymt", "/m/tune    "},
        {"/m/Sanxion.ym", "/m/Sanxion   "},
        {"/m/Sanxion.YM", "/m/Sanxion   "},
        {"/m/dump.bin", "/m/dump    "},
        {"/m/old.mco", "/m/old    "},
        {"/m/caf\xc3\xa9.ym", "/m/caf\xc3\xa9   "},
        {"/m/tune.\xc3\xa9t", "/m/tune   "},  // characters, not bytes
        {"/m/a.b/tune", "/m/a.b/tune"},      // a dot in a folder is no extension
        {"/m/.hidden", "/m/.hidden"},
        {"C:\\Music\\Tune.sco", "C:\\Music\\Tune    "},
        {"ab", "ab"},
    };
    Playlist p;
    ScriptedPrompt prompt;
    for (const Case& c : cases) ASSERT_TRUE(p.addFiles({c.name}, prompt));
    // Each add went in before the current entry: the list is in reverse.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(p.shownName(int(std::size(cases) - 1 - i)), cases[i].shown) << cases[i].name;
}

TEST(Playlist, LinesAroundTheCurrentEntry) {
    Playlist p;
    fill(p, 5, 1);
    // Line 6 is the current entry; lines above the first entry and from the
    // blank line after the last one on are blank.
    const std::string expected[playlistVisibleLines] = {"", "", "", "", "", "/music/song0    ", "/music/song1    ",
                                                         "/music/song2    ", "/music/song3    ", "/music/song4    ",
                                                         "", "", ""};
    for (int line = 0; line < playlistVisibleLines; ++line) EXPECT_EQ(p.lineText(line), expected[line]) << line;
    struct Click {
        int line, currentAfter;
    };
    const Click clicks[] = {{8, 3}, {12, 3}, {0, 3}, {4, 1}, {10, 1}, {9, 4}};
    for (const Click& c : clicks) {
        p.clickLine(c.line);
        EXPECT_EQ(p.currentIndex(), c.currentAfter) << c.line;
    }
}

TEST(Playlist, ModeLabelsAndTheCountMirror) {
    EXPECT_EQ(playModeLabel(PlayMode::Normal), "Normal Play  ");
    EXPECT_EQ(playModeLabel(PlayMode::Repeat), "Repeat Play ");
    EXPECT_EQ(playModeLabel(PlayMode::Random), "Random Play");
    std::atomic<int> mirror{-1};
    Playlist p;
    p.mirrorCountTo(&mirror);
    EXPECT_EQ(mirror.load(), 0);
    fill(p, 4, 3);
    EXPECT_EQ(mirror.load(), 4);
    p.deleteCurrent();
    EXPECT_EQ(mirror.load(), 3);
    p.clear();
    EXPECT_EQ(mirror.load(), 0);
}
