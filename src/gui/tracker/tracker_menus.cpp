// The tracker window's menu: files, edit commands, view options, the Run
// commands, options, and the three form switches on the bar itself. Each
// item maps onto one studio or editor operation; the window forms
// ("Minimize", "Hide Taskbar", "Full Screen") are here too.
#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <algorithm>

#include "editing/file_commands.h"
#include "gui/widgets/drawn_panel.h"
#include "gui/tracker/editor_panel.h"
#include "gui/tracker/help_windows.h"
#include "gui/tracker/score_view.h"
#include "gui/tracker/tracker_transport.h"
#include "gui/tracker/tracker_window.h"

namespace ym::gui {

namespace {

// An item with its shortcut and, where desktops take the first for
// themselves, a second one; both are listed beside the item.
QAction* addItem(QMenu* menu, const char* text, const QKeySequence& shortcut = {}, const QKeySequence& second = {}) {
    // Text is read as Latin-1, so captions passed in must stay within that character set. The menu
    // owns the returned action, and callers keep the pointer only to tick, rename or connect it.
    QAction* a = menu->addAction(QString::fromLatin1(text));
    // With one shortcut Qt writes the key beside the item by itself, so the text stays as given.
    // An empty first shortcut leaves the item with no key at all, which is how the view layout and
    // dim items are made.
    if (second.isEmpty()) {
        if (!shortcut.isEmpty()) a->setShortcut(shortcut);
        return a;
    }
    // Both sequences trigger the item, but Qt shows just the primary one of a list. The text after
    // the tab takes the place of that column, so F12 variants such as Ctrl+F12 and Shift+F12 both
    // appear beside "Save All".
    a->setShortcuts({shortcut, second});
    a->setText(a->text() + QLatin1Char('\t') + shortcut.toString(QKeySequence::NativeText) + QStringLiteral(", ") +
               second.toString(QKeySequence::NativeText));
    return a;
}

// An item that is listed but does nothing (modules are not supported).
QAction* addDisabledItem(QMenu* menu, const char* text, const QKeySequence& shortcut = {},
                        const QKeySequence& second = {}) {
    // The shortcuts are set before the item is disabled, and Qt does not trigger a disabled action
    // from its keys.
    QAction* a = addItem(menu, text, shortcut, second);
    a->setEnabled(false);
    return a;
}

// A key of the editor's tables (key number, modifier value Shift 1, Alt 2,
// Ctrl 4) as a Qt shortcut; 0 is none. Function keys, letters and the
// cursor keys the tables bind to commands.
QKeySequence sequenceOf(int key, int modifiers) {
    // addItem tests the result with isEmpty, so a table row with a second key of 0 ends up as an
    // item with one shortcut.
    if (key == 0) return {};
    constexpr int firstFunctionKey = 112;
    // Numbers from 112 up are counted on from F1: 112 gives F1 and 123 gives F12. Lower numbers
    // pass through unchanged, which works for capital letters because Qt gives them their ASCII
    // codes: 83 with modifiers 4 becomes Ctrl+S. The cursor keys need the replacements below, as
    // Qt numbers them differently.
    int qtKey = key >= firstFunctionKey ? Qt::Key_F1 + (key - firstFunctionKey) : key;
    if (key == vk::up) qtKey = Qt::Key_Up;
    if (key == vk::down) qtKey = Qt::Key_Down;
    if (key == vk::home) qtKey = Qt::Key_Home;
    // The modifier value is a sum of bits, so each is tested on its own: 5 is Shift and Ctrl
    // together, and 0 leaves the key bare.
    Qt::KeyboardModifiers m;
    if (modifiers & 1) m |= Qt::ShiftModifier;
    if (modifiers & 2) m |= Qt::AltModifier;
    if (modifiers & 4) m |= Qt::ControlModifier;
    return QKeySequence(QKeyCombination(m, Qt::Key(qtKey)));
}

// Finds the table row of a command by a linear search and returns a reference into the table, not
// a copy. The command must have a row in editMenuItems: the search result is dereferenced without
// a test for the end, so a new edit command needs its row before a menu asks for it.
const EditMenuItem& editItemOf(EditMenuCommand command) {
    return *std::find_if(editMenuItems.begin(), editMenuItems.end(),
                         [command](const EditMenuItem& item) { return item.command == command; });
}

// The position in this list is the dim level stored in options_, so 2 stands for "Light 67.5%".
// Reordering the texts would change the meaning of levels already stored, and the loops over
// levels count to 4 to match.
constexpr std::array<const char*, 4> dimTexts{"Light 100%", "Light 75%", "Light 67.5%", "Light 50%"};

}  // namespace

// Creates the items, connects them and keeps in menu_ those that are renamed, ticked or disabled
// later. Handlers hang on triggered, which Qt emits when the user picks an item or presses its key
// but not when setChecked is called, so refreshMenuChecks can correct the ticks without running a
// command. The two refreshes at the end read the pointers in menu_, so the items they touch must
// exist by then.
void TrackerWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    // These two helpers only shorten the shortcut lists below. Several commands take Alt with a
    // function key and offer Shift+Alt as the second way in.
    const auto alt = [](Qt::Key k) { return QKeySequence(Qt::ALT | k); };
    const auto shiftAlt = [](Qt::Key k) { return QKeySequence(Qt::SHIFT | Qt::ALT | k); };

