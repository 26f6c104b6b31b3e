// The creation parameters the launcher tasks fill for a form and for a
// script or server module. The form runtime and the module launchers take
// them over; the launchers here only fill them.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/activation_url_param.h"
#include "core/node_info.h"
#include "tools/init_param_values.h"
#include "tools/launch_bindings.h"

namespace forms {

struct CreateFormParams {
    CreateFormParams() = default;
    // A copy gets a transfer object of its own (sharing what the original's
    // shares).
    CreateFormParams(const CreateFormParams& other) { *this = other; }
    CreateFormParams& operator=(const CreateFormParams& other);

    core::NodeInfo node;
    adt::LongString caption;
    // The key under which the form's tab is found again.
    adt::LongString windowKey;
    adt::LongString entryText;
    adt::MemoryBuffer parameterBuffer;
    adt::LongString secondText;
    bool firstSwitch = true;
    bool secondSwitch = true;
    double ownerId = 0;
    double secondId = 0;
    adt::SharedPtr<tools::InitParamValues> initParams;
    adt::Array<core::ActivationURLParam> pairs;

    // The bindings part (the transfer object) becomes a copy of the other's.
    void copyBindingsFrom(const CreateFormParams& other);
};

struct CreateScriptModuleParams {
    core::NodeInfo node;
    bool firstSwitch = true;
    bool secondSwitch = true;
    adt::SharedPtr<tools::LaunchBindings> bindings;
    adt::Array<core::ActivationURLParam> pairs;
    adt::LongString entryText;
    adt::MemoryBuffer argumentBuffer;
    adt::LongString argumentText;
};

inline void CreateFormParams::copyBindingsFrom(const CreateFormParams& other) {
    initParams = other.initParams ? new tools::InitParamValues(*other.initParams) : nullptr;
}

inline CreateFormParams& CreateFormParams::operator=(const CreateFormParams& other) {
    if (&other == this) return *this;
    node = other.node;
    caption = other.caption;
    windowKey = other.windowKey;
    entryText = other.entryText;
    parameterBuffer = other.parameterBuffer;
    secondText = other.secondText;
    firstSwitch = other.firstSwitch;
    secondSwitch = other.secondSwitch;
    ownerId = other.ownerId;
    secondId = other.secondId;
    pairs = other.pairs;
    copyBindingsFrom(other);
    return *this;
}

}  // namespace forms
