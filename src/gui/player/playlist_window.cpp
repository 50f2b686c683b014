/*
 * Shows the studio's playlist in a fixed-size window and passes the user's clicks on to it. The
 * entries, the current position, the repeats and the play mode live in the playlist; the window
 * keeps little more than the mode text, the last folder used for adding and the revision it last
 * drew. A handler changes the playlist first and then redraws from it, mostly through showList.
 * File choices go through the chooser, questions and errors through the prompt. A double click
 * loads an entry through the studio and then signals the main window. Settings are optional and
 * only supply and keep folders.
 */
#include "gui/player/playlist_window.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStringList>
#include <algorithm>
#include <string>
#include <vector>

#include "common/paths.h"
#include "gui/widgets/controls.h"
#include "gui/widgets/drawn_panel.h"
#include "gui/widgets/palette.h"
#include "gui/widgets/scanline_background.h"
#include "gui/widgets/text_codec.h"

namespace ym::gui {

namespace {

using Button = PlaylistWindow::Button;
using Text = PlaylistWindow::Text;

// ---- layout: client coordinates; controls inside a panel relative to that panel ----

// The heading over the list, the list in its frame, and its scroll bar.
constexpr QRect headingPlace(114, 9, 425, 17);
constexpr QRect listFramePlace(114, 32, 425, 172);
// Relative to the frame, as the list is its child: 3 + 420 of the frame's 425 pixels leaves 2 on
// the right.
constexpr QRect listPlace(3, 3, 420, 167);
// A child of the window, not of the frame. The frame ends at 114 + 425 = 539, so the bar stands 9
// pixels to its right.
constexpr QRect scrollBarPlace(548, 32, 10, 173);

// The list's commands down the left: each a label with its button at the right end.
struct CommandPlace {
    // Also the button's index in buttons_.
    Button role;
    PanelButton::Glyph glyph;
    const char* caption;
    QRect labelPlace;
    // Relative to the label, which is the button's parent: 89 + 9 = 98 of the label's 100 pixels.
    QRect buttonPlace;
};
constexpr std::array<CommandPlace, 5> commandPlaces = {{
    {Button::Add, PanelButton::Glyph::Plus, "Add Score.           ", QRect(8, 32, 100, 17), QRect(89, 3, 9, 11)},
    {Button::Delete, PanelButton::Glyph::Minus, "Delete Score.       ", QRect(8, 55, 100, 17), QRect(89, 3, 9, 11)},
    {Button::Load, PanelButton::Glyph::Load, "Load Playlist.        ", QRect(8, 85, 100, 17), QRect(89, 3, 9, 11)},
    {Button::Save, PanelButton::Glyph::Save, "Save Playlist.        ", QRect(8, 106, 100, 17), QRect(89, 3, 9, 11)},
    {Button::Clear, PanelButton::Glyph::Clear, "Clear Playlist.         ", QRect(8, 127, 100, 17),
     QRect(89, 3, 9, 11)},
}};

// The current entry's repeat count ("Repeats : 02"), one less, one more.
constexpr QRect repeatsPanelPlace(8, 157, 100, 17);
constexpr QRect repeatsDownPlace(74, 3, 11, 11);
constexpr QRect repeatsUpPlace(86, 3, 11, 11);

// The play mode's name, then one lamp per mode, the mode's lit.
constexpr QRect modePanelPlace(8, 187, 100, 17);
constexpr QPoint modeTextAt(8, 2);
struct ModeLampPlace {
    Button role;
    // Its number is the lamp's id in modeGroup_, which is how the lamp for a mode is found again.
    PlayMode mode;
    QRect place;
};
// The lamps touch each other: each is 8 wide and starts 8 after the last, at 74, 82 and 90.
constexpr std::array<ModeLampPlace, 3> modeLampPlaces = {{
    {Button::Normal, PlayMode::Normal, QRect(74, 2, 8, 13)},
    {Button::Repeat, PlayMode::Repeat, QRect(82, 2, 8, 13)},
    {Button::Random, PlayMode::Random, QRect(90, 2, 8, 13)},
}};

// The texts of the song loaded last: a label and the text beside it.
struct TextRow {
    // The index in edits_. showSongTexts fills the boxes in the order name, composer, converter,
    // so the values of Text have to follow that order.
    Text role;
    const char* label;
    QRect labelPlace;
    QRect textPlace;
};
constexpr std::array<TextRow, 3> textRows = {{
    {Text::Name, "Song Name.", QRect(8, 211, 100, 21), QRect(114, 211, 425, 21)},
    {Text::Author, "Author.", QRect(8, 235, 100, 21), QRect(114, 235, 425, 21)},
    {Text::Converter, "Converter Name.", QRect(8, 259, 100, 21), QRect(114, 259, 425, 21)},
}};

// The number of lines drawn is the playlist's own constant, so the window and the playlist agree
// on which line is which.
constexpr int lineCount = playlistVisibleLines;
constexpr int fillLeft = 2, fillRight = 420;  // a line's bar spans x 2..419

// Names in the list are paths in their native bytes; a list written on a
// system with an 8-bit code page holds bytes that are no native text, and
// those are shown as that code page's characters.
QString shownPath(const std::string& bytes) {
    // Converts there and back to see whether the bytes are native text. On a UTF-8 system a lone
    // byte E9 does not survive the trip, so the name is read as Windows-1252 and shows an e with
    // an acute accent.
    const QString text = nativeToQt(bytes);
    if (qtToNative(text) == bytes) return text;
    return fromWindows1252(bytes);
}

// Labels in the narrow face, so they fit beside their buttons.
DrawnPanel* makeLabel(QWidget* parent, QRect geometry, const QString& caption = {},
                     Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    DrawnPanel* panel = makePanel(parent, geometry, DrawnPanel::Bevel::Lowered, caption, alignment);
    panel->setFont(condensedFont());
    return panel;
}

}  // namespace

// The studio and its playlist are held by reference and must outlive the window. The panels are
// built before the first display calls, which write into them.
PlaylistWindow::PlaylistWindow(Studio& studio, QWidget* parent)
    : QWidget(parent), studio_(studio), playlist_(studio.playlist()) {
    setWindowTitle(caption);
    // A dialog's border: fixed size, close box only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFont(smallFont());
    setFixedSize(clientWidth, clientHeight);
    // Made first so that it lies behind: widgets created later under the same parent are stacked
    // above it.
    auto* background = new ScanLineBackground(this, ScanLineBackground::Look::Glow);
    background->setGeometry(0, 0, clientWidth, clientHeight);

    makeLabel(this, headingPlace, QStringLiteral("PlayList"), Qt::AlignCenter);
    buildButtonPanels();
    buildList();
    buildTexts();

    const PlayMode mode = playlist_.playMode();
    showMode(QString::fromLatin1(playModeLabel(mode)));
    // The lamps got their ids in buildButtonPanels. setChecked does not emit clicked, so
    // onModeClicked does not run and the mode is not set a second time.
    modeGroup_.button(int(mode))->setChecked(true);
    showList();
    showSongTexts(studio_.snapshot());
}

void PlaylistWindow::buildButtonPanels() {
    for (const CommandPlace& place : commandPlaces) {
        DrawnPanel* label = makeLabel(this, place.labelPlace, QString::fromLatin1(place.caption));
        auto* b = new PanelButton(place.glyph, label);
        b->setGeometry(place.buttonPlace);
        buttons_[size_t(place.role)] = b;
    }
    connect(button(Button::Add), &QAbstractButton::clicked, this, [this] { onAddClicked(); });
    connect(button(Button::Delete), &QAbstractButton::clicked, this, [this] { onDeleteClicked(); });
    connect(button(Button::Load), &QAbstractButton::clicked, this, [this] { loadPlaylistCommand(); });
    connect(button(Button::Save), &QAbstractButton::clicked, this, [this] { savePlaylistCommand(); });
    connect(button(Button::Clear), &QAbstractButton::clicked, this, [this] { onClearClicked(); });

    repeatsPanel_ = makeLabel(this, repeatsPanelPlace);
    // The first pass builds the minus button, the second the plus. The captured flag tells the
    // shared handler which way to count.
    for (const bool up : {false, true}) {
        auto* b = new PanelButton(up ? PanelButton::Glyph::Plus : PanelButton::Glyph::Minus, repeatsPanel_);
        b->setGeometry(up ? repeatsUpPlace : repeatsDownPlace);
        connect(b, &QAbstractButton::clicked, this, [this, up] { onRepeatsClicked(up); });
        buttons_[size_t(up ? Button::RepeatsUp : Button::RepeatsDown)] = b;
    }

    modePanel_ = makeLabel(this, modePanelPlace);
    // The text is read when the panel is painted, so showMode only has to store a new one and ask
    // for a repaint.
    modePanel_->setPaintHandler([this](QPainter& p) {
        p.setPen(textColour());
        p.setFont(modePanel_->font());
        const QFontMetrics fm(p.font());
        p.drawText(QRect(modeTextAt, QSize(fm.horizontalAdvance(modeText_), fm.height())), Qt::AlignLeft | Qt::AlignTop,
                   modeText_);
    });
    modeGroup_.setExclusive(true);
    for (const ModeLampPlace& lamp : modeLampPlaces) {
        auto* b = new GlyphButton(GlyphButton::Glyph::Lamp, modePanel_);
        b->setCheckable(true);
        b->setGeometry(lamp.place);
        b->setToolTip(QString::fromLatin1(playModeLabel(lamp.mode)).trimmed());
        modeGroup_.addButton(b, int(lamp.mode));
        connect(b, &QAbstractButton::clicked, this, [this, mode = lamp.mode] { onModeClicked(mode); });
        buttons_[size_t(lamp.role)] = b;
    }
}

void PlaylistWindow::buildList() {
    DrawnPanel* frame = makeLabel(this, listFramePlace);
    listPanel_ = new DrawnPanel(frame);
    listPanel_->setGeometry(listPlace);
    listPanel_->setFont(smallFont());
    listPanel_->setPaintHandler([this](QPainter& p) { drawList(p); });
    listPanel_->installEventFilter(this);

    scrollBar_ = new QScrollBar(Qt::Vertical, this);
    scrollBar_->setGeometry(scrollBarPlace);
    scrollBar_->setFocusPolicy(Qt::NoFocus);
    scrollBar_->setRange(0, 0);
    // The bar's position is the index of the current entry, not a pixel offset. A click on an
    // arrow or beside the handle therefore moves by one entry.
    scrollBar_->setSingleStep(1);
    scrollBar_->setPageStep(1);
    scrollBar_->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: black; border: 1px solid rgb(0,85,0); width: 10px; margin: 10px 0 10px 0; }"
        "QScrollBar::handle:vertical { background: rgb(0,255,0); min-height: 9px; }"
        "QScrollBar::add-line:vertical { background: rgb(0,40,0); border: 1px solid rgb(0,85,0); height: 9px;"
        " subcontrol-position: bottom; subcontrol-origin: margin; }"
        "QScrollBar::sub-line:vertical { background: rgb(0,40,0); border: 1px solid rgb(0,85,0); height: 9px;"
        " subcontrol-position: top; subcontrol-origin: margin; }"
        "QScrollBar::up-arrow:vertical { width: 0; height: 0; border-left: 3px solid rgb(0,40,0);"
        " border-right: 3px solid rgb(0,40,0); border-bottom: 3px solid rgb(0,255,0); }"
        "QScrollBar::down-arrow:vertical { width: 0; height: 0; border-left: 3px solid rgb(0,40,0);"
        " border-right: 3px solid rgb(0,40,0); border-top: 3px solid rgb(0,255,0); }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: black; }"));
    connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int v) { onScrollBarChanged(v); });
}