    QMenu* file = bar->addMenu(QStringLiteral("File"));
    menu_.loadScore = addItem(file, "Load Score", QKeySequence(Qt::Key_F12));
    menu_.saveScoreAs = addItem(file, "Save Score As", alt(Qt::Key_F12));
    menu_.saveAll = addItem(file, "Save All", QKeySequence(Qt::CTRL | Qt::Key_F12), QKeySequence(Qt::SHIFT | Qt::Key_F12));
    file->addSeparator();
    menu_.loadModule = addDisabledItem(file, "Load Module");
    menu_.saveModule = addDisabledItem(file, "Save Module");
    // The editor's edit commands are menu items whose shortcuts come from its
    // table of them; the items are the only way their keys reach the editor
    // (the key handler never looks them up), so no key runs a command twice,
    // the menu lists each key, and a disabled item's key does nothing.
    const auto addEditItem = [this](QMenu* menu, EditMenuCommand command) {
        // Caption and both key chords come from the same table row, so changing the row changes
        // the menu and the working keys together.
        const EditMenuItem& item = editItemOf(command);
        QAction* a = addItem(menu, item.caption, sequenceOf(item.key, item.modifiers),
                             sequenceOf(item.secondKey, item.secondModifiers));
        // The command is captured by value because the action outlives this call; a reference to
        // the parameter would dangle by the time the item is chosen.
        connect(a, &QAction::triggered, this, [this, command] { runEditCommand(command); });
        return a;
    };
    file->addSeparator();
    menu_.newScore = addEditItem(file, EditMenuCommand::NewScore);
    menu_.clearAll = addEditItem(file, EditMenuCommand::ClearAll);
    file->addSeparator();
    menu_.newBank = addItem(file, "New Instrument Bank", QKeySequence(Qt::Key_F8));
    menu_.loadInstrument = addItem(file, "Load Instrument", QKeySequence(Qt::Key_F9));
    menu_.saveInstrument = addItem(file, "Save Instrument", alt(Qt::Key_F9), shiftAlt(Qt::Key_F9));
    menu_.loadBank = addItem(file, "Load Instrument Bank", QKeySequence(Qt::Key_F10));
    menu_.saveBank = addItem(file, "Save Instrument Bank", alt(Qt::Key_F10), shiftAlt(Qt::Key_F10));
    file->addSeparator();
    menu_.quit = addItem(file, "Quit Tracker", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Q));
    connect(menu_.loadScore, &QAction::triggered, this, [this] { loadScoreCommand(); });
    connect(menu_.saveScoreAs, &QAction::triggered, this, [this] { saveScoreAsCommand(); });
    connect(menu_.saveAll, &QAction::triggered, this, [this] { saveAllCommand(); });
    connect(menu_.newBank, &QAction::triggered, this, [this] { newBankCommand(); });
    connect(menu_.loadInstrument, &QAction::triggered, this, [this] { loadInstrumentCommand(); });
    connect(menu_.saveInstrument, &QAction::triggered, this, [this] { saveInstrumentCommand(); });
    connect(menu_.loadBank, &QAction::triggered, this, [this] { loadBankCommand(); });
    connect(menu_.saveBank, &QAction::triggered, this, [this] { saveBankCommand(); });
    // Quitting goes through close(), so the window receives its close event just as it does when
    // the window manager closes it.
    connect(menu_.quit, &QAction::triggered, this, [this] { close(); });

    QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
    menu_.undo = addEditItem(edit, EditMenuCommand::Undo);
    menu_.redo = addEditItem(edit, EditMenuCommand::Redo);
    edit->addSeparator();
    menu_.stepMode = addItem(edit, "Step Mode", QKeySequence(Qt::CTRL | Qt::Key_S));
    // Qt flips the tick of a checkable item before triggered is emitted. The handler ignores that
    // tick and toggles the editor's own state, which refreshMenuChecks later copies back to the
    // item.
    menu_.stepMode->setCheckable(true);
    menu_.copyInstruments = addEditItem(edit, EditMenuCommand::CopyInstruments);
    menu_.deleteInstrument = addEditItem(edit, EditMenuCommand::DeleteInstrument);
    // Ctrl+I: no key table and no desktop takes it.
    menu_.defaultInstrument = addItem(edit, "Default Instrument", QKeySequence(Qt::CTRL | Qt::Key_I));
    connect(menu_.defaultInstrument, &QAction::triggered, this,
            [this] { showInstrumentEdit(studio_.instrumentEditor().writeDefaultInstrument()); });
    menu_.insertBar = addEditItem(edit, EditMenuCommand::InsertBar);
    menu_.insertMark = addEditItem(edit, EditMenuCommand::InsertMark);
    menu_.deleteMark = addEditItem(edit, EditMenuCommand::DeleteMark);
    edit->addSeparator();
    // These four actions are never ticked or renamed afterwards, so their pointers are not kept;
    // the menu owns them.
    for (const EditMenuCommand c : {EditMenuCommand::CopyBlock, EditMenuCommand::CutBlock, EditMenuCommand::PasteOver,
                                    EditMenuCommand::PasteMix})
        (void)addEditItem(edit, c);
    menu_.clipboardChannel = addEditItem(edit, EditMenuCommand::ClipboardChannel);
    menu_.clipboardChannel->setCheckable(true);
    connect(menu_.stepMode, &QAction::triggered, this, [this] { sync(studio_.editor().toggleStepMode()); });

    QMenu* view = bar->addMenu(QStringLiteral("View"));
    QMenu* viewAs = view->addMenu(QStringLiteral("View Score As"));
    menu_.lineNumbersHex = addItem(viewAs, "View Line number as Hex");
    menu_.lineNumbersDecimal = addItem(viewAs, "View line number as decimal ");
    // An action group is exclusive by default, so picking one number base clears the other. The
    // same holds for the layout group and the two dim groups below.
    auto* baseGroup = new QActionGroup(this);
    for (QAction* a : {menu_.lineNumbersHex, menu_.lineNumbersDecimal}) {
        a->setCheckable(true);
        baseGroup->addAction(a);
    }
    connect(menu_.lineNumbersHex, &QAction::triggered, this, [this] { setLineNumbers(ScoreLineNumbers::hex); });
    connect(menu_.lineNumbersDecimal, &QAction::triggered, this, [this] { setLineNumbers(ScoreLineNumbers::decimal); });
    QMenu* layoutMenu = view->addMenu(QStringLiteral("View Score Layout"));
    menu_.layout1 = addItem(layoutMenu, "Score Layout 1");
    menu_.layout2 = addItem(layoutMenu, "Score Layout 2");
    auto* layoutGroup = new QActionGroup(this);
    for (QAction* a : {menu_.layout1, menu_.layout2}) {
        a->setCheckable(true);
        layoutGroup->addAction(a);
    }
    connect(menu_.layout1, &QAction::triggered, this, [this] { setLayout(ScoreViewLayout::zeros); });
    connect(menu_.layout2, &QAction::triggered, this, [this] { setLayout(ScoreViewLayout::dots); });
    QMenu* scoreDim = view->addMenu(QStringLiteral("Dim score when Windows not active"));
    QMenu* instrumentDim = view->addMenu(QStringLiteral("Dim instrument in copy instrument mode"));
    auto* scoreDimGroup = new QActionGroup(this);
    auto* instrumentDimGroup = new QActionGroup(this);
    // One pass fills both dim menus, since they offer the same four levels. Each handler captures
    // its own copy of level, and the arrays in menu_ are indexed by it, so refreshMenuChecks can
    // compare an index directly with the stored option.
    for (int level = 0; level < 4; ++level) {
        QAction* s = addItem(scoreDim, dimTexts[size_t(level)]);
        s->setCheckable(true);
        scoreDimGroup->addAction(s);
        connect(s, &QAction::triggered, this, [this, level] { setScoreDim(level); });
        menu_.scoreDim[size_t(level)] = s;
        QAction* i = addItem(instrumentDim, dimTexts[size_t(level)]);
        i->setCheckable(true);
        instrumentDimGroup->addAction(i);
        connect(i, &QAction::triggered, this, [this, level] { setInstrumentDim(level); });
        menu_.instrumentDim[size_t(level)] = i;
    }

    // Centring has its keys in the editor's table; the item lists them all,
    // since the window manager may take the first two.
    view->addSeparator();
    menu_.centreScore = view->addAction(QStringLiteral("Centre Score"));
    QList<QKeySequence> centreKeys;
    QStringList centreTexts;
    for (const KeyChord& k : centreScoreKeys) {
        // The chords and the texts grow in step from the same sequence, so the keys listed beside
        // the item are the ones that work.
        centreKeys.push_back(sequenceOf(k.key, k.modifiers));
        centreTexts.push_back(centreKeys.back().toString(QKeySequence::NativeText));
    }
    menu_.centreScore->setShortcuts(centreKeys);
    // As in addItem, the part after the tab replaces the single shortcut Qt would show, here with
    // the whole list joined by commas.
    menu_.centreScore->setText(menu_.centreScore->text() + QLatin1Char('\t') + centreTexts.join(QStringLiteral(", ")));
    connect(menu_.centreScore, &QAction::triggered, this, [this] { sync(studio_.editor().centreScore()); });

    QMenu* run = bar->addMenu(QStringLiteral("Run"));
    menu_.playFromStart = addItem(run, "Play From Start", QKeySequence(Qt::Key_F1));
    menu_.playFromBeginMark = addItem(run, "Play From Begin Mark", alt(Qt::Key_F1), shiftAlt(Qt::Key_F1));
    menu_.playFromCursor = addItem(run, "Play From Cursor", QKeySequence(Qt::Key_F2));
    menu_.playFromCursorMark = addItem(run, "Play From Cursor Mark", alt(Qt::Key_F2), shiftAlt(Qt::Key_F2));
    menu_.stopPlaying = addItem(run, "Stop Playing", QKeySequence(Qt::Key_F3));
    menu_.stopJumpToPosition = addItem(run, "Stop Jump To Position", alt(Qt::Key_F3), shiftAlt(Qt::Key_F3));
    // Pairs each Run item with its command so that one loop can connect them all. The items must
    // already be created when this array is filled, since it copies the pointers.
    const std::array<std::pair<QAction*, ScoreCommand>, 6> runItems{{
        {menu_.playFromStart, ScoreCommand::PlayFromStart},
        {menu_.playFromBeginMark, ScoreCommand::PlayFromBeginMark},
        {menu_.playFromCursor, ScoreCommand::PlayFromCursor},
        {menu_.playFromCursorMark, ScoreCommand::PlayFromCursorMark},
        {menu_.stopPlaying, ScoreCommand::StopPlaying},
        {menu_.stopJumpToPosition, ScoreCommand::StopJumpToPosition},
    }};
    for (const auto& item : runItems) {
        const ScoreCommand command = item.second;
        connect(item.first, &QAction::triggered, this, [this, command] { runScoreCommand(command); });
    }

    QMenu* options = bar->addMenu(QStringLiteral("Options"));
    menu_.germanKeyboard = addItem(options, "German Keyboard");
    menu_.germanKeyboard->setCheckable(true);
    menu_.autoLoadBank = addItem(options, "Auto Load Instrument bank");
    menu_.autoLoadBank->setCheckable(true);
    // The editor holds this option, so it is toggled there first; the stored settings and the
    // ticks are brought up to date afterwards.
    connect(menu_.germanKeyboard, &QAction::triggered, this, [this] {
        sync(studio_.editor().toggleGermanKeyboard());
        storeSettings();
        refreshMenuChecks();
    });
    // Here the new tick itself is the value: triggered passes the state Qt has just flipped to,
    // and it is written straight into the file options.
    connect(menu_.autoLoadBank, &QAction::triggered, this, [this](bool on) {
        studio_.trackerFiles().autoLoadInstrumentBank = on;
        refreshMenuChecks();
    });
    // This call also creates the keysByPosition item. It has to come before the first
    // refreshMenuChecks, which sets the tick on that item without a null test.
    buildMidiItems(options);

    QMenu* help = bar->addMenu(QStringLiteral("Help"));
    connect(help->addAction(QStringLiteral("Keys")), &QAction::triggered, this, [this] { showKeysWindow(this); });
    connect(help->addAction(QStringLiteral("Effects")), &QAction::triggered, this,
            [this] { showEffectsWindow(this); });

    // The three form switches sit on the bar itself.
    menu_.minimize = bar->addAction(QStringLiteral("Minimize"));
    menu_.taskbar = bar->addAction(QStringLiteral("Hide Taskbar"));
    menu_.fullScreen = bar->addAction(QStringLiteral("Full Screen"));
    connect(menu_.minimize, &QAction::triggered, this, [this] { toggleSmallForm(); });
    connect(menu_.taskbar, &QAction::triggered, this, [this] { toggleTaskbar(); });
    connect(menu_.fullScreen, &QAction::triggered, this, [this] { toggleFullScreen(); });

    // State can change by keys, buttons or file loads while the menus are closed, so ticks and
    // undo names are brought up to date just before a menu opens. Help is left out because its
    // items carry no state.
    for (QMenu* m : {file, edit, view, run, options})
        connect(m, &QMenu::aboutToShow, this, [this] {
            refreshMenuChecks();
            refreshUndoItems();
        });
    refreshMenuChecks();
    refreshUndoItems();
}

