// The request that asks the server for its side of the request trace: its
// records of the given client requests of the current session. The answer
// goes to the main window, which writes it into the ".rql" file with the
// client's own history; a failure leads to the file without it.
//
// UI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/param_task.h"

namespace app {

// See the file comment.
class GetSrqlTask : public core::ParamRequestTask {
public:
    // The request's code (542) and the tags of its parameters.
    static constexpr uint32_t kRequestCode = 542;
    static constexpr uint8_t kIdTag = 1;       // one 32-bit request id per item
    static constexpr uint8_t kSessionTag = 3;  // the session id, a double

    // The parameters of the ids, in their order, and of the session id.
    explicit GetSrqlTask(const std::vector<int32_t>& requestIds, double sessionId);
    // A task that ends without an answer or an error (its connection went)
    // still lets the file be written.
    ~GetSrqlTask() override;

    bool start() override;
    void onComplete() override;
    void onError(const adt::LongString& message, const adt::LongString& details) override;

    const adt::MemoryBuffer& parameters() const { return _params; }

private:
    bool _delivered = false;
};

}  // namespace app