void PlaylistWindow::buildTexts() {
    for (const TextRow& row : textRows) {
        makeLabel(this, row.labelPlace, QString::fromLatin1(row.label), Qt::AlignCenter);
        auto* edit = new QLineEdit(this);
        edit->setGeometry(row.textPlace);
        edit->setFont(smallFont());
        // Shown, not edited.
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setStyleSheet(QStringLiteral(
            "QLineEdit { background: black; color: rgb(0,255,0); border: 1px solid rgb(0,85,0); padding: 0 2px; }"));
        edits_[size_t(row.role)] = edit;
    }
}

// Keeps the address, so the settings must outlive their use here. The stored folder only fills a
// gap: a folder that the playlist already has wins.
void PlaylistWindow::attachSettings(Settings& settings) {
    settings_ = &settings;
    if (playlist_.folder().empty() && !settings.playlistDir.empty()) playlist_.setFolder(settings.playlistDir);
}

// ---- the main window's side ----

void PlaylistWindow::loadPlaylistCommand() {
    // The question comes before the file dialog, so a refusal ends the command at once.
    if (!playlist_.confirmLoad(*prompt_)) return;
    FileRequest request;
    request.caption = QStringLiteral("Load Playlist");
    request.folder = nativeToQt(playlist_.folder());
    request.filters = playlistFilter;
    const QString chosen = chooser_->openFile(this, request);
    if (chosen.isEmpty()) return;
    // Failures are told by the list; it stays as it was then.
    if (studio_.loadPlaylist(qtToNative(chosen), *prompt_)) rememberFolder();
    showList();
}

