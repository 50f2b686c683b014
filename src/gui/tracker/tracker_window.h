// The tracker window: a fixed 1024 x 768 workspace of panels around the score
// (name boxes on top, the score view on the left, the instrument list,
// transport, editor functions and analyzer in the middle column, the
// instrument editor on the right and along the bottom), with its menu
// (tracker_menus.cpp) and three forms: normal, small and full screen.
//
// Regions, each a widget of its own file:
//   ScoreView          the score with its channel headers (score_view.h)
//   TrackerTransport   play, stop, hold and the score's times (tracker_transport.h)
//   EditorPanel        "Editor functions" (editor_panel.h)
//   the name boxes     song, composer, converter and instrument names (here)
//   InstrumentListView the instrument list (instrument_list_view.h)
//   InstrumentPanels   the type, general and envelope panels (instrument_panels.h)
//   TablePanels        the amplitude/wave, vibrato/arpeggio and bend panels (table_panels.h)
//   AnalyzerView, ChannelMeter  the spectrum analyzer and meters (analyzer_view.h)
//   the other instrument panels: laid out, drawn empty
//
// The window holds no editor state: keys go through the one key translator
// (tracker_keys.h) and the score editor's dispatcher, clicks into editor
// operations, and what an operation changed says what to show again. The
// main window's 20 ms tick hands it the same snapshot its own displays get.
// It is a top-level window of its own: the main window is disabled while it
// is shown, which would disable it too were it a child.
#pragma once

#include <QMainWindow>
#include <QSize>
#include <array>
#include <functional>
#include <vector>

#include "desktop/midi_input.h"
#include "desktop/settings.h"
#include "editing/instrument_editor.h"
#include "editing/score_key_dispatch.h"
#include "editing/unsaved_work.h"
#include "gui/tracker/tracker_keys.h"
#include "gui/widgets/file_chooser.h"
#include "gui/widgets/message_box_prompt.h"
#include "studio/studio.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollBar;

namespace ym::gui {

class AnalyzerView;
class ChannelMeter;
class DrawnPanel;
class EditorPanel;
class InstrumentListView;
class InstrumentPanels;
class TablePanels;
class NameBox;
class ScoreView;
class StatusLine;
class TrackerTransport;

// The menu's items, for the window and its tests.
struct TrackerMenu {
    QAction* loadScore = nullptr;
    QAction* saveScoreAs = nullptr;
    QAction* saveAll = nullptr;
    QAction* loadModule = nullptr;
    QAction* saveModule = nullptr;
    QAction* newScore = nullptr;
    QAction* clearAll = nullptr;
    QAction* newBank = nullptr;
    QAction* loadInstrument = nullptr;
    QAction* saveInstrument = nullptr;
    QAction* loadBank = nullptr;
    QAction* saveBank = nullptr;
    QAction* quit = nullptr;
    QAction* undo = nullptr;
    QAction* redo = nullptr;
    QAction* stepMode = nullptr;
    QAction* copyInstruments = nullptr;
    QAction* deleteInstrument = nullptr;
    QAction* defaultInstrument = nullptr;
    QAction* insertBar = nullptr;
    QAction* insertMark = nullptr;
    QAction* deleteMark = nullptr;
    QAction* clipboardChannel = nullptr;
    QAction* lineNumbersHex = nullptr;
    QAction* lineNumbersDecimal = nullptr;
    QAction* layout1 = nullptr;
    QAction* layout2 = nullptr;
    std::array<QAction*, 4> scoreDim{};
    std::array<QAction*, 4> instrumentDim{};
    QAction* centreScore = nullptr;
    QAction* playFromStart = nullptr;
    QAction* playFromBeginMark = nullptr;
    QAction* playFromCursor = nullptr;
    QAction* playFromCursorMark = nullptr;
    QAction* stopPlaying = nullptr;
    QAction* stopJumpToPosition = nullptr;
    QAction* germanKeyboard = nullptr;
    QAction* autoLoadBank = nullptr;
    QMenu* midiInput = nullptr;          // "None" and the ports, listed each time it opens
    QAction* keysByPosition = nullptr;
    QAction* minimize = nullptr;
    QAction* taskbar = nullptr;
    QAction* fullScreen = nullptr;
};

// The view's own options (menus and settings).
struct TrackerViewOptions {
    ScoreViewLayout layout = ScoreViewLayout::zeros;
    ScoreLineNumbers lineNumbers = ScoreLineNumbers::hex;
    int scoreDim = 2;       // 0..3
    int instrumentDim = 2;  // 0..3, for the instrument list in copy mode
};

class TrackerWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int clientWidth = 1024;
    static constexpr int clientHeight = 768;
    static constexpr int smallClientWidth = 648;
    static constexpr int smallClientHeight = 380;
    static constexpr int centreMarker = -9999;
    static inline const QString caption = QStringLiteral("Tracker");

