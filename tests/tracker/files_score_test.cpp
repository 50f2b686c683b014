// Score files: exact bytes of the ".sco" writer, round trips, the ".mco"
// import and the refusal of bad input.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tracker/score_file.h"

namespace ym {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(std::initializer_list<std::string> parts) {
    Bytes out;
    for (const std::string& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
void append(Bytes& out, std::initializer_list<int> bytes) {
    for (int b : bytes) out.push_back(uint8_t(b));
}

struct Parsed {
    std::unique_ptr<ParsedScore> p = std::make_unique<ParsedScore>();
    Status status;
};
Parsed parse(const Bytes& image) {
    Parsed r;
    r.status = parseScoreImage(image, "t.sco", *r.p);
    return r;
}

// A .sco image with the given streams, version 2, no names.
Bytes scoImage(const Bytes& a, const Bytes& b, const Bytes& c, int speed = 6, int version = '2') {
    Bytes out = {8, '2', '1', '4', '9', 'R', 'o', 'z', uint8_t(version), 0, 0, 0};
    append(out, {speed, 0, 4, 0});
    if (version == '2' || version == '1') append(out, {16, 0, 4, 0});
    for (int i = 0; i < 12; ++i) out.push_back(0);
    for (const Bytes* s : {&a, &b, &c}) out.insert(out.end(), s->begin(), s->end());
    out.push_back(1);  // flag count
    out.push_back(0);
    return out;
}
const Bytes emptyStream = {0xFB, 1, 0xFF};

TEST(ScoFile, WritesTheExactLayout) {
    ScoreContent s;
    s.songName = "Song";
    s.composerName = "Me";
    s.soundSpeed = 4;
    s.rowHighlight = 4;
    s.barSize = 16;
    s.scoreTempo = 200;
    s.scoreLength = 2;
    s.cell(0, 0) = {13, 1, effectVolume, 5, 9};  // param1 of "V" is not saved
    s.cell(1, 1) = {0, 0, effectArpeggio, 3, 4};  // an effect alone is an event
    InstrumentBank bank;
    bank.instrumentNames[1] = "Lead";
    bank.instrumentNames[2] = std::string(32, 'x');  // counts for k, but is never written

    Bytes expected = bytesOf({std::string("\x08" "2149Roz2"), std::string("\x04" "Song\x02" "Me"), std::string(1, '\0')});
    append(expected, {4, 0, 4, 0, 16, 0, 200, 0, 10, 0, 0, 0, 8, 0, 0, 0, 3, 0, 0, 0});
    append(expected, {0xFB, 0, 13, 0xB7, 1, 0xAA, 9, 0xFB, 2, 0xFF});
    append(expected, {0xFB, 1, 0xF9, 3, 4, 0xFB, 1, 0xFF});
    append(expected, {0xFB, 2, 0xFF});
    append(expected, {3, 0, 1, 0, 5, 'L', 'e', 'a', 'd'});
    const Bytes image = buildScoreImage(s, bank);
    EXPECT_EQ(image, expected);

    // A save's normalising leaves the end marker in row scoreLength; reading
    // and writing again gives the same bytes.
    EXPECT_EQ(s.cell(2, 0).note, noteNone);
    normaliseScoreRows(s);
    EXPECT_EQ(s.cell(2, 0).note, noteEnd);
    EXPECT_EQ(buildScoreImage(s, bank), image);
    Parsed back = parse(image);
    ASSERT_TRUE(back.status) << back.status.message;
    EXPECT_EQ(back.p->content.scoreTempo, 200);
    EXPECT_EQ(back.p->content.soundSpeed, 4u);
    EXPECT_EQ(back.p->content.scoreLength, 2u);
    EXPECT_EQ(back.p->content.songName, "Song");
    EXPECT_EQ(*back.p->names[1], "Lead");
    EXPECT_FALSE(back.p->names[2]);
    InstrumentBank names;
    names.instrumentNames[1] = "Lead";
    names.instrumentNames[2] = std::string(32, 'x');
    EXPECT_EQ(buildScoreImage(back.p->content, names), image);
}

TEST(ScoFile, LongGapAndOneInstrumentToken) {
    ScoreContent s;
    s.scoreLength = 400;
    s.cell(0, 0) = {1, 3, 0, 0, 0};
    s.cell(300, 0) = {2, 3, 0, 0, 0};
    s.cell(301, 0) = {3, 0, 0, 0, 0};
    s.cell(302, 0) = {noteRelease, 0, 0, 0, 0};
    const Bytes image = buildScoreImage(s, InstrumentBank{});
    const Bytes streamA = {0xFB, 0, 1, 0xB7, 3, 0xFC, 0x01, 0x2C, 2, 0xFB, 1, 3, 0xFB, 1, noteRelease, 0xFB, 98, 0xFF};
    EXPECT_NE(std::search(image.begin(), image.end(), streamA.begin(), streamA.end()), image.end());
    // Memory after the save: every note but the release carries instrument 3 again.
    EXPECT_EQ(s.cell(301, 0).instrument, 0);
    normaliseScoreRows(s);
    EXPECT_EQ(s.cell(300, 0).instrument, 3);
    EXPECT_EQ(s.cell(301, 0).instrument, 3);
    EXPECT_EQ(s.cell(302, 0).instrument, 0);

    Parsed back = parse(image);
    ASSERT_TRUE(back.status) << back.status.message;
    for (uint32_t r : {0u, 300u, 301u}) EXPECT_EQ(back.p->content.cell(r, 0).instrument, 3) << r;
    EXPECT_EQ(back.p->content.cell(300, 0).note, 2);
    EXPECT_EQ(back.p->content.cell(302, 0).note, noteRelease);
    EXPECT_EQ(back.p->content.cell(302, 0).instrument, 0);
}

TEST(ScoFile, SaveDropsWhatTheFileCannotHold) {
    ScoreContent s;
    s.scoreLength = 8;
    s.cell(0, 0) = {0, 7, effectNone, 1, 2};       // instrument without note, params without effect
    s.cell(1, 0) = {5, 0, effectTempo, 9, 3};      // tempo keeps param2 only
    s.cell(2, 0) = {noteEnd, 0, 0, 0, 0};          // stale marker from an earlier, shorter score
    s.row(3).spare = 0x77;                          // never saved
    const Bytes image = buildScoreImage(s, InstrumentBank{});
    // The image leaves the rows alone; a save's normalising drops the same.
    EXPECT_EQ(s.cell(0, 0), (ScoreCell{0, 7, effectNone, 1, 2}));
    EXPECT_EQ(s.cell(2, 0).note, noteEnd);
    normaliseScoreRows(s);
    EXPECT_EQ(s.cell(0, 0), ScoreCell{});
    EXPECT_EQ(s.cell(2, 0).note, noteNone);
    EXPECT_EQ(buildScoreImage(s, InstrumentBank{}), image);
    Parsed back = parse(image);
    ASSERT_TRUE(back.status) << back.status.message;
    const ScoreContent& r = back.p->content;
    EXPECT_EQ(r.scoreLength, 8u);
    EXPECT_EQ(r.cell(1, 0), (ScoreCell{5, 0, effectTempo, 0, 3}));
    EXPECT_EQ(r.cell(2, 0), ScoreCell{});
    EXPECT_EQ(r.row(3).spare, 0);
}

TEST(ScoFile, FullLengthScoreEndsAtTheLastRow) {
    ScoreContent s;
    s.scoreLength = maxScoreRows;
    s.cell(maxScoreRows - 1, 2) = {40, 1, 0, 0, 0};
    const Bytes image = buildScoreImage(s, InstrumentBank{});
    Parsed back = parse(image);
    ASSERT_TRUE(back.status) << back.status.message;
    EXPECT_EQ(back.p->content.scoreLength, maxScoreRows);
    EXPECT_EQ(back.p->content.cell(maxScoreRows - 1, 2).note, 40);
}

TEST(ScoFile, ThirtyOneCharacterNameRoundTrips) {
    ScoreContent s;
    InstrumentBank bank;
    const std::string name(31, 'n');
    bank.instrumentNames[254] = name;
    const Bytes image = buildScoreImage(s, bank);
    ASSERT_GE(image.size(), 33u);
    EXPECT_EQ(image[image.size() - 32], 32);
    EXPECT_EQ(image[image.size() - 32 - 255 - 1], 255);  // flag count
    Parsed back = parse(image);
    ASSERT_TRUE(back.status) << back.status.message;
    EXPECT_EQ(*back.p->names[254], name);
}

TEST(ScoFile, OlderVersionsAndSettingsBytes) {
    // Version 0: no second settings word, bar size 16, tempo left as it was.
    Parsed v0;
    v0.p->content.scoreTempo = 77;
    Bytes image0 = scoImage(emptyStream, emptyStream, emptyStream, 3, '0');
    v0.status = parseScoreImage(image0, "t.sco", *v0.p);
    ASSERT_TRUE(v0.status) << v0.status.message;
    EXPECT_EQ(v0.p->version, 0);
    EXPECT_EQ(v0.p->content.scoreTempo, 77);
    EXPECT_EQ(v0.p->content.barSize, 16u);
    EXPECT_EQ(v0.p->content.soundSpeed, 3u);

    // Only the low byte of each 16-bit setting counts.
    Bytes image1 = scoImage(emptyStream, emptyStream, emptyStream, 2, '1');
    image1[13] = 0x01, image1[14] = 0x05, image1[15] = 0x01;   // speed high byte, row highlight 0x0105
    image1[16] = 8, image1[17] = 0x02, image1[18] = 9, image1[19] = 0x03;
    Parsed v1 = parse(image1);
    ASSERT_TRUE(v1.status) << v1.status.message;
    EXPECT_EQ(v1.p->version, 1);
    EXPECT_EQ(v1.p->content.soundSpeed, 2u);
    EXPECT_EQ(v1.p->content.rowHighlight, 5u);
    EXPECT_EQ(v1.p->content.barSize, 8u);
    EXPECT_EQ(v1.p->content.scoreTempo, 9);
}

TEST(ScoFile, ChannelsBAndCRaiseTheLength) {
    Parsed p = parse(scoImage({0xFB, 5, 0xFF}, {0xFB, 9, 0xFF}, {0xFB, 7, 0xFF}));
    ASSERT_TRUE(p.status) << p.status.message;
    EXPECT_EQ(p.p->content.scoreLength, 9u);
    Parsed zero = parse(scoImage({0xFF}, {0xFF}, {0xFF}));
    ASSERT_TRUE(zero.status);
    EXPECT_EQ(zero.p->content.scoreLength, 1u);
}

TEST(ScoFile, BadInputIsRefused) {
    struct Case {
        const char* what;
        Bytes image;
        const char* message;
    };
    Bytes tooLarge = scoImage(emptyStream, emptyStream, emptyStream);
    tooLarge.resize(scoreFileSizeLimit, 0);
    Bytes noNames = scoImage(emptyStream, emptyStream, emptyStream);
    noNames.resize(noNames.size() - 2);
    Bytes noEnd = scoImage({0xFB, 1, 5}, {}, {});
    noEnd.resize(noEnd.size() - 2);
    Bytes cutEffect = scoImage({0xAB, 1}, {}, {});
    cutEffect.resize(cutEffect.size() - 2);
    Bytes cutName = scoImage(emptyStream, emptyStream, emptyStream);
    cutName.resize(cutName.size() - 2);
    append(cutName, {2, 0, 1, 9, 'a'});
    const Case cases[] = {
        {"unknown token", scoImage({0xFB, 1, 0x99, 0xFF}, emptyStream, emptyStream), "unknown token 0x99"},
        {"note 0 is no token", scoImage({0x00, 0xFF}, emptyStream, emptyStream), "unknown token 0x00"},
        {"event on row 40960", scoImage({0xFC, 0xA0, 0x00, 1, 0xFF}, emptyStream, emptyStream), "passes row 40959"},
        {"end past row 40960", scoImage({0xFC, 0xA0, 0x01, 0xFF}, emptyStream, emptyStream), "passes row 40959"},
        {"gaps adding up", scoImage({0xFC, 0xFF, 0xFF, 0xFC, 0xFF, 0xFF, 0xFF}, emptyStream, emptyStream), "passes row"},
        {"speed 0", scoImage(emptyStream, emptyStream, emptyStream, 0), "sound speed 0"},
        {"stream without end", noEnd, "ends inside the stream of channel A"},
        {"effect cut short", cutEffect, "ends inside an effect token"},
        {"no name section", noNames, "ends inside the instrument flags"},
        {"name cut short", cutName, "ends inside the instrument names"},
        {"no signature", bytesOf({"\x08" "2149Rox2"}), "not a score file"},
        {"empty file", {}, "not a score file"},
        {"header only", bytesOf({"\x08" "2149Roz2"}), "ends inside"},
        {"too large", tooLarge, "too large"},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.image);
        EXPECT_FALSE(p.status) << c.what;
        EXPECT_NE(p.status.message.find(c.message), std::string::npos) << c.what << ": " << p.status.message;
        EXPECT_EQ(p.status.message.rfind("t.sco: ", 0), 0u) << c.what;
    }
    // The offset of a bad token is named.
    Parsed p = parse(scoImage({0xFB, 1, 0x99, 0xFF}, emptyStream, emptyStream));
    EXPECT_NE(p.status.message.find("offset 34"), std::string::npos) << p.status.message;
}

// ---- .mco ----

Bytes mcoImage(const Bytes& a, const Bytes& b, const Bytes& c) {
    Bytes out = {'F', 'I', 'Z', 'Z'};
    uint32_t offset = 16;
    for (const Bytes* s : {&a, &b, &c}) {
        append(out, {int(offset >> 24), int((offset >> 16) & 255), int((offset >> 8) & 255), int(offset & 255)});
        offset += uint32_t(s->size());
    }
    for (const Bytes* s : {&a, &b, &c}) out.insert(out.end(), s->begin(), s->end());
    return out;
}

TEST(McoFile, ImportsStreamsWithTheOldRules) {
    const Bytes a = {0x10, 4, 0xB7, 2, 0xAB, 60, 1, 0xFE, 0, 0xFF};
    const Bytes b = {0xAB, 60, 1, 0x20, 10, 0x21, 0, 0xAA, 12, 0xFF};
    const Bytes c = {0xBC, 1, 2, 0xFE, 1, 0x01, 0, 0xAC, 6, 0xFF};
    Parsed p;
    p.p->content.scoreTempo = 33;
    p.p->content.soundSpeed = 5;
    p.status = parseScoreImage(mcoImage(a, b, c), "old.mco", *p.p);
    ASSERT_TRUE(p.status) << p.status.message;
    const ScoreContent& s = p.p->content;
    EXPECT_EQ(p.p->format, ScoreFormat::mco);
    EXPECT_EQ(s.scoreLength, 4u);  // the last note (row 4) has gap 0
    EXPECT_EQ(s.cell(0, 0), (ScoreCell{0x10, 2, effectPortaUp, 44, 1}));  // speed 60 x 5 kept to 8 bits
    EXPECT_EQ(s.cell(4, 0), (ScoreCell{0, 2, 0, 0, 0}));  // 0xFE: instrument, no note
    EXPECT_EQ(s.cell(0, 1), (ScoreCell{0x20, 0, effectPortaUp, 60, 1}));  // channel B keeps its speed
    EXPECT_EQ(s.cell(10, 1), (ScoreCell{0x21, 0, effectVolume, 0, 12}));  // past scoreLength, still read
    EXPECT_EQ(s.cell(0, 2), (ScoreCell{0, 0, effectPortaDown, 1, 2}));
    EXPECT_EQ(s.cell(1, 2), (ScoreCell{1, 0, effectTempo, 0, 6}));
    EXPECT_EQ(s.scoreTempo, 33);
    EXPECT_EQ(s.soundSpeed, 5u);
    ASSERT_TRUE(p.p->activeTempo);
    EXPECT_EQ(*p.p->activeTempo, 6);
    for (const auto& n : p.p->names) EXPECT_FALSE(n);
}

TEST(McoFile, ChannelAPortamentoSpeedIsScaled) {
    Parsed p = parse(mcoImage({0xAB, 60, 1, 0x01, 1, 0xFF}, {0x98, 60, 1, 0xFF}, {0xFF}));
    ASSERT_TRUE(p.status) << p.status.message;
    EXPECT_EQ(p.p->content.cell(0, 0).param1, 44);  // 300 kept to 8 bits
    EXPECT_EQ(p.p->content.cell(0, 1), (ScoreCell{0, 0, effectPortaDown, 60, 1}));
    EXPECT_FALSE(p.p->activeTempo);
}

TEST(McoFile, BadInputIsRefused) {
    Bytes pastEnd = mcoImage({0xFF}, {0xFF}, {0xFF});
    pastEnd[15] = 200;
    const std::pair<Bytes, const char*> cases[] = {
        {pastEnd, "starts past the end"},
        {mcoImage({0x01, 1, 0xC5, 0xFF}, {0xFF}, {0xFF}), "unknown token 0xC5"},
        {mcoImage({0xFF}, {0xFF}, {0xC5}), "unknown token 0xC5 in the stream of channel C (offset 18)"},  // last byte
        {mcoImage({0x01, 255, 0x01, 255, 0xFF}, {0xFF}, {0xFF}), ""},  // fine: 510 rows
        {mcoImage({0xFF}, {0xFF}, {0x01}), "ends inside a token"},
        {mcoImage({0xFF}, {0xFF}, {0x01, 1}), "ends inside the stream of channel C"},
        {Bytes{'F', 'I', 'Z', 'Z', 0, 0}, "ends inside the header"},
    };
    for (const auto& [image, message] : cases) {
        Parsed p = parse(image);
        if (!*message) {
            EXPECT_TRUE(p.status) << p.status.message;
            continue;
        }
        EXPECT_FALSE(p.status) << message;
        EXPECT_NE(p.status.message.find(message), std::string::npos) << p.status.message;
    }
    // Rows past 40959 are refused, not wrapped.
    Bytes longA;
    for (int i = 0; i < 170; ++i) append(longA, {0x01, 255});  // 170 x 255 = 43350 rows
    longA.push_back(0xFF);
    Parsed p = parse(mcoImage(longA, {0xFF}, {0xFF}));
    EXPECT_FALSE(p.status);
    EXPECT_NE(p.status.message.find("passes row 40959"), std::string::npos) << p.status.message;
}

}  // namespace
}  // namespace ym
