// A nested tree of docked panels, shared by the layout test, the layout
// benchmark and the GTK program that lays out the same tree as nested
// boxes: each group docks panels to its sides and fills the rest with its
// client child.
#pragma once

#include <cstddef>

namespace docktree {

enum Side { SIDE_TOP, SIDE_BOTTOM, SIDE_LEFT, SIDE_RIGHT, SIDE_CLIENT };

// One panel. Panels of one side are listed in their docking order: the
// first top panel is topmost, the first bottom panel bottommost, the first
// left panel leftmost, the first right panel rightmost. size is the height
// of top and bottom panels and the width of left and right ones.
struct Node {
    const char* name;
    int parent;  // index of the parent node; -1 for the root
    Side side;
    int size;
};

inline const Node kNodes[] = {
    {"root", -1, SIDE_CLIENT, 0},
    {"menu", 0, SIDE_TOP, 24},
    {"toolbar", 0, SIDE_TOP, 30},
    {"status", 0, SIDE_BOTTOM, 20},
    {"hint", 0, SIDE_BOTTOM, 16},
    {"nav", 0, SIDE_LEFT, 120},
    {"props", 0, SIDE_RIGHT, 160},
    {"work", 0, SIDE_CLIENT, 0},
    {"tabs", 7, SIDE_TOP, 26},
    {"tree", 7, SIDE_LEFT, 150},
    {"sash", 7, SIDE_LEFT, 6},
    {"editor", 7, SIDE_CLIENT, 0},
    {"ruler", 11, SIDE_TOP, 18},
    {"find", 11, SIDE_BOTTOM, 28},
    {"map", 11, SIDE_RIGHT, 40},
    {"gutter", 11, SIDE_LEFT, 32},
    {"text", 11, SIDE_CLIENT, 0},
};
constexpr int kNodeCount = int(sizeof kNodes / sizeof kNodes[0]);

inline bool isGroup(int index) {
    for (const Node& n : kNodes)
        if (n.parent == index) return true;
    return false;
}

// The window sizes both sides lay the tree out at.
struct Size {
    int w, h;
};
inline const Size kSizes[] = {{800, 600}, {1024, 768}, {640, 480}, {1280, 1000}, {700, 500}};

}  // namespace docktree
