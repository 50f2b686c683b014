// Whole-file reads with a size limit, and saves that never destroy the old file.
//
// Module common (depends on nothing): status results, prompts, paths and file
// helpers shared by every other module. Nothing here keeps shared state; any
// thread may call it, though the audio thread never does file work.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/paths.h"
#include "common/status.h"

namespace ym {

// Reads the whole file into out. Files over maxBytes, and anything that is
// not a regular file (a folder, a named pipe, a device), are refused at once.
Status readWholeFile(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes);

// Writes data through a SafeWriter (common/safe_write.h): the old file is
// replaced whole or not at all, a new file follows the umask, a replaced one
// keeps its mode, a link's target is written and the link kept.
Status writeFileAtomic(const std::string& path, const void* data, size_t size);
inline Status writeFileAtomic(const std::string& path, const std::vector<uint8_t>& data) {
    return writeFileAtomic(path, data.data(), data.size());
}

// Little-endian / big-endian helpers over byte buffers (no bounds checks: the
// caller checks sizes first).
inline uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
inline uint16_t be16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
inline uint32_t be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]); }
inline void putLe16(std::vector<uint8_t>& v, uint16_t x) { v.push_back(uint8_t(x)); v.push_back(uint8_t(x >> 8)); }
inline void putLe32(std::vector<uint8_t>& v, uint32_t x) { for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i))); }
inline void putBe16(std::vector<uint8_t>& v, uint16_t x) { v.push_back(uint8_t(x >> 8)); v.push_back(uint8_t(x)); }
inline void putBe32(std::vector<uint8_t>& v, uint32_t x) { for (int i = 3; i >= 0; --i) v.push_back(uint8_t(x >> (8 * i))); }

}  // namespace ym
