// The foundation's containers, owning pointers and sorting templates.
#pragma once

#include "adt/adt_array.h"
#include "adt/adt_list.h"
#include "adt/adt_ptr.h"
#include "adt/adt_sort.h"
