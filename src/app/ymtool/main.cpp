// ymtool: the command-line face of YM Studio.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <span>
#include <vector>

#include "app/ymtool/commands.h"
#include "common/fileio.h"
#include "common/safe_write.h"
#include "tracker/score_file.h"

namespace ymtool {

int fail(const std::string& text) {
    std::fprintf(stderr, "ymtool: %s\n", text.c_str());
    return 1;
}

std::string oneLine(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            lines.emplace_back();
        } else if (c == ' ' || c == '\t') {
            if (!lines.back().empty() && lines.back().back() != ' ') lines.back() += ' ';
        } else {
            lines.back() += c;
        }
    }
    std::string out;
    size_t kept = 0;
    for (std::string& l : lines) {
        while (!l.empty() && l.back() == ' ') l.pop_back();
        if (l.empty()) continue;
        if (kept == 1) out += out.back() == ':' ? " " : ": ";
        else if (kept > 1) out += "; ";
        out += l;
        ++kept;
    }
    return out;
}

int HeldPrompt::report(const ym::Status& st) const {
    if (!st) return fail(st.message);
    for (const Told& t : told)
        std::fprintf(stderr, "ymtool: %s%s\n", t.icon == ym::MessageIcon::Warning ? "warning: " : "", oneLine(t.text).c_str());
    return 0;
}

bool parseNumber(const std::string& text, unsigned long long max, unsigned long long& out) {
    if (text.empty() || text.size() > 19) return false;
    unsigned long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + unsigned(c - '0');
    }
    if (v > max) return false;
    out = v;
    return true;
}

bool isTrackerFile(const std::string& path) {
    static const std::set<std::string> exts = {"sco", "mco", "bnk", "ins", "sns"};
    return exts.count(ym::extensionLower(path)) != 0;
}

int checkOutput(const Args& a, const std::string& out) {
    if (ym::Status st = ym::checkOutputPath(out); !st) return fail(st.message);
    for (const std::string& input : {a.positional[0], a.get("--bank")})
        if (!input.empty())
            if (ym::Status st = ym::checkOutputIsNotInput(out, input); !st) return fail(st.message);
    return 0;
}

int seedOption(const Args& a, uint32_t& seed) {
    unsigned long long v = 0;
    if (!a.has("--seed")) return 0;
    if (!parseNumber(a.get("--seed"), 0xFFFFFFFFull, v)) return fail("--seed must be a number 0..4294967295");
    seed = uint32_t(v);
    return 0;
}

int formatOptions(const Args& a, int& rateIndex, int& oversample) {
    unsigned long long v = 0;
    if (a.has("--rate")) {
        rateIndex = -1;
        if (parseNumber(a.get("--rate"), 1000000, v))
            for (size_t i = 0; i < ym::rateTable.size(); ++i)
                if (ym::rateTable[i].rate == v) rateIndex = int(i);
        if (rateIndex < 0) return fail("--rate must be one of 44100, 48000, 88200, 96000, 132300, 192000");
    }
    if (a.has("--oversample")) {
        if (!parseNumber(a.get("--oversample"), 3, v)) return fail("--oversample must be 0, 1, 2 or 3");
        oversample = int(v);
    }
    return 0;
}

OfflineStudio::OfflineStudio(uint32_t seed)
    : device_(ym::makeNullWaveOut()), studio_(std::make_unique<ym::Studio>(*device_, ym::StudioOptions{seed})) {}

}  // namespace ymtool

