#include "syswin/smart_tree_lines.h"

#include <cmath>
#include <cstring>
#include <unordered_set>

#include "adt/adt_assert.h"
#include "adt/adt_exception.h"
#include "adt/adt_tagged.h"

namespace gui {

namespace {

SmartTreeLine freshLine(int32_t level, const adt::LongString& name) {
    SmartTreeLine line;
    line.level = level;
    line.name = name;
    return line;
}

// The key of an id in a set: -0.0 as 0.0 and every NaN as one.
uint64_t nodeIdKey(double id) {
    if (id == 0) id = 0;
    if (std::isnan(id)) return 0x7FF8000000000000ull;
    uint64_t bits;
    std::memcpy(&bits, &id, sizeof bits);
    return bits;
}

// A folder as read from the stream, flattened into lines at the end: the
// stream may add nodes to any folder at any time, and inserting each into
// the flat lines would cost a shift of everything after it.
struct StoredFolder {
    adt::LongString caption;
    bool expanded = false;
    std::vector<SmartTreeLine> nodes;
};

class StoredReader {
public:
    std::vector<StoredFolder> folders;

    StoredReader() {
        folders.emplace_back();
        folders[0].caption = SmartTreeLines::kFavouritesCaption;
    }

    void readFolder(adt::TaggedReader& reader, size_t folder, int depth) {
        while (uint8_t tag = reader.NextTag()) {
            switch (tag) {
                case SmartTreeLines::kNodeTag: {
                    adt::MemoryTaggedReader nested;
                    reader.GetTagged(nested);
                    readNode(nested, folder);
                    break;
                }
                case SmartTreeLines::kFolderTag: {
                    if (depth >= SmartTreeLines::kMaxStoredDepth)
                        throw adt::TaggedReaderException("Вложенность папок избранного слишком велика");
                    adt::MemoryTaggedReader nested;
                    reader.GetTagged(nested);
                    folders.emplace_back();
                    folders.back().caption = SmartTreeLines::kNewFolderCaption;
                    readFolder(nested, folders.size() - 1, depth + 1);
                    break;
                }
                case SmartTreeLines::kCaptionTag: {
                    adt::LongString caption;
                    reader.GetString(caption);
                    // The built-in folder keeps its caption.
                    if (folder != 0) folders[folder].caption = caption;
                    break;
                }
                case SmartTreeLines::kExpandedTag:
                    reader.SkipTag();
                    folders[folder].expanded = true;
                    break;
                case SmartTreeLines::kNodeIdTag: {
                    const double id = reader.GetDouble();
                    if (_ids.insert(nodeIdKey(id)).second) addNode(folder, adt::LongString(), id, 0);
                    break;
                }
                default:
                    reader.SkipTag();
                    break;
            }
        }
    }

private:
    void readNode(adt::TaggedReader& reader, size_t folder) {
        adt::LongString caption;
        double id = -1.0;
        int32_t action = 0;
        while (uint8_t tag = reader.NextTag()) {
            switch (tag) {
                case SmartTreeLines::kCaptionTag:
                    reader.GetString(caption);
                    break;
                case SmartTreeLines::kActionTag:
                    action = reader.GetInt32();
                    break;
                case SmartTreeLines::kNodeIdTag:
                    id = reader.GetDouble();
                    break;
                default:
                    reader.SkipTag();
                    break;
            }
        }
        _ids.insert(nodeIdKey(id));
        addNode(folder, caption, id, action);
    }

    void addNode(size_t folder, const adt::LongString& caption, double id, int32_t action) {
        SmartTreeLine node = freshLine(2, caption);
        node.nodeId = id;
        node.actionId = action;
        folders[folder].nodes.push_back(std::move(node));
    }

