// The font configuration files: the built-in descriptions, the local
// "settings/font.ini" and the server's "fonts.ini" of the same form. Each
// section is one font file (its title) with a family name, a style, render
// options and, for ".fon" files, the raster size and metrics; a section
// headed "default" sets the options of every description of its origin,
// and "systemfont" maps a family onto the built-in files.
#include <strings.h>

#include <cstdlib>

#include "adt/adt_file.h"
#include "common/ini_file.h"
#include "core/core_strings.h"
#include "gui/fltk/Enumerations.h"
#include "gui/fltk/Fl.h"
#include "gui/font_file_cache.h"
#include "gui/font_loaders.h"

using namespace FontFileType;

namespace {

struct BuiltInFont {
    const char* name;
    uint8_t style;
    const char* file;
};

// Ids 0 to 7, in this order.
const BuiltInFont kBuiltInFonts[] = {
    {"system", 0, "PTS55E.ttf"},
    {"system", Bold, "PTS75F.ttf"},
    {"system", Bold | Italic, "PTS76F.ttf"},
    {"system", Italic, "PTS56F.ttf"},
    {"lato", 0, "lato-regular.ttf"},
    {"lato", Bold, "lato-bold.ttf"},
    {"lato", Italic, "lato-italic.ttf"},
    {"lato", Bold | Italic, "lato-bold-italic.ttf"},
};

// The section title that aliases a family onto the built-in files.
constexpr const char* kSystemFontTitle = "systemfont";
constexpr const char* kLocalConfFile = "font.ini";
constexpr const char* kSettingsFolder = "settings";
constexpr const char* kFontsFolder = "fonts";

const char* const kStyleWords[] = {"bold", "italic", nullptr};

adt::LongString& baseFolderText() {
    static adt::LongString folder;
    return folder;
}

adt::LongString joinPath(const adt::LongString& left, const char* right) {
    adt::StringBuffer path;
    path.Append(left);
    if (path.Length() > 0 && path.c_str()[path.Length() - 1] != '/') path.Append('/');
    path.Append(right);
    return adt::LongString(path);
}

// The whole file; empty when it does not open. A read that fails after
// opening throws.
adt::LongString readText(const char* path) {
    adt::File file;
    if (!file.TryOpen(path, adt::FileRead)) return adt::LongString();
    const uint64_t size = file.GetSize();
    if (size > 0x7FFFFFF0u) adt::ThrowIOError("\"%s\": the file is too large", path);
    adt::LongString text;
    char* chars = text.Reallocate(int(size));
    uint32_t got = 0;
    while (got < size) {
        const uint32_t n = file.Read(chars + got, uint32_t(size - got));
        if (n == 0) break;
        got += n;
    }
    text.SetLength(int(got));
    return text;
}

// The section being read, applied when the next header or the end comes.
struct Section {
    adt::LongString name;
    adt::LongString title;
    uint8_t style = 0;
    FontOptionSet options;
    int64_t size = 0;
    int32_t index = 0;
    int32_t ascender = 0;
    int32_t descender = 0;
    int32_t leading = 0;
    bool active = false;
    bool isDefault = false;
};

int32_t confIntegerValue(const adt::LongString& value) {
    long long v = std::strtoll(value.c_str(), nullptr, 10);
    if (v > INT32_MAX) v = INT32_MAX;
    if (v < INT32_MIN) v = INT32_MIN;
    return int32_t(v);
}

bool isRasterTitle(const adt::LongString& title) {
    const int n = title.Length();
    return n > 4 && adt::StringView(title.c_str() + n - 4, 4) == adt::StringView(".fon");
}

void applyDefaultSection(const Section& s, bool external) {
    FontRenderOptions& defaults = currentDefaults();
    defaults = FontRenderOptions();
    s.options.applyTo(defaults);
    for (int i = 0, n = descCount(); i < n; ++i) {
        Desc* d = descAt(i);
        if (d->external == external) d->options = defaults;
    }
}

// The current defaults overridden by what the section set.
FontRenderOptions effectiveOptions(const Section& s) {
    FontRenderOptions o = currentDefaults();
    s.options.applyTo(o);
    return o;
}

void applyRasterSection(const Section& s) {
    const FontRenderOptions o = effectiveOptions(s);
    const double pixelSize = pixelSizeFor(s.size, o.dpi, o.textYScale, Fl::pixel_scale);
    const adt::LongString name = lowerName(s.name);
    if (findRasterDesc(name, s.style, pixelSize)) return;
    RasterDesc r;
    r.name = name;
    r.file = s.title;
    r.style = s.style;
    r.pixelSize = pixelSize;
    r.size = int32_t(s.size);
    r.index = s.index;
    r.ascender = s.ascender;
    r.descender = s.descender;
    r.leading = s.leading;
    addRasterDesc(r);
}

void applyFontSection(const Section& s, bool external) {
    if (s.name.IsEmpty()) return;
    adt::LongString file = s.title;
    if (s.title == kSystemFontTitle) file = defaultDescForStyle(s.style)->file;
    Desc* d = findDesc(s.name, s.style);
    if (!d) {
        Desc record;
        record.id = FontDescriptors::newId();
        record.name = lowerName(s.name);
        record.file = file;
        record.external = external;
        record.style = s.style;
        d = FontDescriptors::add(record);
    }
    if (!external && !findLoader(file)) addLoader(makeLocalLoader(FontFileCache::builtInPath(file)));
    d->options = effectiveOptions(s);
}

void applySection(const Section& s, bool external) {
    if (s.isDefault) {
        applyDefaultSection(s, external);
    } else if (isRasterTitle(s.title)) {
        applyRasterSection(s);
    } else {
        applyFontSection(s, external);
    }
}

void readKey(Section& s, const adt::LongString& key, const adt::LongString& value) {
    if (value.IsEmpty()) return;
    if (s.options.readKey(key, value)) return;
    if (key == "name") {
        s.name = value;
    } else if (key == "style") {
        s.style = uint8_t(core::parseFlagNames(value, kStyleWords));
    } else if (key == "size") {
        const int32_t size = confIntegerValue(value);
        if (s.isDefault) {
            const int64_t magnitude = size < 0 ? -int64_t(size) : size;
            FL_NORMAL_SIZE = Fl_Fontsize(magnitude > INT32_MAX ? INT32_MAX : magnitude);
        } else {
            s.size = size;
        }
    } else if (key == "index") {
        s.index = confIntegerValue(value);
    } else if (key == "ascender") {
        s.ascender = confIntegerValue(value);
    } else if (key == "descender") {
        s.descender = confIntegerValue(value);
    } else if (key == "leading") {
        s.leading = confIntegerValue(value);
    }
}

}  // namespace

