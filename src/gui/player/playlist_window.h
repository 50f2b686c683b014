// The playlist window ("Playlist"): the list of songs and scores with the
// current entry in the middle, the buttons that add, delete, load, save and
// clear, the current entry's repeat count, the play mode, and the texts of
// the register song loaded last.
//
// Thin: the list is the studio's (Studio::playlist()); this window maps
// clicks to its operations, asks and tells through the prompt, opens the
// file dialogs and draws. Everything runs on the window thread.
//
// The main window drives it:
//   loadPlaylistCommand(), savePlaylistCommand()  the menu's "Load Playlist"
//                                                 and "Save Playlist"
//   showCurrentEntry()   after a song change: scroll bar on the current entry,
//                        list, repeats and the mode label (without its
//                        trailing spaces) with the mode button pressed
//   refreshIfChanged()   every tick: redraws when the list or its current
//                        entry moved (previous, next, the advance)
//   showSongTexts(snapshot)  after a song change: the three texts
// and hears from it through Qt signals:
//   entryLoaded()        a double click loaded an entry: titles, lengths and
//                        the transport change
#pragma once

#include <QButtonGroup>
#include <QString>
#include <QWidget>
#include <array>
#include <cstddef>
#include <cstdint>

#include "desktop/settings.h"
#include "gui/widgets/file_chooser.h"
#include "gui/widgets/message_box_prompt.h"
#include "studio/studio.h"

class QAbstractButton;
class QLineEdit;
class QScrollBar;

namespace ym::gui {

class DrawnPanel;

class PlaylistWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int clientWidth = 569;
    static constexpr int clientHeight = 286;
    static inline const QString caption = QStringLiteral("Playlist");
    // The list: 13 lines of 12 pixels, the first 4 pixels down the list panel.
    static constexpr int lineHeight = 12;
    static constexpr int listTop = 4;
    // The dialogs' filters (both cases: the file system tells them apart).
    // "Add" offers every kind of file an entry plays.
    static const QString& songFilter();
    static inline const QString playlistFilter = QStringLiteral("Playlist (*.pls *.PLS)");

    enum class Button { Add, Delete, Load, Save, Clear, RepeatsDown, RepeatsUp, Normal, Repeat, Random };
    enum class Text { Name, Author, Converter };

    explicit PlaylistWindow(Studio& studio, QWidget* parent = nullptr);

    // Where questions, messages and file dialogs go (tests answer them).
    void setPrompt(Prompt& prompt) { prompt_ = &prompt; }
    void setFileChooser(FileChooser& chooser) { chooser_ = &chooser; }
    // The remembered playlist folder: both playlist dialogs start there, and
    // a load or save remembers the file's folder. Kept by reference.
    void attachSettings(Settings& settings);

    // ---- for the main window ----
    void loadPlaylistCommand();
    void savePlaylistCommand();
    void showCurrentEntry();
    void refreshIfChanged();
    void showSongTexts(const ChipSnapshot& snapshot);

    // ---- for tests ----
    QAbstractButton* button(Button which) const { return buttons_[size_t(which)]; }
    QScrollBar* scrollBar() const { return scrollBar_; }
    DrawnPanel* listPanel() const { return listPanel_; }
    QLineEdit* textEdit(Text which) const { return edits_[size_t(which)]; }
    // Line 0..12 of the list as drawn; line 6 is the current entry, on red.
    QString lineText(int line) const;
    QString repeatsText() const;
    QString modeText() const { return modeText_; }
    // The list panel's point at the middle of a line (for clicks).
    static QPoint linePoint(int line) { return {200, listTop + lineHeight * line + lineHeight / 2}; }

signals:
    void entryLoaded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildButtonPanels();
    void buildList();
    void buildTexts();

    void onAddClicked();
    void onDeleteClicked();
    void onClearClicked();
    void onRepeatsClicked(bool up);
    void onModeClicked(PlayMode mode);
    void onScrollBarChanged(int position);
    void onListClicked(int y);
    void onListDoubleClicked(int y);

    // After every change: scroll bar, list and repeats label from the list.
    void showList();
    void showMode(const QString& text);
    void drawList(QPainter& p);
    void rememberFolder();
    int lineAt(int y) const;

    Studio& studio_;
    Playlist& playlist_;
    MessageBoxPrompt messageBoxes_{this};
    DialogFileChooser dialogs_;
    Prompt* prompt_ = &messageBoxes_;
    FileChooser* chooser_ = &dialogs_;
    Settings* settings_ = nullptr;
    QString addFolder_;  // where the add dialog was last left

    std::array<QAbstractButton*, 10> buttons_{};
    std::array<QLineEdit*, 3> edits_{};
    QButtonGroup modeGroup_;
    DrawnPanel* repeatsPanel_ = nullptr;
    DrawnPanel* modePanel_ = nullptr;
    DrawnPanel* listPanel_ = nullptr;
    QScrollBar* scrollBar_ = nullptr;
    QString modeText_;
    uint64_t shownRevision_ = 0;
    // A press starts a click; the double click of a pair takes its release.
    bool clickPending_ = false;
};

}  // namespace ym::gui
