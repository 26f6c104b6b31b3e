// What travels with a node launch from the task that resolves the node to
// the task that opens it, and on to the opened form or module. Moved,
// never copied: after a hand-over the giver's options are empty.
#pragma once

#include <utility>

#include "adt/adt_array.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "core/activation_url_param.h"
#include "tools/launch_bindings.h"

struct LaunchOptions {
    LaunchOptions() = default;
    LaunchOptions(const LaunchOptions&) = delete;
    LaunchOptions& operator=(const LaunchOptions&) = delete;
    LaunchOptions(LaunchOptions&& other) noexcept { *this = std::move(other); }
    LaunchOptions& operator=(LaunchOptions&& other) noexcept;

    adt::SharedPtr<tools::LaunchBindings> bindings;
    // Initial parameter values of the opened object (a link's query, say).
    adt::Array<core::ActivationURLParam> parameters;
    adt::LongString entryText;
    // The caption of the opened tab or report; empty: the node's name.
    adt::LongString captionText;
    // The id an opened form tab is keyed by (a run node's id for the form it
    // runs); 0 when none.
    double ownerNodeId = 0;
    // Handed unchanged to the creation parameters of the form or module.
    bool openFlagA = true;
    bool openFlagB = true;
    // An open tab of the node is not reused.
    bool newInstance = false;
    // Set by run-node tags 6 and 7 and carried; nothing here reads them.
    bool runFlag6 = false;
    bool runFlag7 = false;
    // A failed launch lets the main window show its start page again.
    bool fallbackToStart = false;
};

inline LaunchOptions& LaunchOptions::operator=(LaunchOptions&& other) noexcept {
    if (&other == this) return *this;
    bindings = std::move(other.bindings);
    parameters = std::move(other.parameters);
    entryText = std::move(other.entryText);
    captionText = std::move(other.captionText);
    ownerNodeId = std::exchange(other.ownerNodeId, 0);
    openFlagA = std::exchange(other.openFlagA, true);
    openFlagB = std::exchange(other.openFlagB, true);
    newInstance = std::exchange(other.newInstance, false);
    runFlag6 = std::exchange(other.runFlag6, false);
    runFlag7 = std::exchange(other.runFlag7, false);
    fallbackToStart = std::exchange(other.fallbackToStart, false);
    other.entryText = adt::LongString();
    other.captionText = adt::LongString();
    return *this;
}
