// Whole files as bytes, for comparing what the program wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ymtest {

// The file's bytes; a file that cannot be read fails the running test and
// gives no bytes.
std::vector<uint8_t> readBytes(const std::string& path);

// The same for a file that may not be there yet (a test waiting for a
// program to write it): no bytes, and no failure, when it cannot be read.
std::vector<uint8_t> readBytesIfPresent(const std::string& path);

}  // namespace ymtest
