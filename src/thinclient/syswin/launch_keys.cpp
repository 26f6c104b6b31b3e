#include "syswin/launch_keys.h"

#include <dirent.h>
#include <cstring>

#include "syswin/launch_configuration.h"

namespace gui {

namespace {

constexpr const char kPpkExtension[] = ".ppk";

// The name as a key: backslashes between folders, the extension cut at the
// last dot unless a separator follows it.
adt::LongString keyNameOfEntry(const char* entry) {
    adt::StringBuffer name;
    for (const char* p = entry; *p; ++p) name.Append(*p == '/' ? '\\' : *p);
    int cut = name.Length();
    for (int i = name.Length() - 1; i >= 0; --i) {
        if (name[i] == '\\') break;
        if (name[i] == '.') {
            cut = i;
            break;
        }
    }
    return adt::LongString(name.c_str(), cut);
}

}  // namespace

adt::LongString launchKeysFolder() {
    const adt::LongString client = launchClientFolder();
    if (client.IsEmpty()) return client;
    adt::StringBuffer path;
    path.Append(client).Append("/keys");
    return adt::LongString(path);
}

adt::Array<adt::LongString> authorizationKeyNames(const adt::LongString& folder) {
    adt::Array<adt::LongString> names;
    if (folder.IsEmpty()) return names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    const size_t extension = std::strlen(kPpkExtension);
    while (const dirent* entry = ::readdir(dir)) {
        const size_t length = std::strlen(entry->d_name);
        if (length < extension || std::strcmp(entry->d_name + length - extension, kPpkExtension) != 0)
            continue;
        names.add(keyNameOfEntry(entry->d_name));
    }
    ::closedir(dir);
    return names;
}

adt::SharedPtr<TextInplaceListData> authorizationKeyList(const adt::LongString& folder) {
    return adt::SharedPtr<TextInplaceListData>(new TextInplaceListData(authorizationKeyNames(folder)));
}

}  // namespace gui
