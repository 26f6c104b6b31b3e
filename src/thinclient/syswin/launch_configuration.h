// The saved connections of one profile, kept in the profile's launch file:
// read when the configuration is made, written back when it goes if its
// owner asked for that and something changed.
//
// The file lives in $XDG_CONFIG_HOME/orvo-client/launch/<profile> (UTF-8
// path) and is replaced whole by a rename; it is readable by its owner only.
#pragma once

#include <cstdint>

#include "adt/adt_array.h"
#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"
#include "syswin/launch_item.h"

namespace gui {

// Lines one mouse-wheel notch scrolls, at least 1 (default 1).
int32_t lineCountScrolledByMouseWheel();

// The profile whose launch file is used ("default" unless the command line
// named another). Start-up sets it; only a plain folder name is taken, any
// other throws adt::Exception.
void setLaunchProfile(const adt::LongString& profile);
adt::LongString launchProfile();

// The per-user client folder $XDG_CONFIG_HOME/orvo-client (~/.config when
// the variable is unset); empty when neither gives an absolute path.
adt::LongString launchClientFolder();
// The launch file of the current profile; makes the folders "orvo-client"
// and "launch" (0700) when missing. Empty without a client folder.
adt::LongString launchFolder();

// The saved connections in display order, the last-login mark and the
// wheel line count of one profile.
class LaunchConfiguration : public adt::Array<LaunchItemPtr> {
public:
    // Items of the file.
    enum FileTag : uint8_t {
        FileTagItem = 1,        // one connection's record, nested
        FileTagLastLogin = 2,   // no data: the item just before was the last login
        FileTagWheelLines = 3,  // 4 bytes, signed little-endian
    };
    enum Flag : uint8_t {
        FlagSaveOnDestroy = 0x01,
        FlagChanged = 0x02,
    };

    // Reads the profile's launch file; a missing or unreadable file gives an
    // empty configuration. A damaged file keeps the items before the damage,
    // is logged and shown in the error box.
    LaunchConfiguration();
    // The same with the file at path; an empty path reads and writes none.
    explicit LaunchConfiguration(const adt::LongString& path);
    // Writes the file when asked and changed; failures are deferred to the
    // main loop's error box, never thrown.
    ~LaunchConfiguration();
    LaunchConfiguration(const LaunchConfiguration&) = delete;
    LaunchConfiguration& operator=(const LaunchConfiguration&) = delete;

    const adt::LongString& fileName() const { return _fileName; }

    LaunchItemPtr lastLoginItem() const { return _lastLoginItem; }
    void setLastLoginItem(const LaunchItemPtr& item) { setLastLoginItem(item, false); }
    // While loading the mark is taken without counting as a change.
    void setLastLoginItem(const LaunchItemPtr& item, bool loading);

    // Drops the item; the last-login mark goes with it.
    void removeAt(size_t index);

    // Stores the count process-wide (it must be at least 1) and rebuilds the
    // global styles so that scroll bars take it.
    void lineCountScrolledByMouseWheel(int32_t count);

    bool saveOnDestroy() const { return (_flags & FlagSaveOnDestroy) != 0; }
    void setSaveOnDestroy(bool on = true) { setFlag(FlagSaveOnDestroy, on); }
    bool changed() const { return (_flags & FlagChanged) != 0; }
    void setChanged(bool on = true) { setFlag(FlagChanged, on); }

    // The file's items: connections, marks and the wheel lines; a damaged
    // stream keeps what came before and is reported (see the constructor).
    // Other tags are skipped.
    void load(const uint8_t* data, uint32_t size);
    // The file's whole content as it would be written now.
    void serialize(adt::MemoryBuffer& out) const;
    // Some item or the list itself changed since loading.
    bool needsSave() const;

    // Where a damaged file is shown: the error box by default (tests watch it).
    using LoadErrorReporter = void (*)(const char* message, const char* callStack);
    static LoadErrorReporter setLoadErrorReporter(LoadErrorReporter reporter);

private:
    void setFlag(uint8_t bit, bool on) {
        _flags = static_cast<uint8_t>(on ? (_flags | bit) : (_flags & ~bit));
    }
    void save();

    adt::LongString _fileName;
    LaunchItemPtr _lastLoginItem;
    uint8_t _flags = 0;
};

}  // namespace gui
