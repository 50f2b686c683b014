// The one place libsndfile is used: FLAC, Ogg and MP3 writing, and reading
// any audio file back.
#include "audio/encoded_file.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "common/fileio.h"
#include "common/safe_write.h"

namespace ym {

namespace {

// Joins libsndfile's container and encoding bits into one value. open() sends WAV to its own
// writer before it gets here, so the last return mainly keeps the function defined for every
// value.
int sndfileFormat(AudioFormat format) {
    switch (format) {
    case AudioFormat::flac: return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case AudioFormat::vorbis: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case AudioFormat::opus: return SF_FORMAT_OGG | SF_FORMAT_OPUS;
    case AudioFormat::mp3: return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    case AudioFormat::wav: break;
    }
    return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
}

// A libsndfile format packs container and encoding into one int, so each part is masked out and
// looked up by itself, then joined with a comma. An unknown container reads "unknown"; an unknown
// encoding is left out. The lookups need no open file, hence the null handle.
std::string formatNameOf(int format) {
    SF_FORMAT_INFO major{}, sub{};
    major.format = format & SF_FORMAT_TYPEMASK;
    sub.format = format & SF_FORMAT_SUBMASK;
    std::string name = sf_command(nullptr, SFC_GET_FORMAT_INFO, &major, sizeof major) == 0 && major.name ? major.name : "unknown";
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &sub, sizeof sub) == 0 && sub.name) name += std::string(", ") + sub.name;
    return name;
}

// libsndfile returns null for a missing tag, which becomes an empty string here. The text is
// copied, so it outlives sf_close().
std::string tagOf(SNDFILE* file, int which) {
    const char* s = sf_get_string(file, which);
    return s ? s : "";
}

// Opens `file` (already open for reading by libsndfile) and fills `facts`.
void factsOf(SNDFILE* file, const SF_INFO& info, AudioFileFacts& facts) {
    facts.formatName = formatNameOf(info.format);
    // Negative values are raised to 0 before the cast, as they would otherwise wrap to huge
    // unsigned numbers.
    facts.rate = uint32_t(std::max(0, info.samplerate));
    facts.channels = uint32_t(std::max(0, info.channels));
    facts.frames = info.frames > 0 ? uint64_t(info.frames) : 0;
    facts.tags.title = tagOf(file, SF_STR_TITLE);
    facts.tags.artist = tagOf(file, SF_STR_ARTIST);
    facts.tags.comment = tagOf(file, SF_STR_COMMENT);
}

// Bytes in memory as libsndfile's virtual file.
struct MemoryFile {
    // Only a reference: the vector must outlive the SNDFILE that reads it and stay unchanged
    // meanwhile.
    const std::vector<uint8_t>& bytes;
    sf_count_t at = 0;
};
sf_count_t memoryLength(void* user) { return sf_count_t(static_cast<MemoryFile*>(user)->bytes.size()); }
// The target is held within 0..size, and the position actually reached is returned. With 100
// bytes, an offset of -10 from the end gives 90, and 150 from the start gives 100. memoryRead
// relies on this range.
sf_count_t memorySeek(sf_count_t offset, int whence, void* user) {
    MemoryFile& m = *static_cast<MemoryFile*>(user);
    const sf_count_t size = sf_count_t(m.bytes.size());
    sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m.at + offset : size + offset;
    m.at = std::clamp<sf_count_t>(to, 0, size);
    return m.at;
}
sf_count_t memoryRead(void* out, sf_count_t count, void* user) {
    MemoryFile& m = *static_cast<MemoryFile*>(user);
    // Never more than what is left: at 90 of 100 bytes, a request for 64 copies 10 and the next
    // one returns 0, which libsndfile takes as the end of the data.
    const sf_count_t n = std::clamp<sf_count_t>(sf_count_t(m.bytes.size()) - m.at, 0, std::max<sf_count_t>(count, 0));
    if (n > 0) std::memcpy(out, m.bytes.data() + m.at, size_t(n));
    m.at += n;
    return n;
}
// Fills the write slot of the callback table; the memory file is opened with SFM_READ only.
sf_count_t memoryWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t memoryTell(void* user) { return static_cast<MemoryFile*>(user)->at; }

}  // namespace

// A format not in the table gets the first row, WAV, so the returned reference is valid for any
// input.
const AudioFormatInfo& audioFormatInfo(AudioFormat format) {
    for (const AudioFormatInfo& f : audioFormats)
        if (f.format == format) return f;
    return audioFormats[0];
}

std::optional<AudioFormat> audioFormatOfPath(const std::string& path) {
    const std::string ext = extensionLower(path);
    for (const AudioFormatInfo& f : audioFormats)
        if (ext == f.extension) return f.format;
    return std::nullopt;
}

