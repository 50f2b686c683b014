#include "audio/waveout.h"

namespace ym {

std::string cutDeviceName(const std::string& name) {
    size_t chars = 0, i = 0;
    while (i < name.size()) {
        // Step over one UTF-8 character (lead byte plus continuation bytes).
        size_t next = i + 1;
        while (next < name.size() && (uint8_t(name[next]) & 0xC0) == 0x80) ++next;
        if (++chars > deviceNameLimit) break;
        i = next;
    }
    return name.substr(0, i);
}

namespace {

class NullWaveOut final : public WaveOut {
public:
    std::vector<WaveDeviceCaps> listDevices() override { return {}; }
    bool open(int, uint32_t, int) override { return false; }
    void write(WaveHeader&) override {}
    void reset() override {}
    void close() override {}
    bool isOpen() const override { return false; }
};

}  // namespace

std::unique_ptr<WaveOut> makeNullWaveOut() { return std::make_unique<NullWaveOut>(); }

}  // namespace ym
