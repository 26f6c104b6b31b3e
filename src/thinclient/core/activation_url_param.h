// A name and value text pair: a query parameter of an activation link and a
// launch parameter of a node run.
#pragma once

#include "adt/adt_strings.h"

namespace core {

struct ActivationURLParam {
    adt::LongString name;
    adt::LongString value;
};

}  // namespace core
