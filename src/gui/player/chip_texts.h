// How the windows name the output rates (rows of the engine's rate table) in
// the menus; the clock modes carry their names in the engine's table.
#pragma once

#include <array>

namespace ym::gui {

inline constexpr std::array<const char*, 6> rateMenuTexts = {"44100 Hz", "48000 Hz", "88200 Hz",
                                                             "96000 Hz", "132300 Hz", "192000 Hz"};

}  // namespace ym::gui
