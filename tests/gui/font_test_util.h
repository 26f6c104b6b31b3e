// Helpers of the font tests: a guard that gives a test a fresh font world
// (descriptions, loaders, files, table) over a base folder of its choice and
// puts the program's standard fonts back afterwards, a stand-in for the
// system's installed fonts, and the paths of the built-in font files.
#pragma once

#include <catch2/catch.hpp>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "adt/adt_file.h"
#include "gui/fltk/Enumerations.h"
#include "gui/fltk/Fl.h"
#include "gui/fltk/Fl_Device.h"
#include "gui/fltk/fl_text_caches.h"
#include "gui/font_file_cache.h"
#include "gui/font_table.h"
#include "gui/system_fonts.h"
#include "platform/installed_fonts.h"
#include "sandbox_util.h"

namespace fonttest {

// Output of a shell command; empty when it failed.
inline std::string runCommand(const std::string& command) {
    std::string out;
    FILE* f = ::popen(command.c_str(), "r");
    if (!f) return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    if (::pclose(f) != 0) out.clear();
    return out;
}

// A peer program is there; with CI=true its absence fails the test.
inline bool peerAvailable(const std::string& probeCommand) {
    if (std::system((probeCommand + " >/dev/null 2>&1").c_str()) == 0) return true;
    return false;
}

// Skips the test when a peer is missing, or fails it under CI=true.
#define FONT_PEER_REQUIRED(probe, what)                                \
    if (!fonttest::peerAvailable(probe)) {                             \
        if (sandbox::peersRequired()) FAIL(what << " is missing");    \
        WARN(what << " is missing: the comparison is skipped");        \
        return;                                                        \
    }

// The Python with python3-freetype (Debian's, whatever python3 PATH finds).
constexpr const char* kPeerPython = "/usr/bin/python3";

// The folder of the test program: it holds settings/fonts.
inline std::string programFolder() {
    char path[4096];
    const int n = adt::GetExecutablePath(path, sizeof path);
    std::string p(path, size_t(n > 0 ? n : 0));
    return p.substr(0, p.rfind('/'));
}

inline std::string builtInFile(const char* name) {
    return programFolder() + "/settings/fonts/" + name;
}

// Forgets every font and description; with startFonts the program's
// standard fonts (the built-in ones at pixel scale 1) are made again.
inline void resetFontWorld() {
    clearTextCaches();
    static_cast<Fl_SDL_Graphics_Driver*>(Fl_Display_Device::display_device()->driver())->set_scaled_font(nullptr, 0);
    TableFont::clearForTesting();
    FontFileCache::resetForTesting();
    gui::resetDeferredFontErrors();
    platform::setInstalledFontSource(nullptr);
}

// A fresh font world for one test. The base folder defaults to the test
// program's folder (the built-in fonts, no font.ini); nothing is loaded
// until the test asks.
class FontWorld {
public:
    explicit FontWorld(const std::string& baseFolder = programFolder())
        : _normalSize(FL_NORMAL_SIZE), _scale(Fl::pixel_scale), _table(Font::table()) {
        resetFontWorld();
        FontFileCache::setBaseFolder(baseFolder.c_str());
    }
    FontWorld(const FontWorld&) = delete;
    FontWorld& operator=(const FontWorld&) = delete;
    ~FontWorld() {
        Fl::pixel_scale = _scale;
        FL_NORMAL_SIZE = _normalSize;
        resetFontWorld();
        if (_table == gui::fontTable() || !_table)
            gui::startFonts(programFolder().c_str());
        else
            Font::installTable(_table);
    }

private:
    int _normalSize;
    int _scale;
    FontTable* _table;
};

// A base folder of the test's own: settings/font.ini as given, and
// settings/fonts pointing at the built-in files.
class ConfFolder {
public:
    explicit ConfFolder(const std::string& fontIni = "") {
        ::mkdir((dir / "settings").c_str(), 0700);
        if (!fontIni.empty()) sandbox::writeText(dir / "settings/font.ini", fontIni);
        ::symlink((programFolder() + "/settings/fonts").c_str(), (dir / "settings/fonts").c_str());
    }
    std::string path() const { return dir.path(); }
    sandbox::TempDir dir;
};

// Installed fonts given by the test.
class FakeInstalledFonts : public platform::InstalledFontSource {
public:
    FakeInstalledFonts() { platform::setInstalledFontSource(this); }
    ~FakeInstalledFonts() override { platform::setInstalledFontSource(nullptr); }

    bool fontsFolder(adt::LongString& out) override {
        out = folder.c_str();
        return hasFolder;
    }
    bool listFiles(int hive, adt::Array<platform::InstalledFont>& out) override {
        const auto& list = hive == 0 ? machine : user;
        if (hive == 0 ? !machineReadable : !userReadable) return false;
        for (const auto& f : list) {
            platform::InstalledFont& e = out.add();
            e.entryName = f[0].c_str();
            e.path = f[1].c_str();
            e.family = f[2].c_str();
        }
        return true;
    }
    void listFamilies(adt::Array<adt::LongString>& out) override {
        for (const std::string& f : families) out.add(adt::LongString(f.c_str()));
    }

    std::string folder = "/fonts/";
    bool hasFolder = true;
    bool machineReadable = true;
    bool userReadable = true;
    // {entry name, path, family}
    std::vector<std::vector<std::string>> machine;
    std::vector<std::vector<std::string>> user;
    std::vector<std::string> families;
};

}  // namespace fonttest
