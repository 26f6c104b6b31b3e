// The one path store of the off-screen painters: every stroke and fill
// refills it from empty. Drawing calls run to their end one at a time on
// the UI thread, so the painters share it without locking.
#pragma once

#include <agg_path_storage.h>

namespace paint {

agg::path_storage& offscreenPathStore();

}  // namespace paint
