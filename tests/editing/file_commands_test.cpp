// The file commands: questions with their exact texts, the common end of a
// score load, the instrument and bank commands, and failures that keep the
// previous state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/fileio.h"
#include "editing/file_commands.h"
#include "engine/chip.h"
#include "support/file_bytes.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"
#include "tracker/bank_file.h"
#include "tracker/score_file.h"

namespace ym {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using ymtest::readBytes;

void writeAll(const std::string& path, const Bytes& data) { ASSERT_TRUE(writeFileAtomic(path, data)); }

struct Rig {
    Rig() {
        fs::create_directories(dir / "scores");
        fs::create_directories(dir / "banks");
        state.folders = {(dir / "scores").string(), (dir / "banks").string(), (dir / "ins").string()};
        clearMainInstrumentBank(bank);
    }
    std::string score(const std::string& name) const { return (dir / "scores" / name).string(); }
    std::string bankFile(const std::string& name) const { return (dir / "banks" / name).string(); }
    ymtest::TempDir tmp;
    const fs::path dir = tmp.path();
    Score sc;
    InstrumentBank bank;
    std::unique_ptr<Chip> chip = std::make_unique<Chip>();
    ScriptedPrompt prompt{true};
    TrackerFileState state;
    int currentInstrument = 1;
    TrackerFiles t{sc, bank, *chip, prompt, state, currentInstrument};
};

const std::string spaces17(17, ' ');

TEST(ScoreCommands, AfterASaveTheScoreHoldsItsRowsAsTheFileHasThem) {
    // Parameters of a cell without effect are dropped from the file and from
    // the live score, and the end marker goes after the last row, so what
    // plays after a save is what a load of the file gives.
    Rig r;
    r.state.saveAllMode = SaveAllMode::SaveBankWithoutAsking;
    r.sc.scoreLength = 4;
    r.sc.cell(0, 0) = {13, 1, 0, 0, 0};
    r.sc.cell(1, 0) = {15, 1, 0, 7, 9};
    const std::string path = r.score("tune.sco");
    ASSERT_TRUE(saveScore(r.t, path));
    EXPECT_EQ(r.sc.cell(0, 0), (ScoreCell{13, 1, 0, 0, 0}));
    EXPECT_EQ(r.sc.cell(1, 0), (ScoreCell{15, 1, 0, 0, 0}));
    EXPECT_EQ(r.sc.cell(4, 0).note, noteEnd);
    Rig again;
    ASSERT_TRUE(loadTrackerScore(again.t, path));
    EXPECT_EQ(again.sc.cell(1, 0), r.sc.cell(1, 0));
}

TEST(ScoreCommands, AScoreWithoutRowsIsNotSaved) {
    // Truncated to nothing: Save, Save As and Save All refuse with a message
    // and write nothing; the live score keeps its empty state.
    for (int how = 0; how < 3; ++how) {
        SCOPED_TRACE(how);
        Rig r;
        r.sc.scoreLength = 0;
        r.sc.scoreChanged = true;
        r.state.lastScoreName = "tune";
        const std::string path = r.score("tune.sco");
        const Status st = how == 0 ? saveScore(r.t, path) : how == 1 ? saveScoreAs(r.t, path) : saveAll(r.t);
        EXPECT_FALSE(st.ok);
        ASSERT_EQ(r.prompt.messages.size(), 1u);
        EXPECT_NE(r.prompt.messages[0].find("no rows"), std::string::npos) << r.prompt.messages[0];
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(r.sc.scoreLength, 0u);
        EXPECT_EQ(r.sc.row(0), ScoreRow{});
        EXPECT_TRUE(r.sc.scoreChanged);
    }
}

TEST(ScoreCommands, SaveOffersTheBankWithTheRightQuestion) {
    Rig r;
    r.bank.instrumentNames[1] = "Lead";
    r.sc.cell(0, 0) = {13, 1, 0, 0, 0};
    r.sc.scoreChanged = true;
    const std::string path = r.score("tune.sco");
    const std::string bank = r.bankFile("tune.bnk");

    ASSERT_TRUE(saveScoreAs(r.t, path));
    ASSERT_EQ(r.prompt.questions.size(), 1u);
    EXPECT_EQ(r.prompt.questions[0], "Save SoundBank with same name " + bank + spaces17);
    EXPECT_TRUE(fs::exists(bank));
    EXPECT_FALSE(r.sc.scoreChanged);
    EXPECT_EQ(r.state.lastScoreName, "tune");
    EXPECT_EQ(r.state.folders.trackerScoreDir, (r.dir / "scores").string() + "/");  // remembered folders end in "/"

    // Again: both files exist now; keep the old bank.
    r.bank.instrumentNames[1] = "Changed";
    r.prompt.answers = {true, false};
    ASSERT_TRUE(saveScoreAs(r.t, path));
    ASSERT_EQ(r.prompt.questions.size(), 3u);
    EXPECT_EQ(r.prompt.questions[1], "Overwrite old file \"" + path + "\"" + spaces17);
    EXPECT_EQ(r.prompt.questions[2], "Overwrite old SoundBank \"" + bank + "\"" + spaces17);
    auto saved = std::make_unique<InstrumentBank>();
    BankReadInfo info;
    ASSERT_TRUE(parseBankImage(readBytes(bank), bank, *saved, info));
    EXPECT_EQ(saved->instrumentNames[1], "Lead");

    // "Save All" saves both without a question.
    EXPECT_EQ(saveAllPath(r.state), path);
    ASSERT_TRUE(saveAll(r.t));
    EXPECT_EQ(r.prompt.questions.size(), 3u);
    ASSERT_TRUE(parseBankImage(readBytes(bank), bank, *saved, info));
    EXPECT_EQ(saved->instrumentNames[1], "Changed");
    EXPECT_EQ(r.state.saveAllMode, SaveAllMode::Off);
}

// A score or bank the user made read-only is never replaced, although the
// folder would let a save rename over it: each save refuses with a message,
// asks nothing it could not honour, and leaves the protected file byte for
// byte (the score stays changed when its own file was the protected one).
TEST(ScoreCommands, WriteProtectedFilesAreRefusedNotReplaced) {
    enum class Protect { Score, Bank };
    struct Case {
        const char* name;
        Protect protect;
        Status (*save)(Rig& r);
        bool scoreWritten;  // the score's own file was written (only the bank refused)
        size_t questions;   // the writable score's own "Overwrite old file" only
    };
    const Case cases[] = {
        {"Save All, score protected", Protect::Score, [](Rig& r) { return saveAll(r.t); }, false, 0},
        {"Save All, bank protected", Protect::Bank, [](Rig& r) { return saveAll(r.t); }, true, 0},
        {"Save Score As onto it", Protect::Score, [](Rig& r) { return saveScoreAs(r.t, r.score("tune.sco")); }, false,
         0},
        {"Save Score As, its bank protected", Protect::Bank,
         [](Rig& r) { return saveScoreAs(r.t, r.score("tune.sco")); }, true, 1},
        {"Save Instrument Bank onto it", Protect::Bank,
         [](Rig& r) { return saveInstrumentBankAs(r.t, r.bankFile("tune.bnk")); }, false, 0},
    };
    const Bytes old{'o', 'l', 'd'};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        r.bank.instrumentNames[1] = "Lead";
        r.sc.cell(0, 0) = {13, 1, 0, 0, 0};
        r.sc.scoreChanged = true;
        r.state.lastScoreName = "tune";
        const std::string score = r.score("tune.sco"), bank = r.bankFile("tune.bnk");
        writeAll(score, old);
        writeAll(bank, old);
        const std::string& locked = c.protect == Protect::Score ? score : bank;
        fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);  // chmod a-w

