// Placeholder until score rendering lands.
#include "app/ymtool/commands.h"

namespace ymtool {
int scoreRender(const Args&) { return fail("rendering scores is not available yet"); }
int scoreRegisters(const Args&) { return fail("printing score registers is not available yet"); }
}  // namespace ymtool
