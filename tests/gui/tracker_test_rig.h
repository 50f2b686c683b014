// The tracker window's test bench: a studio without a sound device, the main
// window with the tracker attached, a scripted prompt and file dialogs that
// answer with set paths. Keys and clicks are Qt Test's real events.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "audio/waveout.h"
#include "gui/widgets/file_chooser.h"
#include "gui/player/main_window.h"
#include "gui/tracker/score_view.h"
#include "gui/tracker/tracker_window.h"
#include "studio/studio.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

namespace ym::gui {

// Answers the open and save dialogs with the next set path.
class SetPaths final : public FileChooser {
public:
    QString openFile(QWidget*, const FileRequest& request) override { return next(request); }
    QString saveFile(QWidget*, const FileRequest& request) override { return next(request); }
    std::vector<QString> paths;
    std::vector<FileRequest> requests;

private:
    QString next(const FileRequest& request) {
        requests.push_back(request);
        if (paths.empty()) return {};
        QString p = paths.front();
        paths.erase(paths.begin());
        return p;
    }
};

// Points a studio's score, bank and instrument folders at `folder`: saving a
// score also saves its matching bank there, never into the current directory.
inline void keepTrackerFilesIn(Studio& studio, const std::string& folder) {
    studio.trackerFiles().folders = TrackerFolders{folder, folder, folder};
}

class TrackerRig : public testing::Test {
protected:
    std::unique_ptr<WaveOut> device = makeNullWaveOut();
    Studio studio{*device};
    ScriptedPrompt prompt;
    SetPaths files;
    Settings settings;
    ymtest::TempDir dir;
    MainWindow main{studio};
    TrackerWindow tracker{studio};

    void SetUp() override {
        tracker.setScreenSizeSource([] { return QSize(1280, 1024); });
        tracker.setHeldModifiersSource([] { return Qt::KeyboardModifiers(); });
        main.setPrompt(prompt);
        main.attachSettings(settings);
        main.attachTracker(&tracker);
        tracker.setFileChooser(files);
        keepTrackerFilesIn(studio, dir.path());
    }
    void TearDown() override {
        if (tracker.isVisible()) tracker.close();
    }

    // Opens the tracker as a user does, with Ctrl+T on the main window.
    void openTracker() {
        main.show();
        QApplication::setActiveWindow(&main);
        QTest::keyClick(&main, Qt::Key_T, Qt::ControlModifier);
        ASSERT_TRUE(tracker.isVisible());
        QApplication::setActiveWindow(&tracker);
        tracker.scoreView()->setFocus();
        QApplication::processEvents();
    }

    ScoreView* view() { return tracker.scoreView(); }
    ScoreEditor& editor() { return studio.editor(); }
    void press(Qt::Key key, Qt::KeyboardModifiers mods = {}) { QTest::keyPress(view(), key, mods); }
    void release(Qt::Key key, Qt::KeyboardModifiers mods = {}) { QTest::keyRelease(view(), key, mods); }
    void type(Qt::Key key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(view(), key, mods); }
    // An auto-repeated press or release, as X delivers a held key.
    void repeat(QWidget* to, QEvent::Type type, Qt::Key key, const QString& text) {
        QKeyEvent e(type, key, Qt::NoModifier, text, true);
        QApplication::sendEvent(to, &e);
    }
    ScoreCell cell(uint32_t row, int channel) { return studio.score().cell(row, channel); }
};

}  // namespace ym::gui
