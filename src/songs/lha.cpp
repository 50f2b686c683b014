#include "songs/lha.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

extern "C" {
#include <lhasa.h>
#include <lha_decoder.h>
}

namespace ym {

namespace {

struct MemoryStream {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

int memoryRead(void* handle, void* buf, size_t len) {
    auto* m = static_cast<MemoryStream*>(handle);
    size_t n = std::min(len, m->size - m->pos);
    // The library asks for small blocks; an int always holds the count.
    n = std::min<size_t>(n, 1u << 30);
    std::memcpy(buf, m->data + m->pos, n);
    m->pos += n;
    return int(n);
}

int memorySkip(void* handle, size_t bytes) {
    auto* m = static_cast<MemoryStream*>(handle);
    if (bytes > m->size - m->pos) return 0;
    m->pos += bytes;
    return 1;
}

const LHAInputStreamType memoryStreamType = {memoryRead, memorySkip, nullptr};

// The raw decoder's read callback over the same memory.
size_t memoryDecoderRead(void* buf, size_t len, void* handle) {
    auto* m = static_cast<MemoryStream*>(handle);
    const size_t n = std::min(len, m->size - m->pos);
    std::memcpy(buf, m->data + m->pos, n);
    m->pos += n;
    return n;
}

struct DecoderFree {
    void operator()(LHADecoder* d) const { lha_decoder_free(d); }
};

struct StreamFree {
    void operator()(LHAInputStream* s) const { lha_input_stream_free(s); }
};
struct ReaderFree {
    void operator()(LHAReader* r) const { lha_reader_free(r); }
};

// Byte sum of a level 0/1 header, the checksum kept in its byte 1.
uint8_t headerSum(const uint8_t* p, size_t size) {
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i) sum += p[i];
    return uint8_t(sum);
}

}  // namespace

bool looksLikeLha(const uint8_t* p, size_t size) {
    return size >= 22 && p[2] == '-' && p[3] == 'l' && (p[4] == 'h' || p[4] == 'z') && p[6] == '-';
}

namespace {
// The CRC of each byte value, so that a byte costs one look-up instead of
// eight shifts (a packed song's check was a good part of its load time).
constexpr std::array<uint16_t, 256> crc16ArcTable = [] {
    std::array<uint16_t, 256> t{};
    for (unsigned v = 0; v < 256; ++v) {
        uint16_t crc = uint16_t(v);
        for (int b = 0; b < 8; ++b) crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
        t[v] = crc;
    }
    return t;
}();
}  // namespace

uint16_t crc16Arc(const uint8_t* data, size_t size, uint16_t crc) {
    for (size_t i = 0; i < size; ++i) crc = uint16_t((crc >> 8) ^ crc16ArcTable[(crc ^ data[i]) & 0xFF]);
    return crc;
}

bool repairLhaHeader(std::vector<uint8_t>& a) {
    if (!looksLikeLha(a.data(), a.size())) return false;
    const uint8_t level = a[20];
    if (level > 1) return false;
    // A header that checks out under its own size byte is left alone (level 0
    // headers may carry extension bytes beyond the minimum).
    const size_t stated = a[0];
    if (stated >= 22 && 2 + stated <= a.size() && headerSum(&a[2], stated) == a[1]) return false;
    // Level 0: 20 fixed bytes, name, CRC. Level 1 adds the OS byte and the
    // size of the first extension header.
    const size_t size = (level == 0 ? 22u : 25u) + a[21];
    if (size > 255 || 2 + size > a.size()) return false;
    // The packed data (with level 1 extension headers) runs to the end of the file.
    const uint32_t packed = uint32_t(a.size() - (2 + size));
    for (int i = 0; i < 4; ++i) a[7 + size_t(i)] = uint8_t(packed >> (8 * i));
    a[0] = uint8_t(size);
    a[1] = headerSum(&a[2], size);
    return true;
}

Status unpackLha(const std::vector<uint8_t>& archive, const std::string& name, std::vector<uint8_t>& out,
                 uint64_t maxBytes) {
    std::vector<uint8_t> work = archive;
    repairLhaHeader(work);
    MemoryStream mem{work.data(), work.size(), 0};
    std::unique_ptr<LHAInputStream, StreamFree> stream(
        lha_input_stream_new(&memoryStreamType, &mem));
    if (!stream) return Status::failure(name + ": cannot read the LHA archive");
    std::unique_ptr<LHAReader, ReaderFree> reader(lha_reader_new(stream.get()));
    if (!reader) return Status::failure(name + ": cannot read the LHA archive");
    LHAFileHeader* header = lha_reader_next_file(reader.get());
    if (!header) return Status::failure(name + ": LHA archive header is damaged or truncated");
    if (std::strcmp(header->compress_method, LHA_COMPRESS_TYPE_DIR) == 0)
        return Status::failure(name + ": LHA archive holds a folder, not a song");
    if (uint64_t(header->length) > maxBytes)
        return Status::failure(name + ": LHA archive member is too large (" + std::to_string(header->length) +
                               " bytes; the limit is " + std::to_string(maxBytes) + ")");
    std::vector<uint8_t> data(header->length);
    size_t got = 0;
    while (got < data.size()) {
        size_t n = lha_reader_read(reader.get(), data.data() + got, data.size() - got);
        if (n == 0) break;
        got += n;
    }
    if (got != data.size())
        return Status::failure(name + ": LHA archive is truncated or corrupt (unpacked " + std::to_string(got) +
                               " of " + std::to_string(data.size()) + " bytes)");
    if (crc16Arc(data.data(), data.size()) != header->crc)
        return Status::failure(name + ": LHA archive is corrupt (CRC check failed)");
    out.swap(data);
    return Status::success();
}

Status unpackLh5Stream(const uint8_t* data, size_t size, size_t unpackedSize, const std::string& name,
                       std::vector<uint8_t>& out) {
    char method[] = "-lh5-";  // the library's lookup takes a mutable name
    LHADecoderType* type = lha_decoder_for_name(method);
    MemoryStream mem{data, size, 0};
    std::unique_ptr<LHADecoder, DecoderFree> decoder(
        type ? lha_decoder_new(type, memoryDecoderRead, &mem, unpackedSize) : nullptr);
    if (!decoder) return Status::failure(name + ": cannot start the -lh5- decoder");
    std::vector<uint8_t> unpacked(unpackedSize);
    size_t got = 0;
    while (got < unpacked.size()) {
        const size_t n = lha_decoder_read(decoder.get(), unpacked.data() + got, unpacked.size() - got);
        if (n == 0) break;
        got += n;
    }
    if (got != unpacked.size())
        return Status::failure(name + ": the packed register data is truncated or corrupt (unpacked " +
                               std::to_string(got) + " of " + std::to_string(unpacked.size()) + " bytes)");
    out.swap(unpacked);
    return Status::success();
}

}  // namespace ym
