// The docking layout against GTK 3: the shared tree of docked panels laid
// out by our groups and, in a peer program, as nested GTK boxes, at several
// window sizes; every panel's rectangle must match. Our groups get their
// children in an order of their own and find the docking order from the
// edge distances.
#include <catch2/catch.hpp>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dock_tree.h"
#include "gui/gui_group.h"
#include "peer_util.h"
#include "test_peers.h"
#include "toolkit_fixture.h"

using namespace guitest;

namespace {

using DockRects = std::map<std::string, std::string>;

// A leaf panel of the tree.
class DockLeaf : public gui::Widget<Fl_Widget> {
public:
    DockLeaf() : gui::Widget<Fl_Widget>(static_cast<Fl_Group*>(nullptr), 0) {}
    void draw() override {}
};

const uint32_t kDockKinds[] = {gui::WIDGET_ALIGN_TOP, gui::WIDGET_ALIGN_BOTTOM, gui::WIDGET_ALIGN_LEFT,
                               gui::WIDGET_ALIGN_RIGHT, gui::WIDGET_ALIGN_CLIENT};
const int kDockEdges[] = {gui::EDGE_TOP, gui::EDGE_BOTTOM, gui::EDGE_LEFT, gui::EDGE_RIGHT, gui::EDGE_TOP};

// Builds the tree with our groups. Each group receives its children last
// to first, so only the edge distances (the rank within a side) give the
// docking order.
std::unique_ptr<gui::Group> buildDockGroups(std::vector<Fl_Widget*>& widgets) {
    widgets.assign(size_t(docktree::kNodeCount), nullptr);
    auto root = std::make_unique<gui::Group>();
    widgets[0] = root.get();
    for (int i = 1; i < docktree::kNodeCount; ++i) {
        if (docktree::isGroup(i))
            widgets[size_t(i)] = new gui::Group;
        else
            widgets[size_t(i)] = new DockLeaf;
    }
    int rank[docktree::kNodeCount][5] = {};
    for (int i = 1; i < docktree::kNodeCount; ++i) {
        const docktree::Node& n = docktree::kNodes[i];
        Fl_Widget* w = widgets[size_t(i)];
        dynamic_cast<gui::Alignable&>(*w).setWidgetAlign(kDockKinds[n.side]);
        w->margin(kDockEdges[n.side], rank[n.parent][n.side]++);
        if (n.side == docktree::SIDE_TOP || n.side == docktree::SIDE_BOTTOM)
            w->size(10, n.size);
        else if (n.side != docktree::SIDE_CLIENT)
            w->size(n.size, 10);
    }
    for (int i = docktree::kNodeCount - 1; i >= 1; --i)
        static_cast<gui::Group*>(widgets[size_t(docktree::kNodes[i].parent)])->add(widgets[size_t(i)]);
    return root;
}

DockRects layOutDockGroups() {
    DockRects out;
    std::vector<Fl_Widget*> widgets;
    auto root = buildDockGroups(widgets);
    for (const docktree::Size& s : docktree::kSizes) {
        root->resize(0, 0, s.w, s.h);
        root->layout();
        for (int i = 0; i < docktree::kNodeCount; ++i) {
            const Fl_Widget* w = widgets[size_t(i)];
            std::ostringstream key, value;
            key << s.w << "x" << s.h << " " << docktree::kNodes[i].name;
            value << w->x() << " " << w->y() << " " << w->w() << " " << w->h();
            out[key.str()] = value.str();
        }
    }
    return out;
}

}  // namespace

TEST_CASE("Docked rectangles match GTK's nested boxes", "[group-layout][peer]") {
    ToolkitState state;
#ifndef ORVO_GTK_DOCK_PEER
    ORVO_PEER_MISSING("GTK 3 (libgtk-3-dev) for the docking peer");
#else
    int status = 0;
    // GTK keeps caches for the life of the process; the leak checker of a
    // sanitized build would count them.
    const std::string out =
        runCommand(std::string("ASAN_OPTIONS=detect_leaks=0 '") + ORVO_GTK_DOCK_PEER + "' 2>/dev/null", &status);
    REQUIRE(status == 0);
    DockRects theirs;
    std::istringstream lines(out);
    std::string size, name, rect;
    while (lines >> size >> name && std::getline(lines, rect)) theirs[size + " " + name] = rect.substr(1);
    const DockRects ours = layOutDockGroups();
    REQUIRE(theirs.size() == ours.size());
    for (const auto& [key, value] : ours) {
        CAPTURE(key);
        CHECK(value == theirs[key]);
    }
#endif
}