// Sets whether Undo and Redo can be chosen and which step they name, both taken from the editor at
// the moment of the call.
void TrackerWindow::refreshUndoItems() {
    if (!menu_.undo) return;  // before the menu is built
    const ScoreEditor& e = studio_.editor();
    // The text is rebuilt from the table's caption each time and never from the item's present
    // text, so step names cannot pile up. An empty step leaves the bare verb.
    const auto show = [](QAction* a, EditMenuCommand command, bool can, const std::string& step) {
        // "Undo Note": the item names the step it takes.
        const QString verb = QString::fromLatin1(editItemOf(command).caption);
        a->setEnabled(can);
        a->setText(step.empty() ? verb : verb + QLatin1Char(' ') + QString::fromStdString(step));
    };
    const bool canUndo = e.canUndo(), canRedo = e.canRedo();
    // The step name is asked for only when there is a step to take; otherwise an empty string is
    // passed and the item falls back to its plain caption.
    show(menu_.undo, EditMenuCommand::Undo, canUndo, canUndo ? e.undoName() : std::string());
    show(menu_.redo, EditMenuCommand::Redo, canRedo, canRedo ? e.redoName() : std::string());
}

// Copies the present state into the ticks: editor state, file options, key places and view
// options. It has no guard for a menu that is not built yet, unlike refreshUndoItems, so it may
// run only once buildMenus has created the items.
void TrackerWindow::refreshMenuChecks() {
    const ScoreEditorState& st = studio_.editor().state();
    menu_.stepMode->setChecked(st.stepMode);
    menu_.germanKeyboard->setChecked(st.germanKeyboard);
    menu_.clipboardChannel->setChecked(st.clipboardCursorChannel);
    menu_.autoLoadBank->setChecked(studio_.trackerFiles().autoLoadInstrumentBank);
    menu_.keysByPosition->setChecked(keys_.byPosition());
    menu_.lineNumbersHex->setChecked(options_.lineNumbers == ScoreLineNumbers::hex);
    menu_.lineNumbersDecimal->setChecked(options_.lineNumbers == ScoreLineNumbers::decimal);
    menu_.layout1->setChecked(options_.layout == ScoreViewLayout::zeros);
    menu_.layout2->setChecked(options_.layout == ScoreViewLayout::dots);
    // The tick goes to the level equal to the stored one: with scoreDim at 2, items 0, 1 and 3 are
    // cleared and item 2 is set. A stored level outside 0 to 3 would leave the whole menu without
    // a tick.
    for (int level = 0; level < 4; ++level) {
        menu_.scoreDim[size_t(level)]->setChecked(options_.scoreDim == level);
        menu_.instrumentDim[size_t(level)]->setChecked(options_.instrumentDim == level);
    }
    // A close shows the taskbar again: the caption follows the state, not the last click.
    menu_.taskbar->setText(taskbarHidden_ ? QStringLiteral("Show Taskbar") : QStringLiteral("Hide Taskbar"));
}

