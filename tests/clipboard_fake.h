// A system clipboard of the tests' own: names get ids in registration
// order, every call is recorded, and what "another program" offers is set
// by the test. Installed for the life of the object.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/core_clipboard.h"
#include "core/system_clipboard.h"

class FakeClipboard : public core::SystemClipboard {
public:
    FakeClipboard() { core::setSystemClipboard(this); }
    ~FakeClipboard() override { core::setSystemClipboard(nullptr); }
    FakeClipboard(const FakeClipboard&) = delete;
    FakeClipboard& operator=(const FakeClipboard&) = delete;

    bool open() override {
        ++opens;
        return usable;
    }
    void close() override { ++closes; }
    uint32_t registerName(const char* name) override {
        ++registrations;
        std::string n(name);
        for (const std::string& refused : refusedNames)
            if (n.compare(0, refused.size(), refused) == 0) return 0;
        auto it = ids.find(n);
        if (it != ids.end()) return it->second;
        uint32_t id = 0xC000 + uint32_t(ids.size());
        ids[n] = id;
        names[id] = n;
        return id;
    }
    bool empty() override {
        calls.push_back("empty");
        placed.clear();
        return true;
    }
    bool put(uint32_t id, const void* data, uint32_t size) override {
        std::string bytes(static_cast<const char*>(data), size);
        calls.push_back("put " + names[id]);
        placed[names[id]] = bytes;
        return true;
    }
    bool offers(uint32_t id) override {
        ++offerQueries;
        return offered.count(names[id]) != 0;
    }
    bool get(uint32_t id, adt::MemoryBuffer& out) override {
        auto it = offered.find(names[id]);
        if (it == offered.end() || unreadable.count(names[id])) return false;
        out.Assign(it->second.data(), uint32_t(it->second.size()));
        return true;
    }
    uint32_t id(const std::string& name) { return registerName(name.c_str()); }

    bool usable = true;
    int opens = 0, closes = 0, registrations = 0, offerQueries = 0;
    std::vector<std::string> refusedNames;
    std::vector<std::string> calls;
    std::map<std::string, std::string> placed;    // by this program, by name
    std::map<std::string, std::string> offered;   // by "another program", by name
    std::map<std::string, bool> unreadable;       // offered but failing to read
    std::map<std::string, uint32_t> ids;
    std::map<uint32_t, std::string> names;
};
