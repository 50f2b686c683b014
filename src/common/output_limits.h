// The output ring's limits, shared by the audio path that builds the ring and
// the settings file that stores the user's choice.
#pragma once

namespace ym {

inline constexpr int ringSlots = 129;  // headers and sample slots allocated
// Frames queued ahead of the device ("Buffers").
inline constexpr int minBufferCount = 3, maxBufferCount = 127, defaultBufferCount = 4;

}  // namespace ym
