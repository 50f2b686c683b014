// Placeholder until this group of commands lands.
#include "app/ymtool/commands.h"

namespace ymtool {
int trackerInfo(const Args&) { return fail("trackerInfo: not available yet"); }
int trackerConvert(const Args&) { return fail("trackerConvert: not available yet"); }
int scoreRender(const Args&) { return fail("scoreRender: not available yet"); }
int scoreRegisters(const Args&) { return fail("scoreRegisters: not available yet"); }
}  // namespace ymtool
