// The texts the launcher tasks show or defer.
#pragma once

namespace tools {

// "Узел " + id + " не найден".
extern const char* const kNodeNotFoundPrefix;
extern const char* const kNodeNotFoundSuffix;
// "Невозможно запустить узел \"name\" [id]".
extern const char* const kCannotLaunchNodePrefix;
extern const char* const kDocumentActionNotImplemented;
extern const char* const kNodeHasNoContent;
// The prefix of an exception's message while a form opens.
extern const char* const kFormLaunchErrorPrefix;

}  // namespace tools
