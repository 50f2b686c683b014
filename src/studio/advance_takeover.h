// Shared by the studio's transport and playlist files.
#pragma once

#include "studio/studio.h"

namespace ym {

// A transport operation that runs while the audio thread waits for a late
// advance takes its place: it answers the wait when it is done, so the next
// frame is already the operation's. `pending` tells that playback ran.
class AdvanceTakeover {
public:
    explicit AdvanceTakeover(Studio& s) : studio_(s), pending(s.advancePending()) {}
    ~AdvanceTakeover() {
        if (pending) studio_.answerAdvance();
    }
    AdvanceTakeover(const AdvanceTakeover&) = delete;
    AdvanceTakeover& operator=(const AdvanceTakeover&) = delete;

private:
    Studio& studio_;

public:
    const bool pending;
};

}  // namespace ym