    explicit TrackerWindow(Studio& studio);
    ~TrackerWindow() override;

    void setPrompt(Prompt& prompt) { prompt_ = &prompt; }
    void setFileChooser(FileChooser& chooser) { chooser_ = &chooser; }
    // The settings the window reads now (options, position, full screen)
    // and keeps up to date while it runs.
    void attachSettings(Settings& settings);

    // Shows the window as "Sound Tracker" does (full screen when wanted).
    void showTracker();
    // One tick of the main window's timer, with its snapshot and the
    // score's time texts; does nothing while hidden.
    void showTick(const ChipSnapshot& snapshot, const QString& positionText, const QString& lengthText);

    // The remaining-time toggle, as the main window's lamp sets it.
    void setRemaining(bool remaining);

    // Before what is at stake goes (the program closes, New Score, Clear
    // All, a playlist entry): unsaved changes are offered for saving first
    // through `prompt`, saved with Save All. False when the user keeps them.
    bool keepOrSaveWork(WorkAtStake stake, Prompt& prompt);

    const TrackerMenu& menu() const { return menu_; }
    ScoreView* scoreView() const { return scoreView_; }
    QScrollBar* scoreScrollBar() const { return scoreScroll_; }
    EditorPanel* editorPanel() const { return editorPanel_; }
    TrackerTransport* transport() const { return transport_; }
    InstrumentListView* instrumentList() const { return instrumentList_; }
    QScrollBar* instrumentScrollBar() const { return instrumentScroll_; }
    InstrumentPanels* instrumentPanels() const { return panels_; }
    TablePanels* tablePanels() const { return tables_; }
    AnalyzerView* analyzer() const { return analyzer_; }
    StatusLine* statusLine() const { return statusLine_; }
    ChannelMeter* meter(int channel) const { return meters_[size_t(channel)]; }
    QLineEdit* songNameBox() const;
    QLineEdit* composerBox() const;
    QLineEdit* converterBox() const;
    QLineEdit* instrumentNameBox() const;
    const TrackerViewOptions& viewOptions() const { return options_; }
    bool smallForm() const { return studio_.editor().state().smallView; }
    bool fullScreenWanted() const { return fullScreen_; }
    bool fullScreenShown() const { return fullScreenShown_; }
    bool taskbarHidden() const { return taskbarHidden_; }
    // Screen size for the full-screen check (tests give a small one).
    void setScreenSizeSource(std::function<QSize()> source) { screenSize_ = std::move(source); }
    // The modifiers held right now, for a close request (tests give their own).
    void setHeldModifiersSource(std::function<Qt::KeyboardModifiers()> source) { heldModifiers_ = std::move(source); }
    // The keyboard layout the keys are read in (tests give one of their own).
    void setKeyboardLayout(const KeyboardLayout* layout) { keys_.setLayout(layout); }

    // The score view's picture as the next repaint shows it.
    void refreshScoreView();

signals:
    // The window was closed ("Quit Tracker", the close box): give the main window back.
    void closed();
    // The remaining-time toggle was clicked.
    void remainingToggled(bool remaining);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class NameBox;
    void buildMenus();
    void buildLayout();
    void placeRegions();

