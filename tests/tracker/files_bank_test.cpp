// Instrument (.ins/.sns) and bank (.bnk) files: exact bytes, round trips,
// old banks and data that ends early.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tracker/bank_file.h"

namespace ym {
namespace {

using Bytes = std::vector<uint8_t>;
const Bytes newSignature = {8, '2', '1', '4', '9', 'R', 'o', 'z', '+'};

std::unique_ptr<InstrumentBank> emptyBank() {
    auto b = std::make_unique<InstrumentBank>();
    clearMainInstrumentBank(*b);
    return b;
}

TEST(BankFile, EmptyBankWritesOnlyFlagsMaskAndWaves) {
    auto bank = emptyBank();
    bank->synthWaves[1][15] = 9;
    bank->record(3).vibWaveInvert = 1;  // bytes 126 and 127 do not make an instrument stored
    bank->record(4).modTargets = 1;
    Bytes expected = newSignature;
    expected.insert(expected.end(), {1, 0, 2, 0, 0, 0});
    expected.insert(expected.end(), bank->synthWaves[1].begin(), bank->synthWaves[1].end());
    EXPECT_EQ(buildBankImage(*bank), expected);
}

TEST(BankFile, NamesRecordsAndWavesRoundTrip) {
    auto bank = emptyBank();
    const std::string name31(31, 'q');
    bank->instrumentNames[2] = name31;
    bank->instrumentNames[5] = std::string(32, 'z');  // 32 characters and an empty record: not stored
    bank->record(7).instType = instTypeSynth;
    bank->record(7).arpTimes = 0x1234;
    bank->instrumentNames[254] = "last";
    bank->synthWaves[31] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0};
    const Bytes image = buildBankImage(*bank);

    // k = 255, flags for 2, 7 and 254; name of 2 as p = 32, 32, 31 characters.
    ASSERT_GT(image.size(), 9u + 1 + 255 + 34);
    EXPECT_EQ(image[9], 255);
    EXPECT_EQ(image[10 + 2], 1);
    EXPECT_EQ(image[10 + 5], 0);
    EXPECT_EQ(image[10 + 7], 1);
    const size_t names = 10 + 255;
    EXPECT_EQ(image[names], 32);
    EXPECT_EQ(image[names + 1], 32);
    EXPECT_EQ(std::string(image.begin() + names + 2, image.begin() + names + 33), name31);
    EXPECT_EQ(image[names + 33], 1);  // instrument 7: empty name, p = 1
    EXPECT_EQ(image[names + 34], 1);
    EXPECT_EQ(image.size(), names + 33 + 2 + 6 + 3 * 128 + 4 + 16);

