#include "js/script_packages.h"

#include "adt/adt_assert.h"
#include "js/pkg_format_manager.h"
#include "js/pkg_system.h"
#include "js/script_socket.h"

namespace {

using Kind = ScriptPackageKind;
using P = ScriptPackage;

// Indexed by ScriptPackage; the socket, System and FormatManager packages
// are this library's own.
ScriptPackageSlot g_slots[kScriptPackageCount] = {
    {P::Debug, "Debug", Kind::Lazy},
    {P::Log, "initPkgLog", Kind::Function},
    {P::SysLog, "initPkgSysLog", Kind::Function},
    {P::Permissions, "initPkgPermissions", Kind::Function},
    {P::Dates, "initPkgDates", Kind::Function},
    {P::Dialogs, "Dialogs", Kind::Lazy},
    {P::TaskDialog, "initPkgTaskDialog", Kind::Function},
    {P::Text, "initPkgText", Kind::Function},
    {P::FileSystem, "initPkgFileSystem", Kind::Function},
    {P::Strings, "initPkgStrings", Kind::Function},
    {P::Types, "initPkgTypes", Kind::Function},
    {P::Colors, "Colors", Kind::Lazy},
    {P::System, "initPkgSystem", Kind::System, nullptr, &initPkgSystem},
    {P::GlobalConsts, "initPkgGlobalConsts", Kind::Function},
    {P::WaitWindow, "initPkgWaitWindow", Kind::Function},
    {P::ServerVariables, "initPkgServerVariables", Kind::Function},
    {P::Session, "initPkgSession", Kind::Function},
    {P::Decimal, "initPkgDecimal", Kind::Function},
    {P::Clipboard, "initPkgClipboard", Kind::Function},
    {P::Keyboard, "initPkgKeyboard", Kind::Function},
    {P::Metadata, "initPkgMetadata", Kind::Function},
    {P::TaggedIO, "initPkgTaggedIO", Kind::Function},
    {P::Application, "initPkgApplication", Kind::Function},
    {P::Cursors, "initPkgCursors", Kind::Function},
    {P::Browser, "initPkgBrowser", Kind::Function},
    {P::MetatreeBrowser, "initPkgMetatreeBrowser", Kind::Function},
    {P::Net, "initPkgNet", Kind::Function},
    {P::Graphs, "initPkgGraphs", Kind::Function},
    {P::DocumentBrowser, "initPkgDocumentBrowser", Kind::Function},
    {P::Documents, "initPkgDocuments", Kind::Function},
    {P::FormatManager, "initPkgFormatManager", Kind::Function, &initPkgFormatManager},
    {P::Graphics, "initPkgGraphics", Kind::Function},
    {P::Unsafe, "initPkgUnsafe", Kind::Function},
    {P::Theme, "Theme", Kind::Lazy},
    {P::Geo, "initPkgGeo", Kind::Function},
    {P::Socket, "initPkgSocket", Kind::Function, &initPkgSocket},
    {P::Crypto, "Crypto", Kind::Lazy},
    {P::ControlTypes, "initPkgControlTypes", Kind::Function},
    {P::Audio, "initPkgAudio", Kind::Function},
    {P::KKM, "initPkgKKM", Kind::Function},
};

constexpr std::array<ScriptPackage, kScriptPackageCount> kFull = {
    P::Debug,        P::Log,           P::SysLog,        P::Permissions,     P::Dates,
    P::Dialogs,      P::TaskDialog,    P::Text,          P::FileSystem,      P::Strings,
    P::Types,        P::Colors,        P::System,        P::GlobalConsts,    P::WaitWindow,
    P::ServerVariables, P::Session,    P::Decimal,       P::Clipboard,       P::Keyboard,
    P::Metadata,     P::TaggedIO,      P::Application,   P::Cursors,         P::Browser,
    P::MetatreeBrowser, P::Net,        P::Graphs,        P::DocumentBrowser, P::Documents,
    P::FormatManager, P::Graphics,     P::Unsafe,        P::Theme,           P::Geo,
    P::Socket,       P::Crypto,        P::ControlTypes,  P::Audio,           P::KKM,
};

constexpr std::array<ScriptPackage, 6> kRestricted = {
    P::Dates, P::Strings, P::Colors, P::System, P::FormatManager, P::Log,
};

ScriptCurrentWindowQuery g_windowQuery = nullptr;

ScriptPackageSlot& slotOf(ScriptPackage id) {
    auto index = static_cast<size_t>(id);
    ADT_ASSERT(index < kScriptPackageCount);
    return g_slots[index];
}

}  // namespace

const std::array<ScriptPackage, kScriptPackageCount>& fullScriptPackages() {
    return kFull;
}

const std::array<ScriptPackage, 6>& restrictedScriptPackages() {
    return kRestricted;
}

const ScriptPackageSlot& scriptPackageSlot(ScriptPackage id) {
    return slotOf(id);
}

void installScriptPackage(ScriptPackage id, ScriptPackageInit init) {
    ScriptPackageSlot& slot = slotOf(id);
    ADT_ASSERT(slot.kind == ScriptPackageKind::Function);
    slot.init = init;
}

void installScriptSystemPackage(ScriptSystemPackageInit init) {
    slotOf(ScriptPackage::System).initSystem = init;
}

void installScriptLazyPackage(ScriptPackage id, const LazyPropertyDescriptor* descriptor) {
    ScriptPackageSlot& slot = slotOf(id);
    ADT_ASSERT(slot.kind == ScriptPackageKind::Lazy);
    slot.lazy = descriptor;
}

void setScriptCurrentWindowQuery(ScriptCurrentWindowQuery query) {
    g_windowQuery = query;
}

ScriptCurrentWindowQuery scriptCurrentWindowQuery() { return g_windowQuery; }

Fl_Window* scriptCurrentWindow() {
    return g_windowQuery ? g_windowQuery() : nullptr;
}

void registerScriptPackages(duk_context* ctx, ScriptableObject* rootGlobal, bool restricted) {
    auto registerOne = [&](ScriptPackage id) {
        const ScriptPackageSlot& slot = slotOf(id);
        switch (slot.kind) {
            case ScriptPackageKind::Function:
                if (slot.init) slot.init(ctx);
                break;
            case ScriptPackageKind::System:
                if (slot.initSystem) slot.initSystem(ctx, scriptCurrentWindow(), rootGlobal, restricted);
                break;
            case ScriptPackageKind::Lazy:
                if (slot.lazy) dukDefineGlobalLazyProperty(ctx, slot.lazy);
                break;
        }
    };
    if (restricted) {
        for (ScriptPackage id : kRestricted) registerOne(id);
    } else {
        for (ScriptPackage id : kFull) registerOne(id);
    }
}
