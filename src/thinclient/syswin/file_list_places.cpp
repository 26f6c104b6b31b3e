#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "adt/adt_log.h"
#include "platform/user_dirs.h"
#include "syswin/file_list.h"

namespace gui::FileDialog {

const char* const kEnvNameChars = "_(){}[]$*+-\\/\"#',;.@!?";

namespace {

// What one whole expansion may still use; once spent the result is "".
struct EnvExpansionBudget {
    int references = kMaxEnvReferences;
    bool spent = false;
};

bool isEnvNameChar(unsigned char c) {
    return std::isalnum(c) || (c && std::strchr(kEnvNameChars, c));
}

void expandEnvironmentInto(const char* text, int length, int depth, EnvExpansionBudget& budget,
                           adt::StringBuffer& out) {
    if (length == 0 || depth >= kMaxEnvDepth) return;
    const char* p = text;
    const char* end = text + length;
    while (p < end && !budget.spent) {
        if (*p != '%') {
            out.Append(*p++);
        } else {
            const char* name = p + 1;
            const char* q = name;
            while (q < end && isEnvNameChar(uint8_t(*q))) ++q;
            if (q < end && *q == '%') {
                if (--budget.references < 0) {
                    budget.spent = true;
                    break;
                }
                const std::string key(name, size_t(q - name));
                const char* value = std::getenv(key.c_str());
                if (value) expandEnvironmentInto(value, int(std::strlen(value)), depth + 1, budget, out);
                p = q + 1;
            } else {
                out.Append(p, int(q - p));
                p = q;
            }
        }
        if (out.Length() > kMaxExpandedBytes) budget.spent = true;
    }
}

// Known folders asked once per process; empty until found.
adt::LongString& cachedPlacePath(int type) {
    static adt::LongString paths[3];
    return paths[type];
}

const char* userDirName(int type) {
    switch (type) {
        case PlaceDocuments:
            return "DOCUMENTS";
        case PlaceDesktop:
            return "DESKTOP";
        case PlaceDownloads:
            return "DOWNLOAD";
    }
    return nullptr;
}

[[noreturn]] void throwUnknownPlaceType(int type) {
    adt::StringBuffer text;
    text.Append("String representation is not implemented for DefaultPlaceType ").Append(type);
    throw adt::Exception(text.c_str());
}

}  // namespace

adt::LongString expandEnvironment(const adt::LongString& text, int depth) {
    EnvExpansionBudget budget;
    adt::StringBuffer out;
    expandEnvironmentInto(text.c_str(), text.Length(), depth, budget, out);
    return budget.spent ? adt::LongString() : adt::LongString(out);
}

void preparePlace(adt::Array<Place>& places, const adt::LongString& title, const adt::LongString& path) {
    ADT_ASSERT_TEXT(!title.IsEmpty(), "!title.IsEmpty()");
    if (path.IsEmpty()) return;
    for (const Place& place : places) {
        if (place.title == title && place.path == path) return;
    }
    Place& place = places.add();
    place.title = title;
    place.path = path;
}

void addDefaultPlaces(adt::Array<Place>& places, const adt::LongString& startFolder) {
    preparePlace(places, "Исходная папка", startFolder);
    for (int type : {PlaceDocuments, PlaceDesktop, PlaceDownloads})
        preparePlace(places, defaultPlaceTitle(type), defaultPlacePath(type));
}

adt::LongString defaultPlaceTitle(int type) {
    switch (type) {
        case PlaceDocuments:
            return "Документы";
        case PlaceDesktop:
            return "Рабочий стол";
        case PlaceDownloads:
            return "Загрузки";
    }
    throwUnknownPlaceType(type);
}

adt::LongString defaultPlacePath(int type) {
    const char* name = userDirName(type);
    if (!name) throwUnknownPlaceType(type);
    adt::LongString& cached = cachedPlacePath(type);
    if (!cached.IsEmpty()) return cached;
    adt::LongString path = platform::userDirectory(name);
    if (path.IsEmpty()) {
        adt::StringBuffer text;
        text.Append("FileDialog: could not get default path of \"").Append(defaultPlaceTitle(type)).Append("\"");
        adt::WriteLog(adt::LogWarning, text.c_str());
        return adt::LongString();
    }
    path = expandEnvironment(path, 0);
    struct stat st;
    if (path.IsEmpty() || ::stat(path.c_str(), &st) != 0) {
        adt::WriteLog(adt::LogWarning, "FileDialog: SHGetKnownFolderPath has returned a non-existent folder");
        return adt::LongString();
    }
    cached = path;
    return path;
}

void resetDefaultPlacePathsForTesting() {
    for (int type : {PlaceDocuments, PlaceDesktop, PlaceDownloads}) cachedPlacePath(type).Clear();
}

}  // namespace gui::FileDialog
