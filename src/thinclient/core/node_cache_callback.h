// A receiver waiting for a node cache: told when the entry it waits for
// becomes ready or fails, after which it asks the cache again.
#pragma once

#include "adt/adt_ptr.h"

namespace core {

class NodeCacheCallback : public adt::RcObject {
public:
    // The form on whose behalf the content is wanted; 0 for none.
    virtual double formId() { return 0; }
    // The node whose content is wanted.
    virtual double nodeId() = 0;
    // The entry is ready or has failed.
    virtual void contentReady() = 0;
};

}  // namespace core