// ---- view options ----

void TrackerWindow::setLineNumbers(ScoreLineNumbers base) {
    // The option changes first because the ticks are worked out from options_; refreshing before
    // the assignment would show the old choice.
    options_.lineNumbers = base;
    storeSettings();
    refreshMenuChecks();
    refreshScoreView();
}

// Takes the same steps as setLineNumbers: assign, store, tick, then refresh the score.
void TrackerWindow::setLayout(ScoreViewLayout layout) {
    options_.layout = layout;
    storeSettings();
    refreshMenuChecks();
    refreshScoreView();
}

void TrackerWindow::setScoreDim(int level) {
    options_.scoreDim = level;
    storeSettings();
    refreshMenuChecks();
    refreshScoreView();
}

// Differs from setScoreDim in its last step: this level concerns the instrument views, so those
// are shown again and the score is left as it is.
void TrackerWindow::setInstrumentDim(int level) {
    options_.instrumentDim = level;
    storeSettings();
    refreshMenuChecks();
    showInstrumentViews();
}

// ---- Run and Edit ----

void TrackerWindow::runScoreCommand(ScoreCommand command) {
    // The command runs before anything is read back, so the play state passed to the transport
    // below is the one the command left behind.
    studio_.scoreCommand(command);
    EditorChanges c = changeCursorRow | changeRedraw;
    // After every stop the score has the keys.
    if (command == ScoreCommand::StopPlaying || command == ScoreCommand::StopJumpToPosition) c |= changeFocusScore;
    // Position and length go back in as they were, so only the Play and Stop buttons can change
    // here; showPlayback repaints its panel only when a text differs.
    transport_->showPlayback(studio_.playback().playState() == PlayState::Playing, transport_->positionText(),
                             transport_->lengthText());
    sync(c);
}

