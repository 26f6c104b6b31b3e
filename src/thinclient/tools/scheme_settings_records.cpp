#include "tools/scheme_settings_records.h"

#include <cstddef>
#include <cstring>

namespace tools {

namespace {

enum class SettingsFieldKind : uint8_t { Flag, Int32, Byte };

// One field of a record: its tag, its kind (which fixes its size) and where
// it lives in the record.
struct SettingsField {
    uint8_t tag;
    SettingsFieldKind kind;
    size_t offset;
};

constexpr SettingsField kFourValueFields[] = {
    {1, SettingsFieldKind::Flag, offsetof(FourValueSettings, flag)},
    {2, SettingsFieldKind::Int32, offsetof(FourValueSettings, first)},
    {3, SettingsFieldKind::Int32, offsetof(FourValueSettings, second)},
    {4, SettingsFieldKind::Int32, offsetof(FourValueSettings, third)},
    {5, SettingsFieldKind::Int32, offsetof(FourValueSettings, fourth)},
    {6, SettingsFieldKind::Byte, offsetof(FourValueSettings, byteValue)},
};

constexpr SettingsField kValueSizeFlagFields[] = {
    {1, SettingsFieldKind::Int32, offsetof(ValueSizeFlagSettings, value)},
    {3, SettingsFieldKind::Byte, offsetof(ValueSizeFlagSettings, size)},
    {4, SettingsFieldKind::Flag, offsetof(ValueSizeFlagSettings, flag)},
};

template <size_t N>
void readSettingsFields(const SettingsField (&fields)[N], const void* data, uint32_t size, void* record) {
    adt::TaggedBufferReader reader(data, size);
    auto* base = static_cast<unsigned char*>(record);
    while (uint8_t tag = reader.NextTag()) {
        const SettingsField* field = nullptr;
        for (const SettingsField& f : fields)
            if (f.tag == tag) field = &f;
        if (!field) {
            reader.SkipTag();
            continue;
        }
        switch (field->kind) {
            case SettingsFieldKind::Flag: {
                const bool flag = reader.GetByte() != 0;
                std::memcpy(base + field->offset, &flag, sizeof flag);
                break;
            }
            case SettingsFieldKind::Int32: {
                const int32_t value = reader.GetInt32();
                std::memcpy(base + field->offset, &value, sizeof value);
                break;
            }
            case SettingsFieldKind::Byte: {
                const uint8_t value = reader.GetByte();
                std::memcpy(base + field->offset, &value, sizeof value);
                break;
            }
        }
    }
}

template <size_t N>
void writeSettingsFields(const SettingsField (&fields)[N], const void* record, adt::TaggedWriter& writer) {
    const auto* base = static_cast<const unsigned char*>(record);
    for (const SettingsField& f : fields) {
        switch (f.kind) {
            case SettingsFieldKind::Flag: {
                bool flag;
                std::memcpy(&flag, base + f.offset, sizeof flag);
                writer.PutBool(f.tag, flag);
                break;
            }
            case SettingsFieldKind::Int32: {
                int32_t value;
                std::memcpy(&value, base + f.offset, sizeof value);
                writer.PutInt32(f.tag, value);
                break;
            }
            case SettingsFieldKind::Byte:
                writer.PutByte(f.tag, base[f.offset]);
                break;
        }
    }
}

}  // namespace

FourValueSettings FourValueSettings::read(const void* data, uint32_t size) {
    FourValueSettings record;
    readSettingsFields(kFourValueFields, data, size, &record);
    return record;
}

void FourValueSettings::write(adt::TaggedWriter& writer) const {
    writeSettingsFields(kFourValueFields, this, writer);
}

ValueSizeFlagSettings ValueSizeFlagSettings::read(const void* data, uint32_t size) {
    ValueSizeFlagSettings record;
    readSettingsFields(kValueSizeFlagFields, data, size, &record);
    return record;
}

void ValueSizeFlagSettings::write(adt::TaggedWriter& writer) const {
    writeSettingsFields(kValueSizeFlagFields, this, writer);
}

}  // namespace tools
