// A register-stream song held as delta frames, and the operations on it.
//
// Delta frame: 16-bit change mask (low byte first), then one byte per set bit
// in register order. A song of frameCount N holds N + 1 frames; frame N is the
// end frame, applied but never rendered.
//
// Module songs (depends on engine, common). The run-time operations below
// touch the chip and the live song; while the audio thread runs the caller
// holds the chip lock around each (the studio layer does). Parsing touches
// nothing shared and runs without it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/status.h"
#include "engine/chip.h"
#include "engine/playback_signals.h"

namespace ym {

class Chip;
struct SampleMusic;

// Largest song file (packed or unpacked) the loader accepts.
inline constexpr uint64_t maxSongFileBytes = uint64_t(64) << 20;
// The format label shown for the program's own .ymt files ("YM:" + label).
inline constexpr const char* ymtFormatLabel = "YMT";

// The Atari ST timer effects a YM5!/YM6! frame can ask for on a channel.
enum class EffectKind : uint8_t { None, Sid, Digidrum, SinusSid, SyncBuzzer };

// How a song's frames encode their effects.
enum class EffectEncoding : uint8_t {
    None,
    Ym5,  // SID voice on R1/R6/R14, digidrum on R3/R8/R15
    Ym6,  // two slots (R1/R6/R14, R3/R8/R15), each with a channel and a kind
};

// One effect a frame asks for.
struct EffectSlot {
    EffectKind kind = EffectKind::None;
    int channel = 0;     // 0..2
    uint32_t step = 0;   // timer units per timer period (see TimerWave)
    uint8_t value = 0;   // SID kinds: the channel's volume; digidrum: the sample; Sync-Buzzer: the shape
};

// What the effects of the playing song do now (run-time, rebuilt by the seek).
struct EffectRun {
    std::array<EffectKind, 3> kind{};
    std::array<std::array<uint8_t, 8>, 3> table{};  // SID and Sinus-SID volume steps
    bool buzzer = false;
};

// An envelope-shape write of a register dump that playback leaves out.
struct ShapeWrite {
    uint32_t frame = 0;
    uint8_t shape = 0;
};

// Player rates a header may name.
inline constexpr uint32_t minPlayerRate = 1;
inline constexpr uint32_t maxPlayerRate = 1000;

struct Song {
    std::vector<uint8_t> registerStream;  // sized to the song
    uint32_t streamLength = 0;
    uint32_t frameCount = 0;
    uint32_t loopFrame = 0;               // as read from the file
    uint32_t streamPosition = 0;          // byte index of the next delta frame
    std::atomic<uint32_t> songPosition{0};  // last frame applied
    uint8_t frameRateByte = 50;
    std::string songName = " ", composerName = " ", converterName = " ";  // 8-bit (Latin-1) bytes
    std::string songTitle;
    std::string formatLabel;
    std::string songFileName;  // after a load: name without folder and extension
    int registersPerFrame = 16;
    bool loaded = false;

    // What the file asks for. clockMode is 0..2 for the three clock modes and
    // -1 when songClock is none of them (a YM5!/YM6! header can hold any clock;
    // the chip's clock mode then stays as it was).
    uint32_t songClock = stClock;
    int clockMode = 0;
    bool clockFromHeader = false;  // YM5!/YM6!: songClock came from the header
    bool lhaPacked = false;        // the file was an LHA archive
    // Set by the parser when the file loads but holds less than its header
    // promises (register data cut short); names the file. Empty otherwise.
    std::string loadWarning;

    // Frames per second the song was written for (YM5!/YM6! header; 50 otherwise).
    uint32_t playerRate = 50;
    // The timer effects and the digidrum samples, as volume values 0..15.
    EffectEncoding effectEncoding = EffectEncoding::None;
    std::vector<std::vector<uint8_t>> digidrums;
    // A YM2! song: its drums were samples inside a player we do not have.
    bool playerDrums = false;
    // describeEffects of the song as loaded ("none" without effects).
    std::string effectsSummary = "none";
    // The chip and the channel placement the file names (VTX headers do);
    // empty when it names none. The "Auto" choices play these.
    std::optional<ChipModel> chipHint;
    std::optional<StereoMode> stereoHint;
    // Header fields of the file's format beyond the common ones above, in
    // file order, as label and 8-bit text (`ymtool info` lists them).
    std::vector<std::pair<std::string, std::string>> headerFields;
    // The R13 writes of the file the stream leaves out (made while no channel
    // hears the envelope), by rising frame. Playback never reads them; the
    // YM6! and PSG writers put them back, so that players which restart the
    // envelope on every write play our files as they play the original.
    std::vector<ShapeWrite> unheardShapes;
    // A MIX1 or YMT song's samples (sample_music.h): its register stream is
    // silent and the piece renders from these. Null for register songs.
    std::shared_ptr<const SampleMusic> sampleMusic;

