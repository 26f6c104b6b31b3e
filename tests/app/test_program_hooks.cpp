// The program's list of hooks against the source: every hook a library
// declares (a function pointer that starts out null, or a process-wide
// setter of a hook, host, source or factory) is on the list, and nothing on
// the list is gone from its header; the start-up installer puts every
// start-up hook in place that needs no window or login.
#include <catch2/catch.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <utility>

#include "app/program_hooks.h"
#include "app/program_install.h"
#include "test_paths.h"

namespace {

using HookKey = std::pair<std::string, std::string>;

std::string headerText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The declarations of one header: null-initialised function pointers
// (members, statics or variables), and setters declared at namespace scope
// or static whose name says they install a hook.
std::set<std::string> declaredHooks(const std::string& text) {
    static const std::regex pointer(R"(\(\*(\w+)\)\([^;]*\)\s*=\s*nullptr;)");
    static const std::regex setter(
        R"((?:^|\n)(?:static\s+)?[\w:<>\*&]+[\*&]?\s+(set\w*(?:Hook|Hooks|Host|Sink|Provider|Source|Sources|Service|Services|Factory|Handler|Openers|Converter|Function|Parser|Lines|Clipboard|Query|Dialog|Reporter))\s*\()");
    static const std::regex staticSetter(
        R"(\n\s+static\s+[\w:<>\*&]+[\*&]?\s+(set\w*(?:Hook|Hooks|Host|Sink|Provider|Source|Sources|Service|Services|Factory|Handler|Openers|Converter|Function|Parser|Lines|Clipboard|Query|Dialog|Reporter))\s*\()");
    // Declarations broken over lines read as one.
    const std::string flat = std::regex_replace(text, std::regex(R"(\n\s+(?=[^\s/]))"), " ");
    std::set<std::string> names;
    for (std::sregex_iterator m(flat.begin(), flat.end(), pointer), end; m != end; ++m) names.insert((*m)[1]);
    for (std::sregex_iterator m(text.begin(), text.end(), setter), end; m != end; ++m) names.insert((*m)[1]);
    for (std::sregex_iterator m(text.begin(), text.end(), staticSetter), end; m != end; ++m)
        names.insert((*m)[1]);
    return names;
}

std::set<HookKey> declaredInSource() {
    const std::filesystem::path src = std::filesystem::path(ORVO_SOURCE_DIR) / "src";
    std::set<HookKey> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".h") continue;
        const std::string header = entry.path().lexically_relative(src).generic_string();
        for (const std::string& name : declaredHooks(headerText(entry.path()))) found.insert({header, name});
    }
    return found;
}

std::set<HookKey> listed() {
    std::set<HookKey> keys;
    for (const app::ProgramHook& hook : app::programHooks()) keys.insert({hook.header, hook.name});
    return keys;
}

std::string joined(const std::set<HookKey>& keys) {
    std::string text;
    for (const HookKey& key : keys) text += "\n  " + key.first + ":" + key.second;
    return text;
}

}  // namespace

TEST_CASE("The declaration scan finds each form of hook declaration", "[program_hooks]") {
    const std::string text =
        "struct S {\n"
        "    static inline void (*onThing)(int a,\n"
        "                                  int b) = nullptr;\n"
        "    void (*plain)() = nullptr;\n"
        "    void notAHook();\n"
        "    void setWidth(int w);\n"
        "    static void setPopupFactory(Factory f);\n"
        "};\n"
        "void setThingHook(ThingHook hook);\n"
        "Foo* setOtherHost(Foo* host);\n"
        "// void setCommentedSource(Source* s);\n";
    CHECK(declaredHooks(text) ==
          std::set<std::string>{"onThing", "plain", "setPopupFactory", "setThingHook", "setOtherHost"});
}

TEST_CASE("Every hook the libraries declare is on the program's list, and only those", "[program_hooks]") {
    const std::set<HookKey> declared = declaredInSource();
    const std::set<HookKey> onList = listed();
    REQUIRE(declared.size() > 50);

    std::set<HookKey> missing, stale;
    std::set_difference(declared.begin(), declared.end(), onList.begin(), onList.end(),
                        std::inserter(missing, missing.end()));
    std::set_difference(onList.begin(), onList.end(), declared.begin(), declared.end(),
                        std::inserter(stale, stale.end()));
    INFO("declared but not on the program's list:" << joined(missing));
    CHECK(missing.empty());
    // The scan misses hooks that are not function pointers or setters; those
    // may stand on the list while their header declares them.
    std::set<HookKey> gone;
    for (const HookKey& key : stale) {
        const std::string text = headerText(std::filesystem::path(ORVO_SOURCE_DIR) / "src" / key.first);
        if (text.find(key.second) == std::string::npos) gone.insert(key);
    }
    INFO("on the list but not in its header:" << joined(gone));
    CHECK(gone.empty());
}

TEST_CASE("Each listed hook says who installs it", "[program_hooks]") {
    std::set<HookKey> seen;
    for (const app::ProgramHook& hook : app::programHooks()) {
        INFO(hook.header << ":" << hook.name);
        CHECK(seen.insert({hook.header, hook.name}).second);
        switch (hook.owner) {
            case app::HookOwner::StartUp:
            case app::HookOwner::Option:
                CHECK(hook.installed != nullptr);
                break;
            case app::HookOwner::Pending:
                // An issue number or what is not filed yet.
                REQUIRE(hook.note != nullptr);
                CHECK((std::string(hook.note).rfind("issue ", 0) == 0 ||
                       std::string(hook.note).find("not filed yet") != std::string::npos));
                break;
            default:
                CHECK(hook.note != nullptr);
                break;
        }
    }
}

TEST_CASE("The start-up installer puts the hooks in place that need no window or login", "[program_hooks]") {
    app::installProgramHooks();
    // Installed with the main window, on the first tooltip, by the program's
    // own main function, or after the first login.
    const std::set<std::string> later = {
        "thinclient/app/main_loop_window.h:setMainLoopWindowFactory",
        "thinclient/gui/chrome_tabs_hooks.h:setMainWindowServices",
        "thinclient/gui/chrome_tabs_hooks.h:openNotifications",
        "thinclient/gui/dock_window.h:setOverFrameHost",
        "thinclient/gui/top_form_services.h:setTopFormHost",
        "thinclient/tools/node_openers.h:setNodeOpeners",
        "thinclient/core/request.h:setSendNowHook",
        "thinclient/app/shell_hooks.h:runUnitTests",
        "thinclient/gui/fltk/Fl.h:accept_url",
        "thinclient/gui/fltk/Fl_Tooltip_Hooks.h:enter",
        "thinclient/gui/fltk/Fl_Tooltip_Hooks.h:exit",
        "thinclient/gui/fltk/Fl_Tooltip_Hooks.h:is_current",
        "thinclient/gui/fltk/Fl_Tooltip_Hooks.h:current",
    };
    std::string unset;
    for (const std::string& name : app::unsetProgramHooks())
        if (!later.count(name)) unset += "\n  " + name;
    INFO("left unset by installProgramHooks:" << unset);
    CHECK(unset.empty());
}