        EXPECT_FALSE(c.save(r).ok);
        ASSERT_EQ(r.prompt.questions.size(), c.questions);
        if (c.questions) {
            EXPECT_EQ(r.prompt.questions[0].rfind("Overwrite old file \"" + score, 0), 0u);
        }
        ASSERT_EQ(r.prompt.messages.size(), 1u);
        EXPECT_NE(r.prompt.messages[0].find(locked + ": the file is write-protected"), std::string::npos)
            << r.prompt.messages[0];
        EXPECT_EQ(readBytes(locked), old);
        EXPECT_EQ(fs::status(locked).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        if (c.protect == Protect::Bank) {
            EXPECT_EQ(readBytes(score) != old, c.scoreWritten);
        } else {
            EXPECT_TRUE(r.sc.scoreChanged);
        }
        EXPECT_EQ(r.state.saveAllMode, SaveAllMode::Off);
    }
}

TEST(ScoreCommands, LoadRunsTheCommonEnd) {
    Rig r;
    // A saved score and its bank.
    r.sc.scoreLength = 12;
    r.sc.scoreTempo = 200;
    r.sc.soundSpeed = 4;
    r.sc.songName = "Title";
    r.sc.cell(3, 1) = {20, 2, 0, 0, 0};
    r.bank.instrumentNames[2] = "Bass";
    r.bank.record(2).instVolume = 13;
    r.state.saveAllMode = SaveAllMode::SaveBankWithoutAsking;
    ASSERT_TRUE(saveScore(r.t, r.score("song.sco")));

    // A fresh program loads it: Atari ST clock, play range, matching bank on Yes.
    Rig fresh;
    fresh.chip->selectClockMode(2);
    fresh.sc.playRow = 5;
    fresh.sc.scoreChanged = true;
    fs::copy_file(r.score("song.sco"), fresh.score("song.sco"));
    fs::copy_file(r.bankFile("song.bnk"), fresh.bankFile("song.bnk"));
    EXPECT_TRUE(confirmLoadScore(fresh.t));
    EXPECT_EQ(fresh.prompt.questions.back(), "Score was change continue load      ");
    ASSERT_TRUE(loadScoreCommand(fresh.t, fresh.score("song.xyz")));  // the extension becomes .sco
    EXPECT_EQ(fresh.prompt.questions.back(), "Load matching SoundBank           ");
    EXPECT_EQ(fresh.chip->clockMode(), 0);
    EXPECT_EQ(fresh.chip->chipClock(), stClock);
    EXPECT_EQ(fresh.chip->trackerTickInterval(), 40106 / 4);
    EXPECT_EQ(fresh.sc.scoreLength, 12u);
    EXPECT_EQ(fresh.sc.scoreTempo, 200);
    EXPECT_EQ(fresh.sc.playRow, 0u);
    EXPECT_EQ(fresh.sc.playToRow, 12u);
    EXPECT_EQ(fresh.sc.songName, "Title");
    EXPECT_FALSE(fresh.sc.scoreChanged);
    EXPECT_EQ(fresh.sc.cell(3, 1).instrument, 2);
    EXPECT_EQ(fresh.bank.instrumentNames[2], "Bass");
    EXPECT_EQ(fresh.bank.record(2).instVolume, 13);
    EXPECT_EQ(fresh.state.lastScoreName, "song");

    // With auto-load on, no question; with No, the bank stays as it was.
    Rig autoLoad;
    fs::copy_file(r.score("song.sco"), autoLoad.score("song.sco"));
    fs::copy_file(r.bankFile("song.bnk"), autoLoad.bankFile("song.bnk"));
    autoLoad.state.autoLoadInstrumentBank = true;
    ASSERT_TRUE(loadTrackerScore(autoLoad.t, autoLoad.score("song.sco")));
    EXPECT_TRUE(autoLoad.prompt.questions.empty());
    EXPECT_EQ(autoLoad.bank.record(2).instVolume, 13);
    Rig no;
    no.prompt = ScriptedPrompt(false);
    fs::copy_file(r.score("song.sco"), no.score("song.sco"));
    fs::copy_file(r.bankFile("song.bnk"), no.bankFile("song.bnk"));
    ASSERT_TRUE(loadTrackerScore(no.t, no.score("song.sco")));
    EXPECT_EQ(no.bank.record(2).instVolume, 0);
    EXPECT_EQ(no.bank.instrumentNames[2], "Bass");  // names come with the score
}

