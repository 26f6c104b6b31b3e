// The server trace request's parameters: one id item per request, in the
// order given, then the session id; nothing else around them.
#include <catch2/catch.hpp>

#include <vector>

#include "app/server_trace_task.h"
#include "test_helpers.h"

namespace {

std::vector<uint8_t> traceParams(const std::vector<int32_t>& ids, double session) {
    app::GetSrqlTask task(ids, session);
    const adt::MemoryBuffer& p = task.parameters();
    return std::vector<uint8_t>(p.Data(), p.Data() + p.Size());
}

}  // namespace

TEST_CASE("The server trace request carries the ids, then the session", "[server_trace]") {
    struct Case {
        std::vector<int32_t> ids;
        double session;
    };
    const Case cases[] = {{{5, 70000, -2}, 1234.5}, {{}, 7.0}, {{9}, 0.0}};
    for (const Case& c : cases) {
        CAPTURE(c.ids.size(), c.session);
        std::vector<uint8_t> expected;
        for (int32_t id : c.ids) {
            const std::vector<uint8_t> item = tagItem(1, leBytes(id));
            expected.insert(expected.end(), item.begin(), item.end());
        }
        const std::vector<uint8_t> session = tagItem(3, leBytes(c.session));
        expected.insert(expected.end(), session.begin(), session.end());
        CHECK(traceParams(c.ids, c.session) == expected);
    }
}
