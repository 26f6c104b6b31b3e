// The ten node bookmarks every metadata tree shares, kept in the signed-in
// user's configuration.
#pragma once

#include <cstdint>

#include "core/configuration.h"
#include "core/core_waiter.h"

namespace gui {

// Ten node ids for the keys 0 to 9; one per process.
class Bookmarks : public core::CompleteWaiter {
public:
    static constexpr int kCount = 10;
    // The configuration type ".закладки дерева метаданных".
    static constexpr int32_t kConfigurationType = 10;
    static constexpr const char* kKey = "BOOKMARKS";

    // The process's bookmarks, created (and their loading started) on first
    // use and kept until exit.
    static Bookmarks& instance();
    // Drops the instance so that the next use loads again (tests).
    static void resetForTesting();

    double get(int digit) const { return digit >= 0 && digit < kCount ? _ids[digit] : 0; }
    // Stores the id under the digit, writes the ten ids as 80 bytes under
    // "BOOKMARKS" and saves the configuration (once it has loaded).
    void set(int digit, double id);
    bool loaded() const { return _loaded; }

    void completed(core::CompleteNotifier* cc) override;
    void failed(core::CompleteNotifier* cc) override;

    // The ten ids of a stored value: exactly 80 bytes, else all 0.
    static void readStored(const void* data, size_t size, double (&ids)[kCount]);

private:
    Bookmarks();
    void store();

    core::Configuration _configuration;
    double _ids[kCount] = {};
    bool _loaded = false;
    bool _setBeforeLoad[kCount] = {};
};

}  // namespace gui