// Runs one edit command from the menu. The two that discard work first go through keepOrSaveWork,
// and a refusal leaves before the editor has been touched.
void TrackerWindow::runEditCommand(EditMenuCommand command) {
    if (command == EditMenuCommand::NewScore || command == EditMenuCommand::ClearAll) {
        // New Score puts only the score at risk, while Clear All puts the instrument bank at risk
        // as well, so the question asked has to cover both.
        const WorkAtStake stake = command == EditMenuCommand::NewScore ? WorkAtStake::score : WorkAtStake::scoreAndBank;
        if (!keepOrSaveWork(stake, *prompt_)) return;
    }
    // The returned flags say what changed. They decide below whether the caption is set again and
    // are then handed to sync.
    const EditorChanges c = runEditMenuCommand(studio_.editor(), command, *prompt_);
    // New Score and Clear All forgot the file name the caption showed.
    if (c & changeStopped) showCaption();
    sync(c);
}

// ---- files ----

void TrackerWindow::showCaption() {
    // An empty tracker caption means the window's standard title is shown.
    const std::string& wanted = studio_.trackerFiles().trackerCaption;
    setWindowTitle(wanted.empty() ? caption : QString::fromLatin1(wanted.c_str()));
}

// Brings the whole window in line with the score and bank after a file command. Callers discard
// the result of the load or save and come here either way, so nothing in it may assume that the
// file command succeeded.
void TrackerWindow::afterFileCommand() {
    showCaption();
    // The flag is cleared before showTitles is called, so the titles are treated as not yet shown.
    titlesShown_ = false;
    showTitles();
    showInstrumentName();
    editorPanel_->showValues();
    sync(changeCursorRow | changeLength | changeRedraw | changeInstrument | changePanel);
}

