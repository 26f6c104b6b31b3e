// The loopback server's single-record commits (request code 32): every
// request is recorded with its content and the operations this server reads
// from it with its own small reader, and answered with a result or, when
// the test asks for it or the content is damaged, an error.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "loopback/loopback_service.h"

namespace loopback {

// One field value of an insert or update: item 4 and the item after it
// (valueTag 0 when none followed).
struct CommitFieldItem {
    int32_t fieldId = 0;
    uint8_t valueTag = 0;
    std::vector<uint8_t> value;
};

struct CommitOperation {
    double firstKey = 0;
    bool hasSecondKey = false;
    double secondKey = 0;
    // 1 update, 2 insert, 3 delete.
    uint8_t operation = 0;
    double recordId = 0;
    bool hasFields = false;
    std::vector<CommitFieldItem> fields;
};

struct CommitRecord {
    double nodeId = 0;
    int32_t auxId = 0;
    std::vector<uint8_t> content;
    std::vector<CommitOperation> operations;
    // Why the content could not be read; empty when it could.
    std::string fault;
};

class CommitServer {
public:
    // Answers code 32 on the service.
    void install(LoopbackService& service);

    // The result content of the next answers (empty by default).
    void answerWith(std::vector<uint8_t> result);
    // The next answers are errors with these texts.
    void failWith(const std::string& message, const std::string& details = "");

    std::vector<CommitRecord> recorded() const;

    // Reads a commit content; a damaged one gives its fault.
    static CommitRecord read(const std::vector<uint8_t>& content);

private:
    Reply answer(const RequestItem& request);

    mutable std::mutex _lock;
    std::vector<CommitRecord> _records;
    std::vector<uint8_t> _result;
    bool _fail = false;
    std::string _message;
    std::string _details;
};

void installCommit(LoopbackService& service, CommitServer& server);

}  // namespace loopback
