// What the studio tests set or read inside a studio that no window may: the
// shared playback words, as the audio thread would raise them, and the
// studio as the audio output's frame source.
#pragma once

#include "studio/studio.h"

namespace ym {

struct StudioProbe {
    static PlaybackSignals& playback(Studio& s) { return s.playback_; }
    static FrameSource& frameSource(Studio& s) { return s; }
};

}  // namespace ym