void PlaylistWindow::savePlaylistCommand() {
    FileRequest request;
    request.caption = QStringLiteral("Save Playlist");
    request.folder = nativeToQt(playlist_.folder());
    request.filters = playlistFilter;
    request.defaultSuffix = QStringLiteral("pls");
    const QString chosen = chooser_->saveFile(this, request);
    if (chosen.isEmpty()) return;
    const std::string path = qtToNative(chosen);
    // This check needs the chosen path, so unlike the one for loading it comes after the dialog.
    if (!playlist_.confirmSave(path, *prompt_)) return;
    // The folder is remembered only once the list was written.
    if (playlist_.save(path, *prompt_)) rememberFolder();
}

// Reads the list, the mode's name and the lit lamp back from the playlist, for changes that were
// not made through this window's buttons.
void PlaylistWindow::showCurrentEntry() {
    showList();
    // The tick's label has no trailing spaces.
    const PlayMode mode = playlist_.playMode();
    showMode(QString::fromLatin1(playModeLabel(mode)).trimmed());
    modeGroup_.button(int(mode))->setChecked(true);
}

void PlaylistWindow::refreshIfChanged() {
    // showList notes the revision it drew, so repeated calls cost one comparison until the
    // playlist changes.
    if (playlist_.revision() != shownRevision_) showList();
}

