// The authorization key files a saved connection can name: the ".ppk"
// files of the client folder's "keys" folder.
#pragma once

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "gui/inplace_list_text.h"

namespace gui {

// $XDG_CONFIG_HOME/orvo-client/keys; empty without a client folder.
adt::LongString launchKeysFolder();

// The key names of the folder in directory order: entries whose names end
// with ".ppk" (case matters), without the extension. An empty or unreadable
// folder gives an empty list.
adt::Array<adt::LongString> authorizationKeyNames(const adt::LongString& folder);
// The same as the list the key fields offer.
adt::SharedPtr<TextInplaceListData> authorizationKeyList(const adt::LongString& folder);

}  // namespace gui
