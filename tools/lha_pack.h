// Packing with the `lha` archiver, for the generators of test and fuzz inputs
// (the program itself only unpacks).
#pragma once

#include <stdlib.h>
#include <utime.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Packs `data` with the lha program, method 5 or 6 and header level 0..2;
// empty when that fails. The member's time stamp and the time zone are fixed
// so the archive comes out the same each run.
inline std::vector<uint8_t> packedArchive(const std::string& lha, const std::vector<uint8_t>& data,
                                          const std::string& name, int method, int level) {
    namespace fs = std::filesystem;
    char dirTemplate[] = "/tmp/ym-seeds-XXXXXX";
    if (!mkdtemp(dirTemplate)) return {};
    const fs::path dir = dirTemplate;
    {
        std::ofstream member(dir / name, std::ios::binary);
        member.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    }
    const utimbuf stamp{946684800, 946684800};  // 2000-01-01
    utime((dir / name).c_str(), &stamp);
    const std::string command = "cd '" + dir.string() + "' && TZ=UTC '" + lha + "' c" + std::to_string(level) + "qo" +
                                std::to_string(method) + " song.lzh '" + name + "' >/dev/null 2>&1";
    std::vector<uint8_t> archive;
    if (std::system(command.c_str()) == 0) {
        std::ifstream in(dir / "song.lzh", std::ios::binary);
        archive.assign(std::istreambuf_iterator<char>(in), {});
    }
    fs::remove_all(dir);
    return archive;
}
