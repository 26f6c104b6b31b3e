// The history window's column widths and splitter positions, kept in the
// user's configuration ".история изменения данных": applied after every
// filling of the grids, written after a drawing when something changed and
// the last save is more than five seconds old.
#include "adt/adt_tagged.h"
#include "gui/fltk/Fl.h"
#include "gui/splitter.h"
#include "syswin/history_window.h"

namespace gui {

namespace {

constexpr const char kRecordWidthsKey[] = "RHGRID_WIDTHS";
constexpr const char kValueWidthsKey[] = "VHGRID_WIDTHS";
constexpr const char kChangedWidthsKey[] = "MHGRID_WIDTHS";
constexpr const char kFieldsSplitterKey[] = "RHSPLITTER_POSITION";
constexpr const char kValueSplitterKey[] = "VHSPLITTER_POSITION";
// Items of the stored values.
constexpr uint8_t kWidthItem = 1;
constexpr uint8_t kSplitterWidthItem = 2;
constexpr uint8_t kSplitterHeightItem = 3;

}  // namespace

void InlineHistory::applySettings() {
    ADT_ASSERT(_config.isLoaded());
    readWidths(kRecordWidthsKey, *_recordGrid);
    readWidths(kValueWidthsKey, *_valueGrid);
    readWidths(kChangedWidthsKey, *_fieldsGrid);
    readSplitter(kFieldsSplitterKey, *_fieldsSplitter);
    readSplitter(kValueSplitterKey, *_valueSplitter);
    _settingsApplied = true;
    _dirty = 0;
    _lastSave = Fl::frame_time;
}

void InlineHistory::readWidths(const char* key, Grid& grid) {
    adt::MemoryBuffer stored;
    _config.get(0, adt::LongString(key), stored);
    if (stored.IsEmpty()) return;
    adt::TaggedBufferReader reader(stored);
    uint32_t n = 0;
    while (uint8_t tag = reader.NextTag()) {
        if (tag != kWidthItem) {
            reader.SkipTag();
            continue;
        }
        const int32_t width = reader.GetInt32();
        if (n < grid.columns().count()) {
            GridColumn& column = *grid.columns()[n];
            column.width = width;
            column.flags &= ~GridColumn::kStretchable;
        }
        ++n;
    }
    grid.rebuildColumns();
    grid.relayout(Grid::kLayoutRecompute);
}

void InlineHistory::readSplitter(const char* key, Splitter& splitter) {
    Fl_Widget* target = splitter.target();
    if (!target) return;
    adt::MemoryBuffer stored;
    _config.get(0, adt::LongString(key), stored);
    if (stored.IsEmpty()) return;
    adt::TaggedBufferReader reader(stored);
    while (uint8_t tag = reader.NextTag()) {
        // A vertical bar moves its target's width, a horizontal one its height.
        if (tag == kSplitterWidthItem && splitter.vertical()) {
            target->size(reader.GetInt32(), target->h());
        } else if (tag == kSplitterHeightItem && !splitter.vertical()) {
            target->size(target->w(), reader.GetInt32());
        } else {
            reader.SkipTag();
        }
    }
    if (target->parent()) target->parent()->relayout(FL_LAYOUT_ALL);
}

void InlineHistory::saveSettingsIfDue() {
    if (!_settingsApplied || _dirty == 0) return;
    if (uint32_t(Fl::frame_time - _lastSave) <= kSaveIntervalMs) return;
    saveSettings();
}

void InlineHistory::saveSettings() {
    _dirty = 0;
    writeWidths(kRecordWidthsKey, *_recordGrid);
    writeWidths(kValueWidthsKey, *_valueGrid);
    writeWidths(kChangedWidthsKey, *_fieldsGrid);
    writeSplitter(kFieldsSplitterKey, *_fieldsSplitter);
    writeSplitter(kValueSplitterKey, *_valueSplitter);
    _config.save();
    _lastSave = Fl::frame_time;
}

void InlineHistory::writeWidths(const char* key, Grid& grid) {
    adt::MemoryBuffer value;
    {
        adt::TaggedBufferWriter writer(value);
        for (uint32_t i = 0; i < grid.columns().count(); ++i) writer.PutInt32(kWidthItem, grid.columns()[i]->width);
    }
    _config.put(0, adt::LongString(key), value);
}

void InlineHistory::writeSplitter(const char* key, Splitter& splitter) {
    adt::MemoryBuffer value;
    if (Fl_Widget* target = splitter.target()) {
        adt::TaggedBufferWriter writer(value);
        if (splitter.vertical())
            writer.PutInt32(kSplitterWidthItem, target->w());
        else
            writer.PutInt32(kSplitterHeightItem, target->h());
    }
    _config.put(0, adt::LongString(key), value);
}

}  // namespace gui
