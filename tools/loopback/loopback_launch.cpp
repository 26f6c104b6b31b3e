#include "loopback/loopback_launch.h"

namespace loopback {

void LaunchAnswers::install(LoopbackService& service) {
    service.respond(1, [this](const RequestItem& request) {
        {
            std::lock_guard<std::mutex> g(_lock);
            _described.push_back(request.nodeId);
        }
        Reply reply;
        reply.echo = false;
        reply.content = _metadata.describe(request.nodeId);
        return reply;
    });
}

std::vector<double> LaunchAnswers::described() const {
    std::lock_guard<std::mutex> g(_lock);
    return _described;
}

}  // namespace loopback
