#include "syswin/file_list.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "adt/adt_disk.h"
#include "adt/adt_file.h"
#include "adt/adt_hash.h"

namespace gui::FileDialog {

namespace {

// An extension with its dot and the icon of its files.
struct StdExtention {
    adt::LongString extension;  // case folded
    int icon = 0;
};

// Looks extensions up case-insensitively: the hash runs over the folded
// text, each byte XORed into the hash rotated left by 3.
struct StdExtentionTraits {
    using ItemType = StdExtention;
    using KeyType = adt::StringView;
    static uint32_t Hash(const KeyType& key) {
        uint32_t hash = 0;
        for (int i = 0; i < key.Length(); ++i) hash = uint8_t(key.data()[i]) ^ ((hash << 3) | (hash >> 29));
        return hash;
    }
    static KeyType GetKey(const ItemType& item) { return item.extension; }
    static bool Equal(const KeyType& a, const KeyType& b) {
        return a.Length() == b.Length() && std::memcmp(a.data(), b.data(), size_t(a.Length())) == 0;
    }
};

struct ExtensionIcon {
    const char* extension;
    int icon;
};

constexpr ExtensionIcon kSharedExtensionIcons[] = {
    {".kels", 26},  {".ketml", 26}, {".scheme", 26}, {".схема", 26}, {".kellib", 4100},
    {".xls", 9082}, {".xlsx", 9082}, {".rtf", 9081},  {".doc", 9081}, {".docx", 9081},
    {".bmp", 16},   {".png", 16},   {".gif", 16},    {".eco", 16},  {".eml", 16},
    {".jpg", 16},   {".jpeg", 16},  {".tif", 16},    {".tiff", 16}, {".ico", 16},
};

const adt::HashTable<StdExtentionTraits>& extensionTable() {
    static const auto* table = [] {
        auto* t = new adt::HashTable<StdExtentionTraits>(31, 83);
        for (const ExtensionIcon& e : kSharedExtensionIcons) {
            StdExtention item;
            item.extension = e.extension;
            item.extension.ToLower();
            item.icon = e.icon;
            t->Insert(item);
        }
        return t;
    }();
    return *table;
}

// The last "." of name, or null.
const char* lastDotOf(adt::StringView name) {
    const char* begin = name.data();
    for (const char* p = begin + name.Length(); p > begin;) {
        if (*--p == '.') return p;
    }
    return nullptr;
}

bool sameFileItemName(const FileItem& item, const char* name, size_t length) {
    return size_t(item.name.Length()) == length && std::memcmp(item.name.c_str(), name, length) == 0;
}

}  // namespace

bool FileItem::Comparator::operator()(const FileItem& a, const FileItem& b) const {
    if (a.kind != b.kind) return a.kind < b.kind;
    return std::strcmp(a.name.c_str(), b.name.c_str()) < 0;
}

bool Filter::matches(adt::StringView name) const {
    for (const adt::LongString& pattern : patterns) {
        const int length = pattern.Length();
        if (length == 0) continue;
        if (pattern[length - 1] == '*') {
            if (length == 1) return true;
            if (name.Length() == 0) continue;
            const char* dot = lastDotOf(name);
            const char* end = name.data() + name.Length();
            if (!dot || dot == end - 1) continue;
            const size_t stem = size_t(length - 1);
            if (size_t(end - dot) >= stem && std::search(dot, end, pattern.c_str(), pattern.c_str() + stem) != end)
                return true;
        } else if (name.Length() >= length &&
                   adt::CompareNoCase(name.data() + name.Length() - length, length, pattern.c_str(), length) == 0) {
            return true;
        }
    }
    return false;
}

bool Filter::containsSearchText(adt::StringView name) const {
    if (searchText.IsEmpty()) return true;
    const char* end = name.data() + name.Length();
    return std::search(name.data(), end, searchText.c_str(), searchText.c_str() + searchText.Length()) != end;
}

bool Filter::isAllFiles() const {
    return patterns.count() == 1 && patterns[0] == "*";
}

int fileIconFor(adt::StringView name) {
    const char* dot = lastDotOf(name);
    if (!dot) return kUnknownFileIcon;
    adt::LongString extension(dot, int(name.data() + name.Length() - dot));
    extension.ToLower();
    const StdExtention* found = extensionTable().FindKey(adt::StringView(extension));
    return found && found->icon > 0 ? found->icon : kUnknownFileIcon;
}

void listFolder(const adt::LongString& path, const Filter& filter, adt::Array<FileItem>& out, bool foldersOnly,
                FileMarks& marks, adt::LongString* error) {
    if (marks.folder != path) {
        marks.items.clear();
        marks.folder = path;
    }
    out.clear();
    if (error) error->Clear();
    const bool byPattern = !filter.patterns.isEmpty();
    errno = 0;
    adt::DirectoryIterator it(path.c_str());
    if (!it.Valid() && errno != 0) {
        if (error) {
            adt::StringBuffer text;
            text.Append("Не удалось прочитать папку \"").Append(path).Append("\": ").Append(std::strerror(errno));
            *error = adt::LongString(text);
        }
        return;
    }
    for (; it.Valid(); it.Next()) {
        const bool isFolder = !(it.Kind() & adt::DirectoryIterator::RegularFile);
        const char* name = it.Name();
        const adt::StringView view(name);
        if (!isFolder) {
            if (foldersOnly) continue;
            if (byPattern && !filter.matches(view)) continue;
        }
        if (!filter.containsSearchText(view)) continue;
        FileItem& item = out.add();
        item.name = adt::LongString(name, view.Length());
        if (isFolder) {
            item.kind = FileItem::Folder;
            item.icon = kFolderIcon;
        } else {
            item.kind = FileItem::File;
            item.icon = fileIconFor(view);
        }
        for (const FileItem& mark : marks.items) {
            if (sameFileItemName(mark, name, size_t(view.Length()))) {
                item.marked = true;
                break;
            }
        }
    }
    std::sort(out.begin(), out.end(), FileItem::Comparator());
}

void listDrives(adt::Array<FileItem>& out) {
    out.clear();
    auto addDrive = [&out](adt::StringView path) {
        for (const FileItem& item : out) {
            if (item.name == adt::LongString(path)) return;
        }
        FileItem& item = out.add();
        item.kind = FileItem::Folder;
        item.icon = kFolderIcon;
        item.name = adt::LongString(path);
    };
    addDrive("/");
    adt::Array<adt::HardwareInfo::DiskElement> disks;
    adt::HardwareInfo::GetDisks(disks);
    for (const auto& disk : disks) {
        for (const adt::LongString& volume : disk.volumes) {
            // "mount point [label]": the label is not part of the path.
            const char* label = std::strstr(volume.c_str(), " [");
            const int length = label ? int(label - volume.c_str()) : volume.Length();
            if (length > 0 && volume[0] == '/') addDrive(adt::StringView(volume.c_str(), length));
        }
    }
    // Removable media the desktop mounts for the user.
    const char* user = std::getenv("USER");
    if (user && *user && !std::strchr(user, '/')) {
        for (const char* base : {"/media/", "/run/media/"}) {
            adt::LongString folder(base);
            folder += user;
            for (adt::DirectoryIterator it(folder.c_str()); it.Valid(); it.Next()) {
                if (it.Kind() & adt::DirectoryIterator::RegularFile) continue;
                addDrive(joinPath(folder, it.Name()));
            }
        }
    }
    std::sort(out.begin(), out.end(), FileItem::Comparator());
}

adt::LongString joinPath(const adt::LongString& folder, adt::StringView name) {
    adt::LongString path(folder);
    if (path.IsEmpty() || path[path.Length() - 1] != '/') path += "/";
    path += name;
    return path;
}

}  // namespace gui::FileDialog
