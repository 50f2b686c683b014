// Audio files by format: WAV through our own writer (wavfile.h), FLAC, Ogg
// Vorbis, Ogg Opus and MP3 through libsndfile, with the piece's titles in
// the file's tags; and what an audio file holds (rate, channels, length,
// format, tags), read back through libsndfile.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/wavfile.h"
#include "common/status.h"

namespace ym {

enum class AudioFormat : uint8_t { wav, flac, vorbis, opus, mp3 };

struct AudioFormatInfo {
    AudioFormat format;
    const char* extension;  // without the dot, lower case
    const char* name;       // as menus and messages say it
};
inline constexpr std::array<AudioFormatInfo, 5> audioFormats = {{
    {AudioFormat::wav, "wav", "WAV"},
    {AudioFormat::flac, "flac", "FLAC"},
    {AudioFormat::vorbis, "ogg", "Ogg Vorbis"},
    {AudioFormat::opus, "opus", "Ogg Opus"},
    {AudioFormat::mp3, "mp3", "MP3"},
}};
const AudioFormatInfo& audioFormatInfo(AudioFormat format);
// The format a file name's extension names (any case); none for another one.
std::optional<AudioFormat> audioFormatOfPath(const std::string& path);
// Why `format` cannot hold sound at `rate` ("Ogg Opus takes 48000 Hz only,
// not 44100 Hz"); empty when it can.
std::string audioFormatRefusal(AudioFormat format, uint32_t rate);

// The piece's titles, UTF-8; empty ones are left out of the file.
struct AudioTags {
    std::string title, artist, comment;
    bool operator==(const AudioTags&) const = default;
};

// Writes an audio file of 16-bit samples piece by piece, `channels` (1 or
// 2) values a sample, interleaved. With `viaTemporary` the file takes its
// name only in finish() (see WavWriter); without, it is written in place.
class AudioFileWriter {
public:
    AudioFileWriter();
    ~AudioFileWriter();
    AudioFileWriter(const AudioFileWriter&) = delete;
    AudioFileWriter& operator=(const AudioFileWriter&) = delete;

    Status open(const std::string& path, AudioFormat format, uint32_t rate, uint32_t channels, const AudioTags& tags,
                bool viaTemporary);
    // The sample bytes about to come (a WAV's blocks are taken at once; the
    // encoders need no such hint).
    void reserve(uint64_t dataBytes);
    // `count` values (samples times channels).
    Status append(const int16_t* samples, uint32_t count);
    Status finish();
    void abandon();
    bool isOpen() const;
    const std::string& path() const { return path_; }

private:
    struct Encoded;
    AudioFormat format_ = AudioFormat::wav;
    std::string path_;
    WavWriter wav_;
    std::unique_ptr<Encoded> encoded_;
};

struct AudioFileFacts {
    std::string formatName;  // "WAV, 16-bit PCM", "FLAC, 16-bit", "Ogg Vorbis", ...
    uint32_t rate = 0;
    uint32_t channels = 0;
    uint64_t frames = 0;  // samples per channel
    AudioTags tags;
};
// What the audio file at `path` holds; a file libsndfile cannot read is
// refused with a message naming it.
Status readAudioFileFacts(const std::string& path, AudioFileFacts& facts);
// The same from bytes in memory (`name` for messages).
Status readAudioFileFacts(const std::vector<uint8_t>& bytes, const std::string& name, AudioFileFacts& facts);
// Every sample of the file, decoded to 16 bits, interleaved.
Status readAudioSamples(const std::string& path, std::vector<int16_t>& samples, AudioFileFacts& facts);

}  // namespace ym
