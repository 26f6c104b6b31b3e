// Lays the shared tree of docked panels out as nested GTK boxes and prints
// every panel's allocation, one "<w>x<h> <name> <x> <y> <w> <h>" line per
// panel and window size. A group is a vertical box: its top panels packed
// from the start, its bottom panels from the end, and between them an
// expanding horizontal box of the left panels, the expanding client and
// the right panels packed from the end.
#include <gtk/gtk.h>

#include <cstdio>
#include <vector>

#include "dock_tree.h"

namespace {

GtkWidget* buildDockBox(int group, std::vector<GtkWidget*>& widgets) {
    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    GtkWidget* middle = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    for (int i = 0; i < docktree::kNodeCount; ++i) {
        const docktree::Node& n = docktree::kNodes[i];
        if (n.parent != group) continue;
        GtkWidget* w = docktree::isGroup(i) ? buildDockBox(i, widgets) : gtk_drawing_area_new();
        widgets[size_t(i)] = w;
        switch (n.side) {
        case docktree::SIDE_TOP:
            gtk_widget_set_size_request(w, -1, n.size);
            gtk_box_pack_start(GTK_BOX(column), w, FALSE, TRUE, 0);
            break;
        case docktree::SIDE_BOTTOM:
            gtk_widget_set_size_request(w, -1, n.size);
            gtk_box_pack_end(GTK_BOX(column), w, FALSE, TRUE, 0);
            break;
        case docktree::SIDE_LEFT:
            gtk_widget_set_size_request(w, n.size, -1);
            gtk_box_pack_start(GTK_BOX(middle), w, FALSE, TRUE, 0);
            break;
        case docktree::SIDE_RIGHT:
            gtk_widget_set_size_request(w, n.size, -1);
            gtk_box_pack_end(GTK_BOX(middle), w, FALSE, TRUE, 0);
            break;
        case docktree::SIDE_CLIENT:
            gtk_box_pack_start(GTK_BOX(middle), w, TRUE, TRUE, 0);
            break;
        }
    }
    gtk_box_pack_start(GTK_BOX(column), middle, TRUE, TRUE, 0);
    return column;
}

}  // namespace

int main(int argc, char** argv) {
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "gtk_dock_peer: no display\n");
        return 2;
    }
    std::vector<GtkWidget*> widgets(size_t(docktree::kNodeCount), nullptr);
    GtkWidget* window = gtk_offscreen_window_new();
    GtkWidget* root = buildDockBox(0, widgets);
    widgets[0] = root;
    gtk_container_add(GTK_CONTAINER(window), root);
    gtk_widget_show_all(window);
    for (const docktree::Size& s : docktree::kSizes) {
        GtkRequisition minimum, natural;
        gtk_widget_get_preferred_size(root, &minimum, &natural);
        GtkAllocation all = {0, 0, s.w, s.h};
        gtk_widget_size_allocate(root, &all);
        for (int i = 0; i < docktree::kNodeCount; ++i) {
            GtkAllocation a;
            gtk_widget_get_allocation(widgets[size_t(i)], &a);
            std::printf("%dx%d %s %d %d %d %d\n", s.w, s.h, docktree::kNodes[i].name, a.x, a.y, a.width, a.height);
        }
    }
    gtk_widget_destroy(window);
    return 0;
}
