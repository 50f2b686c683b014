// The playlist window against a studio without a sound device: real clicks
// on its buttons and its list, the file dialogs and message boxes answered
// by the test.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/waveout.h"
#include "gui/widgets/drawn_panel.h"
#include "gui/player/playlist_window.h"
#include "gui/widget_test_kit.h"
#include "studio/studio.h"
#include "support/file_bytes.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

namespace ym::gui {
namespace {

using Button = PlaylistWindow::Button;

const char* const demoSong = YM_SOURCE_DIR "/data/Songs/Demo.ymt";

// Answers the file dialogs from lists and remembers what was asked.
class ScriptedChooser final : public FileChooser {
public:
    // value(0) gives an empty name when the answer holds no file, the same as a dialog that was
    // cancelled.
    QString openFile(QWidget*, const FileRequest& request) override { return next(request).value(0); }
    QString saveFile(QWidget*, const FileRequest& request) override { return next(request).value(0); }
    QStringList openFiles(QWidget*, const FileRequest& request) override { return next(request); }
    // Answers are used up from the front, one for each dialog, while requests grows until a test
    // clears it.
    std::vector<QStringList> answers;
    std::vector<FileRequest> requests;

private:
    QStringList next(const FileRequest& request) {
        // Recorded before the answer is looked up, so a dialog counts as opened even when no
        // answer was left for it.
        requests.push_back(request);
        if (answers.empty()) return {};
        QStringList a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
};

// Builds count paths from first upwards: names(100, 2) gives /music/song100.ymt and
// /music/song101.ymt. Adding keeps only the paths, so the files need not exist.
QStringList names(int first, int count, const char* folder = "/music/") {
    QStringList list;
    for (int i = first; i < first + count; ++i)
        list << QStringLiteral("%1song%2.ymt").arg(QLatin1String(folder)).arg(i);
    return list;
}

class PlaylistWindowTest : public testing::Test {
protected:
    void SetUp() override {
        // The prompt and the chooser go in before the first click, so that no test waits for a
        // person to answer a dialog.
        window.setPrompt(prompt);
        window.setFileChooser(chooser);
        window.attachSettings(settings);
    }

    void click(Button which) { testkit::click(window.button(which)); }
    void add(const QStringList& files) {
        // The click opens the dialog and takes its answer before it returns, so the answer must be
        // queued first. If the window refuses to open the dialog, the answer stays in the queue.
        chooser.answers.push_back(files);
        click(Button::Add);
    }
    // Counts lines from 0 at the top of the list panel; linePoint turns the line into a point in
    // that panel's coordinates.
    void clickLine(int line) {
        QTest::mouseClick(window.listPanel(), Qt::LeftButton, {}, PlaylistWindow::linePoint(line));
    }
    const Playlist& list() const { return studio.playlist(); }

    std::unique_ptr<WaveOut> device = makeNullWaveOut();
    Studio studio{*device};
    Settings settings;
    // Where a test has queued no answer, or has used up its queue, questions are answered with
    // yes.
    ScriptedPrompt prompt{true};
    ScriptedChooser chooser;
    PlaylistWindow window{studio};
};

TEST_F(PlaylistWindowTest, ControlsStandWhereTheLayoutSays) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Playlist"));
    EXPECT_EQ(window.size(), QSize(569, 286));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    // The first rectangle places the panel in the window, the second places the button in its
    // panel. The two repeat buttons share one panel, and so do the three mode buttons.
    struct Place {
        Button button;
        QRect panel, inPanel;
        const char* caption;  // "" for the panels that draw their own text
    } places[] = {
        {Button::Add, {8, 32, 100, 17}, {89, 3, 9, 11}, "Add Score.           "},
        {Button::Delete, {8, 55, 100, 17}, {89, 3, 9, 11}, "Delete Score.       "},
        {Button::Load, {8, 85, 100, 17}, {89, 3, 9, 11}, "Load Playlist.        "},
        {Button::Save, {8, 106, 100, 17}, {89, 3, 9, 11}, "Save Playlist.        "},
        {Button::Clear, {8, 127, 100, 17}, {89, 3, 9, 11}, "Clear Playlist.         "},
        {Button::RepeatsDown, {8, 157, 100, 17}, {74, 3, 11, 11}, "Repeats : 00        "},
        {Button::RepeatsUp, {8, 157, 100, 17}, {86, 3, 11, 11}, "Repeats : 00        "},
        {Button::Normal, {8, 187, 100, 17}, {74, 2, 8, 13}, ""},
        {Button::Repeat, {8, 187, 100, 17}, {82, 2, 8, 13}, ""},
        {Button::Random, {8, 187, 100, 17}, {90, 2, 8, 13}, ""},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.caption);
        auto* panel = dynamic_cast<DrawnPanel*>(window.button(p.button)->parentWidget());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->geometry(), p.panel);
        EXPECT_EQ(window.button(p.button)->geometry(), p.inPanel);
        EXPECT_EQ(panel->caption(), QString::fromLatin1(p.caption));
    }
    // The list lies inside a bordered frame, so its corner is mapped to the window before
    // comparing: (117, 35) is 3 pixels in from the frame's (114, 32) on both axes.
    EXPECT_EQ(QRect(window.listPanel()->mapTo(&window, QPoint(0, 0)), window.listPanel()->size()),
              QRect(117, 35, 420, 167));
    EXPECT_EQ(window.listPanel()->parentWidget()->geometry(), QRect(114, 32, 425, 172));
    EXPECT_EQ(window.scrollBar()->geometry(), QRect(548, 32, 10, 173));
    EXPECT_EQ(window.textEdit(PlaylistWindow::Text::Converter)->geometry(), QRect(114, 259, 425, 21));
    EXPECT_TRUE(window.button(Button::Normal)->isChecked());
    EXPECT_EQ(window.modeText(), QStringLiteral("Normal Play  "));
}