// Asks about the present score first and opens the file dialog second, so someone who refuses
// never gets to choose a file. Leaving at either step changes nothing in the window.
void TrackerWindow::loadScoreCommand() {
    TrackerFiles files = studio_.trackerFileCommands(*prompt_);
    if (!confirmLoadScore(files)) return;
    const QString chosen = chooser_->openFile(this, loadScoreRequest(files.state));
    if (chosen.isEmpty()) return;
    (void)studio_.loadScore(qtToNative(chosen), *prompt_);  // the loader tells its own failures
    afterFileCommand();
}

void TrackerWindow::saveScoreAsCommand() {
    TrackerFiles files = studio_.trackerFileCommands(*prompt_);
    FileRequest request;
    request.caption = QStringLiteral("Save Score ");
    request.folder = nativeToQt(files.state.folders.trackerScoreDir);
    // Suggests the name the score last had; a score without one is offered under its song title
    // instead.
    request.fileName = nativeToQt(files.state.lastScoreName.empty() ? studio_.scoreTitles().song : files.state.lastScoreName);
    request.filters = QStringLiteral("Save Score (*.Sco *.sco *.SCO)");
    request.defaultSuffix = QStringLiteral("sco");
    const QString chosen = chooser_->saveFile(this, request);
    if (chosen.isEmpty()) return;
    (void)saveScoreAs(files, qtToNative(chosen));
    afterFileCommand();
}

