// "Export channels": the loaded song or score rendered once per channel.
#include <filesystem>

#include "audio/encoded_file.h"
#include "common/paths.h"
#include "studio/playback.h"
#include "studio/render_extent.h"
#include "studio/score_recorder.h"
#include "studio/studio.h"

namespace ym {

using Lock = LockHolder;

Status Studio::exportChannels(std::vector<std::string>& written, const ExportProgress& progress) {
    written.clear();
    // What to render, copied in one locked step (a playlist advance may
    // replace it from the audio thread).
    const bool tracker = playback_.trackerMode();
    std::string name;
    AudioTags tags;
    Song song;
    ScoreContent content;
    auto bank = std::make_unique<InstrumentBank>();
    bool effects = true;
    {
        Lock lock(live_.chip().chipLock);
        name = tracker ? files_.lastScoreName : exportNameOverride_.empty() ? song_.songFileName : exportNameOverride_;
        if (tracker) {
            content = static_cast<const ScoreContent&>(score_);
            *bank = bank_;
            tags = tagsOf(score_.songName, score_.composerName, score_.converterName);
        } else if (song_.loaded && song_.frameCount > 0) {
            copySongForRender(song_, song);
            tags = tagsOf(song_.songName, song_.composerName, song_.converterName);
        }
        effects = song_.effectsEnabled;
    }
    name = fileNameOnly(name);
    if (const std::string::size_type dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    if (name.empty() || (!tracker && !song.loaded))
        return Status::failure(tracker ? "No Score was loaded or the Score was missing a name" : "No file was loaded");
    const std::string folder = programDir() + "/Exported Wav files";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return Status::failure(folder + ": " + ec.message());
    const int rateIndex = output_->exportRateIndex();
    const int oversampling = live_.chip().oversamplingIndex;
    const ChipChoice chipChoice = live_.chipChoice();
    const AudioFormat format = exportFormat_;
    const LoopsAndFade ending = exportEnding_;
    if (std::string why = audioFormatRefusal(format, rateTable[size_t(rateIndex)].rate); !why.empty())
        return Status::failure(why + ": choose another Export Rate or format");
    // The loops (one pass without them), then the fade.
    const uint64_t framesEach =
        tracker ? 0 : (ending.loops ? songFramesOfLoops(song, ending.loops) : renderFramesOfSong(song)) + ending.fadeFrames;
    uint64_t done = 0;
    // A cancelled or failed export leaves no files behind, not even finished ones.
    auto discard = [&written](Status why) {
        std::error_code removeError;
        for (const std::string& f : written) std::filesystem::remove(f, removeError);
        written.clear();
        return why;
    };

    for (int keep = 0; keep < 3; ++keep) {
        // The channel alone, on a Playback of its own.
        auto part = std::make_unique<Playback>(defaultNoiseSeed);
        part->setRenderFormat(rateIndex, oversampling);
        part->setSongEffects(effects);
        // The chip the user chose; the placement not: a stem is one mono file.
        part->setChipChoice(chipChoice);
        for (int c = 0; c < 3; ++c) part->chip().setChannelMuted(c, c != keep);
        uint64_t frames = maxPassFrames * ending.passes();
        if (tracker) {
            part->startScore(content, *bank);
        } else {
            Song fresh;
            copySongForRender(song, fresh);
            {
                Lock lock(part->chip().chipLock);
                part->installSongLocked(fresh);
            }
            part->playSong();
            frames = framesEach;
        }
        const std::string path = folder + "/" + name + "-" + char('A' + keep) + "." + audioFormatInfo(format).extension;
        const Chip& chip = part->chip();
        const uint32_t channels = chip.outputChannels();
        AudioFileWriter wav;
        if (Status st = wav.open(path, format, chip.outputRate(), channels, tags, true); !st) return discard(st);
        std::vector<int16_t> buffer(size_t(maxSamplesPerFrame) * maxOutputChannels);
        FadeOut fade(ending.fadeFrames, chip.samplesPerFrame(), channels);
        const uint64_t fadeStart = framesEach - ending.fadeFrames;  // a song's
        uint32_t fading = 0;                                        // a score's frames of fade rendered
        for (uint64_t f = 0; f < frames; ++f) {
            const uint32_t n = part->renderFrame(buffer.data()) * channels;
            if (tracker ? fading > 0 : f >= fadeStart && ending.fadeFrames) fade.apply(buffer.data(), n);
            if (Status st = wav.append(buffer.data(), n); !st) {
                wav.abandon();
                return discard(st);
            }
            // A score renders its passes (at most an hour each when it never ends one), then the fade.
            if (tracker && fading > 0 && fading++ == ending.fadeFrames) break;
            if (tracker && fading == 0 && part->firstPassFrames() != 0 && scorePassesPlayed(*part, ending.passes())) {
                if (ending.fadeFrames == 0) break;
                fading = 1;
            }
            // Asked every second of sound: the window keeps drawing and may cancel.
            if (progress && ++done % 50 == 0 && !progress(done, framesEach * 3)) {
                wav.abandon();
                return discard(Status::failure("The export was cancelled"));
            }
        }
        if (Status st = wav.finish(); !st) return discard(st);
        written.push_back(path);
    }
    return Status::success();
}

}  // namespace ym