    // ---- run-time, kept across loads ----
    bool effectsEnabled = true;        // the effects play (off: the registers alone)
    EffectRun effects;
    std::array<int, 16> streamRegisters{};  // the stream's values up to the last frame applied (-1: none yet)
    uint32_t framesSinceBase = 0;      // frames applied since the last seek (player-rate timing)
    uint32_t wraps = 0;                // times the song went back to its loop frame
    uint32_t seeks = 0;                // times the registers were rebuilt for a position (a sample player follows)
};

// The engine tick at which frame `frames` after a seek is applied: frames x
// 1984500 / rate, rounded down.
inline uint64_t frameTick(const Song& song, uint64_t frames) {
    return frames * tickRate / (song.playerRate ? song.playerRate : 50);
}

// The frame the song goes on with after its last frame. A loop frame at or
// beyond the frame count would leave the stream; such songs restart at 0.
inline uint32_t loopTarget(const Song& song) {
    return song.loopFrame < song.frameCount ? song.loopFrame : 0;
}

// The frame pump's register-stream steps, run after each renderFrame while
// trackerMode is 0: apply the next delta frame when playing, advance the
// position, and at the song's end go back to the loop frame.
// Returns true when the song ended and went back to its loop frame.
bool advanceStreamFrame(Song& song, Chip& chip, PlaybackSignals& playback) YM_REQUIRES(chip.chipLock);

// 20 ms frames of output that one pass of the song fills: its frames over
// its player rate, rounded up.
inline uint64_t renderFramesOfSong(const Song& song) {
    const uint64_t rate = song.playerRate ? song.playerRate : 50;
    return (uint64_t(song.frameCount) * frameRate + rate - 1) / rate;
}

// A song at its own player rate: applies its frames inside the render, frame
// k (counted from the last seek) at tick frameTick(k).
class SongFrameClock final : public FrameClient {
public:
    SongFrameClock(Song& song, Chip& chip, PlaybackSignals& playback) : song_(song), chip_(chip), playback_(playback) {}
    uint32_t frameTick() override YM_NO_THREAD_SAFETY_ANALYSIS;  // called by the render, under the chip lock

private:
    Song& song_;
    Chip& chip_;
    PlaybackSignals& playback_;
};

// Copies what a render of the song needs (stream, texts, clock, rate,
// effects and samples) into a freshly constructed Song, for a render of its own.
void copySongForRender(const Song& from, Song& to);

// ---- effects ----
// The effects a frame asks for, decoded from the stream's register values.
// Returns how many slots were filled (0..2); effects whose timer is stopped
// (predivisor or count 0) or whose sample does not exist are left out.
int decodeEffects(const Song& song, const std::array<int, 16>& registers, EffectSlot (&slots)[2]);
// Brings the chip's timer waves and envelope timer in line with the frame
// just applied (song.streamRegisters). Does nothing while effects are off.
void applyEffects(Song& song, Chip& chip) YM_REQUIRES(chip.chipLock);
// The seek's part: the effects at frame songPosition as playing from the
// start would have them (a digidrum started earlier at the place it has
// reached; timers of the other kinds from the start of their period).
void rebuildEffects(Song& song, Chip& chip) YM_REQUIRES(chip.chipLock);
// Stops every effect and gives the channels their stream volumes back.
void stopEffects(Song& song, Chip& chip) YM_REQUIRES(chip.chipLock);
// "SID on B, digidrums (7 samples)", or "none"; walks the whole song.
std::string describeEffects(const Song& song);
// The volume value 0..15 closest in loudness to an 8-bit sample value.
uint8_t volumeOfSample(uint8_t sample);

// The seek: rebuilds the chip registers for frame songPosition (no-op while playing).
void updatePlayerRegisters(Song& song, Chip& chip, const PlaybackSignals& playback) YM_REQUIRES(chip.chipLock);

// Parses a whole file image (raw or LHA-packed YM, or .ymt) into `out`, a
// freshly constructed Song. Touches nothing else; `name` is the file's path,
// used for messages and the title. This is the loader without the chip side.
Status parseSongImage(const std::vector<uint8_t>& bytes, const std::string& name, Song& out);

// Replaces `song` with the parsed `fresh` one and brings the chip to frame 0:
// the common end of every load (clock, tone table, reset, seek, songChanged).
void installSong(Song& song, Song& fresh, Chip& chip, PlaybackSignals& playback) YM_REQUIRES(chip.chipLock);

// Bytes of the register stream a .ymt holds: frames 0..frameCount from the
// start, each measured by its mask.
uint32_t ymtStreamLength(const Song& song);
// The .ymt image of the song; empty texts are written as " ". The song is
// not changed.
std::vector<uint8_t> buildYmtImage(const Song& song, int clockMode);
// What a save leaves in the song: empty texts become " " and streamLength
// counts the stream bytes written, as the file holds them.
void matchSavedYmt(Song& song);
// Builds the image, brings the song to match it and writes the file
// (temporary file + rename).
Status saveYmt(Song& song, int clockMode, const std::string& path);

// The title: the song name when there is one (neither empty nor " "), else
// the file name, then " / " and each further text that is present.
void rebuildSongTitle(Song& song);

// Song texts are 8-bit: a character's code is its byte. These convert to and
// from text shown elsewhere.
std::string latin1ToUtf8(const std::string& bytes);
// Keeps the low 8 bits of each code; a code whose low 8 bits are 0 ends the text.
std::string songTextFromCodes(const std::u32string& codes);

}  // namespace ym