TEST(ScoreCommands, OldFilesWarnAndOldLayoutSetsTheCaption) {
    Rig r;
    Bytes v1 = {8, '2', '1', '4', '9', 'R', 'o', 'z', '1', 0, 0, 0, 6, 0, 4, 0, 16, 0, 4, 0};
    v1.resize(v1.size() + 12, 0);
    for (int ch = 0; ch < 3; ++ch) v1.insert(v1.end(), {0xFB, 1, 0xFF});
    v1.insert(v1.end(), {1, 0});
    writeAll(r.score("old.sco"), v1);
    ASSERT_TRUE(loadTrackerScore(r.t, r.score("old.sco")));
    ASSERT_EQ(r.prompt.messages.size(), 1u);
    EXPECT_EQ(r.prompt.messages[0], oldScoreFormatWarning);
    EXPECT_EQ(oldScoreFormatWarning.substr(0, 104), std::string(82, ' ') + "Old Score format  \r\n\r\n");
    EXPECT_EQ(r.state.trackerCaption, "");

    writeAll(r.score("old.mco"), {'F', 'I', 'Z', 'Z', 0, 0, 0, 16, 0, 0, 0, 21, 0, 0, 0, 22, 1, 3, 0xAC, 9, 0xFF, 0xFF, 0xFF});
    ASSERT_TRUE(loadScoreCommand(r.t, r.score("old.mco")));
    EXPECT_EQ(r.state.trackerCaption, "Old Atari Format");
    EXPECT_EQ(r.sc.scoreLength, 3u);
    EXPECT_EQ(r.sc.activeTempo, 9);
    EXPECT_EQ(r.prompt.messages.size(), 1u);
}