void TrackerWindow::saveAllCommand() {
    TrackerFiles files = studio_.trackerFileCommands(*prompt_);
    // An empty path means there is no file to write to yet, so the command turns into Save Score
    // As. That command refreshes the window itself, hence the early return.
    if (saveAllPath(files.state).empty()) {
        saveScoreAsCommand();
        return;
    }
    (void)saveAll(files);
    afterFileCommand();
}

// Returns false when the command that would discard the work must not go on; runEditCommand relies
// on this. The save step handed over is the full Save All, which may in turn open the Save Score
// As dialog.
bool TrackerWindow::keepOrSaveWork(WorkAtStake stake, Prompt& prompt) {
    return askBeforeLosingWork(studio_.score(), stake, prompt, [this] { saveAllCommand(); });
}

// Opens no file dialog, as there is no file to choose, but still ends in afterFileCommand because
// the instrument names and values on show may have changed.
void TrackerWindow::newBankCommand() {
    TrackerFiles files = studio_.trackerFileCommands(*prompt_);
    newInstrumentBank(files);
    afterFileCommand();
}

void TrackerWindow::loadInstrumentCommand() {
    TrackerFiles files = studio_.trackerFileCommands(*prompt_);
    // The question comes before the dialog, as for scores, so a refusal ends the command at once.
    if (!confirmLoadInstrument(files)) return;
    FileRequest request;
    request.caption = QStringLiteral("Load Instrument");
    request.folder = nativeToQt(files.state.folders.instrumentDir);
    request.filters = QStringLiteral("Instrument (*.ins *.INS *.sns *.SNS)");
    const QString chosen = chooser_->openFile(this, request);
    if (chosen.isEmpty()) return;
    (void)loadInstrument(files, qtToNative(chosen));
    afterFileCommand();
}

void TrackerWindow::saveInstrumentCommand() {
    TrackerFiles files = studio_.trackerFileCommands(*prompt_);
    FileRequest request;
    request.caption = QStringLiteral("Save Instrument");
    request.folder = nativeToQt(files.state.folders.instrumentDir);
    request.filters = QStringLiteral("Instrument (*.ins *.INS *.sns *.SNS)");
    request.defaultSuffix = QStringLiteral("ins");
    const QString chosen = chooser_->saveFile(this, request);
    // An empty name means the dialog was cancelled, and nothing is written. The saving commands
    // for instruments and banks end without afterFileCommand, unlike the loading ones.
    if (chosen.isEmpty()) return;
    (void)saveInstrument(files, qtToNative(chosen));
}

void TrackerWindow::loadBankCommand() {
    TrackerFiles files = studio_.trackerFileCommands(*prompt_);
    // Loading a bank replaces the instruments, so consent to clear them is needed before a file is
    // even chosen.
    if (!confirmClearAllInstruments(files)) return;
    FileRequest request;
    request.caption = QStringLiteral("Load Instrument Bank");
    request.folder = nativeToQt(files.state.folders.instrumentBankDir);
    request.filters = QStringLiteral("Sound Bank (*.Bnk *.bnk *.BNK)");
    const QString chosen = chooser_->openFile(this, request);
    if (chosen.isEmpty()) return;
    (void)loadInstrumentBankCommand(files, qtToNative(chosen));
    afterFileCommand();
}

void TrackerWindow::saveBankCommand() {
    TrackerFiles files = studio_.trackerFileCommands(*prompt_);
    FileRequest request;
    request.caption = QStringLiteral("Save Instrument Bank");
    request.folder = nativeToQt(files.state.folders.instrumentBankDir);
    // The bank is offered under the last score's name, so the two files can sit side by side under
    // one name. Without such a name the suggestion is empty; the song title is not used here.
    request.fileName = nativeToQt(files.state.lastScoreName);
    request.filters = QStringLiteral("Instruments Bank (*.bnk *.Bnk *.BNK)");
    request.defaultSuffix = QStringLiteral("bnk");
    const QString chosen = chooser_->saveFile(this, request);
    if (chosen.isEmpty()) return;
    (void)saveInstrumentBankAs(files, qtToNative(chosen));
}

