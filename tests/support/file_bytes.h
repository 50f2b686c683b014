// Whole files as bytes or text, and what a folder holds, for checking what
// the program wrote.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace ymtest {

// The file's bytes; a file that cannot be read fails the running test and
// gives no bytes.
std::vector<uint8_t> readBytes(const std::string& path);

// The same for a file that may not be there yet (a test waiting for a
// program to write it): no bytes, and no failure, when it cannot be read.
std::vector<uint8_t> readBytesIfPresent(const std::string& path);

// The file as text; empty when it is not there.
std::string readText(const std::string& path);
// Writes the file, making its folders first.
void writeText(const std::string& path, const std::string& text);

// The names of the entries in a folder.
std::set<std::string> namesIn(const std::string& dir);
// The file's permission bits; 0 when it is not there.
unsigned modeOf(const std::string& path);

}  // namespace ymtest
