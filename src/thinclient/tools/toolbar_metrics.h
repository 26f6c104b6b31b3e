// The toolbar metrics of the metadata tree form: whether its
// "QuickAccessPanel" toolbar is shown and the toolbar's value, kept in the
// form's configuration topic "TMetaTreeForm_toolbars_metrics" among the
// entries of the other toolbars, which pass through untouched.
//
// The topic is a tagged stream of toolbar entries:
//   1  a wire string: the name of the toolbar whose entry follows
//   4  36 bytes: a 32-bit flag word (bit 0 set = hidden), the value as a
//      32-bit little-endian number at byte 8, 24 other bytes kept as they are
//   6  a nested stream whose tag 1 (1 byte) is the shown state in the mobile
//      mode (0 = hidden)
// and any other item, copied as it is.
//
// UI thread only.
#pragma once

#include <cstdint>

#include "adt/adt_ptr.h"
#include "adt/adt_tagged.h"

namespace tools {

// Whether the program runs in its mobile mode; the shell installs the
// question at start-up (without it: not mobile).
using MobileModeQuery = bool (*)();
void setMobileModeQuery(MobileModeQuery query);
MobileModeQuery mobileModeQuery();
bool mobileMode();

// The metrics of one form, read once and written back on save.
class ToolbarMetrics {
public:
    static constexpr const char* kTopic = "TMetaTreeForm_toolbars_metrics";
    static constexpr const char* kQuickAccessPanel = "QuickAccessPanel";
    static constexpr uint32_t kMetricsSize = 36;  // tag 4
    static constexpr uint32_t kValueOffset = 8;
    static constexpr uint32_t kHiddenBit = 1;

    // The state last read or written.
    struct SettingsParams : adt::RcObject {
        bool shown = true;
        int32_t value = 0;
    };

    // Reads the topic once: true when a QuickAccessPanel entry (or, in the
    // mobile mode, a mobile shown state) was found; false without reading
    // on every later call. Malformed items throw the tagged reader's errors.
    bool read(adt::TaggedReader& reader, bool& shown, int32_t& value);
    // Copies the topic to the writer with the QuickAccessPanel entry set to
    // the shown state and value (names written in Windows-1251); in the
    // mobile mode the flag word is left alone and a mobile shown state is
    // appended instead. Writes nothing before a read.
    void write(adt::TaggedReader& reader, adt::TaggedWriter& writer, bool shown, int32_t value);
    // The state last read or written; false when there is none.
    bool get(bool& shown, int32_t& value) const;

    bool loaded() const { return _loaded; }

private:
    void keep(bool shown, int32_t value);

    bool _loaded = false;
    adt::OwnedPtr<SettingsParams> _settings;
};

}  // namespace tools