namespace {

const char* usageText =
    "usage: ymtool COMMAND [options] [--] FILE\n"
    "\n"
    "  info FILE                 describe a song, score, bank or instrument file; for a playlist (.pls)\n"
    "                            its entries with their kinds (song, score, other) and repeat counts; for\n"
    "                            an audio file (.wav, .flac, .ogg, .opus, .mp3) its format, rate, length, tags\n"
    "  render FILE -o OUT.wav    render to WAV [--rate HZ] [--oversample 0..3] [--frames N] [--seed S] [--bank FILE];\n"
    "                            a playlist (.pls) plays as its WAV export does: from the first entry, each\n"
    "                            entry its repeats + 1 times, to the end of the list (--frames caps it)\n"
    "                            --stems writes OUT-A.wav, OUT-B.wav, OUT-C.wav, each channel alone (they\n"
    "                            add up to the full render sample by sample); for a song at another player\n"
    "                            rate --frames counts 20 ms frames of output\n"
    "                            OUT.flac, .ogg (Vorbis), .opus (48000 Hz only), .mp3 (44100 or 48000 Hz):\n"
    "                            that format, the titles in its tags; any other name: WAV\n"
    "                            --loops N: from the start, N passes through the loop (the header's loop\n"
    "                            frame; 0 loops from the start); --fade SECONDS: then a linear fade to silence\n"
    "  --stereo MODE             (render, play) stereo: mono, abc, acb, bac, bca, cab, cba (left, centre, right);\n"
    "                            [--separation 0..100] percent, 100 hard left and right (the default)\n"
    "  --chip ym|ay|auto         (render, registers, play) the YM2149 (default), the AY-3-8910, or the AY for\n"
    "                            songs at a Spectrum or Amstrad clock (within 2 % of 1773400 or 1000000 Hz)\n"
    "  --clock HZ                (render, registers, play) a song's chip clock, 100000..10000000 Hz\n"
    "  registers FILE            print R0..R15 per frame [--frames N] [--per-tick] [--bank FILE]; a song's\n"
    "                            --per-tick lists each change the chip receives: frame, tick, registers\n"
    "  --no-effects              (render, registers, play) YM5!/YM6! songs without their SID voices,\n"
    "                            Sinus-SID, Sync-Buzzer and digidrums: the registers alone\n"
    "  convert FILE -o OUT       .ym/.ymt -> .ymt; .sco/.mco -> .sco; .bnk -> .bnk; .sco/.mco -> .ymt records\n"
    "                            the score's registers once per frame (sub-frame modulations and synth waves\n"
    "                            are approximated at 50 Hz); a song -> .ym writes a YM6! (effects and samples\n"
    "                            kept), -> .psg a PSG; .sco/.mco -> .ym a YM6! of one frame per tracker tick,\n"
    "                            -> .psg a PSG of 50 Hz frames (the registers after each frame's last tick)\n"
    "  play FILE                 play a song or score through the audio device [--device N|NAME] [--rate HZ]\n"
    "                            [--oversample K] [--buffers N] [--cpu low|medium|high] [--export OUT.wav]\n"
    "                            [--seconds S] [--seed S] [--bank FILE]\n"
    "  devices                   list the usable audio devices and their rates\n"
    "\n"
    "  --                        ends the options: a file name after it may start with \"-\"\n"
    "  --version                 print the program's version\n";

// Options that take a value; everything else starting with "-" is a flag.
const std::set<std::string> valueOptions = {"-o", "--rate", "--oversample", "--frames", "--seed", "--bank",
                                            "--device", "--buffers", "--cpu", "--export", "--seconds", "--loops",
                                            "--fade", "--stereo", "--separation", "--chip", "--clock"};

// What the first bytes say a file is, where its name may say otherwise.
enum class Sniffed { Unknown, Bank, Instrument };

Sniffed sniff(const std::string& path) {
    uint8_t head[9] = {};
    size_t n = 0;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        n = std::fread(head, 1, sizeof head, f);
        std::fclose(f);
    } else {
        return Sniffed::Unknown;  // the loader says why it cannot be read
    }
    const std::span<const uint8_t> bytes(head, n);
    // A bank begins as a score does, with 8 and "2149Roz"; the byte after is
    // '+' (or 'a' in old banks) where a score has its version.
    if (n == sizeof head && head[0] == 8 && ym::looksLikeScore(bytes) && (head[8] == '+' || head[8] == 'a'))
        return Sniffed::Bank;
    // Instrument files have no signature: their name says it, unless they hold a score.
    const std::string ext = ym::extensionLower(path);
    if ((ext == "ins" || ext == "sns") && !ym::looksLikeScore(bytes)) return Sniffed::Instrument;
    return Sniffed::Unknown;
}

}  // namespace

