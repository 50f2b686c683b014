// Playlist reader (.pls): any input gives at most 1024 entries with names
// inside their field and repeat counts of 0..99, and that list writes and
// reads back to the same entries and bytes.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "studio/playlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ym::PlaylistImage image = ym::parsePlaylistImage(std::span<const uint8_t>(data, size));
    const size_t records = size / ym::playlistRecordBytes;
    if (image.entries.size() > size_t(ym::playlistCapacity)) std::abort();
    if (image.entries.size() + size_t(image.droppedRecords) != records) std::abort();
    if (image.trailingBytes != size % ym::playlistRecordBytes) std::abort();
    for (const ym::PlaylistEntry& e : image.entries) {
        if (e.name.size() > ym::playlistNameBytes) std::abort();
        if (e.repeatCount < 0 || e.repeatCount > ym::playlistMaxRepeats) std::abort();
    }
    if ((image.droppedRecords > 0 || image.trailingBytes > 0) == ym::droppedRecordsText(image).empty()) std::abort();

    const std::vector<uint8_t> written = ym::buildPlaylistImage(image.entries);
    if (written.size() != image.entries.size() * ym::playlistRecordBytes) std::abort();
    const ym::PlaylistImage again = ym::parsePlaylistImage(written);
    if (again.entries != image.entries || again.droppedRecords != 0 || again.trailingBytes != 0) std::abort();
    if (ym::buildPlaylistImage(again.entries) != written) std::abort();
    return 0;
}
