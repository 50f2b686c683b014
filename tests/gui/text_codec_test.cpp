// Song texts between the files' Windows-1252 bytes and the widgets' Unicode.
#include <gtest/gtest.h>

#include <string>

#include "gui/widgets/text_codec.h"

namespace ym::gui {
namespace {

TEST(TextCodec, BytesAndCharactersMapBothWays) {
    struct Case {
        const char* name;
        std::string bytes;
        QString text;
    } cases[] = {
        {"plain ASCII", "Axel F", QStringLiteral("Axel F")},
        {"Latin-1 letters", "\xC4\xF6\xFC\xDF\xE9", QStringLiteral(u"\u00C4\u00F6\u00FC\u00DF\u00E9")},
        {"euro, dashes, quotes", "\x80\x96\x97\x93\x94", QStringLiteral(u"\u20AC\u2013\u2014\u201C\u201D")},
        {"ellipsis, trade mark, OE, Y diaeresis", "\x85\x99\x8C\x9F", QStringLiteral(u"\u2026\u2122\u0152\u0178")},
        {"undefined bytes keep their number", "\x81\x8D\x8F\x90\x9D",
         QStringLiteral(u"\u0081\u008D\u008F\u0090\u009D")},
        {"top of the range", "\xA0\xFF", QStringLiteral(u"\u00A0\u00FF")},
        {"empty", "", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fromWindows1252(c.bytes), c.text);
        EXPECT_EQ(toWindows1252(c.text, 255), c.bytes);
    }
}

TEST(TextCodec, WhatTheCodePageLacksBecomesAQuestionMark) {
    struct Case {
        const char* name;
        QString text;
        size_t maxBytes;
        std::string bytes;
    } cases[] = {
        {"CJK", QStringLiteral(u"a\u65E5b"), 255, "a?b"},
        {"outside 16 bits is one character", QStringLiteral(u"x\U0001F3B5y"), 255, "x?y"},
        {"C1 control that has a glyph byte", QStringLiteral(u"\u0080\u009F"), 255, "??"},
        {"cut after converting", QStringLiteral(u"\u20AC\u20ACabc"), 3, "\x80\x80" "a"},
        {"cut inside the replacements", QStringLiteral(u"\u65E5\u65E5\u65E5"), 2, "??"},
        {"nothing kept", QStringLiteral("abc"), 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toWindows1252(c.text, c.maxBytes), c.bytes);
    }
}

TEST(TextCodec, EveryByteComesBackUnchanged) {
    std::string all;
    for (int b = 1; b < 256; ++b) all.push_back(char(b));
    const QString text = fromWindows1252(all);
    EXPECT_EQ(text.size(), 255);
    EXPECT_EQ(toWindows1252(text, 1000), all);
}

}  // namespace
}  // namespace ym::gui
