// The signed-in user's interface settings: one process-wide record, filled
// once per process by the request that the first login of the run sends.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_tagged.h"
#include "core/request_task.h"

namespace core {

struct UserUiSettings {
    bool simplePopup = false;             // the simple context menu of the metadata tree
    bool setupUser = false;               // may set up user rights
    bool hasRestrictedNodeTypes = false;  // node creation limited to restrictedNodeTypes
    adt::Array<int32_t> restrictedNodeTypes;
    int32_t accessLevel = 0;  // 1 administrator; everything else is stored as 0
    double userId = 0;
    double uiScale = 1.0;
    bool writePublicFilters = false;  // may save shared filters and analytics configurations
    bool writeZid = false;
    bool uploadZid = false;
    bool viewDataHistory = false;
    // The extended interface of system windows (item 39 as a number): 1
    // on, anything else off. On also allows the data history.
    int32_t extendedInterface = 0;
    bool viewMetadataHistory = false;
    double rootNodeId = 0;  // the user's root in the metadata tree
};

extern UserUiSettings userUiSettings;

// Reads a settings reply into the record, in stream order. Damaged items
// raise the reader's errors; what was read before them stays.
void readUserUiSettings(adt::TaggedReader& reader, UserUiSettings& settings);

// Asks for the settings of the signed-in user (code 115, no parameters).
// Construction resets userUiSettings to its defaults with the user's id.
class GetUserUiSettingsRequest : public RequestTask {
public:
    GetUserUiSettingsRequest();

    // The final result is parsed into userUiSettings just before the
    // request completes; an error result leaves it alone.
    void processResult(bool isError) override;
};

// Set at start and cleared once the request has been queued, so that
// reconnections do not ask again.
extern bool userUiSettingsWanted;
// The request for the first login of the run; null afterwards.
RequestTask* newUserUiSettingsRequestOnce();

}  // namespace core
