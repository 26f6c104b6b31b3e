// Names and icons of the users, forms and replications that history
// entries name by node id. Entries are resolved through the process-wide
// node description cache; while descriptions are still loading, a 0.01 s
// toolkit timeout retries the pending entries. UI thread only.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"

namespace gui {

// The names table of node ids shown by name.
class UsersTable {
public:
    // One id and what is known of its node.
    struct UserEntry : adt::RcObject {
        double id = 0;
        // Empty while pending, and for a node without a name (or one the
        // server no longer has).
        adt::LongString name;
        int32_t icon = -1;
        bool pending = true;
    };

    static constexpr double kRetrySeconds = 0.01;

    UsersTable() = default;
    UsersTable(const UsersTable&) = delete;
    UsersTable& operator=(const UsersTable&) = delete;
    ~UsersTable() { clear(); }

    // Adds a pending entry once per id (0 is no node and is never added),
    // then resolves what can be resolved.
    void add(double id);
    // The id's entry, or null.
    adt::SharedPtr<UserEntry> find(double id) const;
    // Drops the entries and the retry timeout.
    void clear();
    // Resolves pending entries from the node cache; re-arms the retry while
    // some are still loading. True when none is pending.
    bool resolvePending();

    int count() const { return int(_entries.size()); }
    bool retryArmed() const { return _retryArmed; }

private:
    static void retryTimeout(void* table);

    std::unordered_map<double, adt::SharedPtr<UserEntry>> _entries;
    bool _retryArmed = false;
};

}  // namespace gui