// ---- forms ----

void TrackerWindow::toggleSmallForm() {
    if (fullScreenShown_) return;  // nothing in full screen
    ScoreEditor& e = studio_.editor();
    // The wanted form is the opposite of the present one. It is kept in a local because the
    // editor's state changes just below, while the caption and the sizes still depend on it.
    const bool small = !e.state().smallView;
    (void)e.setSmallView(small);
    (void)e.centreScore();
    // The regions are placed after the editor has taken the new form and before the window is
    // resized.
    placeRegions();
    // The caption names what the next click will do, not the form now showing.
    menu_.minimize->setText(small ? QStringLiteral("Maximize") : QStringLiteral("Minimize"));
    const QSize client = small ? QSize(smallClientWidth, smallClientHeight) : QSize(clientWidth, clientHeight);
    client_->setFixedSize(client);
    // The window is fixed at the client size plus the height of the menu bar, so the bar takes
    // nothing away from the client area.
    setFixedSize(client.width(), client.height() + menuBar()->sizeHint().height());
    sync(changeRedraw | changeScreenLine);
}

void TrackerWindow::toggleTaskbar() {
    // The desktop's taskbar is left alone: only the state and the caption change.
    taskbarHidden_ = !taskbarHidden_;
    // The caption is set by refreshMenuChecks from the flag, so the flag must be flipped first.
    refreshMenuChecks();
}

// fullScreenShown_ tells which form is really on screen, and fullScreen_ holds the choice. A
// refused switch takes the choice back, so storeSettings at the end runs with the two in
// agreement.
void TrackerWindow::toggleFullScreen() {
    if (fullScreenShown_) {
        fullScreen_ = false;
        switchFullScreenOff();
    } else {
        fullScreen_ = true;
        if (!switchFullScreenOn()) fullScreen_ = false;
    }
    storeSettings();
}

bool TrackerWindow::switchFullScreenOn() {
    // Without a screenSize_ function the size is a default QSize, which is -1 by -1. That is
    // smaller than the layout, so the switch is refused.
    const QSize screenSize = screenSize_ ? screenSize_() : QSize();
    // A screen smaller than the layout counts as a refused switch.
    if (screenSize.width() < clientWidth || screenSize.height() < clientHeight) return false;
    // Full screen always starts from the large form. This has to happen while fullScreenShown_ is
    // still false, because toggleSmallForm returns at once when it is set.
    if (studio_.editor().state().smallView) toggleSmallForm();
    // Window managers refuse to full-screen a window whose minimum equals its maximum.
    normalPosition_ = pos();
    // geometry() leaves out the window frame while pos() includes it. This client position is the
    // one switchFullScreenOff restores.
    normalClientPosition_ = geometry().topLeft();
    // Lifts the fixed size set for the normal window; switchFullScreenOff fixes it again.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    showFullScreen();
    fullScreenShown_ = true;
    // Neither the small form nor the taskbar switch applies in full screen, so both items are
    // disabled until the window form returns.
    menu_.minimize->setEnabled(false);
    menu_.taskbar->setEnabled(false);
    menu_.fullScreen->setText(QStringLiteral("Window mode"));
    return true;
}

void TrackerWindow::switchFullScreenOff() {
    // Leaving full screen cannot fail: the desktop's resolution was never changed.
    fullScreenShown_ = false;
    // A window that is closing must not be shown again, so both showing and moving it are skipped,
    // while the flag, size and items are still reset.
    if (!closing_) showNormal();
    // The large client size is right without a test, since switchFullScreenOn left the small form.
    // It is set before the geometry below, which uses size().
    setFixedSize(clientWidth, clientHeight + menuBar()->sizeHint().height());
    // Back where it was: a window manager may place the restored window
    // elsewhere. The client area's place is set, which holds no guess about
    // the frame the window manager draws around it.
    if (!closing_) setGeometry(QRect(normalClientPosition_, size()));
    menu_.minimize->setEnabled(true);
    menu_.taskbar->setEnabled(true);
    menu_.fullScreen->setText(QStringLiteral("Full Screen"));
}

}  // namespace ym::gui