    // Applies what an editor operation changed.
    void sync(EditorChanges changes);
    bool handleKey(QKeyEvent* event);
    bool scoreFocused() const;
    void wheelRows(int rows);
    void clickScore(int x, int y);
    void showTitles();
    void showInstrumentName();
    // The instrument list and panels from the bank (they repaint only what changed).
    void showInstrumentViews();
    // After an instrument panel's edit: the Edit menu, the panels and, when its tag changed, the list.
    void showInstrumentEdit(InstrumentEditorChanges changes);
    void storeTitle(int which, const QString& text);
    void nameBoxFocus(NameBox* box, bool in);
    void nameBoxDone(NameBox* box, bool enter);

    // Menu commands (tracker_menus.cpp).
    void runScoreCommand(ScoreCommand command);
    void loadScoreCommand();
    void saveScoreAsCommand();
    void saveAllCommand();
    void newBankCommand();
    void loadInstrumentCommand();
    void saveInstrumentCommand();
    void loadBankCommand();
    void saveBankCommand();
    void runEditCommand(EditMenuCommand command);
    void refreshUndoItems();
    void showCaption();
    void toggleSmallForm();
    void toggleTaskbar();
    void toggleFullScreen();
    bool switchFullScreenOn();
    void switchFullScreenOff();
    void setLineNumbers(ScoreLineNumbers base);
    void setLayout(ScoreViewLayout layout);
    void setScoreDim(int level);
    void setInstrumentDim(int level);
    void refreshMenuChecks();
    void afterFileCommand();
    void storeSettings();
    // The MIDI keyboard and the key places (tracker_midi.cpp).
    void buildMidiItems(QMenu* options);
    void listMidiPorts();
    void chooseMidiInput(const std::string& id);
    void takeMidiNotes();
    void rememberPosition();
    QPoint centredPosition() const;

    Studio& studio_;
    MessageBoxPrompt messageBoxes_{this};
    DialogFileChooser dialogs_;
    Prompt* prompt_ = &messageBoxes_;
    FileChooser* chooser_ = &dialogs_;
    Settings ownSettings_;
    Settings* settings_ = &ownSettings_;
    TrackerMenu menu_;
    TrackerViewOptions options_;
    std::function<QSize()> screenSize_;
    std::function<Qt::KeyboardModifiers()> heldModifiers_;
    KeyTranslator keys_;
    MidiInput midi_;

    QWidget* client_ = nullptr;
    ScoreView* scoreView_ = nullptr;
    QScrollBar* scoreScroll_ = nullptr;
    InstrumentListView* instrumentList_ = nullptr;
    QScrollBar* instrumentScroll_ = nullptr;
    TrackerTransport* transport_ = nullptr;
    EditorPanel* editorPanel_ = nullptr;
    AnalyzerView* analyzer_ = nullptr;
    std::array<ChannelMeter*, 3> meters_{};
    InstrumentPanels* panels_ = nullptr;
    TablePanels* tables_ = nullptr;
    StatusLine* statusLine_ = nullptr;
    std::array<QLabel*, 4> nameCaptions_{};
    std::array<NameBox*, 4> nameBoxes_{};
    std::vector<QWidget*> instrumentPanels_;
    // Where the picture was last built from, so a tick rebuilds it only when something moved.
    struct ShownView {
        int cursorRow = -1, cursorColumn = -1, screenLine = -1, playRow = -1;
        uint32_t scoreLength = ~0u;
        bool playing = false, focused = false;
        bool operator==(const ShownView&) const = default;
    } shownView_;
    bool viewStale_ = true;
    Studio::ScoreTitles shownTitles_;
    bool titlesShown_ = false;
    // The instrument that was current when the instrument name box took the keys.
    int nameBoxInstrument_ = 1;
    bool fullScreen_ = false;       // wanted (the setting)
    bool fullScreenShown_ = false;  // switched on now
    bool taskbarHidden_ = false;
    bool closing_ = false;
    QPoint normalPosition_;        // the window's position outside full screen (its frame's)
    QPoint normalClientPosition_;  // its client area's, to come back to
    bool filterInstalled_ = false;
};

}  // namespace ym::gui