TEST(ScoreCommands, FailedLoadsKeepThePreviousScore) {
    Rig r;
    r.sc.cell(7, 2) = {30, 4, 0, 0, 0};
    r.sc.scoreLength = 99;
    writeAll(r.score("bad.sco"), {8, '2', '1', '4', '9', 'R', 'o', 'z', '2', 0, 0, 0, 0, 0});
    writeAll(r.score("junk.sco"), {'n', 'o', 'p', 'e'});
    for (const char* name : {"bad.sco", "junk.sco"}) {
        EXPECT_FALSE(loadTrackerScore(r.t, r.score(name)));
        EXPECT_EQ(r.sc.cell(7, 2).note, 30) << name;
        EXPECT_EQ(r.sc.scoreLength, 99u) << name;
        ASSERT_FALSE(r.prompt.messages.empty());
        EXPECT_EQ(r.prompt.messages.back().rfind(r.score(name), 0), 0u) << r.prompt.messages.back();
    }
    EXPECT_FALSE(loadScoreCommand(r.t, r.score("missing.sco")));
    EXPECT_EQ(r.prompt.messages.back(), "file was not found          ");
}

TEST(InstrumentCommands, SaveAndLoadInstruments) {
    Rig r;
    r.currentInstrument = 5;
    r.bank.record(5).instType = instTypeSynth;
    r.bank.record(5).waveNumber = 3;
    r.bank.instrumentNames[5] = "Synth";
    r.bank.synthWaves[3] = {9, 9, 9, 9, 9, 9, 9, 9, 0, 0, 0, 0, 0, 0, 0, 0};
    fs::create_directories(r.dir / "ins");
    const std::string chosen = (r.dir / "ins" / "pad.ins").string();
    ASSERT_TRUE(saveInstrument(r.t, chosen));  // a synth instrument is saved as .sns
    const std::string sns = (r.dir / "ins" / "pad.sns").string();
    EXPECT_EQ(readBytes(sns).size(), snsRecordSize);

    // Loading it back into instrument 9: its old wave slot 3 is shared with
    // instrument 5, so it stays and the wave goes into the first empty slot.
    r.currentInstrument = 9;
    r.bank.record(9).instType = instTypeSynth;
    r.bank.record(9).waveNumber = 3;
    r.bank.synthWaves[0][0] = 1;
    EXPECT_TRUE(confirmLoadInstrument(r.t));
    EXPECT_EQ(r.prompt.questions.back(), "Clear Instrument            ");
    ASSERT_TRUE(loadInstrument(r.t, sns));
    EXPECT_EQ(r.bank.record(9).waveNumber, 1);
    EXPECT_EQ(r.bank.synthWaves[1], r.bank.synthWaves[3]);
    EXPECT_EQ(r.bank.instrumentNames[9], "Synth");

    // Not shared any more: loading again frees slot 1 first and reuses it.
    r.bank.record(5).instType = instTypeStandard;
    r.bank.synthWaves[2][0] = 1;
    ASSERT_TRUE(loadInstrument(r.t, sns));
    EXPECT_EQ(r.bank.record(9).waveNumber, 1);

    // No empty slot: refused and nothing changes.
    for (auto& w : r.bank.synthWaves) w[15] = 1;
    r.bank.record(9).instType = instTypeStandard;
    auto before = std::make_unique<InstrumentBank>(r.bank);
    EXPECT_FALSE(loadInstrument(r.t, sns));
    EXPECT_NE(r.prompt.messages.back().find("no free synth wave slot"), std::string::npos);
    EXPECT_EQ(r.bank.synthWaves, before->synthWaves);
    EXPECT_EQ(r.bank.record(9), before->record(9));

    // Three .ins records: the third stays; a stray tail is reported.
    InstrumentRecord rec{};
    Bytes three;
    for (uint8_t v : {1, 2, 3}) {
        rec.instVolume = v;
        const Bytes one = buildInstrumentImage(rec, "n" + std::to_string(v), nullptr);
        three.insert(three.end(), one.begin(), one.end());
    }
    three.push_back(0);
    const std::string ins = (r.dir / "ins" / "three.ins").string();
    writeAll(ins, three);
    ASSERT_TRUE(loadInstrument(r.t, ins));
    EXPECT_EQ(r.bank.record(9).instVolume, 3);
    EXPECT_EQ(r.bank.instrumentNames[9], "n3");
    EXPECT_NE(r.prompt.messages.back().find("ends inside instrument record 4"), std::string::npos);

    // A sample instrument is not saved; another extension loads nothing.
    r.bank.record(9).instType = instTypeSample;
    ASSERT_TRUE(saveInstrument(r.t, (r.dir / "ins" / "sample.ins").string()));
    EXPECT_FALSE(fs::exists(r.dir / "ins" / "sample.ins"));
    writeAll((r.dir / "ins" / "x.INS").string(), three);
    ASSERT_TRUE(loadInstrument(r.t, (r.dir / "ins" / "x.INS").string()));
    EXPECT_EQ(r.bank.record(9).instType, instTypeSample);
}

