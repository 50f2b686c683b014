#include "common/profile_file.h"

#include <filesystem>

#include "common/fileio.h"

namespace ym {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trimLeft(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    return s.substr(i);
}

std::string_view trim(std::string_view s) {
    s = trimLeft(s);
    size_t n = s.size();
    while (n > 0 && isBlank(s[n - 1])) --n;
    return s.substr(0, n);
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

std::optional<std::string_view> sectionNameOf(std::string_view text) {
    const std::string_view t = trimLeft(text);
    if (t.empty() || t[0] != '[') return std::nullopt;
    const size_t close = t.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return trim(t.substr(1, close - 1));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> keyLineOf(std::string_view text) {
    const std::string_view t = trimLeft(text);
    if (t.empty() || t[0] == ';') return std::nullopt;
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = trim(t.substr(0, eq));
    if (key.empty()) return std::nullopt;
    return KeyLine{key, trim(t.substr(eq + 1))};
}

bool isBlankLine(std::string_view text) { return trim(text).empty(); }

constexpr std::string_view utf8Bom = "\xEF\xBB\xBF";

}  // namespace

std::optional<int32_t> parseProfileInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const size_t firstDigit = i;
    // Magnitudes up to 2^31 are tracked exactly; anything larger is out of range.
    constexpr int64_t limit = int64_t(1) << 31;
    int64_t magnitude = 0;
    bool tooLarge = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (!tooLarge) {
            magnitude = magnitude * 10 + (text[i] - '0');
            tooLarge = magnitude > limit;
        }
    }
    if (i == firstDigit || tooLarge) return std::nullopt;
    if (negative) return int32_t(-magnitude);
    if (magnitude == limit) return std::nullopt;
    return int32_t(magnitude);
}

ProfileFile ProfileFile::parse(std::span<const uint8_t> bytes) {
    ProfileFile out;
    const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    bool newlineFound = false;
    size_t start = 0;
    while (start < all.size()) {
        const size_t nl = all.find('\n', start);
        if (nl == std::string_view::npos) {
            out.lines_.push_back({std::string(all.substr(start)), ""});
            break;
        }
        const bool crlf = nl > start && all[nl - 1] == '\r';
        const size_t textEnd = crlf ? nl - 1 : nl;
        out.lines_.push_back({std::string(all.substr(start, textEnd - start)), crlf ? "\r\n" : "\n"});
        if (!newlineFound) {
            out.newline_ = out.lines_.back().ending;
            newlineFound = true;
        }
        start = nl + 1;
    }
    return out;
}

Status ProfileFile::load(const std::string& path, ProfileFile& out) {
    out = ProfileFile();
    std::error_code ec;
    if (std::filesystem::status(path, ec).type() == std::filesystem::file_type::not_found) return Status::success();
    std::vector<uint8_t> bytes;
    if (Status st = readWholeFile(path, bytes, profileFileSizeLimit); !st) return st;
    out = parse(bytes);
    return Status::success();
}

std::vector<uint8_t> ProfileFile::image() const {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        out.insert(out.end(), line.text.begin(), line.text.end());
        // Only the file's old last line lacks an end; once lines follow it, it needs one.
        const std::string& ending = (line.ending.empty() && i + 1 < lines_.size()) ? newline_ : line.ending;
        out.insert(out.end(), ending.begin(), ending.end());
    }
    return out;
}

Status ProfileFile::save(const std::string& path) const {
    // The program's folder may not exist yet on a first run; a failure here
    // shows up as the write's own message.
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    return writeFileAtomic(path, image());
}

std::string_view ProfileFile::lineText(size_t index) const {
    std::string_view text = lines_[index].text;
    if (index == 0 && text.starts_with(utf8Bom)) text.remove_prefix(utf8Bom.size());
    return text;
}

std::optional<ProfileFile::SectionSpan> ProfileFile::findSection(std::string_view section) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        const auto name = sectionNameOf(lineText(i));
        if (!name || !sameName(*name, section)) continue;
        SectionSpan span{i, lines_.size()};
        for (size_t j = i + 1; j < lines_.size(); ++j) {
            if (sectionNameOf(lineText(j))) {
                span.end = j;
                break;
            }
        }
        return span;
    }
    return std::nullopt;
}

std::optional<size_t> ProfileFile::findKeyLine(const SectionSpan& span, std::string_view key) const {
    for (size_t i = span.header + 1; i < span.end; ++i) {
        const auto keyLine = keyLineOf(lineText(i));
        if (keyLine && sameName(keyLine->key, key)) return i;
    }
    return std::nullopt;
}

std::optional<std::string> ProfileFile::findString(std::string_view section, std::string_view key) const {
    const auto span = findSection(section);
    if (!span) return std::nullopt;
    const auto index = findKeyLine(*span, key);
    if (!index) return std::nullopt;
    return std::string(keyLineOf(lineText(*index))->value);
}

std::string ProfileFile::readString(std::string_view section, std::string_view key, std::string_view fallback) const {
    auto value = findString(section, key);
    return value ? std::move(*value) : std::string(fallback);
}

int32_t ProfileFile::readInt(std::string_view section, std::string_view key, int32_t fallback) const {
    const auto value = findString(section, key);
    if (!value) return fallback;
    return parseProfileInt(*value).value_or(fallback);
}

void ProfileFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    const std::string text = std::string(key) + "=" + std::string(value.substr(0, value.find('\n')));
    if (const auto span = findSection(section)) {
        if (const auto index = findKeyLine(*span, key)) {
            lines_[*index].text = text;
            return;
        }
        // After the section's last non-blank line, so the blank lines that
        // part it from the next section stay where they are.
        size_t at = span->header + 1;
        for (size_t i = span->header + 1; i < span->end; ++i)
            if (!isBlankLine(lineText(i))) at = i + 1;
        lines_.insert(lines_.begin() + std::ptrdiff_t(at), Line{text, newline_});
        return;
    }
    if (!lines_.empty() && !isBlankLine(lineText(lines_.size() - 1))) lines_.push_back({"", newline_});
    lines_.push_back({"[" + std::string(section) + "]", newline_});
    lines_.push_back({text, newline_});
}

void ProfileFile::writeInt(std::string_view section, std::string_view key, int32_t value) {
    writeString(section, key, std::to_string(value));
}

}  // namespace ym
