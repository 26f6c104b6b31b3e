// Reading layout settings, track lists and placement records from form
// descriptions, and the track setters of system windows.
//
// Descriptions are outside input: every value item must be a 4-byte
// little-endian integer (the reader raises "Invalid tag size(" otherwise),
// unknown tags are skipped, and enumerations out of range fall back to the
// defaults, so no value read here can index past a table later.
#include <algorithm>

#include "adt/adt_tagged.h"
#include "gui/fltk/gui_align_info.h"
#include "gui_layout.h"

namespace gui {

namespace {

// Layout settings tags.
enum LayoutTag : uint8_t {
    LAYOUT_TAG_COLUMN_SPACING = 1,
    LAYOUT_TAG_ROW_SPACING = 2,
    LAYOUT_TAG_EXTRA = 3,
    LAYOUT_TAG_DEFAULT_H_ALIGN = 4,
    LAYOUT_TAG_DEFAULT_V_ALIGN = 5,
    LAYOUT_TAG_MARGIN_LEFT = 6,
    LAYOUT_TAG_MARGIN_RIGHT = 7,
    LAYOUT_TAG_MARGIN_TOP = 8,
    LAYOUT_TAG_MARGIN_BOTTOM = 9,
    LAYOUT_TAG_COLUMNS = 10,
    LAYOUT_TAG_ROWS = 11,
    // This tag and above go to readExtra.
    LAYOUT_TAG_FIRST_EXTRA = 12,
};

// Track record tags.
enum TrackTag : uint8_t {
    TRACK_TAG_SIZING = 1,
    TRACK_TAG_SIZE = 2,
    TRACK_TAG_WEIGHT = 3,
    TRACK_TAG_GAP = 4,
    TRACK_TAG_MIN_SIZE = 5,
};

// Placement record tags.
enum PlacementTag : uint8_t {
    PLACEMENT_TAG_LINE_BREAK = 1,
    PLACEMENT_TAG_COL_SPAN = 2,
    PLACEMENT_TAG_ROW_SPAN = 3,
    PLACEMENT_TAG_UNUSED = 4,
    PLACEMENT_TAG_H_SIZING = 5,
    PLACEMENT_TAG_V_SIZING = 6,
    PLACEMENT_TAG_COLUMN = 7,
    PLACEMENT_TAG_ROW = 8,
    PLACEMENT_TAG_KEEP_WITH_PREVIOUS = 9,
    PLACEMENT_TAG_H_ALIGN = 10,
    PLACEMENT_TAG_V_ALIGN = 11,
};

// Largest sizing value and largest alignment value a description may give.
constexpr uint32_t kMaxSizing = 2;
constexpr uint32_t kMaxAlign = 6;

// Pixel values (spacings, margins, track sizes and gaps) are kept to the
// 16-bit range of the toolkit's own size fields: larger ones mean nothing on
// a screen and would only overflow the sums of a pass.
constexpr int32_t kMaxDescribedPixels = 32767;

int32_t describedPixels(int32_t value) {
    return std::clamp(value, -kMaxDescribedPixels, kMaxDescribedPixels);
}

// An enumeration byte: the value when it lies in 0..max (compared
// unsigned, so negative values are out of range), else the fallback.
uint8_t describedEnum(int32_t value, uint32_t max, uint8_t fallback) {
    return uint32_t(value) <= max ? uint8_t(value) : fallback;
}

// Plain integer settings of the layout, by tag.
struct LayoutIntSetting {
    uint8_t tag;
    int Layout::*field;
};
constexpr LayoutIntSetting kLayoutIntSettings[] = {
    {LAYOUT_TAG_COLUMN_SPACING, &Layout::columnSpacing}, {LAYOUT_TAG_ROW_SPACING, &Layout::rowSpacing},
    {LAYOUT_TAG_MARGIN_LEFT, &Layout::marginLeft},       {LAYOUT_TAG_MARGIN_RIGHT, &Layout::marginRight},
    {LAYOUT_TAG_MARGIN_TOP, &Layout::marginTop},         {LAYOUT_TAG_MARGIN_BOTTOM, &Layout::marginBottom},
};

// Plain integer fields of the placement record, by tag.
struct PlacementIntField {
    uint8_t tag;
    int32_t AlignInfo::*field;
};
constexpr PlacementIntField kPlacementIntFields[] = {
    {PLACEMENT_TAG_COL_SPAN, &AlignInfo::colSpan},
    {PLACEMENT_TAG_ROW_SPAN, &AlignInfo::rowSpan},
    {PLACEMENT_TAG_COLUMN, &AlignInfo::column},
    {PLACEMENT_TAG_ROW, &AlignInfo::row},
};

// Reads one track's own record over the defaults.
void readTrackRecord(adt::TaggedReader& reader, LayoutTrack& track) {
    while (uint8_t tag = reader.NextTag()) {
        switch (tag) {
        case TRACK_TAG_SIZING:
            track.sizing = describedEnum(reader.GetInt32(), kMaxSizing, LayoutTrack::kFitContent);
            break;
        case TRACK_TAG_SIZE:
            track.size = describedPixels(reader.GetInt32());
            if (track.size > 0) track.trackFlags &= ~LayoutTrack::kNoFixedSize;
            break;
        case TRACK_TAG_WEIGHT: {
            const int32_t weight = reader.GetInt32();
            track.weight = weight < 0 ? 0 : weight;
            break;
        }
        case TRACK_TAG_GAP: track.gap = describedPixels(reader.GetInt32()); break;
        case TRACK_TAG_MIN_SIZE: track.minSize = describedPixels(reader.GetInt32()); break;
        default: break;  // skipped by the next NextTag
        }
    }
}

// Reads the track list that follows a list tag into list when it is given,
// else skips it. False when the record ended instead.
template <class Tracks>
bool readTrackListItem(adt::TaggedReader& reader, std::unique_ptr<Tracks>* list) {
    // The list tag's own item carries nothing the reader needs.
    reader.SkipTag();
    if (reader.NextTag() == 0) return false;
    if (!list) {
        reader.SkipTag();
        return true;
    }
    adt::MemoryTaggedReader nested;
    reader.GetTagged(nested);
    auto tracks = std::make_unique<Tracks>();
    tracks->readDescription(nested);
    *list = std::move(tracks);
    return true;
}

}  // namespace

Layout::~Layout() {
    // Rows first, then columns, as the lists were made.
    rows.reset();
    columns.reset();
}

void LayoutTracks::setTrackCount(int count) {
    if (count < 0) count = 0;
    if (uint32_t(count) <= this->count()) {
        setCount(size_t(count));
        return;
    }
    // add() builds each track with its defaults; setCount would zero them.
    while (this->count() < uint32_t(count)) addTrack();
}

void LayoutTracks::readDescription(adt::TaggedReader& reader) {
    while (reader.NextTag() != 0) {
        // One item of no interest, then the track's record.
        reader.SkipTag();
        if (reader.NextTag() == 0) break;
        adt::MemoryTaggedReader nested;
        reader.GetTagged(nested);
        readTrackRecord(nested, addTrack());
    }
}

void Layout::readDescription(adt::TaggedReader& reader) {
    while (uint8_t tag = reader.NextTag()) {
        bool plain = false;
        for (const LayoutIntSetting& s : kLayoutIntSettings) {
            if (s.tag != tag) continue;
            this->*s.field = describedPixels(reader.GetInt32());
            plain = true;
            break;
        }
        if (plain) continue;
        switch (tag) {
        case LAYOUT_TAG_DEFAULT_H_ALIGN: defaultHAlign = describedEnum(reader.GetInt32(), kMaxAlign, 0); break;
        case LAYOUT_TAG_DEFAULT_V_ALIGN: defaultVAlign = describedEnum(reader.GetInt32(), kMaxAlign, 1); break;
        case LAYOUT_TAG_COLUMNS:
        case LAYOUT_TAG_ROWS: {
            // Only a grid keeps described tracks; a vertical layout builds
            // its own.
            const bool grid = kind() == LAYOUT_GRID;
            const bool more = tag == LAYOUT_TAG_COLUMNS ? readTrackListItem(reader, grid ? &columns : nullptr)
                                                        : readTrackListItem(reader, grid ? &rows : nullptr);
            if (!more) return;
            break;
        }
        default:
            if (tag == LAYOUT_TAG_EXTRA || tag >= LAYOUT_TAG_FIRST_EXTRA) readExtra(reader);
            break;
        }
    }
}

void Layout::setGrid(int columnCount, int rowCount, int columnWeight, int rowWeight) {
    auto newColumns = std::make_unique<LayoutColumns>();
    newColumns->setTrackCount(columnCount);
    for (LayoutTrack& t : *newColumns) t.weight = columnWeight;
    auto newRows = std::make_unique<LayoutRows>();
    newRows->setTrackCount(rowCount);
    for (LayoutTrack& t : *newRows) t.weight = rowWeight;
    columns = std::move(newColumns);
    rows = std::move(newRows);
}

namespace {

// The track at index, or null when the list is missing or too short.
LayoutTrack* layoutTrackAt(LayoutTracks* list, int index) {
    if (!list || index < 0 || uint32_t(index) >= list->count()) return nullptr;
    return &(*list)[size_t(index)];
}

}  // namespace

void Layout::setColumnGap(int index, int gap) {
    if (LayoutTrack* t = layoutTrackAt(columns.get(), index)) t->gap = gap;
}

void Layout::setRowGap(int index, int gap) {
    if (LayoutTrack* t = layoutTrackAt(rows.get(), index)) t->gap = gap;
}

void Layout::setColumnStretch(int index) {
    if (LayoutTrack* t = layoutTrackAt(columns.get(), index)) t->sizing = LayoutTrack::kStretch;
}

void Layout::setRowStretch(int index) {
    if (LayoutTrack* t = layoutTrackAt(rows.get(), index)) t->sizing = LayoutTrack::kStretch;
}

void AlignInfo::readDescription(adt::TaggedReader& reader) {
    while (uint8_t tag = reader.NextTag()) {
        bool plain = false;
        for (const PlacementIntField& f : kPlacementIntFields) {
            if (f.tag != tag) continue;
            this->*f.field = reader.GetInt32();
            plain = true;
            break;
        }
        if (plain) continue;
        switch (tag) {
        case PLACEMENT_TAG_LINE_BREAK:
            reader.GetInt32();
            alignFlags |= kLineBreak;
            break;
        case PLACEMENT_TAG_KEEP_WITH_PREVIOUS:
            reader.GetInt32();
            alignFlags |= kKeepWithPrevious;
            break;
        case PLACEMENT_TAG_UNUSED: reader.GetInt32(); break;
        case PLACEMENT_TAG_H_SIZING: hSizing = describedEnum(reader.GetInt32(), kMaxSizing, 0); break;
        case PLACEMENT_TAG_V_SIZING: vSizing = describedEnum(reader.GetInt32(), kMaxSizing, 0); break;
        case PLACEMENT_TAG_H_ALIGN: hAlign = describedEnum(reader.GetInt32(), kMaxAlign, 6); break;
        case PLACEMENT_TAG_V_ALIGN: vAlign = describedEnum(reader.GetInt32(), kMaxAlign, 6); break;
        default: break;
        }
    }
}

}  // namespace gui
