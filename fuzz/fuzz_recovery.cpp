// Recovery note reader: any bytes give a note (missing or unreadable keys
// take their defaults) that writes and reads back to the same note, and the
// start-up offer can always be worded from it.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "common/profile_file.h"
#include "studio/work_recovery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ym::RecoveryNote note = ym::recoveryNoteFromProfile(ym::ProfileFile::parse(std::span<const uint8_t>(data, size)));
    ym::ProfileFile written;
    ym::writeRecoveryNote(note, written);
    if (!(ym::recoveryNoteFromProfile(ym::ProfileFile::parse(written.image())) == note)) std::abort();
    if (ym::recoveryOfferText(note).empty()) std::abort();
    return 0;
}
