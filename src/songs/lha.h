// LHA archives as YM files are usually distributed: recognise one and unpack
// its first member, checking length and CRC (the decoder library checks neither).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/status.h"

namespace ym {

// True when the bytes start with a level 0/1/2 LHA member header ("-lh?-" or
// "-lz?-" at offset 2). Bytes 0 and 1 are not looked at: some published files
// have them overwritten.
bool looksLikeLha(const uint8_t* data, size_t size);

// CRC-16/ARC (reflected polynomial 0xA001, initial value 0), the LHA data CRC.
uint16_t crc16Arc(const uint8_t* data, size_t size, uint16_t crc = 0);

// Rebuilds the header size, header checksum and packed size of a level 0/1
// header whose checksum does not hold (the "xx" damage of some published
// files). Returns true when it changed anything.
bool repairLhaHeader(std::vector<uint8_t>& archive);

// Unpacks the archive's first member into `out` (at most maxBytes). Messages
// start with `name`.
Status unpackLha(const std::vector<uint8_t>& archive, const std::string& name, std::vector<uint8_t>& out,
                 uint64_t maxBytes);

// Decodes a bare -lh5- stream (no archive header, as VTX files keep their
// frames) that unpacks to `unpackedSize` bytes. Such a stream has no CRC, so
// only its length is checked. Messages start with `name`.
Status unpackLh5Stream(const uint8_t* data, size_t size, size_t unpackedSize, const std::string& name,
                       std::vector<uint8_t>& out);

}  // namespace ym
