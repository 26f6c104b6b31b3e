// The script packages every context gets, in the order they are
// registered: the full list and the restricted list.
//
// The packages themselves live in the libraries above this one; each fills
// its slot of the table at start-up (installScriptPackage and its
// variants) before the first context is made. A slot not filled registers
// nothing. The socket, System and FormatManager packages of this library
// fill their own.
#pragma once

#include <array>
#include <cstddef>

#include "js/duktape/duk_define.h"
#include "js/duktape/duk_engine.h"

class Fl_Window;
class ScriptableObject;

// One per registration, in the full list's order.
enum class ScriptPackage : int {
    Debug,
    Log,
    SysLog,
    Permissions,
    Dates,
    Dialogs,
    TaskDialog,
    Text,
    FileSystem,
    Strings,
    Types,
    Colors,
    System,
    GlobalConsts,
    WaitWindow,
    ServerVariables,
    Session,
    Decimal,
    Clipboard,
    Keyboard,
    Metadata,
    TaggedIO,
    Application,
    Cursors,
    Browser,
    MetatreeBrowser,
    Net,
    Graphs,
    DocumentBrowser,
    Documents,
    FormatManager,
    Graphics,
    Unsafe,
    Theme,
    Geo,
    Socket,
    Crypto,
    ControlTypes,
    Audio,
    KKM,
};
constexpr size_t kScriptPackageCount = static_cast<size_t>(ScriptPackage::KKM) + 1;

using ScriptPackageInit = void (*)(duk_context* ctx);
// The system package also gets the toolkit's current window (null without
// one), the root global object (null when there is none) and the mode.
using ScriptSystemPackageInit = void (*)(duk_context* ctx, Fl_Window* window, ScriptableObject* rootGlobal,
                                         bool restricted);

enum class ScriptPackageKind {
    Function,  // initPkg<Name> (ctx)
    System,    // initPkgSystem (ctx, window, root global, restricted)
    Lazy,      // a global made on its first read (dukDefineGlobalLazyProperty)
};

struct ScriptPackageSlot {
    ScriptPackage id;
    const char* name;  // the registration ("initPkgLog"), or the lazy global ("Debug")
    ScriptPackageKind kind;
    ScriptPackageInit init = nullptr;
    ScriptSystemPackageInit initSystem = nullptr;
    const LazyPropertyDescriptor* lazy = nullptr;
};

// The 40 registrations of full contexts, and the 6 of restricted ones.
const std::array<ScriptPackage, kScriptPackageCount>& fullScriptPackages();
const std::array<ScriptPackage, 6>& restrictedScriptPackages();

const ScriptPackageSlot& scriptPackageSlot(ScriptPackage id);
// Fill a slot (null empties it); the kind must match the slot's.
void installScriptPackage(ScriptPackage id, ScriptPackageInit init);
void installScriptSystemPackage(ScriptSystemPackageInit init);
void installScriptLazyPackage(ScriptPackage id, const LazyPropertyDescriptor* descriptor);

// The toolkit's current window (the one last made current for drawing),
// asked through a query the toolkit installs; none without it.
using ScriptCurrentWindowQuery = Fl_Window* (*)();
void setScriptCurrentWindowQuery(ScriptCurrentWindowQuery query);
ScriptCurrentWindowQuery scriptCurrentWindowQuery();
Fl_Window* scriptCurrentWindow();

// Registers the list of the mode on ctx, in order.
void registerScriptPackages(duk_context* ctx, ScriptableObject* rootGlobal, bool restricted);
