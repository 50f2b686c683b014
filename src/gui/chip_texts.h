// How the windows name the chip's settings: the output rates (rows of the
// engine's rate table) in the menus and the clock modes on the clock panel.
#pragma once

#include <array>

namespace ym::gui {

inline constexpr std::array<const char*, 6> rateMenuTexts = {"44100 Hz", "48000 Hz", "88200 Hz",
                                                             "96000 Hz", "132300 Hz", "192000 Hz"};
inline constexpr std::array<const char*, 3> clockLabels = {"Atari ST!.   ", "Amstrad!  ", "Spectrum!"};

}  // namespace ym::gui
