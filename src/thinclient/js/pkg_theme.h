// The script package "Theme": its method "load" applies a theme text (the
// sections and keys of the widget styles) at once, whenever a script asks.
// Applying belongs to the runtime tools, which the program hands in when it
// installs the package; until then scripts have no "Theme".
#pragma once

#include "adt/adt_strings.h"
#include "js/duktape/duk_engine.h"

// Applies a theme text and drops every cache built from the old styles.
using ScriptThemeLoader = void (*)(const adt::LongString& text);

// Fills the package's slot with the lazy global "Theme" whose "load" (also
// "Load") hands its argument, as text, to loader; null empties the slot.
void installThemeScriptPackage(ScriptThemeLoader loader);
