// ymtool sub-commands. Each returns the process exit status.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/encoded_file.h"
#include "audio/waveout.h"
#include "studio/playback.h"
#include "studio/render_extent.h"
#include "studio/studio.h"

namespace ymtool {

struct Args {
    std::vector<std::string> positional;        // after the command name
    std::map<std::string, std::string> options; // "--rate" -> "48000", "-o" -> "x.wav", flags -> ""
    bool has(const std::string& name) const { return options.count(name) != 0; }
    std::string get(const std::string& name, const std::string& fallback = "") const {
        auto it = options.find(name);
        return it == options.end() ? fallback : it->second;
    }
};

// Prints "ymtool: <text>" on stderr and returns 1.
int fail(const std::string& text);
// A message box text as one terminal line: line breaks (CR, LF) and runs of
// spaces closed up, the first line set off as a heading ("Heading: rest; rest").
std::string oneLine(const std::string& text);

// For commands with nobody to ask: every question is answered No; what the
// studio tells goes to stderr as one line each (warnings marked so). The
// old-score notice comes before the score is read: it is held until flush()
// after the load and dropped when an error follows it.
class ToolPrompt final : public ym::Prompt {
public:
    bool ask(const std::string&, const std::string&) override { return false; }
    void tell(const std::string& caption, const std::string& text, ym::MessageIcon icon) override;
    void flush();
    // False while a progress line without its line end stands on stderr.
    bool freshLine = true;

private:
    void print(const std::string& text, ym::MessageIcon icon);
    bool oldScoreNotice_ = false;
};
// Parses a whole unsigned number; false when text is not one or exceeds max.
bool parseNumber(const std::string& text, unsigned long long max, unsigned long long& out);

// For a load run on its own: every question is answered Yes (as
// AnswerYesPrompt) and what was told is kept with its icon until the caller
// knows whether the load succeeded.
class HeldPrompt final : public ym::Prompt {
public:
    bool ask(const std::string&, const std::string&) override { return true; }
    void tell(const std::string&, const std::string& text, ym::MessageIcon icon) override { told.push_back({text, icon}); }
    // A load that failed: its message alone, non-zero. One that succeeded:
    // what it told (the old-score notice, a bank cut short), one line each, 0.
    int report(const ym::Status& st) const;
    struct Told {
        std::string text;
        ym::MessageIcon icon;
    };
    std::vector<Told> told;
};

// Refuses, before any work, an output path that is a folder or names none,
// lies in a missing folder, or is one of the command's input files (the
// positional file, --bank); non-zero after printing why.
int checkOutput(const Args& a, const std::string& out);

bool isTrackerFile(const std::string& path);  // .sco .mco .bnk .ins .sns

// Parses --seed (default: the program's own seed); non-zero after printing why.
int seedOption(const Args& a, uint32_t& seed);
// Parses --rate and --oversample into a rate-table row and an oversampling index.
int formatOptions(const Args& a, int& rateIndex, int& oversample);

// --stereo MODE [--separation P], --chip ym|ay|auto, --clock HZ.
struct SoundOptions {
    ym::StereoSetup stereo{};  // mono unless asked
    ym::ChipChoice chip = ym::ChipChoice::ym2149;
    uint32_t clock = 0;  // 0: each song its own
};
// Parses them; non-zero after printing why.
int soundOptions(const Args& a, SoundOptions& o);
// Onto a Playback or a studio nothing else renders: the clock for every song
// loaded after, the chip, the output's channels.
void applySoundOptions(const SoundOptions& o, ym::Playback& playback);
void applySoundOptions(const SoundOptions& o, ym::Studio& studio);

// The program started without the audio device, for a command that needs
// its playlist or its own song load and save. A command that plays one song
// or score runs on a ym::Playback instead.
class OfflineStudio {
public:
    explicit OfflineStudio(uint32_t seed = ym::defaultNoiseSeed);
    ym::Studio& operator*() { return *studio_; }
    ym::Studio* operator->() { return studio_.get(); }

private:
    std::unique_ptr<ym::WaveOut> device_;
    std::unique_ptr<ym::Studio> studio_;
};

// Register-stream songs (YM, .ymt).
int songInfo(const Args& a);
int songRender(const Args& a);
int songRegisters(const Args& a);
int songConvert(const Args& a);

// render --stems: the render once per channel, each on a Playback of its
// own with the other two channels muted, into OUT-A, OUT-B and OUT-C beside OUT.
int renderStems(const Args& a, bool tracker);
// The channel a stem render keeps alone (Args option "solo", set by
// renderStems only); the other two are muted.
void applySolo(const Args& a, ym::Playback& playback);

// Tracker files.
int trackerInfo(const Args& a);
int trackerConvert(const Args& a);
// A bank whatever its file is named: info, and convert to .bnk.
int bankInfo(const std::string& path);
int bankConvert(const Args& a);
int scoreRender(const Args& a);
int scoreRegisters(const Args& a);
// convert SCORE.sco|.mco -o OUT.ymt: the score recorded as a register stream.
int scoreConvertToYmt(const Args& a);
// convert SCORE.sco|.mco -o OUT.ym: the score as a YM6!, one frame per tracker tick.
int scoreConvertToYm6(const Args& a);
// convert SCORE.sco|.mco -o OUT.psg: the score as a PSG of 50 Hz frames.
int scoreConvertToPsg(const Args& a);

// Playlists (.pls): the entries with their kinds and repeats; the list
// rendered as the program's WAV export of it plays it.
int playlistInfo(const Args& a);
int playlistRender(const Args& a);

// Render outputs (cmd_encoded.cpp): --loops N and --fade SECONDS; the
// output's format by its name (WAV unless .flac, .ogg, .opus, .mp3), a
// rate it cannot hold refused; info on an audio file. Non-zero after printing why.
int loopsOption(const Args& a, ym::LoopsAndFade& lf);
int outputFormat(const std::string& out, uint32_t rate, ym::AudioFormat& format);
bool isAudioFile(const std::string& path);
int audioInfo(const Args& a);

// Live audio.
int play(const Args& a);
int devices(const Args& a);

}  // namespace ymtool
