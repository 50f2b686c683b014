// The tracker window's test bench: a studio without a sound device, the main
// window with the tracker attached, a scripted prompt and file dialogs that
// answer with set paths; and the instrument panels' bench on top of it. Keys
// and clicks are Qt Test's real events.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QTest>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "audio/waveout.h"
#include "gui/widgets/file_chooser.h"
#include "gui/player/main_window.h"
#include "gui/tracker/instrument_panels.h"
#include "gui/tracker/score_view.h"
#include "gui/tracker/table_panels.h"
#include "gui/tracker/tracker_window.h"
#include "studio/studio.h"
#include "support/file_bytes.h"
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

// The instrument panels through the window: the tracker opened on an
// instrument, the main window's tick, the live records and a mouse's way
// with a slider's handle.
class TrackerPanelRig : public TrackerRig {
protected:
    InstrumentPanels* panels() { return tracker.instrumentPanels(); }
    TablePanels* tables() { return tracker.tablePanels(); }
    // Instrument n's live record; the current instrument's for 0.
    InstrumentRecord live(int n = 0) { return studio.bank().record(n ? n : editor().state().currentInstrument); }
    // Whether instrument n's live record is `r`, byte for byte.
    bool holds(int n, const InstrumentRecord& r) { return std::memcmp(&r, &studio.bank().record(n), sizeof r) == 0; }
    // One tick of the main window's timer, and the events it posted.
    void tick() {
        tracker.showTick(studio.snapshot(), QString(), QString());
        QApplication::processEvents();
    }
    // The tracker opened with instrument n current and shown.
    void openOn(int instrument) {
        openTracker();
        tracker.instrumentScrollBar()->setValue(instrument);
        tick();
    }
    // The centre of a slider's handle at `position`, the minimum at the top
    // (or, lying, at the left).
    static QPoint handleAt(QSlider* s, int position) {
        const int handle = 11;
        const bool lying = s->orientation() == Qt::Horizontal;
        const int span = (lying ? s->width() : s->height()) - handle;
        const int along = QStyle::sliderPositionFromValue(s->minimum(), s->maximum(), position, span) + handle / 2;
        return lying ? QPoint(along, s->height() / 2) : QPoint(s->width() / 2, along);
    }
    // A real drag: press on the handle, move through `stops`, release at `last`.
    void drag(QSlider* s, std::initializer_list<int> stops, int last) {
        QTest::mousePress(s, Qt::LeftButton, {}, handleAt(s, s->value()));
        ASSERT_TRUE(s->isSliderDown());
        for (int p : stops) QTest::mouseMove(s, handleAt(s, p));
        QTest::mouseRelease(s, Qt::LeftButton, {}, handleAt(s, last));
    }
    // The bank as "Save Instrument Bank" (Shift+Alt+F10) writes it to `fileName`.
    std::vector<uint8_t> saveBankThroughTheMenu(const std::string& fileName) {
        const std::string path = dir.file(fileName);
        files.paths.push_back(QString::fromStdString(path));
        prompt.answers = {true, true};
        QTest::keyClick(view(), Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier);
        return ymtest::readBytes(path);
    }
};

}  // namespace ym::gui
