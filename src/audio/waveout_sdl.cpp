// The wave-out layer on SDL2 audio: SDL's callback pulls samples from the
// queue of written headers, in order, and marks each header done once its
// last byte has been copied out. The only file of the program that talks to SDL.
//
// SDL is opened at run time, on the first wave-out made: linked in, it drags
// some fifty libraries (X11, Wayland, PulseAudio, codecs) into every start of
// ymtool, whose renders and conversions never play a sound, and that loading
// cost more CPU time than rendering a whole song.
#include <SDL.h>
#include <dlfcn.h>

#include <array>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "audio/waveout.h"

namespace ym {

namespace {

// The SDL functions this file calls, resolved from the shared library.
struct SdlApi {
    decltype(&SDL_SetHint) setHint = nullptr;
    decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) quitSubSystem = nullptr;
    decltype(&SDL_GetCurrentAudioDriver) getCurrentAudioDriver = nullptr;
    decltype(&SDL_GetNumAudioDevices) getNumAudioDevices = nullptr;
    decltype(&SDL_GetAudioDeviceName) getAudioDeviceName = nullptr;
    decltype(&SDL_GetAudioDeviceSpec) getAudioDeviceSpec = nullptr;
    decltype(&SDL_OpenAudioDevice) openAudioDevice = nullptr;
    decltype(&SDL_PauseAudioDevice) pauseAudioDevice = nullptr;
    decltype(&SDL_CloseAudioDevice) closeAudioDevice = nullptr;
    bool loaded = false;
};

template <typename F>
bool resolve(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

SdlApi loadSdl() {
    SdlApi api;
    // Kept open for the life of the program: SDL's threads may outlive any one wave-out.
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // Said once, where a user starting from a terminal sees it; the device menu shows no device.
        const char* why = dlerror();
        std::fprintf(stderr, "no sound: SDL2 cannot be loaded (%s); install the libsdl2-2.0-0 package\n", why ? why : "unknown error");
        return api;
    }
    api.loaded = resolve(library, "SDL_SetHint", api.setHint) && resolve(library, "SDL_InitSubSystem", api.initSubSystem) &&
                 resolve(library, "SDL_QuitSubSystem", api.quitSubSystem) &&
                 resolve(library, "SDL_GetCurrentAudioDriver", api.getCurrentAudioDriver) &&
                 resolve(library, "SDL_GetNumAudioDevices", api.getNumAudioDevices) &&
                 resolve(library, "SDL_GetAudioDeviceName", api.getAudioDeviceName) &&
                 resolve(library, "SDL_GetAudioDeviceSpec", api.getAudioDeviceSpec) &&
                 resolve(library, "SDL_OpenAudioDevice", api.openAudioDevice) &&
                 resolve(library, "SDL_PauseAudioDevice", api.pauseAudioDevice) &&
                 resolve(library, "SDL_CloseAudioDevice", api.closeAudioDevice);
    if (!api.loaded) std::fprintf(stderr, "no sound: the SDL2 library found lacks a function this program needs\n");
    return api;
}

const SdlApi& sdl() {
    static const SdlApi api = loadSdl();
    return api;
}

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
    explicit SdlWaveOut(const std::string& driver) : api_(sdl()) {
        // Without SDL there is no device to list or open.
        if (!api_.loaded) return;
        // Without this SDL takes over SIGINT/SIGTERM for the whole program.
        api_.setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (!driver.empty()) api_.setHint(SDL_HINT_AUDIODRIVER, driver.c_str());
        ready_ = api_.initSubSystem(SDL_INIT_AUDIO) == 0;
        if (ready_) {
            const char* d = api_.getCurrentAudioDriver();
            driver_ = d ? d : "";
        }
    }

    ~SdlWaveOut() override {
        close();
        if (ready_) api_.quitSubSystem(SDL_INIT_AUDIO);
    }

    std::vector<WaveDeviceCaps> listDevices() override {
        std::vector<WaveDeviceCaps> out;
        if (!ready_) return out;
        int n = api_.getNumAudioDevices(0);
        if (n < 0) {
            // The driver cannot list its devices but offers a default one.
            out.push_back({"Default audio device", 0});
            listedDefaultOnly_ = true;
            return out;
        }
        listedDefaultOnly_ = false;
        for (int i = 0; i < n; ++i) {
            const char* name = api_.getAudioDeviceName(i, 0);
            WaveDeviceCaps c;
            c.name = name ? name : "";
            SDL_AudioSpec spec{};
            // Some drivers (dummy, disk) answer with all fields 0: unknown.
            if (api_.getAudioDeviceSpec(i, 0, &spec) == 0) c.channels = spec.channels;
            out.push_back(c);
        }
        return out;
    }

    bool open(int id, uint32_t rate, int channels) override {
        close();
        if (!ready_ || rate == 0 || rate > 1000000 || channels < 1 || channels > 2) return false;
        const char* name = nullptr;
        if (!listedDefaultOnly_) {
            name = api_.getAudioDeviceName(id, 0);
            if (!name) return false;
        }
        SDL_AudioSpec want{}, have{};
        want.freq = int(rate);
        want.format = AUDIO_S16SYS;
        want.channels = Uint8(channels);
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
        // No allowed changes: SDL converts our mono or stereo stream to whatever the device takes.
        dev_ = api_.openAudioDevice(name, 0, &want, &have, 0);
        if (dev_ == 0) return false;
        api_.pauseAudioDevice(dev_, 0);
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
        api_.closeAudioDevice(dev_);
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

    const SdlApi& api_;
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
