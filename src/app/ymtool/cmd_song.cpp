// Placeholder until this group of commands lands.
#include "app/ymtool/commands.h"

namespace ymtool {
int songInfo(const Args&) { return fail("songInfo: not available yet"); }
int songRender(const Args&) { return fail("songRender: not available yet"); }
int songRegisters(const Args&) { return fail("songRegisters: not available yet"); }
int songConvert(const Args&) { return fail("songConvert: not available yet"); }
}  // namespace ymtool
