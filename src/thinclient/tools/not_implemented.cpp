#include "tools/not_implemented.h"

#include "adt/adt_exception.h"

namespace tools {

void raiseNotImplemented() {
    throw adt::Exception("not implemented");
}

}  // namespace tools