TEST(BankCommands, LoadNewAndFailedBanks) {
    Rig r;
    r.bank.instrumentNames[4] = "Kick";
    r.bank.record(4).noiseOn = 1;
    const std::string path = r.bankFile("kit");
    ASSERT_TRUE(saveInstrumentBankAs(r.t, path));  // default extension
    EXPECT_TRUE(fs::exists(path + ".bnk"));

    r.currentInstrument = 7;
    r.prompt.answers = {false};
    newInstrumentBank(r.t);
    EXPECT_EQ(r.prompt.questions.back(), "Clear All Instruments           ");
    EXPECT_EQ(r.bank.instrumentNames[4], "Kick");
    newInstrumentBank(r.t);
    EXPECT_EQ(r.bank.instrumentNames[4], "");

    ASSERT_TRUE(loadInstrumentBankCommand(r.t, path + ".bnk"));
    EXPECT_EQ(r.bank.record(4).noiseOn, 1);
    EXPECT_EQ(r.currentInstrument, 1);

    // Another signature: refused, the bank stays.
    writeAll(r.bankFile("bad.bnk"), {8, '2', '1', '4', '9', 'R', 'o', 'z', 'X', 1, 0});
    EXPECT_FALSE(loadInstrumentBank(r.t, r.bankFile("bad.bnk")));
    EXPECT_EQ(r.bank.instrumentNames[4], "Kick");
    // Cut short: what was read is loaded and the user is told.
    Bytes cut = readBytes(path + ".bnk");
    cut.resize(cut.size() - 10);
    writeAll(r.bankFile("cut.bnk"), cut);
    ASSERT_TRUE(loadInstrumentBank(r.t, r.bankFile("cut.bnk")));
    EXPECT_EQ(r.bank.instrumentNames[4], "Kick");
    EXPECT_NE(r.prompt.messages.back().find("the bank ends inside"), std::string::npos);
}

}  // namespace
}  // namespace ym