// open() asks this before it creates anything, so a refused rate leaves a file already at the path
// untouched. WAV, FLAC and Vorbis pass at any rate here.
std::string audioFormatRefusal(AudioFormat format, uint32_t rate) {
    const std::string given = std::to_string(rate) + " Hz";
    if (format == AudioFormat::opus && rate != 48000) return "Ogg Opus takes 48000 Hz only, not " + given;
    if (format == AudioFormat::mp3 && rate != 44100 && rate != 48000)
        return "MP3 takes 44100 or 48000 Hz, not " + given;
    return "";
}

// ---------------------------------------------------------------- writing

struct AudioFileWriter::Encoded {
    // Used only when viaSafe is set; it then owns the descriptor in fd, which must not be closed
    // separately. Otherwise finish() or abandon() closes fd.
    SafeWriter safe;
    bool viaSafe = false;
    int fd = -1;
    SNDFILE* file = nullptr;
    uint32_t channels = 1;
    // MP3 goes in as floats: libsndfile 1.2.0's 16-bit stereo MP3 path copies
    // only half of each buffer (the rest is noise); its float path is sound.
    bool viaFloat = false;
    std::array<float, 4096> floats{};
};

AudioFileWriter::AudioFileWriter() = default;
// An encoded file still open here is abandoned, so a caller that wants it under its name through a
// temporary must call finish() first.
AudioFileWriter::~AudioFileWriter() { abandon(); }

bool AudioFileWriter::isOpen() const { return format_ == AudioFormat::wav ? wav_.isOpen() : encoded_ && encoded_->file; }

Status AudioFileWriter::open(const std::string& path, AudioFormat format, uint32_t rate, uint32_t channels,
                             const AudioTags& tags, bool viaTemporary) {
    // Drops any file still in progress, so one writer can be opened again and again.
    abandon();
    path_ = path;
    format_ = format;
    if (channels != 1 && channels != 2) return Status::failure(path + ": 1 or 2 channels only");
    if (std::string why = audioFormatRefusal(format, rate); !why.empty()) return Status::failure(path + ": " + why);
    // WAV stays our own writer: its bytes are the program's own.
    if (format == AudioFormat::wav) return wav_.open(path, rate, viaTemporary, channels);

    // Built in a local and moved to encoded_ only once all has succeeded, so after a failed open
    // isOpen() stays false for these formats.
    auto e = std::make_unique<Encoded>();
    e->channels = channels;
    e->viaSafe = viaTemporary;
    e->viaFloat = format == AudioFormat::mp3;
    if (viaTemporary) {
        if (Status st = e->safe.open(path); !st) return st;
        e->fd = e->safe.fd();
    } else {
        e->fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (e->fd < 0) return Status::failure(path + ": cannot create file: " + std::strerror(errno));
    }
    SF_INFO info{};
    info.samplerate = int(rate);
    info.channels = int(channels);
    info.format = sndfileFormat(format);
    // SF_FALSE keeps the descriptor open after sf_close(), because the SafeWriter still has to
    // commit it, or finish() to close it and check the result.
    e->file = sf_open_fd(e->fd, SFM_WRITE, &info, SF_FALSE);
    if (!e->file) {
        // The message is copied before the cleanup, while it still describes the failed open.
        const std::string why = sf_strerror(nullptr);
        if (e->viaSafe) e->safe.abandon();
        else ::close(e->fd);
        return Status::failure(path + ": cannot write " + audioFormatInfo(format).name + ": " + why);
    }
    // Tags before the first sample: the Ogg and MP3 writers put them in the stream's head.
    if (!tags.title.empty()) sf_set_string(e->file, SF_STR_TITLE, tags.title.c_str());
    if (!tags.artist.empty()) sf_set_string(e->file, SF_STR_ARTIST, tags.artist.c_str());
    if (!tags.comment.empty()) sf_set_string(e->file, SF_STR_COMMENT, tags.comment.c_str());
    encoded_ = std::move(e);
    return Status::success();
}

void AudioFileWriter::reserve(uint64_t dataBytes) {
    if (format_ == AudioFormat::wav) wav_.reserve(dataBytes);
}

