// Helpers of the print setup tests: a source grid whose column hierarchy
// is built from a short description, and the print tree's lines as text.
#pragma once

#include <string>
#include <vector>

#include "gui/grid.h"
#include "gui/grid_column.h"

namespace printtest {

// One column of a source grid; children make it a group.
struct ColumnDesc {
    const char* caption;
    int id;
    std::vector<ColumnDesc> children = {};
    bool visible = true;
};

inline void addDescColumn(gui::GridColumnList& list, const gui::GridColumnRef& parent, const ColumnDesc& desc) {
    gui::GridColumnRef column = parent ? gui::GridColumn::create(parent) : gui::GridColumn::create();
    column->caption = desc.caption;
    column->id = desc.id;
    column->width = 50 + desc.id;
    if (!desc.visible) column->flags &= ~gui::GridColumn::kVisible;
    list.add(adt::OwnedPtr<gui::GridColumn>(column.get()));
    for (const ColumnDesc& child : desc.children) addDescColumn(column->children, column, child);
}

// A grid showing nothing but its column hierarchy.
class SourceGrid : public gui::Grid {
public:
    explicit SourceGrid(const std::vector<ColumnDesc>& descs) : gui::Grid(nullptr) {
        for (const ColumnDesc& desc : descs) addDescColumn(columns(), gui::GridColumnRef(), desc);
    }
    // Children hold their parents: the cycles are broken here.
    ~SourceGrid() override {
        for (auto& column : columns()) column->release();
    }
};

}  // namespace printtest

#include "syswin/print_target.h"

namespace printtest {

// Records every settings record a print window hands over.
class PrintRecorder : public gui::PrintTarget {
public:
    void printWithSettings(const forms::PrintSettings& settings) override { printed.push_back(settings); }
    std::vector<forms::PrintSettings> printed;
};

}  // namespace printtest
