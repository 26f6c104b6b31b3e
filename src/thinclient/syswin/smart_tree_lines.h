// The user's favourites as a flat list of lines: a fixed root, the built-in
// folder "Избранное", further folders, each folder directly followed by its
// nodes. Every change keeps that shape (positions, parents, counts and the
// last-child marks) whole; the favourites grid shows and edits it, and the
// stored stream under "favourite_nodes" is read and written here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"

namespace gui {

// One line of the favourites: the root, a folder or a node.
struct SmartTreeLine {
    int32_t idx = -1;        // the line's own position
    int32_t parentIdx = -1;  // -1 root, 0 folder, the folder's position for a node
    int32_t level = -1;      // 0 root, 1 folder, 2 node
    bool hasChildren = false;
    int32_t count = 0;  // nodes of a folder; the root keeps 1
    bool isLast = false;
    bool expanded = true;
    adt::LongString name;
    int32_t row = -1;  // the grid row showing the line, -1 hidden
    bool isFavourites = false;
    double nodeId = -1.0;
    int32_t actionId = 0;
};

// The favourites' lines with the operations that keep their shape.
class SmartTreeLines {
public:
    static constexpr const char* kRootCaption = "Все";
    static constexpr const char* kFavouritesCaption = "Избранное";
    static constexpr const char* kNewFolderCaption = "Новая папка";
    static constexpr int32_t kFavouritesLine = 1;
    // Items of the stored stream.
    enum StoredTag : uint8_t {
        kNodeTag = 1,       // a nested node record
        kFolderTag = 2,     // a nested folder record
        kCaptionTag = 10,   // wire string
        kExpandedTag = 11,  // no data
        kActionTag = 12,    // int32
        kNodeIdTag = 151,   // double
    };
    // Folder records nest no deeper than this in a stored stream.
    static constexpr int kMaxStoredDepth = 8;

    SmartTreeLines() { reset(); }

    // The root and an empty, collapsed "Избранное".
    void reset();

    int32_t count() const { return int32_t(_lines.size()); }
    bool valid(int32_t line) const { return line >= 0 && line < count(); }
    SmartTreeLine& operator[](int32_t line) { return _lines[size_t(line)]; }
    const SmartTreeLine& operator[](int32_t line) const { return _lines[size_t(line)]; }
    bool isNode(int32_t line) const { return valid(line) && _lines[size_t(line)].level == 2; }
    bool isFolder(int32_t line) const { return valid(line) && _lines[size_t(line)].level == 1; }
    // A folder other than "Избранное".
    bool isOwnFolder(int32_t line) const { return isFolder(line) && !_lines[size_t(line)].isFavourites; }
    // The folder of a node, the line itself for a folder, -1 otherwise.
    int32_t folderOf(int32_t line) const;

    // Inserts a node at position at into folder (at lies inside the
    // folder's block or right after it).
    void insertNode(int32_t at, int32_t folder, const adt::LongString& name, double nodeId, int32_t actionId);
    // Appends a node as the folder's last; its position.
    int32_t appendNode(int32_t folder, const adt::LongString& name, double nodeId, int32_t actionId);
    // Appends a collapsed folder at the end; its position.
    int32_t appendFolder(const adt::LongString& caption);
    // A node of the folder with the id: the first match, or the last one
    // when lastMatch is set; -1 when none.
    int32_t findNode(int32_t folder, double nodeId, bool lastMatch = false) const;
    // Any node of any folder with the id.
    bool containsNode(double nodeId) const;

    // Moves folder source with its nodes to stand right before folder
    // dest; false, nothing changed, unless both are folders other than
    // "Избранное".
    bool cutPasteFoldes(int32_t source, int32_t dest);
    // Moves node source onto dest: onto a folder as its last node (the
    // folder expands), onto a node after it when moving down and before it
    // when moving up. A node of the same folder with the same id is then
    // removed when removeDuplicate is set. newPosition: the moved node's
    // position, -1 when nothing moved.
    bool cutPasteNodes(int32_t source, int32_t dest, int32_t& newPosition, bool removeDuplicate);
    // Removes a node, or a folder other than "Избранное" with its nodes; a
    // folder that loses its last node collapses.
    bool deleteLine(int32_t line);
    // Exchanges the caption, node id and action of two nodes.
    void swapNodes(int32_t a, int32_t b);

    // Numbers the visible lines (no collapsed ancestor) from 0 and fills
    // rows with their positions; whether anything changed.
    bool updateRows(std::vector<int32_t>& rows);

    // The stored stream.
    void write(adt::MemoryBuffer& out) const;
    // Replaces the lines with the stream's; a damaged stream raises the
    // tagged reader's error and leaves the two built-in lines.
    void read(const void* data, size_t size);
    // The shape every operation keeps; for checks.
    bool wellFormed() const;

private:
    // Positions, parents, counts and last-child marks from the order.
    void normalize();

    std::vector<SmartTreeLine> _lines;
};

// Node ids compare as numbers, and two NaN ids as equal.
bool sameNodeId(double a, double b);

}  // namespace gui
