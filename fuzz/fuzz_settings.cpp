// Settings file reader: any bytes parse and keep their image; the settings
// read from them write and read back to the same values, and a second save
// changes nothing.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "common/profile_file.h"
#include "desktop/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> input(data, size);
    ym::ProfileFile profile = ym::ProfileFile::parse(input);
    const std::vector<uint8_t> image = profile.image();
    if (image.size() != size || !std::equal(image.begin(), image.end(), input.begin())) std::abort();

    const ym::Settings settings = ym::settingsFromProfile(profile);
    ym::writeSettings(settings, profile);
    const std::vector<uint8_t> saved = profile.image();
    ym::ProfileFile again = ym::ProfileFile::parse(saved);
    if (!(ym::settingsFromProfile(again) == settings)) std::abort();
    ym::writeSettings(settings, again);
    if (again.image() != saved) std::abort();
    return 0;
}
