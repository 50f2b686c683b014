#include "gui/widgets/text_codec.h"

#include <QList>
#include <array>

namespace ym::gui {

namespace {

// Characters of bytes 0x80..0x9F; an undefined byte keeps its own number.
constexpr std::array<char16_t, 32> upperControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

char byteFor(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return char(uint8_t(c));
    for (size_t i = 0; i < upperControlRange.size(); ++i)
        if (upperControlRange[i] == c) return char(uint8_t(0x80 + i));
    return '?';
}

}  // namespace

QString fromWindows1252(const std::string& bytes) {
    QString text;
    text.reserve(qsizetype(bytes.size()));
    for (char b : bytes) {
        const uint8_t u = uint8_t(b);
        text.append(QChar(u >= 0x80 && u < 0xA0 ? upperControlRange[u - 0x80] : char16_t(u)));
    }
    return text;
}

std::string toWindows1252(const QString& text, size_t maxBytes) {
    std::string bytes;
    // By code point, so a character outside the 16-bit range is one '?'.
    const QList<uint> codes = text.toUcs4();
    bytes.reserve(size_t(codes.size()));
    for (uint c : codes) bytes.push_back(byteFor(char32_t(c)));
    if (bytes.size() > maxBytes) bytes.resize(maxBytes);
    return bytes;
}

}  // namespace ym::gui
