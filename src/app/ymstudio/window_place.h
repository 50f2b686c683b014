// Where the main window goes at start-up. Kept free of Qt so the rule can be
// checked on its own: the settings file may hold any 32-bit number as a
// position, and a sum near the largest int must never be formed in int.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

namespace ymstudio {

// The settings' position for "centre the window".
inline constexpr int64_t centredWindowPosition = -9999;
// Far beyond any desktop and far inside int: positions and sizes are held to
// this before anything is added to them.
inline constexpr int64_t placeableLimit = int64_t(1) << 24;

struct ScreenArea {
    int64_t x = 0, y = 0, width = 0, height = 0;
};

struct WindowPosition {
    int x = 0, y = 0;
    bool operator==(const WindowPosition&) const = default;
};

// The remembered top-left corner when a window of this size placed there
// shows at least in part on one of the screens; otherwise, and for -9999 on
// either axis, the window centred on `primary`.
inline WindowPosition placeMainWindow(int64_t x, int64_t y, int64_t width, int64_t height,
                                      std::span<const ScreenArea> screens, const ScreenArea& primary) {
    const bool centreAsked = x == centredWindowPosition || y == centredWindowPosition;
    x = std::clamp(x, -placeableLimit, placeableLimit);
    y = std::clamp(y, -placeableLimit, placeableLimit);
    width = std::clamp<int64_t>(width, 0, placeableLimit);
    height = std::clamp<int64_t>(height, 0, placeableLimit);
    const auto shows = [&](const ScreenArea& s) {
        return x < s.x + s.width && s.x < x + width && y < s.y + s.height && s.y < y + height;
    };
    if (centreAsked || std::none_of(screens.begin(), screens.end(), shows)) {
        x = primary.x + primary.width / 2 - width / 2;
        y = primary.y + primary.height / 2 - height / 2;
    }
    return {int(std::clamp(x, -placeableLimit, placeableLimit)), int(std::clamp(y, -placeableLimit, placeableLimit))};
}

}  // namespace ymstudio
