// The US keyboard by key position: the table the "Note Keys by Position"
// option reads the note, octave-row and hex keys from.
#include <gtest/gtest.h>

#include <set>

#include "editing/key_positions.h"
#include "editing/score_editor_rig.h"

namespace ym {
namespace {

TEST(KeyPositions, EachUsKeyHasOnePlace) {
    std::set<int> keys;
    int placed = 0;
    for (uint32_t scan = 0; scan < 256; ++scan) {
        const int key = keyAtPosition(scan);
        if (key == 0) continue;
        ++placed;
        EXPECT_TRUE(keys.insert(key).second) << "key " << key << " twice, again at " << scan;
    }
    EXPECT_EQ(placed, int(std::size(detail::placedKeys)));
    for (int k = 'A'; k <= 'Z'; ++k) EXPECT_TRUE(keys.count(k)) << char(k);
    for (int k = '0'; k <= '9'; ++k) EXPECT_TRUE(keys.count(k)) << char(k);
    // Every note key but space (which is no position key: it reads as today).
    for (const detail::KeyNote& n : detail::noteKeys) {
        if (n.key == vk::space) continue;
        EXPECT_TRUE(keys.count(n.key)) << n.key;
    }
    EXPECT_EQ(keyAtPosition(65), 0) << "space";
    EXPECT_EQ(keyAtPosition(300), 0);
}

TEST(KeyPositions, TheTwoPianoRowsLieWhereAUsKeyboardHasThem) {
    struct Row {
        const char* name;
        uint32_t firstScan;
        std::vector<int> notes;  // note values from the first key on, 0: a key without a note
    };
    const Row rows[] = {
        // Z S X D C V G B H N J M , L . : the lower row and the black keys above it
        {"Z row", 52, {1, 3, 5, 6, 8, 10, 12, 13, 15}},
        {"A row", 38, {0, 2, 4, 0, 7, 9, 11, 0, 14}},
        {"Q row", 24, {13, 15, 17, 18, 20, 22, 24, 25, 27, 29}},
        {"digit row", 10, {0, 14, 16, 0, 19, 21, 23, 0, 26, 0, 250}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        for (size_t i = 0; i < r.notes.size(); ++i)
            EXPECT_EQ(noteOfKey(keyAtPosition(r.firstScan + uint32_t(i))), r.notes[i]) << i;
    }
    EXPECT_EQ(noteOfKey(keyAtPosition(49)), 16) << "the OEM 3 key left of 1, as on a US keyboard";
    // The hex keys: the digit row's digits and A..F by place.
    EXPECT_EQ(hexOfKey(keyAtPosition(19)), 0);
    EXPECT_EQ(hexOfKey(keyAtPosition(38)), 10);
    EXPECT_EQ(hexOfKey(keyAtPosition(41)), 15);
}

// With German Keyboard on, a key named by its place is not swapped again:
// the key where a US keyboard has Z enters the Z note on every layout.
TEST(KeyPositions, APlacedKeyIsNotSwappedForTheGermanKeyboard) {
    struct Case {
        const char* name;
        bool byPosition;
        uint8_t written;
    };
    for (const Case c : {Case{"by character", false, 22 + 36}, Case{"by position", true, 1 + 36}}) {
        SCOPED_TRACE(c.name);
        EditorRig r;
        r.editOn();
        (void)r.ed.setGermanKeyboard(true);
        KeyInput z = EditorRig::input('Z', noMod);
        z.byPosition = c.byPosition;
        (void)scoreKeyDown(r.ed, z, true);
        EXPECT_EQ(r.cell(0, 0).note, c.written);
        (void)scoreKeyUp(r.ed, z);
        EXPECT_EQ(r.ed.state().heldKeys[0], 0) << "its key-up releases it";
    }
}

}  // namespace
}  // namespace ym
