#include "studio/playlist.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/fileio.h"
#include "common/paths.h"

namespace ym {

namespace {

// A playlist file is at most 1024 records; anything much larger is not one.
constexpr uint64_t playlistFileLimit = uint64_t(64) << 20;

int32_t heldRepeats(int64_t n) { return int32_t(std::clamp<int64_t>(n, 0, playlistMaxRepeats)); }

std::string twoDigits(int32_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

bool pathExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

}  // namespace

// ---------------------------------------------------------------- the file

PlaylistImage parsePlaylistImage(std::span<const uint8_t> bytes) {
    PlaylistImage image;
    const size_t records = bytes.size() / playlistRecordBytes;
    image.trailingBytes = bytes.size() % playlistRecordBytes;
    const size_t kept = std::min(records, size_t(playlistCapacity));
    image.droppedRecords = int(records - kept);
    image.entries.reserve(kept);
    for (size_t i = 0; i < kept; ++i) {
        const uint8_t* record = bytes.data() + i * playlistRecordBytes;
        PlaylistEntry e;
        // The length byte cannot point past the 255-byte field.
        e.name.assign(reinterpret_cast<const char*>(record + 1), record[0]);
        e.repeatCount = heldRepeats(int32_t(le32(record + 1 + playlistNameBytes)));
        image.entries.push_back(std::move(e));
    }
    return image;
}

std::vector<uint8_t> buildPlaylistImage(const std::vector<PlaylistEntry>& entries) {
    std::vector<uint8_t> image;
    image.reserve(entries.size() * playlistRecordBytes);
    for (const PlaylistEntry& e : entries) {
        const size_t n = std::min(e.name.size(), playlistNameBytes);
        image.push_back(uint8_t(n));
        image.insert(image.end(), e.name.begin(), e.name.begin() + std::ptrdiff_t(n));
        image.insert(image.end(), playlistNameBytes - n, uint8_t(0));
        putLe32(image, uint32_t(e.repeatCount));
    }
    return image;
}

std::string droppedRecordsText(const PlaylistImage& image) {
    std::string text;
    if (image.droppedRecords > 0)
        text = "The playlist holds more than " + std::to_string(playlistCapacity) + " entries: " +
               std::to_string(image.droppedRecords) + (image.droppedRecords == 1 ? " entry was" : " entries were") +
               " left out.";
    if (image.trailingBytes > 0) {
        if (!text.empty()) text += "\n";
        text += "The file ends in an incomplete entry of " + std::to_string(image.trailingBytes) +
                " bytes, which was left out.";
    }
    return text;
}

std::string playModeLabel(PlayMode mode) {
    switch (mode) {
    case PlayMode::Normal: return "Normal Play  ";
    case PlayMode::Repeat: return "Repeat Play ";
    case PlayMode::Random: return "Random Play";
    }
    return {};
}

// ---------------------------------------------------------------- the list

void Playlist::changed() {
    ++revision_;
    if (countMirror_) countMirror_->store(count());
}

void Playlist::mirrorCountTo(std::atomic<int>* count) {
    countMirror_ = count;
    if (countMirror_) countMirror_->store(this->count());
}

void Playlist::setCurrentIndex(int index) {
    current_ = std::clamp(index, 0, scrollMaximum_);
    changed();
}

void Playlist::clickLine(int line) {
    const int target = entryAtLine(line);
    if (target >= 0 && target < count()) current_ = target;
    changed();
}

void Playlist::setPlayMode(PlayMode mode) {
    mode_ = mode;
    changed();
}

bool Playlist::beginAdd(Prompt& prompt) {
    if (count() < playlistSingleAddLimit) return true;
    prompt.tell(addToPlaylistCaption, playlistFullText, MessageIcon::Information);
    return false;
}

Status Playlist::addFiles(const std::vector<std::string>& paths, Prompt& prompt) {
    if (paths.empty()) return Status::success();
    const int k = int(std::min<size_t>(paths.size(), size_t(playlistCapacity) + 1));
    if (count() + k - 1 > playlistSingleAddLimit) {
        prompt.tell(addToPlaylistCaption, playlistFullText, MessageIcon::Information);
        return Status::failure(playlistFullText);
    }
    for (const std::string& path : paths) {
        if (!path.empty() && path.size() <= playlistNameBytes) continue;
        const std::string text = path.empty() ? std::string("An empty file name cannot go into the playlist.")
                                              : path + ": the path is longer than " + std::to_string(playlistNameBytes) +
                                                    " bytes and cannot be kept in a playlist.";
        prompt.tell(addToPlaylistCaption, text, MessageIcon::Information);
        return Status::failure(text);
    }
    const int at = std::clamp(current_, 0, count());
    std::vector<PlaylistEntry> fresh;
    fresh.reserve(paths.size());
    for (const std::string& path : paths) fresh.push_back({path, 0});
    entries_.insert(entries_.begin() + at, fresh.begin(), fresh.end());
    current_ = at;
    scrollMaximum_ = count() - 1;
    changed();
    return Status::success();
}

void Playlist::deleteCurrent() {
    if (currentIsEntry()) entries_.erase(entries_.begin() + current_);
    // One more than after an add: the bar can stand on the blank line.
    scrollMaximum_ = count();
    current_ = std::clamp(current_, 0, scrollMaximum_);
    changed();
}

bool Playlist::clearAsked(Prompt& prompt) {
    if (!prompt.ask(clearPlaylistCaption, clearPlaylistText)) return false;
    clear();
    return true;
}

void Playlist::clear() {
    entries_.clear();
    scrollMaximum_ = 0;
    current_ = 0;
    changed();
}

void Playlist::repeatsDown() {
    if (!currentIsEntry()) return;
    int32_t& n = entries_[size_t(current_)].repeatCount;
    if (n > 0) --n;
    changed();
}

void Playlist::repeatsUp() {
    if (!currentIsEntry()) return;
    int32_t& n = entries_[size_t(current_)].repeatCount;
    if (n < playlistMaxRepeats) ++n;
    changed();
}

void Playlist::setRepeatCount(int index, int32_t n) {
    if (index < 0 || index >= count()) return;
    entries_[size_t(index)].repeatCount = heldRepeats(n);
    changed();
}

void Playlist::replaceEntries(std::vector<PlaylistEntry> entries) {
    entries_ = std::move(entries);
    current_ = 0;
    scrollMaximum_ = std::max(count() - 1, 0);
    changed();
}

bool Playlist::confirmLoad(Prompt& prompt) {
    return empty() || prompt.ask(loadPlaylistCaption, clearPlaylistText);
}

Status Playlist::load(const std::string& path, Prompt& prompt) {
    if (!pathExists(path)) {
        prompt.tell(loadPlaylistCaption, playlistNotFoundText, MessageIcon::Information);
        return Status::failure(path + ": file was not found");
    }
    folder_ = rememberedFolderOf(path);
    std::vector<uint8_t> bytes;
    if (Status st = readWholeFile(path, bytes, playlistFileLimit); !st) {
        prompt.tell(loadPlaylistCaption, st.message, MessageIcon::Error);
        return st;
    }
    PlaylistImage image = parsePlaylistImage(bytes);
    replaceEntries(std::move(image.entries));
    const std::string lost = droppedRecordsText(image);
    if (!lost.empty()) prompt.tell(loadPlaylistCaption, path + ":\n" + lost, MessageIcon::Information);
    return Status::success();
}

bool Playlist::confirmSave(const std::string& path, Prompt& prompt) {
    return !pathExists(path) || prompt.ask(savePlaylistCaption, overwritePlaylistText);
}

Status Playlist::save(const std::string& path, Prompt& prompt) {
    folder_ = rememberedFolderOf(path);
    Status st = writeFileAtomic(path, buildPlaylistImage(entries_));
    if (!st) prompt.tell(savePlaylistCaption, st.message, MessageIcon::Error);
    return st;
}

// ---------------------------------------------------------------- display

std::string Playlist::shownName(int index) const {
    if (index < 0 || index >= count()) return {};
    const std::string& name = entries_[size_t(index)].name;
    // The file's own name starts after the last separator of either system
    // (a list may come from Windows, with C:\Music\tune.ymt); a dot that
    // starts it begins no extension.
    const size_t separator = name.find_last_of("/\\");
    const size_t fileStart = separator == std::string::npos ? 0 : separator + 1;
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot <= fileStart) return name;
    // One space per character, not per byte: a UTF-8 character is its lead
    // byte and its continuation bytes.
    size_t hidden = 0;
    for (size_t i = dot; i < name.size(); ++i)
        if (!(i > dot && (uint8_t(name[i]) & 0xC0) == 0x80 && uint8_t(name[i - 1]) >= 0x80)) ++hidden;
    return name.substr(0, dot) + std::string(hidden, ' ');
}

std::string Playlist::lineText(int line) const {
    if (line < 0 || line >= playlistVisibleLines) return {};
    return shownName(entryAtLine(line));
}

std::string Playlist::repeatsCaption() const {
    const int32_t n = currentIsEntry() ? entries_[size_t(current_)].repeatCount : 0;
    return "Repeats : " + twoDigits(n) + std::string(8, ' ');
}

}  // namespace ym
