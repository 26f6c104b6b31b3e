// Failed checks stay on in every build: they log a report with the call
// stack and throw adt::Exception; nothing here aborts the process.
#pragma once

namespace adt {

// Raisers: none returns.
[[noreturn]] void RaiseAssertion(const char* expression, const char* file, int line, const char* function);
[[noreturn]] void RaiseExpressionCheck(const char* expression, const char* file, int line, const char* function);
[[noreturn]] void RaiseUnhandledSwitchValue(const char* file, int line, double value, const char* function);
[[noreturn]] void RaiseUndefinedResult(const char* function, const char* file, int line);

}  // namespace adt

#define ADT_ASSERT(expr) \
    ((expr) ? (void)0 : ::adt::RaiseAssertion(#expr, __FILE__, __LINE__, __PRETTY_FUNCTION__))
#define ADT_ASSERT_TEXT(expr, text) \
    ((expr) ? (void)0 : ::adt::RaiseAssertion(text, __FILE__, __LINE__, __PRETTY_FUNCTION__))
#define ADT_CHECK(expr) \
    ((expr) ? (void)0 : ::adt::RaiseExpressionCheck(#expr, __FILE__, __LINE__, __PRETTY_FUNCTION__))
#define ADT_UNHANDLED_SWITCH(value) \
    ::adt::RaiseUnhandledSwitchValue(__FILE__, __LINE__, static_cast<double>(value), __PRETTY_FUNCTION__)
#define ADT_UNDEFINED_RESULT() ::adt::RaiseUndefinedResult(__PRETTY_FUNCTION__, __FILE__, __LINE__)
