// A folder of its own for one test under the system temporary folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ymtest {

// Created empty, named after the running test, and removed with everything
// in it at the end. When the test failed it is kept (and its path printed)
// so what the test wrote can be looked at.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // The path of `name` inside the folder.
    std::string file(const std::string& name) const;
    // Writes `bytes` to `name` inside the folder; returns its path.
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const;

private:
    std::string path_;
};

}  // namespace ymtest