TEST_F(PlaylistWindowTest, AddedFilesGoBeforeTheCurrentEntry) {
    add(names(0, 3));
    ASSERT_EQ(list().count(), 3);
    EXPECT_EQ(list().entry(0).name, "/music/song0.ymt");
    EXPECT_EQ(list().entry(2).name, "/music/song2.ymt");
    EXPECT_EQ(list().currentIndex(), 0);
    // The bar's value is an entry index, so three entries give a maximum of 2.
    EXPECT_EQ(window.scrollBar()->maximum(), 2);
    // The dialog offers every kind an entry plays, in both cases.
    const QString filters = chooser.requests.back().filters;
    EXPECT_TRUE(filters.startsWith(QLatin1String("Ymt ym Files / tracker score ("))) << filters.toStdString();
    // The blank after "*.ym" keeps that pattern from being found inside "*.ymt", and the bracket
    // after "*.MCO" shows that it closes the list.
    for (const char* pattern :
         {"*.ymt", "*.YMT", "*.ym ", "*.YM ", "*.bin", "*.BIN", "*.vtx", "*.VTX", "*.psg", "*.PSG", "*.sco", "*.SCO",
          "*.mco", "*.MCO)"})
        EXPECT_TRUE(filters.contains(QLatin1String(pattern))) << pattern;

    click(Button::Clear);
    add(names(0, 10));
    window.scrollBar()->setValue(5);  // the bar moves the current entry
    // The two files go in at index 5 and the index stays there, so song100 becomes the current
    // entry and song5 moves on to index 7.
    add(names(100, 2));
    EXPECT_EQ(list().count(), 12);
    EXPECT_EQ(list().currentIndex(), 5);
    EXPECT_EQ(window.scrollBar()->value(), 5);
    EXPECT_EQ(window.scrollBar()->maximum(), 11);
    struct Line {
        int line;
        const char* shows;
    } lines[] = {
        {5, "/music/song4    "}, {6, "/music/song100    "}, {7, "/music/song101    "},
        {8, "/music/song5    "}, {12, "/music/song9    "},
    };
    for (const Line& l : lines) EXPECT_EQ(window.lineText(l.line), QString::fromLatin1(l.shows)) << l.line;
}

TEST_F(PlaylistWindowTest, NamesAreShownWithoutTheirExtension) {
    ymtest::TempDir dir;
    // One entry written by a system with an 8-bit code page: e acute as one byte.
    std::vector<uint8_t> record(260, 0);
    const std::string latin = "C:\\Caf\xE9.ymt";
    record[0] = uint8_t(latin.size());
    std::copy(latin.begin(), latin.end(), record.begin() + 1);
    chooser.answers = {{QString::fromStdString(dir.write("old.pls", record))}};
    click(Button::Load);
    add({QStringLiteral("/m/Tune.ym"), QString::fromUtf8("/m/Caf\xC3\xA9 \xE2\x82\xAC.sco"),
         QStringLiteral("/m/Tune.ymt")});
    // Each expected text ends in as many spaces as the hidden extension had characters: three for
    // ".ym", four for ".ymt" and ".sco".
    struct Line {
        int line;
        QString shows;
    } lines[] = {
        {6, QStringLiteral("/m/Tune   ")},  // whole: ".ym" hides three characters and no letter
        {7, QStringLiteral(u"/m/Caf\u00E9 \u20AC    ")},
        {8, QStringLiteral("/m/Tune    ")},
        {9, QStringLiteral(u"C:\\Caf\u00E9    ")},
        {10, QString()},  // the blank line after the last entry
    };
    for (const Line& l : lines) EXPECT_EQ(window.lineText(l.line), l.shows) << l.line;
}

