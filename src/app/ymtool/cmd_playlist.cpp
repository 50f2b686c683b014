// ymtool commands for playlists (.pls): info, render.
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "app/ymtool/commands.h"
#include "audio/wavfile.h"
#include "common/paths.h"
#include "common/safe_write.h"
#include "studio/score_recorder.h"
#include "tracker/score_file.h"

namespace ymtool {

namespace {

// The kinds the playlist advance tells entries apart by (their extension only).
const char* entryKindName(const std::string& path) {
    switch (ym::entryKind(path)) {
    case ym::EntryKind::Song: return "song";
    case ym::EntryKind::Score: return "score";
    case ym::EntryKind::Other: break;
    }
    return "other";
}

// Reads the list into the studio; what the reader told (records it dropped)
// becomes a warning, its failure the command's message.
int loadList(ym::Studio& studio, const std::string& path) {
    ym::AnswerYesPrompt quiet;
    const ym::Status st = studio.loadPlaylist(path, quiet);
    if (!st) return fail(st.message);
    for (const std::string& m : quiet.messages) std::fprintf(stderr, "ymtool: warning: %s\n", oneLine(m).c_str());
    if (studio.playlist().empty()) return fail(path + ": the playlist has no entries");
    return 0;
}

bool fileIsThere(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

// Nothing plays: no song loaded and no score. The program would sit silent
// here until the user pressed something; the list never moves on.
bool standsStill(ym::Studio& s) { return !s.playback().trackerMode() && s.song().frameCount == 0; }

}  // namespace

void ToolPrompt::tell(const std::string&, const std::string& text, ym::MessageIcon icon) {
    if (text == ym::oldScoreFormatWarning) {
        oldScoreNotice_ = true;
        return;
    }
    if (icon == ym::MessageIcon::Error) oldScoreNotice_ = false;
    flush();
    print(text, icon);
}

void ToolPrompt::flush() {
    if (oldScoreNotice_) print(ym::oldScoreFormatWarning, ym::MessageIcon::Warning);
    oldScoreNotice_ = false;
}

void ToolPrompt::print(const std::string& text, ym::MessageIcon icon) {
    if (!freshLine) std::fputc('\n', stderr);
    freshLine = true;
    std::fprintf(stderr, "ymtool: %s%s\n", icon == ym::MessageIcon::Warning ? "warning: " : "", oneLine(text).c_str());
}

int playlistInfo(const Args& a) {
    const std::string& path = a.positional[0];
    OfflineStudio studio;
    if (int rc = loadList(*studio, path)) return rc;
    const ym::Playlist& list = studio->playlist();
    uint64_t passes = 0;
    for (const ym::PlaylistEntry& e : list.entries()) passes += uint64_t(e.repeatCount) + 1;
    std::printf("file:          %s\n", path.c_str());
    std::printf("entries:       %d (%llu passes in Normal Play)\n", list.count(), static_cast<unsigned long long>(passes));
    for (int i = 0; i < list.count(); ++i) {
        const ym::PlaylistEntry& e = list.entry(i);
        std::printf("  %4d  %-5s  repeats %2d  %s%s\n", i + 1, entryKindName(e.name), int(e.repeatCount), e.name.c_str(),
                    fileIsThere(e.name) ? "" : "  (not found)");
    }
    return 0;
}

int playlistRender(const Args& a) {
    const std::string out = a.get("-o");
    if (out.empty()) return fail("render needs -o OUT.wav");
    if (int rc = checkOutput(a, out)) return rc;
    uint32_t seed = ym::defaultNoiseSeed;
    if (int rc = seedOption(a, seed)) return rc;
    int rateIndex = 0, oversample = 3;
    if (int rc = formatOptions(a, rateIndex, oversample)) return rc;
    SoundOptions sound;
    if (int rc = soundOptions(a, sound)) return rc;
    uint64_t cap = 0;  // 0: an hour for every pass of the list
    if (a.has("--frames")) {
        unsigned long long v = 0;
        if (!parseNumber(a.get("--frames"), 0xFFFFFFFFull, v)) return fail("--frames must be a number");
        cap = v;
    }

    OfflineStudio studio(seed);
    ym::Studio& s = *studio;
    s.setRenderFormat(rateIndex, oversample);
    applySoundOptions(sound, s);
    const std::string& listPath = a.positional[0];
    if (int rc = loadList(s, listPath)) return rc;
    ym::Playlist& list = s.playlist();
    for (const ym::PlaylistEntry& e : list.entries())
        if (ym::Status st = ym::checkOutputIsNotInput(out, e.name); !st) return fail(st.message);
    const bool capGiven = cap != 0;
    if (!capGiven)
        for (const ym::PlaylistEntry& e : list.entries()) cap += (uint64_t(e.repeatCount) + 1) * ym::maxPassFrames;

    // Play from the first entry as the play button does. Entries at the start
    // that leave nothing playing are passed over as a user would, with Play
    // on the next one: rendering the silence the program would sit in helps nobody.
    ToolPrompt prompt;
    list.setCurrentIndex(0);
    s.play(prompt);
    prompt.flush();
    while (standsStill(s) && list.currentIndex() + 1 < list.count()) {
        list.setCurrentIndex(list.currentIndex() + 1);
        s.play(prompt);
        prompt.flush();
    }
    if (standsStill(s)) return fail(listPath + ": no entry of the playlist could be played");

    ym::WavWriter wav;
    const uint32_t channels = s.chip().outputChannels();
    ym::Status st = wav.open(out, s.chip().outputRate(), true, uint16_t(channels));
    if (!st) return fail(st.message);
    std::vector<int16_t> buffer(ym::maxSamplesPerFrame * ym::maxOutputChannels);
    const bool progress = isatty(2) != 0;
    bool ended = false;
    uint64_t frames = 0;
    // Frame by frame as the audio thread renders, and between two frames the
    // window timer's part: the next entry loaded, the end of the list seen.
    while (frames < cap) {
        const uint32_t n = s.renderNextFrame(buffer.data());
        ++frames;
        if (st = wav.append(buffer.data(), n * channels); !st) {
            wav.abandon();
            return fail(st.message);
        }
        // As the window's tick does: reads the next entry ahead, finishes an
        // advance the render made, answers one that waits.
        if (s.serviceAdvance(prompt)) prompt.flush();
        if (s.takeEvents().playbackEnded) {
            ended = true;
            break;
        }
        if (progress && frames % 500 == 0) {
            std::fprintf(stderr, "\rrendering: %llu frames, entry %d of %d", static_cast<unsigned long long>(frames),
                         list.currentIndex() + 1, list.count());
            prompt.freshLine = false;
        }
    }
    s.stop();
    if (!prompt.freshLine) std::fputc('\n', stderr);
    if (!ended && !capGiven)
        std::fprintf(stderr, "ymtool: warning: %s: stopped after %llu frames; an entry did not end within an hour\n",
                     listPath.c_str(), static_cast<unsigned long long>(frames));
    st = wav.finish();
    if (!st) return fail(st.message);
    return 0;
}

}  // namespace ymtool
