// The window tests' main: one QApplication on the offscreen platform (so no
// display is needed), then GoogleTest runs the cases.
#include <gtest/gtest.h>

#include "gui/widget_test_kit.h"

int main(int argc, char** argv) {
    return ym::gui::testkit::runWithApplication(argc, argv, [](int& count, char** args) {
        testing::InitGoogleTest(&count, args);
        return RUN_ALL_TESTS();
    });
}
