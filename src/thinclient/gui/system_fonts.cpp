#include "gui/system_fonts.h"

#include <algorithm>
#include <cstring>

#include "adt/adt_hash.h"
#include "adt/adt_ptr.h"
#include "core/core_strings.h"
#include "gui/font_file_cache.h"
#include "platform/installed_fonts.h"

using namespace FontFileType;

namespace {

// The family an installed file was registered under or reports.
class FaceInfo : public adt::RcObject {
public:
    adt::LongString entryName;
    adt::LongString filePath;
    adt::LongString family;
};

struct FaceInfoTraits {
    using ItemType = adt::OwnedPtr<FaceInfo>;
    using KeyType = adt::StringView;
    static uint32_t Hash(const adt::StringView& name) {
        uint32_t h = 0;
        for (int i = 0; i < name.Length(); ++i)
            h = ((h << 3) | (h >> 29)) ^ static_cast<unsigned char>(name[i]);
        return h;
    }
    static adt::StringView GetKey(const ItemType& info) { return info->entryName; }
    static bool Equal(const adt::StringView& a, const adt::StringView& b) { return a == b; }
};

// The fonts the families list ahead of all others, in this order.
const char* const kFixedFamilies[] = {"Times New Roman", "Courier New", "Arial"};
constexpr const char* kTestModeFamily = "MS Sans Serif";

struct SystemFonts {
    adt::Array<WinFont> registry;
    adt::HashTable<FaceInfoTraits, 4> faceInfos;
    adt::Array<adt::LongString> names;
    bool guiTestMode = false;
};

SystemFonts& state() {
    static SystemFonts s;
    return s;
}

// Letters of Latin and Cyrillic compared as capitals (yo as ye), then the
// bytes.
bool abcLess(const adt::LongString& a, const adt::LongString& b) {
    const int c = core::compareTextNoCase(a, b);
    if (c != 0) return c < 0;
    return std::strcmp(a.c_str(), b.c_str()) < 0;
}

FaceInfo* findFaceInfo(const adt::LongString& entryName) {
    adt::OwnedPtr<FaceInfo>* hit = state().faceInfos.FindKey(entryName);
    return hit ? hit->get() : nullptr;
}

void recordFaceInfo(const WinFont& entry, const adt::LongString& family) {
    auto* info = new FaceInfo;
    info->entryName = entry.displayName;
    info->filePath = entry.filePath;
    info->family = family;
    state().faceInfos.Insert(adt::OwnedPtr<FaceInfo>(info));
}

bool startsWith(const adt::LongString& text, const adt::LongString& prefix) {
    return text.Length() >= prefix.Length() && std::memcmp(text.c_str(), prefix.c_str(), size_t(prefix.Length())) == 0;
}

bool contains(const adt::LongString& text, const char* part) {
    return std::strstr(text.c_str(), part) != nullptr;
}

}  // namespace

void FontFileCache::loadSystemFonts() {
    FontFileCache& cache = instance();
    if (cache.systemFontsLoaded) return;
    cache.systemFontsLoaded = true;
    adt::LongString folder;
    if (!platform::installedFonts().fontsFolder(folder)) return;
    if (folder.Length() > 0 && folder.c_str()[folder.Length() - 1] != '/' && folder.Length() < 260) folder += "/";
    const bool machine = readRegistryFonts(folder.c_str(), 0);
    const bool user = readRegistryFonts(nullptr, 1);
    if (!machine && !user) return;
    for (const char* family : kFixedFamilies) registerFamily(family);
    adt::Array<adt::LongString> families;
    platform::installedFonts().listFamilies(families);
    for (const adt::LongString& family : families)
        if (!family.IsEmpty()) registerFamily(family);
}

bool FontFileCache::readRegistryFonts(const char* folder, int hive) {
    adt::Array<platform::InstalledFont> files;
    if (!platform::installedFonts().listFiles(hive, files)) return false;
    adt::Array<WinFont>& registry = state().registry;
    for (const platform::InstalledFont& f : files) {
        WinFont& w = registry.add();
        w.displayName = f.entryName;
        w.name = lowerName(f.entryName);
        if (folder && *folder && !f.path.IsEmpty() && f.path.c_str()[0] != '/') {
            adt::StringBuffer path;
            path.Append(folder).Append(f.path);
            w.filePath = adt::LongString(path);
        } else {
            w.filePath = f.path;
        }
        w.reportedFamily = f.family;
    }
    std::stable_sort(registry.begin(), registry.end(),
                     [](const WinFont& a, const WinFont& b) { return abcLess(a.displayName, b.displayName); });
    return true;
}

void FontFileCache::registerFamily(const adt::LongString& family) {
    const adt::LongString lowered = lowerName(family);
    int counted = 0;
    // Registration appends no entries, so the list may be walked directly.
    const adt::Array<WinFont>& registry = state().registry;
    for (const WinFont& e : registry) {
        if (startsWith(e.name, lowered)) {
            registerFace(e, family);
            if (++counted == 4) return;
        } else if (FaceInfo* info = findFaceInfo(e.displayName)) {
            if (info->family == family) registerFace(e, family);
        } else if (!e.reportedFamily.IsEmpty()) {
            if (e.reportedFamily == family) {
                registerFace(e, e.reportedFamily);
            } else {
                recordFaceInfo(e, e.reportedFamily);
            }
        }
    }
}

void FontFileCache::registerFace(const WinFont& entry, const adt::LongString& family) {
    uint8_t style = 0;
    if (contains(entry.name, " bold")) style |= Bold;
    if (contains(entry.name, " italic")) style |= Italic;
    registerSystemDesc(entry, style, family);
}

void FontFileCache::registerSystemDesc(const WinFont& entry, uint8_t style, const adt::LongString& family) {
    Desc record;
    record.id = FontDescriptors::newId();
    record.name = lowerName(family);
    record.displayName = family;
    record.file = entry.filePath;
    record.external = true;
    record.style = style;
    record.listed = true;
    FontDescriptors::add(record);
    if (!findFaceInfo(entry.displayName)) recordFaceInfo(entry, family);
}

namespace FontFileType {

const adt::Array<adt::LongString>& fontNames() {
    adt::Array<adt::LongString>& names = state().names;
    if (!names.isEmpty()) return names;
    for (const char* family : kFixedFamilies) names.add(adt::LongString(family));
    if (state().guiTestMode) names.add(adt::LongString(kTestModeFamily));
    for (int i = 0, n = descCount(); i < n; ++i) {
        const Desc* d = descAt(i);
        if (!d->listed) continue;
        const adt::LongString& name = d->displayName.IsEmpty() ? d->name : d->displayName;
        bool present = false;
        for (const char* family : kFixedFamilies) present = present || name == family;
        for (const adt::LongString& other : names) present = present || other == name;
        if (!present) names.add(name);
    }
    return names;
}

const adt::LongString& fontName(int index) {
    const adt::Array<adt::LongString>& names = fontNames();
    ADT_ASSERT_TEXT(index >= 0 && index < int(names.count()), "validIndex(index)");
    return names[size_t(index)];
}

void setGuiTestMode(bool on) {
    state().guiTestMode = on;
}

const adt::Array<WinFont>& registryFonts() {
    return state().registry;
}

const adt::LongString* faceInfoFamily(const adt::LongString& entryName) {
    FaceInfo* info = findFaceInfo(entryName);
    return info ? &info->family : nullptr;
}

void resetSystemFontsForTesting() {
    SystemFonts& s = state();
    s.registry.clear();
    s.faceInfos.RemoveAll();
    s.names.clear();
    s.guiTestMode = false;
}

}  // namespace FontFileType
