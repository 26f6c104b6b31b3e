// A record inside an owner's configuration that its holder writes itself: the
// owner calls store with its writer whenever it stores its configuration.
#pragma once

namespace adt {
class TaggedWriter;
}

namespace core {

// One holder's own record inside its owner's configuration.
class CustomConfiguration {
public:
    virtual ~CustomConfiguration() = default;
    virtual void store(adt::TaggedWriter& writer) = 0;
};

}  // namespace core