namespace {

int runCommand(int argc, char** argv) {
    using namespace ymtool;
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        std::fputs(usageText, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    if (!std::strcmp(argv[1], "--version")) {
        std::puts("ymtool " YM_VERSION);
        return 0;
    }
    std::string command = argv[1];
    Args a;
    bool optionsEnded = false;  // after "--" everything is a file name, "-x.ym" too
    for (int i = 2; i < argc; ++i) {
        std::string s = argv[i];
        if (!optionsEnded && s == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && s.size() > 1 && s[0] == '-') {
            if (valueOptions.count(s)) {
                if (i + 1 >= argc) return fail("option " + s + " needs a value");
                a.options[s] = argv[++i];
            } else if (s == "--per-tick" || s == "--help" || s == "--no-effects" || s == "--stems") {
                a.options[s] = "";
            } else {
                return fail("unknown option " + s);
            }
        } else {
            a.positional.push_back(s);
        }
    }
    if (command == "render" && a.has("--frames")) {
        // A WAV of no frames is no render anyone asked for.
        unsigned long long frames = 0;
        if (parseNumber(a.get("--frames"), 0xFFFFFFFFull, frames) && frames == 0)
            return fail("render: --frames 0 renders nothing; give 1 or more, or leave --frames out");
    }
    if (command == "devices") return devices(a);
    if (a.positional.size() != 1) {
        std::fputs(usageText, stderr);
        return 2;
    }
    const std::string& file = a.positional[0];
    if (command == "info" && isAudioFile(file)) return audioInfo(a);
    if (ym::extensionLower(file) == "pls") {
        if (command == "info") return playlistInfo(a);
        if (command == "render") return playlistRender(a);
        if (command == "registers" || command == "convert" || command == "play")
            return fail(file + ": a playlist takes info and render only, not " + command);
    }
    if (command == "render" || command == "registers" || command == "convert" || command == "play" ||
        command == "info") {
        const Sniffed kind = sniff(file);
        if (kind == Sniffed::Bank) {
            if (command == "info") return bankInfo(file);
            if (command == "convert" && ym::extensionLower(a.get("-o")) == "bnk") return bankConvert(a);
            return fail(file + " is an instrument bank, not a song or score");
        }
        if (kind == Sniffed::Instrument && command != "info")
            return fail(file + " is an instrument file, not a song or score");
    }
    bool tracker = isTrackerFile(file);
    if (command == "render" && a.has("--stems")) return renderStems(a, tracker);
    if (command == "info") return tracker ? trackerInfo(a) : songInfo(a);
    if (command == "render") return tracker ? scoreRender(a) : songRender(a);
    if (command == "registers") return tracker ? scoreRegisters(a) : songRegisters(a);
    if (command == "convert") {
        if (tracker && ym::extensionLower(a.get("-o")) == "ymt") return scoreConvertToYmt(a);
        if (tracker && ym::extensionLower(a.get("-o")) == "ym") return scoreConvertToYm6(a);
        if (tracker && ym::extensionLower(a.get("-o")) == "psg") return scoreConvertToPsg(a);
        return tracker ? trackerConvert(a) : songConvert(a);
    }
    if (command == "play") return play(a);
    std::fputs(usageText, stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // A render or save cut short by Ctrl+C or kill leaves no temporary file.
    ym::removeTemporaryFilesOnSignals();
    // For the tests of the fallback: named temporary files even where unnamed ones work.
    if (const char* v = std::getenv("YMTOOL_NAMED_TEMPORARY_FILES"); v && *v == '1')
        ym::setUnnamedTemporaryFilesAllowed(false);
    int rc = runCommand(argc, argv);
    // Output lost on a full disk or a closed pipe is a failure, not silence.
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout);
    const int flushError = errno;
    errno = 0;
    // (A command that failed has said why already.)
    if ((std::fclose(stdout) != 0 || !flushed) && rc == 0) {
        const int err = flushError ? flushError : errno;
        ymtool::fail(std::string("cannot write the standard output") + (err ? std::string(": ") + std::strerror(err) : ""));
        rc = 1;
    }
    return rc;
}
