// Placeholder until score rendering lands.
#include "app/ymtool/commands.h"

namespace ymtool {
int scoreRender(const Args&) { return fail("rendering scores is not available yet"); }
int scoreRegisters(const Args&) { return fail("printing score registers is not available yet"); }
int scoreConvertToYmt(const Args&) { return fail("converting scores to .ymt is not available yet"); }
}  // namespace ymtool
