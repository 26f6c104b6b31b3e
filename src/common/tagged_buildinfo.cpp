#include "common/tagged_buildinfo.h"

void ClientBuildInfo::Read(adt::TaggedReader& reader) {
    while (uint8_t tag = reader.NextTag()) {
        switch (tag) {
            case 1:
                reader.GetRawString(programName);
                break;
            case 2:
                reader.GetRawString(platform);
                break;
            case 3:
                reader.GetRawString(architecture);
                break;
            case 4:
                reader.GetRawString(versionSuffix);
                break;
            case 5:
                reader.GetRaw4(&suffixNumber);
                break;
            default:
                break;  // skipped by the next NextTag
        }
    }
}

void ClientBuildInfo::Write(adt::TaggedWriter& writer) const {
    auto raw = [&](uint8_t tag, const adt::LongString& text) {
        writer.PutRaw(tag, text.c_str(), static_cast<uint32_t>(text.Length()));
    };
    raw(1, programName);
    raw(2, platform);
    raw(3, architecture);
    if (!versionSuffix.IsEmpty()) raw(4, versionSuffix);
    writer.PutRaw(5, &suffixNumber, 4);
}
