// The wave-out layer on SDL2 audio: SDL's callback pulls samples from the
// queue of written headers, in order, and marks each header done once its
// last byte has been copied out. The only file of the program that talks to SDL.
#include <SDL.h>

#include <array>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "audio/waveout.h"

namespace ym {

namespace {

// One slot more than the ring has headers, so a full queue never wraps onto itself.
constexpr size_t queueCapacity = 130;

// Largest power of two not above `limit` (the dummy and disk drivers pace
// themselves badly with other sizes).
uint16_t powerOfTwoBelow(uint32_t limit) {
    uint32_t n = 256;
    while (n * 2 <= limit && n < 4096) n *= 2;
    return uint16_t(n);
}

class SdlWaveOut final : public WaveOut {
public:
    explicit SdlWaveOut(const std::string& driver) {
        // Without this SDL takes over SIGINT/SIGTERM for the whole program.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (!driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
        ready_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (ready_) {
            const char* d = SDL_GetCurrentAudioDriver();
            driver_ = d ? d : "";
        }
    }

    ~SdlWaveOut() override {
        close();
        if (ready_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    std::vector<WaveDeviceCaps> listDevices() override {
        std::vector<WaveDeviceCaps> out;
        if (!ready_) return out;
        int n = SDL_GetNumAudioDevices(0);
        if (n < 0) {
            // The driver cannot list its devices but offers a default one.
            out.push_back({"Default audio device", 0});
            listedDefaultOnly_ = true;
            return out;
        }
        listedDefaultOnly_ = false;
        for (int i = 0; i < n; ++i) {
            const char* name = SDL_GetAudioDeviceName(i, 0);
            WaveDeviceCaps c;
            c.name = name ? name : "";
            SDL_AudioSpec spec{};
            // Some drivers (dummy, disk) answer with all fields 0: unknown.
            if (SDL_GetAudioDeviceSpec(i, 0, &spec) == 0) c.channels = spec.channels;
            out.push_back(c);
        }
        return out;
    }

    bool open(int id, uint32_t rate) override {
        close();
        if (!ready_ || rate == 0 || rate > 1000000) return false;
        const char* name = nullptr;
        if (!listedDefaultOnly_) {
            name = SDL_GetAudioDeviceName(id, 0);
            if (!name) return false;
        }
        SDL_AudioSpec want{}, have{};
        want.freq = int(rate);
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = powerOfTwoBelow(rate / 50);
        want.callback = &SdlWaveOut::callback;
        want.userdata = this;
        {
            std::lock_guard<std::mutex> g(m_);
            closing_ = false;
            waitForData_ = driver_ == "disk";
            head_ = count_ = 0;
            headOffset_ = 0;
        }
        // No allowed changes: SDL converts our mono stream to whatever the device takes.
        dev_ = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
        if (dev_ == 0) return false;
        SDL_PauseAudioDevice(dev_, 0);
        return true;
    }

    void write(WaveHeader& h) override {
        std::lock_guard<std::mutex> g(m_);
        uint32_t f = h.flags.load(std::memory_order_relaxed);
        if (dev_ == 0 || !(f & wavePrepared) || (f & waveInQueue) || count_ >= queueCapacity) return;
        h.flags.store((f | waveInQueue) & ~waveDone, std::memory_order_relaxed);
        queue_[(head_ + count_) % queueCapacity] = &h;
        ++count_;
        cv_.notify_one();
    }

    void reset() override {
        std::lock_guard<std::mutex> g(m_);
        while (count_ > 0) popHead();
        headOffset_ = 0;
    }

    void close() override {
        if (dev_ == 0) return;
        {
            std::lock_guard<std::mutex> g(m_);
            closing_ = true;
        }
        cv_.notify_all();
        // Returns once the callback has left; never called with m_ held.
        SDL_CloseAudioDevice(dev_);
        dev_ = 0;
        reset();
    }

    bool isOpen() const override { return dev_ != 0; }
    std::string driverName() const override { return driver_; }

private:
    static void SDLCALL callback(void* self, Uint8* stream, int len) {
        static_cast<SdlWaveOut*>(self)->fill(stream, size_t(len));
    }

    void popHead() {
        WaveHeader* h = queue_[head_];
        uint32_t f = h->flags.load(std::memory_order_relaxed);
        // Release: the owner may refill the buffer once it sees waveDone.
        h->flags.store((f & ~waveInQueue) | waveDone, std::memory_order_release);
        head_ = (head_ + 1) % queueCapacity;
        --count_;
        headOffset_ = 0;
    }

    void fill(Uint8* stream, size_t len) {
        std::unique_lock<std::mutex> g(m_);
        size_t filled = 0;
        while (filled < len) {
            if (count_ == 0) {
                // A file-writing driver has no clock of its own: waiting for
                // the next buffer keeps underruns (and their silence) out of the file.
                if (waitForData_ && !closing_) {
                    cv_.wait(g);
                    continue;
                }
                break;
            }
            WaveHeader* h = queue_[head_];
            size_t left = h->bufferLength - headOffset_;
            size_t n = std::min(left, len - filled);
            if (n) std::memcpy(stream + filled, reinterpret_cast<const Uint8*>(h->data) + headOffset_, n);
            filled += n;
            headOffset_ += uint32_t(n);
            if (headOffset_ >= h->bufferLength) popHead();
        }
        if (filled < len) std::memset(stream + filled, 0, len - filled);
    }

    bool ready_ = false;
    bool listedDefaultOnly_ = false;
    std::string driver_;
    SDL_AudioDeviceID dev_ = 0;

    std::mutex m_;
    std::condition_variable cv_;
    std::array<WaveHeader*, queueCapacity> queue_{};
    size_t head_ = 0, count_ = 0;
    uint32_t headOffset_ = 0;
    bool closing_ = false;
    bool waitForData_ = false;
};

}  // namespace

std::unique_ptr<WaveOut> makeSdlWaveOut(const std::string& driver) { return std::make_unique<SdlWaveOut>(driver); }

}  // namespace ym
