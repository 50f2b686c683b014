// Placeholder until this group of commands lands.
#include "app/ymtool/commands.h"

namespace ymtool {
int play(const Args&) { return fail("play: not available yet"); }
int devices(const Args&) { return fail("devices: not available yet"); }
}  // namespace ymtool
