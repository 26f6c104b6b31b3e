// The agent list port of the loopback server: takes the short request a
// launch item editor sends for the agents of a server and answers with the
// stream header, one item per agent name and the end item. Failures are
// acted out on demand: silence, a broken header, a reset connection, an
// answer stopped in the middle of an item.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace loopback {

// What one request carried, texts as sent (Windows-1251 bytes).
struct AgentListRequest {
    bool headerValid = false;
    int32_t version = 0;
    bool hasPath = false;
    std::string path;
    std::string host;
    bool ended = false;  // the end item came
};

enum class AgentListBehaviour {
    Answer,       // header, names, end item, and one more name never to be read
    Silent,       // reads the request and never answers
    BadHeader,    // answers with a header of the wrong version
    Reset,        // resets every connection as soon as it came
    PartialItem,  // the header and the first half of a name item, then silence
};

class AgentListServer {
public:
    AgentListServer() = default;
    ~AgentListServer() { stop(); }
    AgentListServer(const AgentListServer&) = delete;
    AgentListServer& operator=(const AgentListServer&) = delete;

    // Listens on a free loopback port; throws std::runtime_error on failure.
    void start();
    // Closes the port and every connection and waits for them.
    void stop();
    uint16_t port() const { return _port; }

    void setNames(std::vector<std::string> utf8Names);
    void setBehaviour(AgentListBehaviour behaviour);

    // Waits until count requests were read whole (or, for Reset, count
    // connections came); false when the time ran out.
    bool waitForRequests(size_t count, uint32_t timeoutMs);
    std::vector<AgentListRequest> requests() const;

private:
    void acceptLoop();
    void serve(int fd);
    bool readRequest(int fd, AgentListRequest& request);
    void answer(int fd, AgentListBehaviour behaviour, const std::vector<std::string>& names);

    int _listener = -1;
    uint16_t _port = 0;
    int _wake[2] = {-1, -1};
    bool _stopping = false;
    mutable std::mutex _lock;
    std::condition_variable _changed;
    std::vector<std::string> _names;
    AgentListBehaviour _behaviour = AgentListBehaviour::Answer;
    std::vector<AgentListRequest> _requests;
    std::vector<int> _open;
    std::thread _acceptThread;
    std::vector<std::thread> _connections;
};

}  // namespace loopback