void PlaylistWindow::showSongTexts(const ChipSnapshot& snapshot) {
    // The texts of the register song loaded last: a score leaves them.
    if (snapshot.trackerMode) return;
    const SongInfo song = studio_.songInfo();
    // With an empty playlist the boxes go blank, even if the studio still has a song.
    const bool shown = !playlist_.empty();
    // Points into the local copy above, which has to live until the loop is done. The order
    // matches the boxes in edits_.
    const std::array<const std::string*, 3> texts = {&song.name, &song.composer, &song.converter};
    for (size_t i = 0; i < edits_.size(); ++i) {
        const QString text = shown && !texts[i]->empty() ? fromWindows1252(*texts[i]) : QStringLiteral(" ");
        // An unchanged text is not set again, which spares the box a needless update when this is
        // called often.
        if (edits_[i]->text() != text) edits_[i]->setText(text);
    }
}

QString PlaylistWindow::lineText(int line) const { return shownPath(playlist_.lineText(line)); }

QString PlaylistWindow::repeatsText() const { return repeatsPanel_->caption(); }

const QString& PlaylistWindow::songFilter() {
    static const QString filter = [] {
        QStringList patterns;
        const auto add = [&patterns](const auto& extensions) {
            for (std::string_view e : extensions) {
                const QString lower = QString::fromLatin1(e.data(), qsizetype(e.size()));
                // Both spellings are listed, as some systems match names by case: "ym" gives
                // "*.ym" and "*.YM".
                patterns << QStringLiteral("*.") + lower << QStringLiteral("*.") + lower.toUpper();
            }
        };
        add(songExtensions);
        add(scoreExtensions);
        return QStringLiteral("Ymt ym Files / tracker score (%1)").arg(patterns.join(QLatin1Char(' ')));
    }();
    return filter;
}

// ---- handlers ----

void PlaylistWindow::onAddClicked() {
    if (!playlist_.beginAdd(*prompt_)) return;
    FileRequest request;
    request.caption = QStringLiteral("Add Score");
    // The folder last used for adding comes first, then the song folder from the settings. With
    // neither, the request's folder stays empty.
    request.folder = !addFolder_.isEmpty() || !settings_ ? addFolder_ : nativeToQt(settings_->ymFilesDir);
    request.filters = songFilter();
    const QStringList chosen = chooser_->openFiles(this, request);
    if (chosen.isEmpty()) return;
    // Taken from the first file of the selection and kept in this window only; the settings are
    // not touched.
    addFolder_ = QFileInfo(chosen.front()).absolutePath();
    std::vector<std::string> paths;
    paths.reserve(size_t(chosen.size()));
    for (const QString& path : chosen) paths.push_back(qtToNative(path));
    // A refusal is told by the list and changes nothing.
    (void)playlist_.addFiles(paths, *prompt_);
    showList();
}

void PlaylistWindow::onDeleteClicked() {
    playlist_.deleteCurrent();
    showList();
}

void PlaylistWindow::onClearClicked() {
    if (playlist_.clearAsked(*prompt_)) showList();
}