void FontFileCache::setBaseFolder(const adt::LongString& folder) {
    baseFolderText() = folder;
}

const adt::LongString& FontFileCache::baseFolder() {
    return baseFolderText();
}

adt::LongString FontFileCache::builtInPath(const adt::LongString& file) {
    return joinPath(joinPath(joinPath(baseFolderText(), kSettingsFolder), kFontsFolder), file.c_str());
}

void FontFileCache::loadSystemConf() {
    ADT_ASSERT_TEXT(defaultFondDesc == nullptr, "FontFileType::defaultFondDesc == nullptr");
    for (const BuiltInFont& f : kBuiltInFonts) {
        Desc record;
        record.id = FontDescriptors::newId();
        record.name = f.name;
        record.file = f.file;
        record.style = f.style;
        Desc* d = FontDescriptors::add(record);
        if (!defaultFondDesc) defaultFondDesc = d;
    }
    for (int i = 0, n = descCount(); i < n; ++i) {
        Desc* d = descAt(i);
        if (!(d->file == kBuiltInFonts[0].file)) continue;
        d->options.textYScale = 1.05;
        d->options.optionMask &= uint16_t(~0x0100u);
        d->options.autoKerning = false;
        d->options.gamma = 1.2;
        d->options.weight = -0.1;
    }
    const adt::LongString path = joinPath(joinPath(baseFolderText(), kSettingsFolder), kLocalConfFile);
    readConf(path.c_str(), nullptr, true, false);
    readConf(path.c_str(), nullptr, false, false);
}

void FontFileCache::readConf(const char* path, const adt::LongString* content, bool defaultPass, bool external) {
    const adt::LongString text = path ? readText(path) : content ? *content : adt::LongString();
    common::IniReader reader(text);
    Section s;
    for (;;) {
        const int token = reader.Next();
        if (token == common::IniReader::End) break;
        if (token == common::IniReader::Section) {
            if (s.active) applySection(s, external);
            s = Section();
            const adt::LongString& header = reader.SectionName();
            if (header.Length() == 7 && strncasecmp(header.c_str(), "default", 7) == 0) {
                s.isDefault = true;
                s.active = defaultPass;
            } else {
                s.title = header;
                s.active = !defaultPass && !header.IsEmpty();
            }
        } else if (token == common::IniReader::KeyValue && s.active) {
            readKey(s, reader.Key(), reader.Value());
        }
    }
    if (s.active) applySection(s, external);
}
