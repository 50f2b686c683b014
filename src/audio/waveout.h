// The wave-out layer: a device that plays a queue of 16-bit buffers (mono,
// or stereo interleaved left then right) and tells, per buffer, when it has
// been played.
//
// Protocol (the same whatever backend stands behind it): the owner fills a
// WaveHeader's buffer, prepares it and writes it to the device; the device
// plays written headers strictly in order and sets waveDone on each once its
// last sample has been consumed. Until then the buffer belongs to the device:
// the owner touches a buffer only while its header carries waveDone. reset()
// gives every queued header back at once (all marked done, nothing more is
// played). Results of prepare/write/unprepare/reset/close are not reported:
// a header written to a closed device simply never comes back.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ym {

// Header flag bits.
inline constexpr uint32_t waveDone = 1;      // played (or never written)
inline constexpr uint32_t wavePrepared = 2;  // may be written
inline constexpr uint32_t waveInQueue = 16;  // held by the device

struct WaveHeader {
    const int16_t* data = nullptr;
    uint32_t bufferLength = 0;  // bytes
    // Written by the device thread (waveDone) and the owner; the release of
    // waveDone hands the buffer back.
    std::atomic<uint32_t> flags{waveDone};

    bool done() const { return (flags.load(std::memory_order_acquire) & waveDone) != 0; }
};

// What a device reports about itself.
struct WaveDeviceCaps {
    std::string name;
    int channels = 0;  // 0 when the device does not say
};

class WaveOut {
public:
    virtual ~WaveOut() = default;

    // Every output device the system reports, in its order.
    virtual std::vector<WaveDeviceCaps> listDevices() = 0;
    // Opens device `id` (index into listDevices()) for 16-bit PCM at `rate`
    // with `channels` (1 mono, 2 stereo) values a sample. Returns false when
    // the device refuses. A device already open is closed first.
    virtual bool open(int id, uint32_t rate, int channels = 1) = 0;
    virtual void prepare(WaveHeader& h) { h.flags.fetch_or(wavePrepared, std::memory_order_relaxed); }
    virtual void unprepare(WaveHeader& h) {
        if (!(h.flags.load(std::memory_order_acquire) & waveInQueue))
            h.flags.fetch_and(~wavePrepared, std::memory_order_relaxed);
    }
    // Queues a prepared header. Ignored when the device is closed, the header
    // is not prepared or already queued.
    virtual void write(WaveHeader& h) = 0;
    // Every queued header comes back marked done; the queue is emptied.
    virtual void reset() = 0;
    // Resets, then closes. Harmless when closed.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Name of the system's audio driver in use ("" when none).
    virtual std::string driverName() const { return {}; }
};

// Device names are kept to this many characters (whole UTF-8 characters).
inline constexpr size_t deviceNameLimit = 31;
std::string cutDeviceName(const std::string& name);

// A device list is usable when the device takes a stereo stream (the system
// converts our mono itself) or does not report its channel count.
inline bool deviceUsable(const WaveDeviceCaps& c) { return c.channels > 1 || c.channels == 0; }

// SDL2 backend. `driver` names the system audio driver to use ("" = SDL's
// own choice, which honours SDL_AUDIODRIVER); SDL's dummy and disk drivers
// are used only when named here or in SDL_AUDIODRIVER.
std::unique_ptr<WaveOut> makeSdlWaveOut(const std::string& driver = "");
// A system without sound: no devices, every open fails.
std::unique_ptr<WaveOut> makeNullWaveOut();

}  // namespace ym
