// Layout settings, track lists and placement records read from form
// descriptions, the layout factory, and the track setters.
#include <catch2/catch.hpp>

#include <memory>
#include <string>

#include "adt/adt_exception.h"
#include "adt/adt_tagged.h"
#include "gui/layout_factory.h"
#include "gui/layout_grid.h"
#include "gui/layout_horz.h"

namespace {

// The bytes a writer collected, read back as a description.
struct DescriptionBytes {
    adt::MemoryTaggedWriter writer;
    adt::MemoryBuffer bytes;

    adt::TaggedBufferReader reader() {
        bytes.SetSize(0);
        writer.CopyTo(bytes);
        return adt::TaggedBufferReader(bytes);
    }
};

// One track record: sizing, size, weight, gap, minimum.
void writeTrack(adt::MemoryTaggedWriter& list, int sizing, int size, int weight, int gap, int minSize) {
    adt::MemoryTaggedWriter track;
    track.PutInt32(1, sizing);
    track.PutInt32(2, size);
    track.PutInt32(3, weight);
    track.PutInt32(4, gap);
    track.PutInt32(5, minSize);
    // The item in front of each track's record carries nothing read.
    list.PutInt32(1, 0);
    list.PutTagged(2, track);
}

std::string trackText(const gui::LayoutTrack& t) {
    return std::to_string(t.trackFlags) + " " + std::to_string(t.sizing) + " " + std::to_string(t.size) + " " +
           std::to_string(t.weight) + " " + std::to_string(t.gap) + " " + std::to_string(t.minSize);
}

std::string tracksText(const gui::LayoutTracks* tracks) {
    if (!tracks) return "none";
    std::string s;
    for (const gui::LayoutTrack& t : *tracks) s += (s.empty() ? "" : " | ") + trackText(t);
    return s;
}

std::string thrownBy(const std::function<void()>& f) {
    try {
        f();
    } catch (const adt::TaggedReaderException& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST_CASE("Layout settings are read with out-of-range alignments reset", "[layout-description]") {
    struct Case {
        int hAlign, vAlign;
        uint8_t storedH, storedV;
    } cases[] = {
        {2, 4, 2, 4}, {6, 6, 6, 6}, {7, 7, 0, 1}, {-1, -1, 0, 1}, {0x100, 0x103, 0, 1},
    };
    for (const Case& c : cases) {
        CAPTURE(c.hAlign, c.vAlign);
        DescriptionBytes d;
        d.writer.PutInt32(1, 4);
        d.writer.PutInt32(2, 5);
        d.writer.PutInt32(4, c.hAlign);
        d.writer.PutInt32(5, c.vAlign);
        d.writer.PutInt32(6, 1);
        d.writer.PutInt32(7, 2);
        d.writer.PutInt32(8, 3);
        d.writer.PutInt32(9, 7);
        d.writer.PutAnsiString(40, "unknown items are skipped");
        gui::HorzLayout layout;
        auto reader = d.reader();
        layout.readDescription(reader);
        CHECK(layout.columnSpacing == 4);
        CHECK(layout.rowSpacing == 5);
        CHECK(layout.defaultHAlign == c.storedH);
        CHECK(layout.defaultVAlign == c.storedV);
        CHECK(layout.marginLeft == 1);
        CHECK(layout.marginRight == 2);
        CHECK(layout.marginTop == 3);
        CHECK(layout.marginBottom == 7);
        // Not part of the description.
        CHECK(layout.headerHeight == 0);
        CHECK(layout.fitFlags == 3);
    }
}

TEST_CASE("Track lists are read for a grid only", "[layout-description]") {
    DescriptionBytes d;
    adt::MemoryTaggedWriter columns;
    writeTrack(columns, 1, 0, 2, -1, 10);
    writeTrack(columns, 3, 40, -5, 6, 0);
    writeTrack(columns, 2, -3, 0, 0, 0);
    adt::MemoryTaggedWriter rows;
    writeTrack(rows, 0, 0, 1, 2, 3);
    d.writer.PutInt32(10, 0);
    d.writer.PutTagged(1, columns);
    d.writer.PutInt32(11, 0);
    d.writer.PutTagged(1, rows);
    // Read after the lists, in every kind.
    d.writer.PutInt32(1, 9);

    SECTION("grid") {
        gui::GridLayout grid;
        grid.setGrid(5, 5, 1, 1);
        auto reader = d.reader();
        grid.readDescription(reader);
        // Sizing above 2 falls back to 0, a negative weight to 0, and a
        // positive size marks the track as fixed.
        CHECK(tracksText(grid.columns.get()) == "1 1 0 2 -1 10 | 0 0 40 0 6 0 | 1 2 -3 0 0 0");
        CHECK(tracksText(grid.rows.get()) == "1 0 0 1 2 3");
        CHECK(grid.columnSpacing == 9);
    }
    SECTION("vertical") {
        gui::VertLayout vert;
        auto reader = d.reader();
        vert.readDescription(reader);
        CHECK(tracksText(vert.columns.get()) == "none");
        CHECK(tracksText(vert.rows.get()) == "none");
        CHECK(vert.columnSpacing == 9);
    }
    SECTION("flow") {
        gui::HorzLayout flow;
        auto reader = d.reader();
        flow.readDescription(reader);
        CHECK(tracksText(flow.columns.get()) == "none");
        CHECK(flow.columnSpacing == 9);
    }
}

TEST_CASE("A list tag at the end of a description reads nothing", "[layout-description]") {
    DescriptionBytes d;
    d.writer.PutInt32(2, 3);
    d.writer.PutInt32(10, 0);
    gui::GridLayout grid;
    auto reader = d.reader();
    grid.readDescription(reader);
    CHECK(grid.rowSpacing == 3);
    CHECK(tracksText(grid.columns.get()) == "none");
}

TEST_CASE("Items the base does not know go to the layout's extra reader", "[layout-description]") {
    struct Case {
        int columnSizing;
        uint8_t stored;
    } cases[] = {{2, 2}, {1, 1}, {3, 0}, {-2, 0}};
    for (const Case& c : cases) {
        CAPTURE(c.columnSizing);
        DescriptionBytes d;
        d.writer.PutInt32(3, 77);
        d.writer.PutInt32(12, c.columnSizing);
        d.writer.PutInt32(13, 5);
        d.writer.PutInt32(1, 8);
        gui::VertLayout vert;
        auto reader = d.reader();
        vert.readDescription(reader);
        CHECK(vert.columnSizing == c.stored);
        CHECK(vert.columnSpacing == 8);
    }
}

TEST_CASE("A value item of another size stops the description with the reader's error", "[layout-description]") {
    SECTION("settings") {
        DescriptionBytes d;
        d.writer.PutInt32(1, 4);
        d.writer.PutByte(2, 1);
        d.writer.PutInt32(6, 3);
        gui::GridLayout grid;
        auto reader = d.reader();
        CHECK(thrownBy([&] { grid.readDescription(reader); }) == "Invalid tag size(2) [need:4, but:1]");
        CHECK(grid.columnSpacing == 4);
        CHECK(grid.marginLeft == 0);
    }
    SECTION("track record") {
        DescriptionBytes d;
        adt::MemoryTaggedWriter track;
        track.PutInt64(3, 1);
        adt::MemoryTaggedWriter list;
        list.PutInt32(1, 0);
        list.PutTagged(2, track);
        d.writer.PutInt32(10, 0);
        d.writer.PutTagged(1, list);
        gui::GridLayout grid;
        grid.setGrid(2, 2, 0, 0);
        auto reader = d.reader();
        CHECK(thrownBy([&] { grid.readDescription(reader); }) == "Invalid tag size(3) [need:4, but:8]");
        // The list read so far is not taken over.
        CHECK(grid.columns->count() == 2);
    }
    SECTION("placement record") {
        DescriptionBytes d;
        d.writer.PutInt32(7, 2);
        d.writer.PutRaw(8, "ab", 2);
        gui::AlignInfo info;
        auto reader = d.reader();
        CHECK(thrownBy([&] { info.readDescription(reader); }) == "Invalid tag size(8) [need:4, but:2]");
        CHECK(info.column == 2);
        CHECK(info.row == -1);
    }
}

TEST_CASE("Placement records are read over the defaults with clamps", "[layout-description]") {
    struct Case {
        const char* name;
        int tag, value;
        std::string expected;  // spans, flags, sizings, cell, alignments
    } cases[] = {
        {"nothing", 0, 0, "0 0 0 0 0 -1 -1 6 6"},
        {"line break", 1, 0, "0 0 1 0 0 -1 -1 6 6"},
        {"column span", 2, 3, "3 0 0 0 0 -1 -1 6 6"},
        {"row span", 3, 2, "0 2 0 0 0 -1 -1 6 6"},
        {"tag 4 is ignored", 4, 9, "0 0 0 0 0 -1 -1 6 6"},
        {"horizontal sizing", 5, 1, "0 0 0 1 0 -1 -1 6 6"},
        {"horizontal sizing out of range", 5, 3, "0 0 0 0 0 -1 -1 6 6"},
        {"vertical sizing", 6, 2, "0 0 0 0 2 -1 -1 6 6"},
        {"vertical sizing negative", 6, -1, "0 0 0 0 0 -1 -1 6 6"},
        {"column", 7, 4, "0 0 0 0 0 4 -1 6 6"},
        {"row", 8, 5, "0 0 0 0 0 -1 5 6 6"},
        {"kept with the previous item", 9, 1, "0 0 2 0 0 -1 -1 6 6"},
        {"horizontal alignment", 10, 2, "0 0 0 0 0 -1 -1 2 6"},
        {"horizontal alignment out of range", 10, 7, "0 0 0 0 0 -1 -1 6 6"},
        {"vertical alignment", 11, 4, "0 0 0 0 0 -1 -1 6 4"},
        {"vertical alignment out of range", 11, 200, "0 0 0 0 0 -1 -1 6 6"},
    };
    for (const auto& c : cases) {
        CAPTURE(c.name);
        DescriptionBytes d;
        if (c.tag) d.writer.PutInt32(uint8_t(c.tag), c.value);
        gui::AlignInfo info;
        auto reader = d.reader();
        info.readDescription(reader);
        const std::string got = std::to_string(info.colSpan) + " " + std::to_string(info.rowSpan) + " " +
                                std::to_string(info.alignFlags) + " " + std::to_string(info.hSizing) + " " +
                                std::to_string(info.vSizing) + " " + std::to_string(info.column) + " " +
                                std::to_string(info.row) + " " + std::to_string(info.hAlign) + " " +
                                std::to_string(info.vAlign);
        CHECK(got == c.expected);
    }
}

TEST_CASE("The layout factory makes a layout for kinds 1 to 3 only", "[layout-description]") {
    DescriptionBytes d;
    d.writer.PutInt32(1, 6);
    for (int kind = 0; kind < 6; ++kind) {
        CAPTURE(kind);
        auto reader = d.reader();
        std::unique_ptr<gui::Layout> layout = forms::createLayout(uint8_t(kind), reader);
        if (kind < 1 || kind > 3) {
            CHECK(layout == nullptr);
            continue;
        }
        REQUIRE(layout != nullptr);
        CHECK(layout->kind() == kind);
        CHECK(layout->columnSpacing == 6);
    }
}

TEST_CASE("Track setters ignore missing lists and indexes out of range", "[layout-description]") {
    gui::GridLayout grid;
    grid.setColumnGap(0, 5);
    grid.setRowStretch(0);
    CHECK(grid.columns == nullptr);
    grid.setGrid(2, 3, 4, 1);
    grid.setColumnGap(1, 5);
    grid.setColumnGap(2, 9);
    grid.setColumnGap(-1, 9);
    grid.setColumnStretch(0);
    grid.setRowStretch(2);
    grid.setRowGap(3, 9);
    CHECK(tracksText(grid.columns.get()) == "1 1 0 4 -1 0 | 1 0 0 4 5 0");
    CHECK(tracksText(grid.rows.get()) == "1 0 0 1 -1 0 | 1 0 0 1 -1 0 | 1 1 0 1 -1 0");
    CHECK_FALSE(grid.isFixedWidth());
    CHECK_FALSE(grid.isFixedHeight());

    gui::GridLayout::setTrackCount(*grid.rows, 1);
    CHECK(tracksText(grid.rows.get()) == "1 0 0 1 -1 0");
    CHECK(grid.isFixedHeight());
    grid.rows->addRow().weight = 3;
    gui::GridLayout::setTrackCount(*grid.rows, 3);
    CHECK(tracksText(grid.rows.get()) == "1 0 0 1 -1 0 | 1 0 0 3 -1 0 | 1 0 0 0 -1 0");

    grid.setColumns(new gui::LayoutColumns);
    CHECK(grid.columns->isEmpty());
    CHECK(grid.isFixedWidth());
    grid.setRows(nullptr);
    CHECK_THROWS_AS(grid.isFixedHeight(), adt::Exception);
}

TEST_CASE("Described pixel values are kept to the toolkit's 16-bit range", "[layout-description]") {
    DescriptionBytes d;
    d.writer.PutInt32(1, 2147483647);
    d.writer.PutInt32(6, -2147483647 - 1);
    d.writer.PutInt32(9, 40000);
    adt::MemoryTaggedWriter columns;
    writeTrack(columns, 1, 99999, 2147483647, -70000, 1 << 30);
    d.writer.PutInt32(10, 0);
    d.writer.PutTagged(1, columns);
    gui::GridLayout grid;
    auto reader = d.reader();
    grid.readDescription(reader);
    CHECK(grid.columnSpacing == 32767);
    CHECK(grid.marginLeft == -32767);
    CHECK(grid.marginBottom == 32767);
    // The weight is a share, not pixels: it stays.
    CHECK(tracksText(grid.columns.get()) == "0 1 32767 2147483647 -32767 32767");
}