// count is in values, not frames. For the encoded formats a trailing incomplete frame is dropped:
// 5 stereo values write 2 frames.
Status AudioFileWriter::append(const int16_t* samples, uint32_t count) {
    if (format_ == AudioFormat::wav) return wav_.append(samples, count);
    if (!encoded_ || !encoded_->file) return Status::failure(path_ + ": file is not open");
    Encoded& e = *encoded_;
    const uint32_t channels = e.channels;
    if (!e.viaFloat) {
        const sf_count_t frames = sf_count_t(count / channels);
        if (sf_writef_short(e.file, samples, frames) != frames)
            return Status::failure(path_ + ": write error: " + sf_strerror(e.file));
        return Status::success();
    }
    // Rounded down to whole frames, so that no piece splits one between two writes.
    const uint32_t piece = uint32_t(e.floats.size()) / channels * channels;
    // For 10001 stereo values the pieces are 4096, 4096 and 1808; then done is 10000, no full
    // frame is left and the loop ends.
    for (uint32_t done = 0; done + channels <= count;) {
        const uint32_t n = std::min(piece, (count - done) / channels * channels);
        // Maps the 16-bit range to -1.0 up to just below 1.0: -32768 gives exactly -1.0, and 16384
        // gives 0.5.
        for (uint32_t i = 0; i < n; ++i) e.floats[i] = float(samples[done + i]) / 32768.0f;
        const sf_count_t frames = sf_count_t(n / channels);
        if (sf_writef_float(e.file, e.floats.data(), frames) != frames)
            return Status::failure(path_ + ": write error: " + sf_strerror(e.file));
        done += n;
    }
    return Status::success();
}

Status AudioFileWriter::finish() {
    if (format_ == AudioFormat::wav) return wav_.finish();
    if (!encoded_ || !encoded_->file) return Status::failure(path_ + ": file is not open");
    // Taking the state out of encoded_ means the writer counts as closed whatever follows, and a
    // second finish() reports that the file is not open.
    std::unique_ptr<Encoded> e = std::move(encoded_);
    // The encoders write their last pages as the file closes.
    const int closed = sf_close(e->file);
    e->file = nullptr;
    std::string why = closed != 0 ? sf_error_number(closed) : "";
    if (e->viaSafe) {
        // The temporary is committed only after the encoder has closed without error; otherwise it
        // is abandoned and the failure reported.
        if (!why.empty()) {
            e->safe.abandon();
            return Status::failure(path_ + ": write error: " + why);
        }
        return e->safe.commit();
    }
    // The descriptor is closed even after an encoder error, whose message then takes precedence
    // over that of close().
    if (::close(e->fd) != 0 && why.empty()) why = std::strerror(errno);
    return why.empty() ? Status::success() : Status::failure(path_ + ": write error: " + why);
}

// May be called at any time, also with nothing open. The encoder is closed first because
// sf_close() may still write to the descriptor, which is released after it. A file written in
// place is closed but not removed.
void AudioFileWriter::abandon() {
    wav_.abandon();
    if (!encoded_) return;
    if (encoded_->file) sf_close(encoded_->file);
    if (encoded_->viaSafe) encoded_->safe.abandon();
    else if (encoded_->fd >= 0) ::close(encoded_->fd);
    encoded_.reset();
}

// ---------------------------------------------------------------- reading

Status readAudioFileFacts(const std::string& path, AudioFileFacts& facts) {
    // libsndfile wants the format field to be 0 when opening for reading, so the zeroed struct
    // matters.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return Status::failure(path + ": not an audio file libsndfile can read: " + sf_strerror(nullptr));
    factsOf(file, info, facts);
    sf_close(file);
    return Status::success();
}

Status readAudioFileFacts(const std::vector<uint8_t>& bytes, const std::string& name, AudioFileFacts& facts) {
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    // io and memory are locals that libsndfile calls back into, so the file must be closed before
    // this function returns.
    MemoryFile memory{bytes};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (!file) return Status::failure(name + ": not an audio file libsndfile can read: " + sf_strerror(nullptr));
    factsOf(file, info, facts);
    sf_close(file);
    return Status::success();
}

Status readAudioSamples(const std::string& path, std::vector<int16_t>& samples, AudioFileFacts& facts) {
    // Cleared first, so a file that cannot be opened leaves no samples of an earlier one.
    samples.clear();
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return Status::failure(path + ": not an audio file libsndfile can read: " + sf_strerror(nullptr));
    factsOf(file, info, facts);
    // Read in pieces: the length in the header is not trusted (a stream may not know it).
    std::vector<int16_t> piece(size_t(4096) * std::max(1u, facts.channels));
    for (;;) {
        // sf_read_short counts values, not frames, and needs a whole number of frames; the buffer
        // holds 4096 of them, which is 8192 values in stereo.
        const sf_count_t n = sf_read_short(file, piece.data(), sf_count_t(piece.size()));
        if (n <= 0) break;
        // Only the n values just read are taken, since a short read leaves older data in the rest
        // of the buffer.
        samples.insert(samples.end(), piece.begin(), piece.begin() + n);
    }
    sf_close(file);
    return Status::success();
}

}  // namespace ym
