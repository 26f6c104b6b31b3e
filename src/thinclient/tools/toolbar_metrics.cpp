#include "tools/toolbar_metrics.h"

#include <cstring>

#include "adt/adt_strings.h"

namespace tools {

namespace {

MobileModeQuery g_mobileModeQuery = nullptr;

constexpr uint8_t kToolbarNameTag = 1;
constexpr uint8_t kToolbarMetricsTag = 4;
constexpr uint8_t kMobileStateTag = 6;
constexpr uint8_t kMobileShownTag = 1;

bool isQuickAccessPanel(const adt::LongString& name) {
    const size_t n = std::strlen(ToolbarMetrics::kQuickAccessPanel);
    return size_t(name.Length()) == n && std::memcmp(name.c_str(), ToolbarMetrics::kQuickAccessPanel, n) == 0;
}

int32_t readLe32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void writeLe32(uint8_t* p, int32_t value) {
    const uint32_t v = uint32_t(value);
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

}  // namespace

void setMobileModeQuery(MobileModeQuery query) {
    g_mobileModeQuery = query;
}

MobileModeQuery mobileModeQuery() { return g_mobileModeQuery; }

bool mobileMode() {
    return g_mobileModeQuery && g_mobileModeQuery();
}

bool ToolbarMetrics::read(adt::TaggedReader& reader, bool& shown, int32_t& value) {
    if (_loaded) return false;
    adt::LongString name;
    bool panelFound = false;
    uint8_t metrics[kMetricsSize];
    bool mobileFound = false;
    bool mobileShown = false;
    while (uint8_t tag = reader.NextTag()) {
        switch (tag) {
            case kToolbarNameTag:
                reader.GetString(name);
                break;
            case kToolbarMetricsTag:
                if (isQuickAccessPanel(name)) {
                    reader.GetRaw(metrics, kMetricsSize);
                    panelFound = true;
                } else {
                    reader.SkipTag();
                }
                name.Clear();
                break;
            case kMobileStateTag: {
                adt::MemoryTaggedReader nested;
                reader.GetTagged(nested);
                while (uint8_t inner = nested.NextTag()) {
                    if (inner == kMobileShownTag) {
                        mobileShown = nested.GetByte() != 0;
                        mobileFound = true;
                    } else {
                        nested.SkipTag();
                    }
                }
                break;
            }
            default:
                reader.SkipTag();
                break;
        }
    }
    _loaded = true;
    bool found = false;
    if (panelFound) {
        shown = (uint32_t(readLe32(metrics)) & kHiddenBit) == 0;
        value = readLe32(metrics + kValueOffset);
        keep(shown, value);
        found = true;
    }
    if (mobileMode() && mobileFound) {
        shown = mobileShown;
        found = true;
    }
    return found;
}

void ToolbarMetrics::write(adt::TaggedReader& reader, adt::TaggedWriter& writer, bool shown, int32_t value) {
    if (!_loaded) return;
    const bool mobile = mobileMode();
    adt::LongString name;
    while (uint8_t tag = reader.NextTag()) {
        if (tag == kToolbarNameTag) {
            reader.GetString(name);
            writer.PutAnsiString(kToolbarNameTag, name);
        } else if (tag == kToolbarMetricsTag && isQuickAccessPanel(name)) {
            uint8_t metrics[kMetricsSize];
            reader.GetRaw(metrics, kMetricsSize);
            if (!mobile) {
                uint32_t flags = uint32_t(readLe32(metrics));
                flags = shown ? flags & ~kHiddenBit : flags | kHiddenBit;
                writeLe32(metrics, int32_t(flags));
            }
            writeLe32(metrics + kValueOffset, value);
            writer.PutRaw(kToolbarMetricsTag, metrics, kMetricsSize);
            keep(shown, value);
            name.Clear();
        } else {
            if (tag == kToolbarMetricsTag) name.Clear();
            reader.TransferTag(writer);
        }
    }
    if (mobile) {
        adt::MemoryTaggedWriter nested;
        nested.PutBool(kMobileShownTag, shown);
        writer.PutTagged(kMobileStateTag, nested);
    }
}

bool ToolbarMetrics::get(bool& shown, int32_t& value) const {
    if (!_settings) return false;
    shown = _settings->shown;
    value = _settings->value;
    return true;
}

void ToolbarMetrics::keep(bool shown, int32_t value) {
    if (!_settings) _settings = new SettingsParams();
    _settings->shown = shown;
    _settings->value = value;
}

}  // namespace tools
