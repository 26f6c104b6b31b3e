// The font file cache: the pairs of faces (a scalable face of the glyph
// renderer and, where configured, a raster font) that draw one description
// at one pixel size and style, made on demand and never removed during a
// run. It also reads the font configuration files, asks the server for its
// configuration and registers the fonts installed in the system.
//
// Built-in and system font files are read from disk; server font files
// arrive through content loaders, and until they do a font draws with the
// built-in family of its style. Paths are joined with "/"; only names on
// the wire are Windows-1251. Everything here belongs to the UI thread.
#pragma once

#include <cstdint>

#include "adt/adt_hash.h"
#include "adt/adt_strings.h"
#include "core/request_task.h"
#include "gui/font_descriptors.h"

namespace gui {
class AggFont;
class RasterFont;
}  // namespace gui

struct WinFont;

// One description at one pixel size and style: the faces that draw it.
class FontFile : public adt::HashListItem {
public:
    struct FontKey {
        double pixelSize = 0;
        uint16_t id = 0;
        // The description's style OR the requested one; 0x8000 for a font
        // of an explicit pixel size.
        uint16_t style = 0;
        bool operator==(const FontKey& other) const {
            return pixelSize == other.pixelSize && id == other.id && style == other.style;
        }
    };
    static constexpr uint16_t kExplicitPixels = 0x8000;

    explicit FontFile(const FontKey& key) : key(key) {}

    static uint32_t keyHash(const FontKey& key);
    bool hasKey(const FontKey& other) const { return key == other; }
    uint32_t hashCode() const override { return keyHash(key); }

    FontKey key;
    // Owned by the glyph renderer's file list.
    gui::AggFont* vector = nullptr;
    // Owned by its raster font file.
    gui::RasterFont* raster = nullptr;
};

// The one cache of font files, and the receiver of the server's
// configuration ("fonts.ini", request 557).
class FontFileCache : public adt::HashList<FontFile>, public core::RequestCallback {
public:
    static FontFileCache& instance();
    ~FontFileCache() override;

    // Configuration ----------------------------------------------------------

    // The folder that holds "settings" (the program's folder); given by the
    // toolkit before loadSystemConf.
    static void setBaseFolder(const adt::LongString& folder);
    static const adt::LongString& baseFolder();
    // base/settings/fonts/file
    static adt::LongString builtInPath(const adt::LongString& file);

    // Registers the built-in descriptions, tunes the regular one and reads
    // the local "settings/font.ini"; once per run.
    static void loadSystemConf();
    // Reads one configuration: the file at path, or content when path is
    // null. A file that does not open reads as empty.
    static void readConf(const char* path, const adt::LongString* content, bool defaultPass, bool external);

    // Server configuration ---------------------------------------------------

    // Asks the server for "fonts.ini" unless it has settled already.
    static void requestServerConf();
    void requestComplete(core::RequestCallbackTask* task) override;
    void requestError(core::RequestCallbackTask* task) override;

    // System fonts -----------------------------------------------------------

    // Registers the fonts installed in the system; once per run.
    static void loadSystemFonts();
    // Reads one list of installed font files (0 the machine's, 1 the
    // user's); folder, when given, is put before names without a folder.
    static bool readRegistryFonts(const char* folder, int hive);
    static void registerFamily(const adt::LongString& family);
    static void registerFace(const WinFont& entry, const adt::LongString& family);
    static void registerSystemDesc(const WinFont& entry, uint8_t style, const adt::LongString& family);

    // Font files ---------------------------------------------------------------

    // The file for description d at pixel size p and style s; explicit for
    // fonts of an explicit pixel size. loading reports a server file still
    // on its way (the file returned is then a substitute). Throws the glyph
    // renderer's error when a face cannot be made.
    static FontFile* getFile(const FontFileType::Desc& d, double p, bool explicitPixels, uint8_t s,
                             bool& loading);
    // The pixel scale changed: text caches emptied, faces dropped, the font
    // table rebuilt, scale-1 glyphs dropped.
    static void resetForScale();
    // Every file forgets its faces.
    static void clearFileFaces();

    bool serverConfSettled = false;
    bool systemFontsLoaded = false;

    // Back to the state before loadSystemConf (tests only).
    static void resetForTesting();

private:
    FontFileCache() = default;
    FontFile* fileFor(const FontFile::FontKey& key);
};
