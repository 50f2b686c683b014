// Where the desktop program puts its main window at start-up, for the
// positions a settings file may hold: on a screen it stays, anywhere else
// (the ends of the int range included) it is centred, never overflowing.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "app/ymstudio/window_place.h"

namespace ymstudio {
namespace {

TEST(WindowPlace, RememberedPositions) {
    // Two screens side by side; the window is 600 x 400.
    const std::vector<ScreenArea> screens = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    const ScreenArea& primary = screens[0];
    const WindowPosition centred{660, 340};
    struct Case {
        const char* what;
        int64_t x, y;
        WindowPosition placed;
    } cases[] = {
        {"on the first screen", 100, 50, {100, 50}},
        {"on the second screen", 2000, 100, {2000, 100}},
        {"partly over the left edge", -300, 100, {-300, 100}},
        {"one pixel on the second screen's right edge", 3199, 0, {3199, 0}},
        {"just past the right edge", 3200, 0, centred},
        {"below every screen", 100, 1100, centred},
        {"far off", 5000, -5000, centred},
        {"-9999 across", -9999, 100, centred},
        {"-9999 down", 100, -9999, centred},
        {"-9999 both", -9999, -9999, centred},
        {"largest int down", 100, INT_MAX, centred},
        {"largest int across", INT_MAX, 100, centred},
        {"largest int both", INT_MAX, INT_MAX, centred},
        {"largest int less the window", INT_MAX - 599, INT_MAX - 399, centred},
        {"smallest int both", INT_MIN, INT_MIN, centred},
        {"smallest int across", INT_MIN, 100, centred},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(placeMainWindow(c.x, c.y, 600, 400, screens, primary), c.placed);
    }
}

TEST(WindowPlace, CentredOnThePrimaryScreen) {
    const std::vector<ScreenArea> screens = {{0, 0, 1920, 1080}, {-1280, 200, 1280, 1024}};
    EXPECT_EQ(placeMainWindow(-9999, -9999, 600, 400, screens, screens[1]), (WindowPosition{-940, 512}));
    // No screen known: the area given stands in for one, and nothing is "on screen".
    EXPECT_EQ(placeMainWindow(10, 10, 600, 400, {}, ScreenArea{0, 0, 1024, 768}), (WindowPosition{212, 184}));
    // A window larger than anything placeable still ends at a position an int holds.
    const WindowPosition huge = placeMainWindow(INT_MAX, INT_MIN, INT64_MAX, INT64_MAX, screens, screens[0]);
    EXPECT_LE(huge.x, int(placeableLimit));
    EXPECT_GE(huge.x, -int(placeableLimit));
    EXPECT_GE(huge.y, -int(placeableLimit));
}

}  // namespace
}  // namespace ymstudio
