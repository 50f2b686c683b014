// What the audio tests read or use inside an audio output that no caller
// may: the system ids behind the usable devices and the chip it renders for.
#pragma once

#include "audio/output.h"

namespace ym {

struct OutputProbe {
    static const std::array<int, maxDeviceSlots>& deviceIds(const AudioOutput& out) { return out.deviceIds_; }
    static Chip& chip(AudioOutput& out) { return out.chip_; }
};

}  // namespace ym
