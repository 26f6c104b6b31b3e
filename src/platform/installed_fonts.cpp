#include "platform/installed_fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace platform {

namespace {

// The Windows core fonts and the families fontconfig's metric aliases
// give for them (the families whose glyph advances match).
struct MetricAlias {
    const char* windowsName;
    const char* compatible[5];
};

const MetricAlias kMetricAliases[] = {
    {"Arial", {"Liberation Sans", "Arimo", "Albany", "Albany AMT", nullptr}},
    {"Times New Roman", {"Liberation Serif", "Tinos", "Thorndale", "Thorndale AMT", nullptr}},
    {"Courier New", {"Liberation Mono", "Cousine", "Cumberland", "Cumberland AMT", nullptr}},
    {"Calibri", {"Carlito", nullptr}},
    {"Cambria", {"Caladea", nullptr}},
};

// Style words of the regular face, left out of entry names.
const char* const kRegularStyles[] = {"Regular", "Book", "Normal", "Roman", "Standard"};

struct Style {
    const char* words;  // as the entry name spells it
    int weight;
    int slant;
};

const Style kCoreStyles[] = {
    {"", FC_WEIGHT_REGULAR, FC_SLANT_ROMAN},
    {"Bold", FC_WEIGHT_BOLD, FC_SLANT_ROMAN},
    {"Bold Italic", FC_WEIGHT_BOLD, FC_SLANT_ITALIC},
    {"Italic", FC_WEIGHT_REGULAR, FC_SLANT_ITALIC},
};

bool isRegularStyle(const char* style) {
    for (const char* s : kRegularStyles)
        if (strcasecmp(style, s) == 0) return true;
    return false;
}

// The last English (or language-less) value of a localised object such as
// the family: fontconfig lists the typographic name first and the legacy
// one, which Windows lists fonts by, after it.
const char* lastEnglish(FcPattern* p, const char* object, const char* langObject) {
    const char* chosen = nullptr;
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(p, object, i, &value) == FcResultMatch; ++i) {
        FcChar8* lang = nullptr;
        const bool hasLang = FcPatternGetString(p, langObject, i, &lang) == FcResultMatch;
        if (!chosen || !hasLang || std::strcmp(reinterpret_cast<const char*>(lang), "en") == 0)
            chosen = reinterpret_cast<const char*>(value);
    }
    return chosen;
}

// "(TrueType)" or "(OpenType)" for the formats the registry lists; null
// for any other (bitmap and Type 1 fonts).
const char* formatMarker(FcPattern* p) {
    FcChar8* format = nullptr;
    if (FcPatternGetString(p, FC_FONTFORMAT, 0, &format) != FcResultMatch) return nullptr;
    if (std::strcmp(reinterpret_cast<const char*>(format), "TrueType") == 0) return "(TrueType)";
    if (std::strcmp(reinterpret_cast<const char*>(format), "CFF") == 0) return "(OpenType)";
    return nullptr;
}

// Only the first face of a file: the font files are opened at face 0.
bool isFirstFace(FcPattern* p) {
    int index = 0;
    return FcPatternGetInteger(p, FC_INDEX, 0, &index) != FcResultMatch || index == 0;
}

bool underHome(const char* path) {
    const char* home = std::getenv("HOME");
    if (!home || !*home || std::strcmp(home, "/") == 0) return false;
    const size_t n = std::strlen(home);
    return std::strncmp(path, home, n) == 0 && path[n] == '/';
}

adt::LongString entryName(const char* family, const char* style, const char* marker) {
    adt::StringBuffer name;
    name.Append(family);
    if (style && *style && !isRegularStyle(style)) name.Append(' ').Append(style);
    name.Append(' ').Append(marker);
    return adt::LongString(name);
}

// Calls visit(pattern) for every scalable first face fontconfig lists.
template <class Visit>
void forEachFont(Visit visit) {
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_STYLE, FC_STYLELANG, FC_FILE,
                                            FC_FONTFORMAT, FC_INDEX, nullptr);
    FcFontSet* set = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcPattern* p = set->fonts[i];
            if (formatMarker(p) && isFirstFace(p)) visit(p);
        }
        FcFontSetDestroy(set);
    }
    if (objects) FcObjectSetDestroy(objects);
    if (pattern) FcPatternDestroy(pattern);
}

