#include "core/client_update_info.h"

#include "adt/adt_tagged.h"

namespace core {

namespace {

// The block's items.
enum : uint8_t {
    kMajorItem = 1,
    kMinorItem = 2,
    kReleaseItem = 3,
    kPackageSizeItem = 4,
    kPackageIdItem = 5,
    kEndItem = 6,
    kVersionListItem = 7,
    kNoteItem = 9,
    kBuildItem = 10,
    kSignatureItem = 20,
};

// The items of a listed version; 4 to 10 are not used.
enum : uint8_t {
    kListMajorItem = 1,
    kListMinorItem = 2,
    kListReleaseItem = 3,
    kListBuildItem = 11,
    kListTextItem = 12,
};

// The items of the build description.
enum : uint8_t {
    kProductItem = 1,
    kPlatformItem = 2,
    kArchitectureItem = 3,
    kBuildLabelItem = 4,
    kBuildNumberItem = 5,
};

void readVersionList(adt::TaggedReader& outer, ClientUpdateInfo& info) {
    adt::MemoryBuffer block;
    outer.GetBuffer(block);
    adt::TaggedBufferReader reader(block);
    ClientUpdateInfo::ListedVersion* entry = nullptr;
    while (uint8_t tag = reader.NextTag()) {
        if (tag == kListMajorItem) {
            entry = &info.versions.add();
            entry->major = reader.GetInt32();
            continue;
        }
        // Items before the first entry have nothing to fill.
        if (!entry) {
            reader.SkipTag();
            continue;
        }
        switch (tag) {
            case kListMinorItem:
                entry->minor = reader.GetInt32();
                break;
            case kListReleaseItem:
                entry->release = reader.GetInt32();
                break;
            case kListBuildItem:
                entry->build = reader.GetInt32();
                break;
            case kListTextItem:
                reader.GetString(entry->text);
                break;
            default:
                reader.SkipTag();
                break;
        }
    }
}

void readBuild(adt::TaggedReader& outer, ClientUpdateInfo& info) {
    adt::MemoryBuffer block;
    outer.GetBuffer(block);
    adt::TaggedBufferReader reader(block);
    while (uint8_t tag = reader.NextTag()) {
        switch (tag) {
            case kProductItem:
                reader.GetRawString(info.product);
                break;
            case kPlatformItem:
                reader.GetRawString(info.platform);
                break;
            case kArchitectureItem:
                reader.GetRawString(info.architecture);
                break;
            case kBuildLabelItem:
                reader.GetRawString(info.buildLabel);
                break;
            case kBuildNumberItem:
                info.buildNumber = reader.GetInt32();
                break;
            default:
                reader.SkipTag();
                break;
        }
    }
    info.version.build = info.buildNumber;
    info.buildText = info.buildLabel;
}

}  // namespace

void ClientUpdateInfo::reset() {
    *this = ClientUpdateInfo();
}

void ClientUpdateInfo::read(const void* data, uint32_t size) {
    reset();
    parsed = true;
    ClientUpdateInfo info;
    info.parsed = true;
    adt::TaggedBufferReader reader(data, size);
    bool ended = false;
    while (!ended) {
        uint8_t tag = reader.NextTag();
        switch (tag) {
            case 0:
            case kEndItem:
                ended = true;
                break;
            case kMajorItem:
                info.version.major = reader.GetInt32();
                info.present = true;
                break;
            case kMinorItem:
                info.version.minor = reader.GetInt32();
                break;
            case kReleaseItem:
                info.version.release = reader.GetInt32();
                break;
            case kPackageSizeItem:
                info.packageSize = reader.GetUInt32();
                break;
            case kPackageIdItem:
                reader.GetRawString(info.packageId);
                break;
            case kVersionListItem:
                readVersionList(reader, info);
                info.present = true;
                break;
            case kNoteItem:
                reader.GetString(info.note);
                break;
            case kBuildItem:
                readBuild(reader, info);
                break;
            case kSignatureItem:
                reader.GetRawString(info.signature);
                break;
            default:
                reader.SkipTag();
                break;
        }
    }
    *this = static_cast<ClientUpdateInfo&&>(info);
}

}  // namespace core
