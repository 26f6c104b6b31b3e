// What the settings tests share: the fake connection with the test clock,
// every process-wide settings table emptied before and after, a receiver
// and a waiter that record what they are told, and a private folder.
#pragma once

#include <catch2/catch.hpp>

#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/conf_cache.h"
#include "core/configuration_storage.h"
#include "core/core_waiter.h"
#include "core/local_clock.h"
#include "core/node_configurations.h"
#include "core/node_locks.h"
#include "test_metadata_util.h"

namespace settingstest {


inline std::string text(const adt::MemoryBuffer& b) {
    return std::string(b.Chars(), b.Size());
}
inline adt::MemoryBuffer buffer(const std::string& s) {
    adt::MemoryBuffer b;
    b.Assign(s.data(), uint32_t(s.size()));
    return b;
}
inline std::vector<uint8_t> bytesOf(const adt::MemoryBuffer& b) {
    return std::vector<uint8_t>(b.Data(), b.Data() + b.Size());
}
inline adt::MemoryBuffer buffer(const std::vector<uint8_t>& v) {
    adt::MemoryBuffer b;
    b.Assign(v.data(), uint32_t(v.size()));
    return b;
}

// The fake connection, a fixed local clock and empty settings tables.
struct SettingsEnv : metatest::SeamEnv {
    SettingsEnv() {
        reset();
        core::setLocalClock(adt::DateTime(45000.5));
    }
    ~SettingsEnv() {
        reset();
        core::clearLocalClock();
    }
    static void reset() {
        core::clearConfNames();
        core::lockedNodes().clear();
        core::formConfigurationManager()->clear();
        core::datasourceConfigurationManager()->clear();
        core::configurationStorage().reset();
    }
};

// A receiver that records every blob it gets; a hook runs inside the call.
class RecordingReceiver : public core::Configurable {
public:
    struct Call {
        int32_t type;
        double nodeId;
        std::string key;
        std::string data;
    };
    void configurationLoaded(int32_t type, double nodeId, const adt::LongString& key,
                             const adt::MemoryBuffer& data) override {
        calls.push_back({type, nodeId, std::string(key.c_str(), size_t(key.Length())), text(data)});
        if (onLoaded) onLoaded();
    }
    std::vector<Call> calls;
    std::function<void()> onLoaded;
};

// A waiter that counts completions and failures.
class RecordingWaiter : public core::CompleteWaiter {
public:
    void completed(core::CompleteNotifier* cc) override {
        ++completions;
        core::CompleteWaiter::completed(cc);
    }
    void failed(core::CompleteNotifier* cc) override {
        ++failures;
        core::CompleteWaiter::failed(cc);
    }
    int completions = 0;
    int failures = 0;
};

inline int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    return ::remove(path);
}

// A private folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/orvo_settings_XXXXXX";
        REQUIRE(mkdtemp(pattern));
        path = pattern;
    }
    ~TempFolder() {
        ::chmod(path.c_str(), 0700);
        nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string path;
};

}  // namespace settingstest
