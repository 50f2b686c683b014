// Placeholder until the tracker file commands land.
#include "app/ymtool/commands.h"

namespace ymtool {
int trackerInfo(const Args&) { return fail("info for tracker files is not available yet"); }
int trackerConvert(const Args&) { return fail("converting tracker files is not available yet"); }
}  // namespace ymtool
