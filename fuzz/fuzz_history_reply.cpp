// History replies from arbitrary bytes (the first byte chooses): a
// record-history reply, one field's value history, or an all-fields reply
// split into the fields' parts and each part read. Damage must end in
// adt::Exception; split parts hold only items 4 to 10.
#include <cstdint>
#include <cstdlib>

#include "adt/adt_exception.h"
#include "core/node_info_cache.h"
#include "syswin/history_replies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 20) return 0;
    adt::MemoryBuffer reply;
    reply.Append(data + 1, static_cast<uint32_t>(size - 1));
    {
        gui::UsersTable users;
        try {
            adt::TaggedBufferReader reader(reply);
            switch (data[0] % 3) {
                case 0: {
                    adt::Array<gui::RecordHistoryEntry> entries;
                    adt::LongString kept;
                    gui::readRecordHistory(reader, entries, users, kept);
                    for (const gui::RecordHistoryEntry& e : entries)
                        if (e.values.count() != e.changedFields.count()) std::abort();
                    break;
                }
                case 1: {
                    adt::Array<gui::ValHistoryEntry> entries;
                    gui::readValHistory(reader, entries, users);
                    break;
                }
                default: {
                    adt::Array<gui::ValHistory> histories;
                    for (int32_t id = 1; id <= 4; ++id) {
                        dm::FieldDescription f;
                        f.id = id;
                        histories.add().desc = f;
                    }
                    gui::splitValHistoryReply(reply, histories);
                    for (gui::ValHistory& h : histories) {
                        adt::TaggedBufferReader part(h.rawReply);
                        while (uint8_t tag = part.NextTag()) {
                            if (tag < 4 || tag > 10) std::abort();
                            part.SkipTag();
                        }
                        adt::TaggedBufferReader values(h.rawReply);
                        gui::readValHistory(values, h.entries, users);
                    }
                    break;
                }
            }
        } catch (const adt::Exception&) {
        }
    }
    core::nodeInfoCache().clear();
    return 0;
}
