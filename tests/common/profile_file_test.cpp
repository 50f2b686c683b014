// Profile ("INI") files: what counts as an integer, how names match, and that
// writing changes only the line it must.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/profile_file.h"
#include "support/temp_dir.h"

namespace ym {
namespace {

// Parses profile text held in memory, reads or writes keys, and compares the resulting byte image
// with the exact text expected. The parsing and writing tests need no disk, because parse and
// image turn bytes into a ProfileFile and back; only LoadAndSave goes through real files. An
// untouched profile must give back its input byte for byte, and the write tests build on that:
// whatever differs from the input afterwards was caused by a write. Written values are also read
// back through a freshly parsed copy.
std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }
ProfileFile parseText(const std::string& s) { return ProfileFile::parse(bytesOf(s)); }
std::string textOf(const ProfileFile& p) {
    const auto image = p.image();
    return {image.begin(), image.end()};
}

// Blanks, then at most one sign, then digits; parsing stops at the first other character, so
// "12abc" gives 12 and "0x10" gives 0. No digit right after the sign means no value, as in "- 5".
// A number outside 32 bits is refused, not clamped: 2147483647 reads, 2147483648 does not.
TEST(ProfileInt, LeadingBlanksSignAndLeadingDigits) {
    const struct {
        const char* text;
        std::optional<int32_t> value;
    } cases[] = {
        {"0", 0},
        {"12", 12},
        {"007", 7},
        {" \t 7", 7},
        {"-5", -5},
        {"+3", 3},
        {"12abc", 12},
        {"1 2", 1},
        {"0x10", 0},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"- 5", std::nullopt},
        {"+-5", std::nullopt},
        {"x12", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseProfileInt(c.text), c.value);
    }
}

// One file with every kind of line the reader must tell apart.
const std::string sampleFile =
    "\xEF\xBB\xBF"
    "[audiosettings]\n"
    "sAMPLErate=5\n"
    "  Buffers = 17 ; not a comment\n"
    ";Cpu Allocations=15\n"
    "Device Name=\"Quoted\"  \n"
    "Empty=\n"
    "Words=many\n"
    "Dup=1\n"
    "DUP=2\n"
    "no equals sign here\n"
    "=value without key\n"
    "[Broken header\n"
    "AfterBroken=3\n"
    "[ Tracker Init ] trailing text\n"
    "Score Layout=1\n"
    "[AudioSettings]\n"
    "Second=1\n";

// The expected values fix how the sample is read: the byte order mark does not hide the first
// header, the first of two equal keys or sections wins (Dup gives 1, Second is not found), and a
// header without "]" starts no section, so AfterBroken stays in AudioSettings.
TEST(ProfileRead, NamesValuesAndDefaults) {
    for (const bool crlf : {false, true}) {
        SCOPED_TRACE(crlf ? "CRLF" : "LF");
        std::string text = sampleFile;
        if (crlf) {
            text.clear();
            // A carriage return must count as part of the line end, or SampleRate would read as
            // "5\r" in this round.
            for (char c : sampleFile) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
        }
        const ProfileFile p = parseText(text);
        const struct {
            const char* section;
            const char* key;
            std::optional<std::string> value;
        } strings[] = {
            {"AudioSettings", "SampleRate", "5"},
            {"AUDIOSETTINGS", "samplerate", "5"},
            {"AudioSettings", "Buffers", "17 ; not a comment"},
            {"AudioSettings", "Cpu Allocations", std::nullopt},
            {"AudioSettings", ";Cpu Allocations", std::nullopt},
            {"AudioSettings", "Device Name", "\"Quoted\""},
            {"AudioSettings", "Empty", ""},
            {"AudioSettings", "dup", "1"},
            {"AudioSettings", "no equals sign here", std::nullopt},
            {"AudioSettings", "", std::nullopt},
            {"AudioSettings", "AfterBroken", "3"},
            {"AudioSettings", "Second", std::nullopt},
            {"Tracker Init", "Score Layout", "1"},
            {"tracker init", "SCORE LAYOUT", "1"},
            {"Tracker Init", "SampleRate", std::nullopt},
            {"Missing", "SampleRate", std::nullopt},
        };
        for (const auto& c : strings) {
            SCOPED_TRACE(std::string(c.section) + "/" + c.key);
            EXPECT_EQ(p.findString(c.section, c.key), c.value);
            // A key that is present but empty still has a value, so Empty gives "" here and not
            // the fallback.
            EXPECT_EQ(p.readString(c.section, c.key, "fallback"), c.value.value_or("fallback"));
        }
        const struct {
            const char* key;
            int32_t value;
        } ints[] = {
            {"SampleRate", 5}, {"Buffers", 17}, {"Empty", -1}, {"Words", -1}, {"Device Name", -1}, {"Missing", -1},
        };
        for (const auto& c : ints) {
            SCOPED_TRACE(c.key);
            // An empty or non-numeric value counts like a missing key and gives the default -1;
            // "17 ; not a comment" gives 17 from its leading digits.
            EXPECT_EQ(p.readInt("AudioSettings", c.key, -1), c.value);
        }
        EXPECT_EQ(textOf(p), text) << "nothing written, nothing changed";
    }
}

