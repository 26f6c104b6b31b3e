#include "tools/startup_tasks.h"

namespace tools {

int32_t startupTaskCount = 0;

}  // namespace tools
