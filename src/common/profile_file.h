// A settings file in the Windows profile ("INI") layout: "[Section]" lines and
// "key=value" lines. The whole file is read once, changed in memory and saved
// once; every line the program does not write stays byte for byte.
//
// Reading rules (the program's own, close to Windows' profile functions):
// - Lines end in LF or CRLF; a lone CR is part of the line. A UTF-8 byte order
//   mark before the first line is ignored when the line is interpreted.
// - A section line is "[" name "]" (blanks allowed around both); the name runs
//   to the first "]", anything after it is ignored. A "[" without "]" is no
//   section line.
// - A key line holds "=", its key is the text before the first "=" and must
//   not be empty; a line starting with ";" is a comment. Other lines belong
//   to no key.
// - Names, keys and values are trimmed of blanks (space, tab, CR, VT, FF);
//   quotes are not removed, so a value reads back as the program wrote it.
// - Section and key names match without regard to ASCII case. The first
//   section of a name counts and, in it, the first key of a name; keys before
//   the first section belong to none and are never found.
// - Values are bytes: no encoding conversion.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/status.h"

namespace ym {

// Far above any real settings file; larger files are refused.
inline constexpr uint64_t profileFileSizeLimit = 1 << 20;

// The integer a value holds: optional blanks, an optional "+" or "-", then at
// least one decimal digit; the number ends at the first byte that is not a
// digit ("12abc" is 12, "0x10" is 0). No digit after the sign, or a number
// outside the signed 32-bit range, is no integer.
std::optional<int32_t> parseProfileInt(std::string_view text);

class ProfileFile {
public:
    // Splits any bytes into lines; never fails.
    static ProfileFile parse(std::span<const uint8_t> bytes);
    // Reads path. A missing file gives an empty profile and success (a first
    // start); a file that cannot be read, is not a regular file or is larger
    // than profileFileSizeLimit fails with a message naming it, out left empty.
    static Status load(const std::string& path, ProfileFile& out);

    // The file's bytes: the input unchanged when nothing was written.
    std::vector<uint8_t> image() const;
    // Writes image() through a temporary file, creating the folder if missing.
    Status save(const std::string& path) const;

    // The trimmed value, or nothing when the section or key is missing. A key
    // with an empty value is present.
    std::optional<std::string> findString(std::string_view section, std::string_view key) const;
    std::string readString(std::string_view section, std::string_view key, std::string_view fallback) const;
    // fallback when the key is missing or its value is no integer (parseProfileInt).
    int32_t readInt(std::string_view section, std::string_view key, int32_t fallback) const;

    // An existing key's line becomes "key=value" with the key as spelled here,
    // in place and with its own line end. A missing key is added after the
    // last non-blank line of its section; a missing section is added at the
    // end, after a blank line unless the file is empty or ends in one. New
    // lines end like the file's first line (LF when it has none). The value is
    // cut at its first LF, since a value cannot span lines; reading it back
    // gives it trimmed.
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    // Decimal, negative values with a leading "-".
    void writeInt(std::string_view section, std::string_view key, int32_t value);

private:
    struct Line {
        std::string text;    // without its end
        std::string ending;  // "\n", "\r\n", or "" for a last line without one
    };
    // Where a section's lines are: [header, end).
    struct SectionSpan {
        size_t header = 0;
        size_t end = 0;
    };

    std::optional<SectionSpan> findSection(std::string_view section) const;
    std::optional<size_t> findKeyLine(const SectionSpan& span, std::string_view key) const;
    std::string_view lineText(size_t index) const;

    std::vector<Line> lines_;
    std::string newline_ = "\n";
};

}  // namespace ym