void PlaylistWindow::onRepeatsClicked(bool up) {
    if (up)
        playlist_.repeatsUp();
    else
        playlist_.repeatsDown();
    showList();
}

// The click has already lit the lamp and put out the others, so only the playlist and the text are
// left to change.
void PlaylistWindow::onModeClicked(PlayMode mode) {
    playlist_.setPlayMode(mode);
    showMode(QString::fromLatin1(playModeLabel(mode)));
}

void PlaylistWindow::onScrollBarChanged(int position) {
    playlist_.setCurrentIndex(position);
    showList();
}

void PlaylistWindow::onListClicked(int y) {
    // Passes on a line of the view, counted from the top, not an index into the entries; the
    // playlist works out which entry lies there.
    playlist_.clickLine(lineAt(y));
    showList();
}

void PlaylistWindow::onListDoubleClicked(int y) {
    if (playlist_.empty()) return;
    // The first click of the pair has re-centred the list: this one acts on
    // the entry that now lies under the pointer. A load that fails is told
    // by the studio.
    (void)studio_.playEntry(playlist_.entryAtLine(lineAt(y)), *prompt_);
    showList();
    showSongTexts(studio_.snapshot());
    // Emitted after a failed load too, so a listener should read the state from the studio and not
    // take a new song for granted.
    emit entryLoaded();
}

// A click counts on release, and only if a press came before it. A double click arrives as press,
// release, double click, release: the first release is a click, and the last finds clickPending_
// cleared and does nothing.
bool PlaylistWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == listPanel_) {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
            type == QEvent::MouseButtonDblClick) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Other buttons are left to the panel itself, while left button events end here.
            if (mouse->button() != Qt::LeftButton) return false;
            const int y = int(mouse->position().y());
            if (type == QEvent::MouseButtonPress) {
                clickPending_ = true;
            } else if (type == QEvent::MouseButtonDblClick) {
                // The second press of a pair is no click of its own.
                clickPending_ = false;
                onListDoubleClicked(y);
            } else if (clickPending_) {
                clickPending_ = false;
                onListClicked(y);
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- drawing ----

void PlaylistWindow::showList() {
    {
        // Without the blocker, a shrinking range or a new value would emit valueChanged. That
        // would set the current entry from the bar and call showList again from within itself.
        const QSignalBlocker block(scrollBar_);
        // The range goes first because setValue cuts its argument to the range in force: an entry
        // just added at the end would otherwise be out of reach.
        scrollBar_->setRange(0, playlist_.scrollMaximum());
        scrollBar_->setValue(playlist_.currentIndex());
    }
    repeatsPanel_->setCaption(QString::fromLatin1(playlist_.repeatsCaption()), Qt::AlignLeft | Qt::AlignVCenter);
    listPanel_->update();
    shownRevision_ = playlist_.revision();
}

void PlaylistWindow::showMode(const QString& text) {
    modeText_ = text;
    modePanel_->update();
}

void PlaylistWindow::drawList(QPainter& p) {
    // The bars first, then the names, so no bar cuts the descenders of the line above.
    for (int n = 0; n < lineCount; ++n) {
        // One pixel higher than a line, so neighbouring bars overlap and leave no gap. The next
        // bar paints over the extra row of the one above.
        const QRect bar(fillLeft, listTop + lineHeight * n, fillRight - fillLeft, lineHeight + 1);
        p.fillRect(bar, n == playlistMiddleLine ? QColor(255, 0, 0) : QColor(Qt::black));
    }
    p.setFont(listPanel_->font());
    p.setPen(textColour());
    for (int n = 0; n < lineCount; ++n) {
        const QString text = lineText(n);
        // drawText takes the baseline at this point, so the font's ascent is added to the line's
        // top.
        if (!text.isEmpty()) p.drawText(QPoint(4, listTop + lineHeight * n + p.fontMetrics().ascent()), text);
    }
}

void PlaylistWindow::rememberFolder() {
    // The folder comes from the playlist, not from the chosen path. Without settings, or while the
    // playlist has no folder, the old value stays.
    if (!settings_ || playlist_.folder().empty()) return;
    settings_->playlistDir = asRememberedFolder(playlist_.folder());
}

int PlaylistWindow::lineAt(int y) const {
    const int offset = y - listTop;
    const int line = offset < 0 ? 0 : offset / lineHeight;
    return std::clamp(line, 0, lineCount - 1);
}

}  // namespace ym::gui