// The installed file fontconfig gives a Windows core font in a style, when
// it is of a metric-compatible family and really has that weight and slant.
bool metricAliasFile(const MetricAlias& alias, const Style& style, adt::LongString& path) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(alias.windowsName));
    FcPatternAddInteger(pattern, FC_WEIGHT, style.weight);
    FcPatternAddInteger(pattern, FC_SLANT, style.slant);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    bool found = false;
    FcChar8* family = nullptr;
    FcChar8* file = nullptr;
    int weight = 0, slant = 0;
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
        FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch && formatMarker(match) &&
        isFirstFace(match)) {
        bool compatible = false;
        for (const char* const* c = alias.compatible; *c; ++c)
            compatible = compatible || std::strcmp(*c, reinterpret_cast<const char*>(family)) == 0;
        const bool bold = weight >= FC_WEIGHT_DEMIBOLD, wantBold = style.weight >= FC_WEIGHT_DEMIBOLD;
        const bool italic = slant != FC_SLANT_ROMAN, wantItalic = style.slant != FC_SLANT_ROMAN;
        if (compatible && bold == wantBold && italic == wantItalic) {
            path = reinterpret_cast<const char*>(file);
            found = true;
        }
    }
    FcPatternDestroy(match);
    return found;
}

class FontconfigSource final : public InstalledFontSource {
public:
    bool fontsFolder(adt::LongString& folder) override {
        folder = "/usr/share/fonts/";
        return true;
    }

    bool listFiles(int hive, adt::Array<InstalledFont>& files) override {
        if (!FcInit()) return false;
        forEachFont([&](FcPattern* p) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch) return;
            const char* path = reinterpret_cast<const char*>(file);
            if (underHome(path) != (hive == 1)) return;
            const char* family = lastEnglish(p, FC_FAMILY, FC_FAMILYLANG);
            if (!family || !*family) return;
            InstalledFont& f = files.add();
            f.entryName = entryName(family, lastEnglish(p, FC_STYLE, FC_STYLELANG), formatMarker(p));
            f.path = path;
            f.family = family;
        });
        if (hive == 0) {
            for (const MetricAlias& alias : kMetricAliases) {
                for (const Style& style : kCoreStyles) {
                    adt::LongString path;
                    if (!metricAliasFile(alias, style, path)) continue;
                    InstalledFont& f = files.add();
                    f.entryName = entryName(alias.windowsName, style.words, "(TrueType)");
                    f.path = path;
                    f.family = alias.windowsName;
                }
            }
        }
        return true;
    }

    void listFamilies(adt::Array<adt::LongString>& families) override {
        if (!FcInit()) return;
        auto addOnce = [&](const char* name) {
            for (const adt::LongString& f : families)
                if (f == name) return;
            families.add(adt::LongString(name));
        };
        forEachFont([&](FcPattern* p) {
            if (const char* family = lastEnglish(p, FC_FAMILY, FC_FAMILYLANG)) addOnce(family);
        });
        for (const MetricAlias& alias : kMetricAliases) {
            adt::LongString path;
            if (metricAliasFile(alias, kCoreStyles[0], path)) addOnce(alias.windowsName);
        }
        // The system's enumeration lists families alphabetically;
        // fontconfig's order is its cache's.
        std::stable_sort(families.begin(), families.end(), [](const adt::LongString& a, const adt::LongString& b) {
            return strcasecmp(a.c_str(), b.c_str()) < 0;
        });
    }
};

InstalledFontSource* currentSource = nullptr;

}  // namespace

bool metricCompatibleFile(const char* windowsName, const char* const* compatible, bool bold, bool italic,
                          adt::LongString& path) {
    MetricAlias alias = {windowsName, {}};
    for (int i = 0; i < 4 && compatible[i]; ++i) alias.compatible[i] = compatible[i];
    const Style style = {"", bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN};
    return FcInit() && metricAliasFile(alias, style, path);
}

InstalledFontSource& fontconfigFonts() {
    static FontconfigSource source;
    return source;
}

InstalledFontSource& installedFonts() {
    return currentSource ? *currentSource : fontconfigFonts();
}

void setInstalledFontSource(InstalledFontSource* source) {
    currentSource = source;
}

}  // namespace platform
