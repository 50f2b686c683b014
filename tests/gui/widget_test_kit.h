// What the window tests use to drive widgets as a user does: real mouse
// clicks, slider drags, and a QApplication on the offscreen platform. Header
// only: a program that includes it links Qt6::Test (ym_gui itself does not).
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QSlider>
#include <QTest>
#include <QtGlobal>

namespace ym::gui::testkit {

inline void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

// As a drag does: the position follows the mouse and the value tracks it.
inline void drag(QSlider* slider, int position) { slider->setSliderPosition(position); }

// Runs `run` inside a QApplication; without a display the offscreen platform
// is used, so the tests need none.
template <class Run>
int runWithApplication(int argc, char** argv, Run&& run) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return run(argc, argv);
}

}  // namespace ym::gui::testkit
