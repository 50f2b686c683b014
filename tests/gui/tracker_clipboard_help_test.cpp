// Through the tracker window: the clipboard's keys and menu items, the solo
// click on a channel header (with Ctrl), the playing row's marker, and the
// Help menus' Keys and Effects windows, whose lists are the key tables.
#include <QMenuBar>
#include <QTreeWidget>
#include <iterator>
#include <set>

#include "gui/tracker/help_windows.h"
#include "gui/tracker_test_rig.h"

namespace ym::gui {
namespace {

class TrackerClipboardHelp : public TrackerRig {
protected:
    // The item `text` of the bar's menu `menu`.
    static QAction* item(QMainWindow& w, const char* menu, const char* text) {
        for (QAction* m : w.menuBar()->actions()) {
            if (m->text() != QLatin1String(menu) || !m->menu()) continue;
            for (QAction* a : m->menu()->actions())
                if (a->text().section(QLatin1Char('\t'), 0, 0) == QLatin1String(text)) return a;
        }
        return nullptr;
    }
    // The reference window a Help item opens (null when the item or the window is missing).
    static ReferenceWindow* openFromHelp(QMainWindow& w, const char* menu, const char* text, const char* name) {
        QAction* a = item(w, menu, text);
        if (!a) return nullptr;
        a->trigger();
        return w.findChild<ReferenceWindow*>(QString::fromLatin1(name));
    }
    // The window's lines as (group, key, text).
    static std::vector<std::array<QString, 3>> linesOf(const ReferenceWindow* w) {
        std::vector<std::array<QString, 3>> out;
        const QTreeWidget* list = w->list();
        for (int g = 0; g < list->topLevelItemCount(); ++g) {
            const QTreeWidgetItem* group = list->topLevelItem(g);
            for (int k = 0; k < group->childCount(); ++k)
                out.push_back({group->text(0), group->child(k)->text(0), group->child(k)->text(1)});
        }
        return out;
    }
    void clickHeader(int x, Qt::KeyboardModifiers mods) {
        QTest::mouseClick(view()->childAt(x, 8), Qt::LeftButton, mods, QPoint(x, 8));
    }
    std::array<bool, 3> mutes() {
        return {studio.chip().channelMuted(0), studio.chip().channelMuted(1), studio.chip().channelMuted(2)};
    }
};

TEST_F(TrackerClipboardHelp, AltKeysCopyAndPasteTheMarkedBlockAsTheEditMenuDoes) {
    openTracker();
    type(Qt::Key_Backspace);  // Score Edit on
    type(Qt::Key_Q);
    type(Qt::Key_W);
    type(Qt::Key_Up);
    type(Qt::Key_Up);
    type(Qt::Key_B, Qt::ControlModifier);
    type(Qt::Key_Down);
    type(Qt::Key_Down);
    type(Qt::Key_E, Qt::ControlModifier);  // rows 0..1
    type(Qt::Key_C, Qt::AltModifier);
    for (int i = 0; i < 8; ++i) type(Qt::Key_Down);
    const std::vector<ScoreCell> block{cell(0, 0), cell(1, 0)};
    type(Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(cell(10, 0), block[0]);
    EXPECT_EQ(cell(11, 0), block[1]);
    EXPECT_EQ(studio.score().scoreLength, 64u);
    EXPECT_EQ(tracker.menu().undo->text(), QStringLiteral("Undo Paste Over"));
    type(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(cell(10, 0), ScoreCell{});
    // The Edit menu lists the items with their keys; the channel choice is a check.
    for (const char* text : {"Copy Block", "Cut Block", "Paste Over", "Paste Mix"})
        EXPECT_NE(item(tracker, "Edit", text), nullptr) << text;
    QAction* oneChannel = item(tracker, "Edit", "Clipboard: Cursor Channel Only");
    ASSERT_NE(oneChannel, nullptr);
    EXPECT_FALSE(oneChannel->isChecked());
    type(Qt::Key_K, Qt::AltModifier);
    EXPECT_TRUE(editor().state().clipboardCursorChannel);
    EXPECT_TRUE(oneChannel->isChecked());
}

TEST_F(TrackerClipboardHelp, CtrlClickOnAHeaderSolosItsChannelAndAgainTurnsAllOn) {
    openTracker();
    const int headerB = 170, headerC = 300;
    clickHeader(headerB, Qt::ControlModifier);
    EXPECT_EQ(mutes(), (std::array<bool, 3>{true, false, true}));
    EXPECT_EQ(view()->mutes(), mutes());
    clickHeader(headerC, Qt::ControlModifier);  // another channel alone
    EXPECT_EQ(mutes(), (std::array<bool, 3>{true, true, false}));
    clickHeader(headerC, Qt::ControlModifier);  // the same again: all on
    EXPECT_EQ(mutes(), (std::array<bool, 3>{false, false, false}));
    // A plain click and Alt+1 still toggle one channel.
    clickHeader(headerB, {});
    EXPECT_EQ(mutes(), (std::array<bool, 3>{false, true, false}));
    type(Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(mutes(), (std::array<bool, 3>{true, true, false}));
    // Solo from a mixed state: the clicked channel comes on, the others go off.
    clickHeader(headerB, Qt::ControlModifier);
    EXPECT_EQ(mutes(), (std::array<bool, 3>{true, false, true}));
}

TEST_F(TrackerClipboardHelp, ThePlayingRowIsMarkedWithoutScoreFollow) {
    openTracker();
    for (int i = 0; i < 5; ++i) type(Qt::Key_Down);
    type(Qt::Key_F2);  // play from the cursor: row 5
    ASSERT_EQ(studio.playback().playState(), PlayState::Playing);
    tracker.showTick(studio.snapshot(), QString(), QString());
    const ScorePlayMarker& m = view()->picture().playMarker;
    ASSERT_GE(m.line, 0);
    EXPECT_EQ(view()->picture().lines[size_t(m.line)].row, int(studio.snapshot().playRow));
    type(Qt::Key_ScrollLock);  // Score Follow: the cursor line is the playing row
    tracker.showTick(studio.snapshot(), QString(), QString());
    EXPECT_EQ(view()->picture().playMarker.line, -1);
    type(Qt::Key_F3);
}

TEST_F(TrackerClipboardHelp, TheKeysWindowListsEveryEntryOfTheKeyTables) {
    openTracker();
    ReferenceWindow* w = openFromHelp(tracker, "Help", "Keys", "keysWindow");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    const std::vector<std::array<QString, 3>> lines = linesOf(w);
    // One line for each entry of each table.
    size_t entries = std::size(detail::noteKeys) + std::size(detail::effectKeys) + centreScoreKeys.size() +
                     modifierChords.size() + editMenuItems.size();
    for (const int8_t digit : hexKeyTable) entries += digit >= 0 ? 1 : 0;
    for (const ScoreKeyTable& table : scoreKeyTables()) entries += table.keys.size();
    EXPECT_EQ(lines.size(), entries);
    // Every key of the modifier tables and of the menus is there with what it does.
    std::set<std::pair<QString, QString>> shown;
    for (const auto& l : lines) shown.insert({l[1], l[2]});
    for (const ScoreKeyTable& table : scoreKeyTables())
        for (const KeyAction& a : table.keys)
            EXPECT_TRUE(shown.count({QString::fromStdString(keyText(a.key, table.modifiers)), QString::fromLatin1(a.name)}))
                << a.name;
    for (const EditMenuItem& menuItem : editMenuItems) {
        const bool found = std::any_of(lines.begin(), lines.end(), [&](const auto& l) {
            return l[2] == QLatin1String(menuItem.caption) &&
                   l[1].startsWith(QString::fromStdString(keyText(menuItem.key, menuItem.modifiers)));
        });
        EXPECT_TRUE(found) << menuItem.caption;
    }
    EXPECT_TRUE(shown.count({QStringLiteral("Ctrl+B"), QStringLiteral("Block begin")}));
    EXPECT_TRUE(shown.count({QStringLiteral("Shift+Ctrl+(any key)"), QStringLiteral("Fast forward while held")}));
    EXPECT_TRUE(shown.count({QStringLiteral("Alt+F4, Shift+Alt+F4"), QStringLiteral("Insert Bar")}));
    // Shown again, not made twice.
    (void)openFromHelp(tracker, "Help", "Keys", "keysWindow");
    EXPECT_EQ(tracker.findChildren<ReferenceWindow*>(QStringLiteral("keysWindow")).size(), 1);
    w->close();
}

TEST_F(TrackerClipboardHelp, TheEffectsWindowAndTheMainWindowsKeys) {
    openTracker();
    ReferenceWindow* w = openFromHelp(tracker, "Help", "Effects", "effectsWindow");
    ASSERT_NE(w, nullptr);
    const std::vector<std::array<QString, 3>> lines = linesOf(w);
    ASSERT_EQ(lines.size(), size_t(effectCount - 1));
    for (size_t k = 0; k < lines.size(); ++k) {
        EXPECT_TRUE(lines[k][1].startsWith(QLatin1Char(effectLetters[k + 1]))) << lines[k][1].toStdString();
        EXPECT_FALSE(lines[k][2].isEmpty());
    }
    w->close();
    tracker.close();
    ReferenceWindow* k = openFromHelp(main, "&Help", "Keys", "keysWindow");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(linesOf(k).size(), scoreKeyReference().size());
    k->close();
}

}  // namespace
}  // namespace ym::gui
