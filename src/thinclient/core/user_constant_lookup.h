// The client's user constants as the value formats read them: a number
// format may take its scale from a constant (description tag 95). The data
// model installs its constants at start-up; without them no constant is
// found.
#pragma once

#include <cstdint>

namespace core {

// What a format needs to know of one user constant.
struct UserConstantInfo {
    int32_t valueType = 0;   // 0 when the constant has no value type
    bool noValue = false;    // marked as having no current value
    int32_t valueCount = 0;
    double firstValue = 0;   // the first value's number, when there is one
};

// Finds user constants by id.
class UserConstantLookup {
public:
    // False when no constant has the id.
    virtual bool findUserConstant(int32_t id, UserConstantInfo& info) = 0;

protected:
    ~UserConstantLookup() = default;
};

// Installed once at start-up (null removes it); UI thread.
void setUserConstantLookup(UserConstantLookup* lookup);
UserConstantLookup* userConstantLookup();

}  // namespace core
