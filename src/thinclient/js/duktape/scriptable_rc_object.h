// ScriptableRcObject: a reference-counted native object for scripts. Its
// script counterpart holds one reference from the moment it is made until
// it is collected, so the object lives while the native side or a script
// still reaches it, and goes with whichever lets it go last.
#pragma once

#include "adt/adt_ptr.h"
#include "js/duktape/scriptable_object.h"

namespace dm {

class ScriptableRcObject : public ScriptableObject, public adt::RcObject {
public:
    // Subclasses that override these call them too.
    void initScriptObject(duk_context*) override { addRef(); }
    // May delete the object: nothing may touch it afterwards.
    void onScriptFinalize() override { releaseRef(); }
};

}  // namespace dm