TEST_F(PlaylistWindowTest, ClickRecentresAndDoubleClickPlaysWhatLiesUnderThePointer) {
    ymtest::TempDir dir;
    QStringList songs;
    for (int i = 0; i < 10; ++i) {
        const std::string path = dir.file("s" + std::to_string(i) + ".ymt");
        // The double click loads the song, so these entries need files that exist, each with a
        // name that tells it apart.
        std::filesystem::copy_file(demoSong, path);
        songs << QString::fromStdString(path);
    }
    add(songs);
    clickLine(8);  // two below the middle
    EXPECT_EQ(list().currentIndex(), 2);
    clickLine(0);  // above the first entry: nothing moves
    EXPECT_EQ(list().currentIndex(), 2);
    clickLine(7);
    EXPECT_EQ(list().currentIndex(), 3);
    EXPECT_EQ(window.scrollBar()->value(), 3);

    // A real pair of clicks through the window system: press, release, press, double click, release.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The events go to the native window and not to the list widget, so the point has to be in
    // window coordinates.
    const QPoint at = window.listPanel()->mapTo(&window, PlaylistWindow::linePoint(8));
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(list().currentIndex(), 7);
    EXPECT_EQ(studio.song().songFileName, "s7");
    EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(PlaylistWindowTest, RepeatCountStaysWithin0And99) {
    click(Button::RepeatsUp);  // no entry: nothing to count
    EXPECT_EQ(window.repeatsText(), QStringLiteral("Repeats : 00        "));
    add(names(0, 2));
    // The cases build on each other, since the count carries over: 0 stays 0, seven clicks up give
    // 7, a hundred more stop at 99, and three down give 96.
    struct Case {
        int up, down;
        const char* caption;
        int count;
    } cases[] = {{0, 1, "Repeats : 00        ", 0},
                 {7, 0, "Repeats : 07        ", 7},
                 {100, 0, "Repeats : 99        ", 99},
                 {0, 3, "Repeats : 96        ", 96}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        for (int i = 0; i < c.up; ++i) click(Button::RepeatsUp);
        for (int i = 0; i < c.down; ++i) click(Button::RepeatsDown);
        EXPECT_EQ(window.repeatsText(), QString::fromLatin1(c.caption));
        EXPECT_EQ(list().entry(0).repeatCount, c.count);
    }
    clickLine(7);  // the other entry has its own count
    EXPECT_EQ(window.repeatsText(), QStringLiteral("Repeats : 00        "));
}

TEST_F(PlaylistWindowTest, RefusedAddsSayWhyAndChangeNothing) {
    // The slash, 251 letters and the four characters of ".ymt" make 256 bytes, one over the limit.
    const QString longPath =
        QStringLiteral("/") + QString(251, QLatin1Char('x')) + QStringLiteral(".ymt");  // 256 bytes
    const std::string tooLong =
        longPath.toStdString() + ": the path is longer than 255 bytes and cannot be kept in a playlist.";
    // The list holds 1024 entries. An add that does not fit is refused as a whole: with 1022 + 3 =
    // 1025, none of the three is taken.
    struct Case {
        const char* name;
        int before;
        QStringList adding;
        int after;
        bool dialogOpens;
        std::string message;  // "" when none
    } cases[] = {
        {"1022 + 2 fills the list", 1022, names(0, 2), 1024, true, ""},
        {"1022 + 3 is too many", 1022, names(0, 3), 1022, true, "Playlist full                 "},
        {"1023 opens no dialog", 1023, names(0, 1), 1023, false, "Playlist full                 "},
        {"a path past 255 bytes", 1, {longPath}, 1, true, tooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the playlist directly, so no question is asked and each case starts from an empty
        // list.
        studio.playlist().clear();
        if (c.before > 0) add(names(1000, c.before));
        // Filling the list went through the same chooser, so its records are emptied before the
        // click under test is counted.
        chooser.requests.clear();
        prompt.messages.clear();
        prompt.captions.clear();
        chooser.answers = {c.adding};
        click(Button::Add);
        EXPECT_EQ(list().count(), c.after);
        EXPECT_EQ(chooser.requests.size(), c.dialogOpens ? 1u : 0u);
        // The case that opens no dialog leaves its answer behind, and the next case's filling
        // would receive it instead of its own.
        chooser.answers.clear();
        if (c.message.empty()) {
            EXPECT_TRUE(prompt.messages.empty());
        } else {
            ASSERT_EQ(prompt.messages.size(), 1u);
            EXPECT_EQ(prompt.messages[0], c.message);
            EXPECT_EQ(prompt.captions[0], "Add file to Playlist");
        }
    }
}

TEST_F(PlaylistWindowTest, SaveLoadAndClearAskAsTheyShould) {
    ymtest::TempDir dir;
    const QString file = QString::fromStdString(dir.file("three.pls"));
    add(names(0, 3));
    chooser.answers = {{file}};
    click(Button::Save);
    // Three entries of 260 bytes each make 780.
    EXPECT_EQ(ymtest::readBytes(file.toStdString()).size(), 780u);
    EXPECT_EQ(chooser.requests.back().defaultSuffix, QStringLiteral("pls"));
    EXPECT_TRUE(chooser.requests.back().filters.contains(QLatin1String("*.PLS")));
    EXPECT_EQ(settings.playlistDir, dir.path() + "/");

    // A fourth entry would make the file 1040 bytes long, so the unchanged 780 below shows that
    // the refused overwrite wrote nothing.
    add(names(10, 1));
    prompt.answers = {false};  // keep the old file
    chooser.answers = {{file}};
    window.savePlaylistCommand();
    EXPECT_EQ(prompt.questions.back(), "Overwrite old file                  ");
    EXPECT_EQ(prompt.captions.back(), "Save Playlist");
    EXPECT_EQ(ymtest::readBytes(file.toStdString()).size(), 780u);

    prompt.answers = {false};  // a list not cleared: no dialog
    // The question about clearing comes before the dialog, so a refusal must leave the number of
    // dialogs as it was.
    const size_t dialogs = chooser.requests.size();
    window.loadPlaylistCommand();
    EXPECT_EQ(prompt.questions.back(), "Clear Playlist            ");
    EXPECT_EQ(prompt.captions.back(), "Load Playlist");
    EXPECT_EQ(chooser.requests.size(), dialogs);

    // Makes entry 2 current, so that the index of 0 after the successful load shows that loading
    // sets it back.
    clickLine(8);
    // One answer for each of the two loads that follow: first a file that does not exist, then the
    // one saved above.
    chooser.answers = {{QString::fromStdString(dir.file("missing.pls"))}, {file}};
    window.loadPlaylistCommand();
    EXPECT_EQ(prompt.messages.back(), "file was not found                   ");
    // The failed load keeps the four entries, although the question about clearing was answered
    // with yes.
    EXPECT_EQ(list().count(), 4);
    window.loadPlaylistCommand();
    EXPECT_EQ(chooser.requests.back().folder, QString::fromStdString(dir.path() + "/"));  // remembered folders end in "/"
    EXPECT_EQ(list().count(), 3);
    EXPECT_EQ(list().currentIndex(), 0);
    EXPECT_EQ(window.lineText(6), QStringLiteral("/music/song0    "));

    // A single refusal: the first click on Clear uses it up, and the second is answered with yes
    // and empties the list.
    prompt.answers = {false};
    click(Button::Clear);
    EXPECT_EQ(prompt.captions.back(), "Clear Playlist");
    EXPECT_EQ(list().count(), 3);
    click(Button::Clear);
    EXPECT_EQ(list().count(), 0);
    EXPECT_EQ(window.lineText(6), QString());
    EXPECT_EQ(window.scrollBar()->maximum(), 0);
}

TEST_F(PlaylistWindowTest, DeletingTheLastEntryLeavesTheBarOnTheBlankLine) {
    add(names(0, 3));
    // Moves the entry in the studio's playlist without the window taking part; refreshIfChanged
    // has to notice it and update bar and lines.
    studio.playlist().setCurrentIndex(2);  // as previous, next and the advance move it
    window.refreshIfChanged();
    EXPECT_EQ(window.scrollBar()->value(), 2);
    EXPECT_EQ(window.lineText(6), QStringLiteral("/music/song2    "));
    click(Button::Delete);
    EXPECT_EQ(list().count(), 2);
    // Deleting the last entry leaves the index at 2, one past the remaining entries 0 and 1.
    EXPECT_EQ(list().currentIndex(), 2);
    // The bar normally ends at the last index, here 1. It reaches to 2 so that it can stand on the
    // blank line.
    EXPECT_EQ(window.scrollBar()->maximum(), 2);
    EXPECT_EQ(window.lineText(6), QString());
    EXPECT_EQ(window.lineText(5), QStringLiteral("/music/song1    "));
    click(Button::Delete);  // on the blank line: nothing goes
    EXPECT_EQ(list().count(), 2);
}

TEST_F(PlaylistWindowTest, ModeButtonsSetTheModeAndItsLabel) {
    // Normal is the mode at the start, so it comes last: this way each click really changes the
    // mode.
    struct Case {
        Button button;
        PlayMode mode;
        const char* label;
    } cases[] = {{Button::Random, PlayMode::Random, "Random Play"},
                 {Button::Repeat, PlayMode::Repeat, "Repeat Play "},
                 {Button::Normal, PlayMode::Normal, "Normal Play  "}};
    for (const Case& c : cases) {
        click(c.button);
        EXPECT_EQ(list().playMode(), c.mode);
        EXPECT_EQ(window.modeText(), QString::fromLatin1(c.label));
        EXPECT_TRUE(window.button(c.button)->isChecked());
    }
    // The main window's tick writes the label without its trailing spaces.
    studio.playlist().setPlayMode(PlayMode::Repeat);
    // The mode was set in the studio without a click, so this call has to bring both the label and
    // the pressed button into line.
    window.showCurrentEntry();
    EXPECT_EQ(window.modeText(), QStringLiteral("Repeat Play"));
    EXPECT_TRUE(window.button(Button::Repeat)->isChecked());
}

TEST_F(PlaylistWindowTest, DrawsTheCurrentEntryOnRedAndGrabsTheWindow) {
    // The studio has a song loaded while the playlist is still empty, which is the case where the
    // name field must stay blank.
    ASSERT_TRUE(studio.loadSong(demoSong));
    window.showSongTexts(studio.snapshot());  // without a playlist the texts stay blank
    EXPECT_EQ(window.textEdit(PlaylistWindow::Text::Name)->text(), QStringLiteral(" "));
    add({QStringLiteral("/home/ym/Songs/Axel F.ymt"), QStringLiteral("/home/ym/Scores/Startup.sco"),
         QStringLiteral("/home/ym/Songs/Demo.ymt"), QStringLiteral("/home/ym/Songs/Lotus.ym"),
         QString::fromUtf8("/home/ym/Scores/D\xC3\xA9j\xC3\xA0 vu.sco"),
         QStringLiteral("/home/ym/Songs/Wings of Death.bin")});
    clickLine(8);  // the demo song
    click(Button::RepeatsUp);
    click(Button::RepeatsUp);
    click(Button::Repeat);
    // The same call as before now fills in the name, because the playlist has entries.
    window.showSongTexts(studio.snapshot());
    window.show();
    QApplication::processEvents();
    const QImage shot = window.grab().toImage();
    ASSERT_EQ(shot.size(), QSize(PlaylistWindow::clientWidth, PlaylistWindow::clientHeight));
    const QPoint list = window.listPanel()->mapTo(&window, QPoint(0, 0));
    // Takes coordinates within the list panel, shifts them to the panel's place in the window's
    // picture and drops the alpha byte.
    const auto rgb = [&](int x, int y) { return shot.pixel(list.x() + x, list.y() + y) & 0xFFFFFFu; };
    EXPECT_EQ(rgb(415, 4 + 12 * 6 + 6), 0xFF0000u);  // the middle line's bar
    // One line higher, at y 70, the background is black: the red covers the current line only.
    EXPECT_EQ(rgb(415, 4 + 12 * 5 + 6), 0x000000u);
    EXPECT_EQ(rgb(1, 4 + 12 * 6 + 6), 0x000000u);  // the bar starts at x 2
    EXPECT_EQ(window.textEdit(PlaylistWindow::Text::Name)->text(), QString::fromLatin1(studio.song().songName.c_str()));
}

}  // namespace
}  // namespace ym::gui