    auto back = std::make_unique<InstrumentBank>();
    BankReadInfo info;
    ASSERT_TRUE(parseBankImage(image, "b.bnk", *back, info));
    EXPECT_TRUE(info.problem.empty());
    EXPECT_EQ(info.storedInstruments, 3);
    EXPECT_EQ(back->instrumentNames[2], name31);
    EXPECT_EQ(back->instrumentNames[5], "");
    EXPECT_EQ(back->record(7), bank->record(7));
    EXPECT_EQ(back->synthWaves[31], bank->synthWaves[31]);
    EXPECT_EQ(buildBankImage(*back), image);
}

TEST(BankFile, OldBanksHaveNoWaves) {
    auto bank = emptyBank();
    bank->instrumentNames[1] = "old";
    bank->record(1).noiseOn = 1;
    Bytes image = buildBankImage(*bank);
    image[8] = 'a';
    image.resize(image.size() - 4);  // an old bank ends after its records
    auto back = emptyBank();
    back->synthWaves[0][0] = 3;  // the read clears every wave slot
    BankReadInfo info;
    ASSERT_TRUE(parseBankImage(image, "old.bnk", *back, info));
    EXPECT_TRUE(info.oldFormat);
    EXPECT_TRUE(info.problem.empty());
    EXPECT_EQ(back->instrumentNames[1], "old");
    EXPECT_EQ(back->record(1).noiseOn, 1);
    EXPECT_EQ(back->synthWaves[0][0], 0);
}

TEST(BankFile, NameLengthIsTheStoredStringsOwnLengthByte) {
    auto bank = emptyBank();
    bank->instrumentNames[1] = "abcdef";
    bank->record(1).instVolume = 9;
    const Bytes image = buildBankImage(*bank);
    const size_t nameAt = 9 + 1 + 2;  // signature, k = 2, flags 0 and 1
    ASSERT_EQ(image[nameAt], 7);
    ASSERT_EQ(image[nameAt + 1], 7);
    // p (outer byte) decides how far the read goes; q (the string's own length) the name.
    const std::pair<uint8_t, const char*> cases[] = {{7, "abcdef"}, {4, "abc"}, {1, ""}, {0, ""}, {200, "abcdef"}};
    for (const auto& [q, name] : cases) {
        Bytes edited = image;
        edited[nameAt + 1] = q;
        auto back = std::make_unique<InstrumentBank>();
        BankReadInfo info;
        ASSERT_TRUE(parseBankImage(edited, "b.bnk", *back, info));
        EXPECT_TRUE(info.problem.empty()) << int(q);
        EXPECT_EQ(back->instrumentNames[1], name) << int(q);
        EXPECT_EQ(back->record(1).instVolume, 9) << int(q);
    }
}

TEST(BankFile, DataEndingEarlyKeepsWhatWasRead) {
    auto bank = emptyBank();
    bank->instrumentNames[1] = "one";
    bank->instrumentNames[2] = "two";
    bank->record(1).instVolume = 15;
    bank->record(2).instVolume = 14;
    bank->synthWaves[0][0] = 1;
    const Bytes full = buildBankImage(*bank);
    struct Case {
        size_t cut;  // bytes removed from the end
        const char* message;
        uint8_t volume2;  // what instrument 2's record holds afterwards
        const char* name2;
    };
    const Case cases[] = {
        {4 + 16, "the wave mask", 14, "two"},
        {16, "wave slot 0", 14, "two"},
        {4 + 16 + 1, "the record of instrument 2", 0, "two"},
        {4 + 16 + 256 + 4, "the name of instrument 2", 0, ""},
    };
    for (const Case& c : cases) {
        Bytes image(full.begin(), full.end() - std::ptrdiff_t(c.cut));
        auto back = std::make_unique<InstrumentBank>();
        BankReadInfo info;
        ASSERT_TRUE(parseBankImage(image, "b.bnk", *back, info)) << c.message;
        EXPECT_NE(info.problem.find(c.message), std::string::npos) << info.problem;
        EXPECT_EQ(back->record(2).instVolume, c.volume2) << c.message;
        EXPECT_EQ(back->instrumentNames[2], c.name2) << c.message;
        EXPECT_EQ(back->instrumentNames[1], "one") << c.message;
    }
}

TEST(BankFile, UnusableFilesAreRefused) {
    Bytes tooLarge = newSignature;
    tooLarge.resize(bankFileSizeLimit + 1);
    const std::pair<Bytes, const char*> cases[] = {
        {{}, "not an instrument bank"},
        {{8, '2', '1', '4', '9', 'R', 'o', 'z', '2'}, "not an instrument bank"},
        {{7, '2', '1', '4', '9', 'R', 'o', 'z', '+'}, "not an instrument bank"},
        {tooLarge, "too large"},
    };
    for (const auto& [image, message] : cases) {
        auto back = std::make_unique<InstrumentBank>();
        BankReadInfo info;
        Status st = parseBankImage(image, "b.bnk", *back, info);
        EXPECT_FALSE(st);
        EXPECT_NE(st.message.find(message), std::string::npos) << st.message;
    }
}

TEST(InstrumentFile, RecordsAndPartialData) {
    InstrumentRecord rec{};
    rec.instType = instTypeSynth;
    rec.fineTune = -5;
    const WaveSteps wave = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    const Bytes sns = buildInstrumentImage(rec, "Bell", &wave);
    ASSERT_EQ(sns.size(), snsRecordSize);
    EXPECT_EQ(sns[128], 4);
    EXPECT_EQ(sns[129], 'B');
    EXPECT_EQ(sns[133], 0);  // name bytes past the length are zero
    EXPECT_EQ(sns[161], 15);
    EXPECT_EQ(buildInstrumentImage(rec, "Bell", nullptr).size(), insRecordSize);

    Bytes three = sns;
    for (int i = 0; i < 2; ++i) three.insert(three.end(), sns.begin(), sns.end());
    three[2 * snsRecordSize + 3] = 7;  // fineTune of the third record
    three.push_back(0xAA);             // and a stray byte
    ParsedInstrumentFile parsed;
    ASSERT_TRUE(parseInstrumentImage(three, true, "x.sns", parsed));
    ASSERT_EQ(parsed.records.size(), 3u);
    EXPECT_EQ(parsed.records[2].record.fineTune, 7);
    EXPECT_EQ(parsed.records[0].name, "Bell");
    EXPECT_EQ(parsed.records[0].wave, wave);
    EXPECT_NE(parsed.problem.find("ends inside instrument record 4"), std::string::npos) << parsed.problem;

    Bytes longName = buildInstrumentImage(rec, std::string(32, 'L'), nullptr);
    longName[128] = 200;  // a length past the 32 name bytes is held at 32
    ASSERT_TRUE(parseInstrumentImage(longName, false, "x.ins", parsed));
    EXPECT_EQ(parsed.records[0].name, std::string(32, 'L'));
    EXPECT_TRUE(parsed.problem.empty());

    Status st = parseInstrumentImage(Bytes(160, 0), false, "x.ins", parsed);
    EXPECT_FALSE(st);
    EXPECT_NE(st.message.find("shorter than one instrument record"), std::string::npos);
}

}  // namespace
}  // namespace ym
