#include "core/wait_tasks_task.h"

namespace core {

double Task::progress() const {
    if (minVal == maxVal) return 0;
    return (double(position) - double(minVal)) / (double(maxVal) - double(minVal));
}

}  // namespace core