    std::unordered_set<uint64_t> _ids;
};

}  // namespace

bool sameNodeId(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

void SmartTreeLines::reset() {
    _lines.clear();
    SmartTreeLine root = freshLine(0, adt::LongString(kRootCaption));
    _lines.push_back(std::move(root));
    SmartTreeLine favourites = freshLine(1, adt::LongString(kFavouritesCaption));
    favourites.isFavourites = true;
    favourites.expanded = false;
    _lines.push_back(std::move(favourites));
    normalize();
}

int32_t SmartTreeLines::folderOf(int32_t line) const {
    if (isFolder(line)) return line;
    if (isNode(line)) return _lines[size_t(line)].parentIdx;
    return -1;
}

void SmartTreeLines::normalize() {
    int32_t folder = -1;
    int32_t lastFolder = -1;
    for (size_t i = 0; i < _lines.size(); ++i) {
        SmartTreeLine& line = _lines[i];
        line.idx = int32_t(i);
        switch (line.level) {
            case 0:
                line.parentIdx = -1;
                line.count = 1;
                line.hasChildren = _lines.size() > 1;
                line.expanded = true;
                break;
            case 1:
                line.parentIdx = 0;
                line.count = 0;
                line.isLast = false;
                folder = int32_t(i);
                lastFolder = folder;
                break;
            default:
                ADT_ASSERT_TEXT(folder > 0, "lastParentIdx > 0");
                line.parentIdx = folder;
                ++_lines[size_t(folder)].count;
                line.isLast = i + 1 == _lines.size() || _lines[i + 1].level != 2;
                break;
        }
    }
    for (SmartTreeLine& line : _lines)
        if (line.level == 1) line.hasChildren = line.count > 0;
    if (lastFolder > 0) _lines[size_t(lastFolder)].isLast = true;
}

void SmartTreeLines::insertNode(int32_t at, int32_t folder, const adt::LongString& name, double nodeId,
                                int32_t actionId) {
    ADT_ASSERT(isFolder(folder));
    ADT_ASSERT(at > folder && at <= folder + _lines[size_t(folder)].count + 1);
    SmartTreeLine node = freshLine(2, name);
    node.nodeId = nodeId;
    node.actionId = actionId;
    _lines.insert(_lines.begin() + at, std::move(node));
    for (size_t i = size_t(at); i < _lines.size(); ++i) _lines[i].row = -1;
    normalize();
}

int32_t SmartTreeLines::appendNode(int32_t folder, const adt::LongString& name, double nodeId, int32_t actionId) {
    const int32_t at = folder + _lines[size_t(folder)].count + 1;
    insertNode(at, folder, name, nodeId, actionId);
    return at;
}

int32_t SmartTreeLines::appendFolder(const adt::LongString& caption) {
    SmartTreeLine folder = freshLine(1, caption);
    folder.expanded = false;
    _lines.push_back(std::move(folder));
    normalize();
    return count() - 1;
}

int32_t SmartTreeLines::findNode(int32_t folder, double nodeId, bool lastMatch) const {
    if (!isFolder(folder)) return -1;
    int32_t found = -1;
    const int32_t end = folder + _lines[size_t(folder)].count;
    for (int32_t i = folder + 1; i <= end && i < count(); ++i) {
        if (!sameNodeId(_lines[size_t(i)].nodeId, nodeId)) continue;
        found = i;
        if (!lastMatch) break;
    }
    return found;
}

bool SmartTreeLines::containsNode(double nodeId) const {
    for (const SmartTreeLine& line : _lines)
        if (line.level == 2 && sameNodeId(line.nodeId, nodeId)) return true;
    return false;
}

bool SmartTreeLines::cutPasteFoldes(int32_t source, int32_t dest) {
    if (!isOwnFolder(source) || !isOwnFolder(dest) || source == dest) return false;
    const int32_t n = _lines[size_t(source)].count + 1;
    if (source < dest) {
        ADT_ASSERT_TEXT(source + _lines[size_t(source)].count < dest, "sourceIdx + _lines[sourceIdx].count < destIdx");
    } else {
        ADT_ASSERT_TEXT(dest + _lines[size_t(dest)].count < source, "destIdx + _lines[destIdx].count < sourceIdx");
    }
    std::vector<SmartTreeLine> block(std::make_move_iterator(_lines.begin() + source),
                                     std::make_move_iterator(_lines.begin() + source + n));
    _lines.erase(_lines.begin() + source, _lines.begin() + source + n);
    const int32_t at = source < dest ? dest - n : dest;
    _lines.insert(_lines.begin() + at, std::make_move_iterator(block.begin()), std::make_move_iterator(block.end()));
    for (SmartTreeLine& line : _lines) line.row = -1;
    normalize();
    return true;
}

bool SmartTreeLines::cutPasteNodes(int32_t source, int32_t dest, int32_t& newPosition, bool removeDuplicate) {
    newPosition = -1;
    if (!isNode(source) || !(isNode(dest) || isFolder(dest)) || source == dest) return false;
    const int32_t sourceFolder = _lines[size_t(source)].parentIdx;
    const bool toFolder = isFolder(dest);
    const int32_t destFolder = folderOf(dest);
    SmartTreeLine moved = std::move(_lines[size_t(source)]);
    _lines.erase(_lines.begin() + source);
    normalize();
    // The source folder shifts only when it lay below the source, which a
    // node's own folder never does.
    if (sourceFolder != destFolder && _lines[size_t(sourceFolder)].count == 0)
        _lines[size_t(sourceFolder)].expanded = false;
    int32_t at;
    if (toFolder) {
        const int32_t folder = source < dest ? dest - 1 : dest;
        at = folder + _lines[size_t(folder)].count + 1;
        _lines[size_t(folder)].expanded = true;
    } else {
        // Down: after the target (now one higher); up: before it.
        at = dest;
    }
    moved.row = -1;
    _lines.insert(_lines.begin() + at, std::move(moved));
    for (SmartTreeLine& line : _lines) line.row = -1;
    normalize();
    newPosition = at;
    if (removeDuplicate) {
        const int32_t folder = _lines[size_t(at)].parentIdx;
        const double id = _lines[size_t(at)].nodeId;
        const int32_t end = folder + _lines[size_t(folder)].count;
        for (int32_t i = folder + 1; i <= end; ++i) {
            if (i == at || !sameNodeId(_lines[size_t(i)].nodeId, id)) continue;
            deleteLine(i);
            if (i < at) --newPosition;
            break;
        }
    }
    return true;
}

bool SmartTreeLines::deleteLine(int32_t line) {
    if (isNode(line)) {
        const int32_t folder = _lines[size_t(line)].parentIdx;
        _lines.erase(_lines.begin() + line);
        normalize();
        ADT_ASSERT_TEXT(_lines[size_t(folder)].count >= 0, "_lines[line.parentIdx].count >= 0");
        if (_lines[size_t(folder)].count == 0) _lines[size_t(folder)].expanded = false;
    } else if (isOwnFolder(line)) {
        const int32_t n = _lines[size_t(line)].count + 1;
        _lines.erase(_lines.begin() + line, _lines.begin() + line + n);
        normalize();
    } else {
        return false;
    }
    for (size_t i = size_t(line > 0 ? line - 1 : 0); i < _lines.size(); ++i) _lines[i].row = -1;
    return true;
}

void SmartTreeLines::swapNodes(int32_t a, int32_t b) {
    ADT_ASSERT(isNode(a) && isNode(b));
    SmartTreeLine& x = _lines[size_t(a)];
    SmartTreeLine& y = _lines[size_t(b)];
    std::swap(x.name, y.name);
    std::swap(x.nodeId, y.nodeId);
    std::swap(x.actionId, y.actionId);
}

bool SmartTreeLines::updateRows(std::vector<int32_t>& rows) {
    bool changed = false;
    std::vector<int32_t> shown;
    shown.reserve(_lines.size());
    for (size_t i = 0; i < _lines.size(); ++i) {
        SmartTreeLine& line = _lines[i];
        bool visible = true;
        for (int32_t p = line.parentIdx; p >= 0; p = _lines[size_t(p)].parentIdx) {
            if (!_lines[size_t(p)].expanded) {
                visible = false;
                break;
            }
        }
        const int32_t row = visible ? int32_t(shown.size()) : -1;
        if (visible) shown.push_back(int32_t(i));
        if (line.row != row) changed = true;
        line.row = row;
    }
    if (shown != rows) changed = true;
    rows.swap(shown);
    return changed;
}

void SmartTreeLines::write(adt::MemoryBuffer& out) const {
    out.Clear();
    adt::TaggedBufferWriter writer(out);
    auto putNode = [&](adt::TaggedWriter& w, const SmartTreeLine& node) {
        ADT_ASSERT_TEXT(node.level == 2, "_lines[nodeIdx].level == 2");
        adt::MemoryTaggedWriter record;
        // The wire form keeps every character of the caption.
        record.PutString(kCaptionTag, node.name);
        record.PutDouble(kNodeIdTag, node.nodeId);
        record.PutInt32(kActionTag, node.actionId);
        w.PutTagged(kNodeTag, record);
    };
    auto putFolder = [&](adt::TaggedWriter& w, int32_t folder, bool withoutNodes) {
        const SmartTreeLine& line = _lines[size_t(folder)];
        ADT_ASSERT_TEXT(line.level == 1, "_lines[folderIdx].level == 1");
        w.PutStringIfNotEmpty(kCaptionTag, line.name);
        if (!withoutNodes)
            for (int32_t i = folder + 1; i <= folder + line.count; ++i) putNode(w, _lines[size_t(i)]);
        if (line.expanded) w.PutTag(kExpandedTag);
    };
    const SmartTreeLine& favourites = _lines[kFavouritesLine];
    for (int32_t i = kFavouritesLine + 1; i <= kFavouritesLine + favourites.count; ++i) putNode(writer, _lines[size_t(i)]);
    putFolder(writer, kFavouritesLine, true);
    for (int32_t i = kFavouritesLine + favourites.count + 1; i < count(); ++i) {
        if (_lines[size_t(i)].level != 1) continue;
        adt::MemoryTaggedWriter record;
        putFolder(record, i, false);
        writer.PutTagged(kFolderTag, record);
    }
    for (int32_t i = kFavouritesLine + 1; i <= kFavouritesLine + favourites.count; ++i)
        writer.PutDouble(kNodeIdTag, _lines[size_t(i)].nodeId);
}

void SmartTreeLines::read(const void* data, size_t size) {
    reset();
    if (size > UINT32_MAX) throw adt::TaggedReaderException("Избранное слишком велико");
    StoredReader stored;
    adt::TaggedBufferReader reader(data, uint32_t(size));
    stored.readFolder(reader, 0, 0);
    _lines.resize(1);
    for (size_t f = 0; f < stored.folders.size(); ++f) {
        StoredFolder& folder = stored.folders[f];
        SmartTreeLine line = freshLine(1, folder.caption);
        line.isFavourites = f == 0;
        line.expanded = folder.expanded;
        _lines.push_back(std::move(line));
        for (SmartTreeLine& node : folder.nodes) _lines.push_back(std::move(node));
    }
    normalize();
}

bool SmartTreeLines::wellFormed() const {
    if (_lines.size() < 2) return false;
    const SmartTreeLine& root = _lines[0];
    const SmartTreeLine& favourites = _lines[1];
    if (root.level != 0 || root.parentIdx != -1 || !root.expanded || root.name != kRootCaption) return false;
    if (favourites.level != 1 || !favourites.isFavourites || favourites.name != kFavouritesCaption) return false;
    int32_t folder = -1, lastFolder = -1;
    for (size_t i = 1; i < _lines.size(); ++i) {
        const SmartTreeLine& line = _lines[i];
        if (line.idx != int32_t(i)) return false;
        if (line.level == 1) {
            if (line.parentIdx != 0 || (line.isFavourites != (i == 1))) return false;
            if (line.hasChildren != (line.count > 0)) return false;
            if (line.count < 0 || i + size_t(line.count) >= _lines.size()) return false;
            for (size_t k = i + 1; k <= i + size_t(line.count); ++k)
                if (_lines[k].level != 2) return false;
            if (i + size_t(line.count) + 1 < _lines.size() && _lines[i + size_t(line.count) + 1].level != 1) return false;
            folder = int32_t(i);
            lastFolder = folder;
        } else if (line.level == 2) {
            if (folder < 0 || line.parentIdx != folder) return false;
            const bool last = i + 1 == _lines.size() || _lines[i + 1].level != 2;
            if (line.isLast != last) return false;
        } else {
            return false;
        }
    }
    for (size_t i = 1; i < _lines.size(); ++i)
        if (_lines[i].level == 1 && _lines[i].isLast != (int32_t(i) == lastFolder)) return false;
    return true;
}

}  // namespace gui