TEST(ProfileWrite, ChangesOnlyWhatIsWritten) {
    struct Write {
        const char* section;
        const char* key;
        std::string value;
    };
    // `after` is the whole expected file, so a change to any other line fails the case. The
    // garbage case passes the lengths 22 and 26 because its text holds a zero byte, where a plain
    // C string would end.
    const struct {
        const char* name;
        std::string before;
        std::vector<Write> writes;
        std::string after;
    } cases[] = {
        {"rewrites in place, keeping every other line",
         "; head\n[A]\nx=1\n  Y = 2 ; c\nz=3\n\n; about B\n[B]\ny=9\n",
         {{"A", "y", "5"}},
         "; head\n[A]\nx=1\ny=5\nz=3\n\n; about B\n[B]\ny=9\n"},
        {"names match without regard to case; the writer's spelling is written",
         "[audiosettings]\nEXPORT RATE=1\nother=2\n",
         {{"AudioSettings", "Export rate", "3"}},
         "[audiosettings]\nExport rate=3\nother=2\n"},
        {"a missing key goes after its section's last non-blank line",
         "[A]\nx=1\n\n\n[B]\nq=1\n",
         {{"A", "n", "7"}, {"B", "m", "8"}},
         "[A]\nx=1\nn=7\n\n\n[B]\nq=1\nm=8\n"},
        {"a section with only its header", "[A]\n[B]\n", {{"A", "k", "1"}}, "[A]\nk=1\n[B]\n"},
        {"a missing section goes at the end", "[A]\nx=1\n", {{"B", "k", "v"}}, "[A]\nx=1\n\n[B]\nk=v\n"},
        {"no second blank line", "[A]\n\n", {{"B", "k", "v"}}, "[A]\n\n[B]\nk=v\n"},
        {"empty file", "", {{"A", "k", "1"}, {"B", "j", "2"}, {"A", "l", "3"}}, "[A]\nk=1\nl=3\n\n[B]\nj=2\n"},
        {"last line without an end, rewritten", "[A]\nx=1", {{"A", "x", "2"}}, "[A]\nx=2"},
        {"last line without an end, followed", "[A]\nx=1", {{"A", "y", "2"}}, "[A]\nx=1\ny=2\n"},
        {"new lines end like the first line",
         "[A]\r\nx=1\n",
         {{"A", "y", "2"}, {"B", "z", "3"}},
         "[A]\r\nx=1\ny=2\r\n\r\n[B]\r\nz=3\r\n"},
        {"a rewritten line keeps its own end", "[A]\nx=1\r\ny=2\n", {{"A", "x", "9"}}, "[A]\nx=9\r\ny=2\n"},
        {"the first section of a name and the first key of a name",
         "[A]\nx=1\nX=2\n[a]\nx=3\n",
         {{"A", "x", "4"}},
         "[A]\nx=4\nX=2\n[a]\nx=3\n"},
        {"keys before any section are not the section's",
         "x=1\n[A]\n",
         {{"A", "x", "2"}},
         "x=1\n[A]\nx=2\n"},
        {"a value is cut at a line feed", "[A]\n", {{"A", "x", "a\rb\nc"}}, "[A]\nx=a\rb\n"},
        {"garbage lines stay byte for byte",
         std::string("\x01\x02[\xff\x00]\n[A]\n=\n;x=1\n\xfe=\xfd\n", 22),
         {{"A", "x", "1"}},
         std::string("\x01\x02[\xff\x00]\n[A]\n=\n;x=1\n\xfe=\xfd\nx=1\n", 26)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileFile p = parseText(c.before);
        ASSERT_EQ(textOf(p), c.before);
        // The writes of a case build on each other: in the empty-file case the third goes back
        // into section A, which the first one made, ahead of the blank line and section B.
        for (const Write& w : c.writes) p.writeString(w.section, w.key, w.value);
        EXPECT_EQ(textOf(p), c.after);
        const ProfileFile again = parseText(c.after);
        // A value ends at its first line feed, so "a\rb\nc" must read back as "a\rb". Without a
        // line feed find gives npos and substr keeps the whole value.
        for (const Write& w : c.writes)
            EXPECT_EQ(again.findString(w.section, w.key), w.value.substr(0, w.value.find('\n')));
    }
}

TEST(ProfileWrite, IntegersInDecimal) {
    ProfileFile p;
    const int32_t values[] = {0, 7, -9999, 2147483647, -2147483647 - 1};
    for (int32_t v : values) {
        // The same key is written each time, so the text must stay at one line however often the
        // value changes.
        p.writeInt("S", "k", v);
        EXPECT_EQ(textOf(p), "[S]\nk=" + std::to_string(v) + "\n");
        EXPECT_EQ(p.readInt("S", "k", 1), v);
    }
}

// Any bytes parse, keep their image, and take writes that read back.
TEST(ProfileRead, GarbageBytes) {
    // A fixed start value makes the bytes the same in each run, so a failure can be repeated.
    uint32_t seed = 2149;
    const char alphabet[] = {'[', ']', '=', ';', '\r', '\n', ' ', '\0', 'a', 'A', '\xff', '\xef', '\xbb', '\xbf'};
    for (int round = 0; round < 200; ++round) {
        std::vector<uint8_t> bytes(size_t(round) * 37 % 4096);
        for (uint8_t& b : bytes) {
            seed = seed * 1664525u + 1013904223u;
            // The top four bits are below 8 for half of their values; then the byte is a character
            // from the alphabet above, otherwise a raw one. Raw bytes alone would seldom form
            // headers or keys.
            b = (seed >> 28) < 8 ? uint8_t(alphabet[(seed >> 16) % sizeof alphabet]) : uint8_t(seed >> 16);
        }
        ProfileFile p = ProfileFile::parse(bytes);
        ASSERT_EQ(p.image(), bytes);
        (void)p.readInt("a", "a", 0);
        p.writeString("a", "A", "value");
        p.writeInt("[x", "k", -3);
        const ProfileFile again = ProfileFile::parse(p.image());
        EXPECT_EQ(again.findString("A", "a"), "value");
        EXPECT_EQ(again.readInt("[x", "K", 0), -3);
    }
}

TEST(ProfileFileOnDisk, LoadAndSave) {
    ymtest::TempDir tmp;
    // Filled first, so the empty image below shows that loading a missing file clears the profile
    // instead of leaving it as it was.
    ProfileFile p = parseText("[A]\nx=1\n");

    // A first start: no file is no problem.
    ASSERT_TRUE(ProfileFile::load(tmp.file("missing.ini"), p).ok);
    EXPECT_EQ(p.image(), std::vector<uint8_t>());

    const std::string nested = tmp.file("new/folder/set.ini");
    p.writeInt("A", "x", 5);
    ASSERT_TRUE(p.save(nested).ok) << "the folder is made";
    ProfileFile back;
    ASSERT_TRUE(ProfileFile::load(nested, back).ok);
    EXPECT_EQ(back.readInt("a", "X", 0), 5);

    const std::string tooLarge = tmp.write("large.ini", std::vector<uint8_t>(profileFileSizeLimit + 1, 'x'));
    const std::string folder = tmp.file("folder.ini");
    std::filesystem::create_directory(folder);
    for (const std::string& bad : {tooLarge, folder}) {
        SCOPED_TRACE(bad);
        // Refilled for each path, so the empty image below can only come from the failed load.
        back = parseText("[A]\nx=1\n");
        const Status st = ProfileFile::load(bad, back);
        EXPECT_FALSE(st.ok);
        EXPECT_EQ(st.message.rfind(bad, 0), 0u) << "names the file: " << st.message;
        EXPECT_EQ(back.image(), std::vector<uint8_t>()) << "nothing half read";
    }
    const Status st = p.save(folder);
    EXPECT_FALSE(st.ok);
    EXPECT_NE(st.message.find(folder), std::string::npos) << st.message;
}

}  // namespace
}  // namespace ym
