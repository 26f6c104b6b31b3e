#include "core/format_loader.h"

#include "core/core_strings.h"
#include "core/format_bool_node.h"
#include "core/format_datetime.h"
#include "core/format_default.h"
#include "core/format_interval.h"
#include "core/format_number.h"
#include "core/format_variant.h"
#include "core/format_words.h"

namespace core {

namespace {

// Registry positions of the field types' defaults.
enum Position : int {
    kDefaultText = 0,
    kDefaultInt = 1,
    kDefaultUnicode = 2,
    kDefaultKey = 3,
    kVariant = 4,
    kFirstDate = 7,
    kFirstInterval = 29,
    kFirstFloat = 39,
    kDefaultBool = 44,
    kDefaultNode = 46,
};

int defaultPosition(int8_t valueKind) {
    switch (valueKind) {
        case field_type::kInteger:
            return kDefaultInt;
        case field_type::kUnicodeText:
            return kDefaultUnicode;
        case field_type::kKey:
        case field_type::kKeyReal:
            return kDefaultKey;
        case field_type::kVariant:
            return kVariant;
        case field_type::kDateTime:
            return kFirstDate;
        case field_type::kInterval:
            return kFirstInterval;
        case field_type::kReal:
            return kFirstFloat;
        case field_type::kBoolean:
            return kDefaultBool;
        case field_type::kNode:
            return kDefaultNode;
        default:
            return kDefaultText;
    }
}

bool isDateTimeType(int32_t type) {
    return (type >= 401 && type <= 413) || (type >= 451 && type <= 459);
}

}  // namespace

FormatRegistry& FormatRegistry::instance() {
    // Made on first use and kept to the end of the process.
    static FormatRegistry* registry = new FormatRegistry();
    return *registry;
}

FormatRegistry::FormatRegistry() {
    append(makeFormat<DefaultFormat>());
    append(makeFormat<DefaultIntFormat>());
    append(makeFormat<DefaultUnicodeFormat>());
    append(makeFormat<DefaultKeyFormat>());
    append(makeFormat<VariantFormat>());
    append(makeFormat<FilteredStringFormat>(FilteredStringFormat::Filtered));
    append(makeFormat<FilteredStringFormat>(FilteredStringFormat::FilteredOther));
    for (int32_t type = 401; type <= 413; ++type) append(makeFormat<DateTimeFormat>(type));
    for (int32_t type = 451; type <= 459; ++type) append(makeFormat<DateTimeFormat>(type));
    for (int32_t type = 501; type <= 510; ++type) append(makeFormat<IntervalFormat>(type));
    append(makeFormat<FloatFormat>(FloatFormat::Standard));
    append(makeFormat<FloatFormat>(FloatFormat::Money));
    append(makeFormat<SpelledFormat>(SpelledFormat::Russian));
    append(makeFormat<SpelledNumberFormat>());
    append(makeFormat<SpelledFormat>(SpelledFormat::English));
    append(makeFormat<BoolFormat>(0));
    append(makeFormat<BoolFormat>(BoolFormat::Custom));
    append(makeFormat<MetatreeNodeFormat>(0));
    append(makeFormat<MetatreeNodeFormat>(MetatreeNodeFormat::Initials));
    append(makeFormat<MetatreeNodeFormat>(MetatreeNodeFormat::FullName));
    ADT_ASSERT(count() == kEntryCount);
}

BaseFormat* FormatRegistry::findType(int32_t type) const {
    for (const auto& entry : _entries) {
        if (entry->type() == type) return entry.get();
    }
    return nullptr;
}

const adt::SharedPtr<BaseFormat>& FormatRegistry::defaultFor(int8_t valueKind) const {
    return at(defaultPosition(valueKind));
}

// ------------------------------------------------------------- loader

adt::SharedPtr<BaseFormat> BaseFormat::load(int32_t type, const void* data, uint32_t size, int8_t valueKind) {
    FormatRegistry& registry = FormatRegistry::instance();
    if (size > 0) {
        // Each format reads its own settings and sets its own value kind.
        if (type == 301 || type == 302) return makeFormat<FilteredStringFormat>(type, data, size);
        if (type >= 401 && type <= 459) {
            auto* format = new DateTimeFormat(type);
            adt::SharedPtr<BaseFormat> holder(format);
            format->readDescription(data, size);
            return holder;
        }
        if (type >= 501 && type <= 510) return makeFormat<IntervalFormat>(type, data, size);
        if (type == 601 || type == 602) return makeFormat<FloatFormat>(type, data, size);
        if (type == 650 || type == 652) return makeFormat<SpelledFormat>(type, data, size);
        if (type == 651) return makeFormat<SpelledNumberFormat>(data, size);
        if (type == 701) return makeFormat<BoolFormat>(type, data, size);
        if (type == 1001 || type == 1002) return makeFormat<MetatreeNodeFormat>(type);
    } else if (type != 0) {
        if (BaseFormat* shared = registry.findType(type)) return adt::SharedPtr<BaseFormat>(shared);
    }
    return registry.defaultFor(valueKind);
}

adt::SharedPtr<BaseFormat> BaseFormat::createByType(int32_t type, int8_t valueKind) {
    if (type == 301 || type == 302) return makeFormat<FilteredStringFormat>(type);
    if (isDateTimeType(type)) return makeFormat<DateTimeFormat>(type);
    if (type >= 501 && type <= 510) return makeFormat<IntervalFormat>(type);
    if (type == 601 || type == 602) return makeFormat<FloatFormat>(type);
    if (type >= 650 && type <= 652) return makeFormat<SpelledFormat>(type);
    if (type == 701) return makeFormat<BoolFormat>(type);
    if (type == 1001 || type == 1002) return makeFormat<MetatreeNodeFormat>(type);
    switch (valueKind) {
        case field_type::kInteger:
            return makeFormat<DefaultIntFormat>();
        case field_type::kReal:
            return makeFormat<FloatFormat>(FloatFormat::Standard);
        case field_type::kDateTime:
            return makeFormat<DateTimeFormat>(DateTimeFormat::Date);
        case field_type::kInterval:
            return makeFormat<IntervalFormat>(IntervalFormat::HoursMinutesSeconds);
        case field_type::kKey:
        case field_type::kKeyReal:
            return makeFormat<DefaultKeyFormat>();
        case field_type::kBoolean:
            return makeFormat<BoolFormat>(0);
        case field_type::kNode:
            return makeFormat<MetatreeNodeFormat>(0);
        case field_type::kVariant:
            return makeFormat<VariantFormat>();
        case field_type::kUnicodeText:
            return makeFormat<DefaultUnicodeFormat>();
        default:
            return makeFormat<DefaultFormat>();
    }
}

int32_t BaseFormat::typeByName(const adt::LongString& name, int8_t valueKind) {
    if (name.IsEmpty()) return 0;
    const FormatRegistry& registry = FormatRegistry::instance();
    for (int i = 0; i < registry.count(); ++i) {
        BaseFormat* entry = registry.at(i).get();
        const char* mask = entry->mask();
        if (!*mask || compareTextNoCase(adt::LongString(mask), name) != 0) continue;
        if (valueKind == 0 || valueKind == entry->valueKind()) return entry->type();
    }
    return 0;
}

}  // namespace core
