// The failure of script methods the client does not support.
#pragma once

namespace tools {

// Raises adt::Exception "not implemented".
[[noreturn]] void raiseNotImplemented();

}  // namespace tools
