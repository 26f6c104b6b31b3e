// The configuration storage in local files, used when the start-up setting
// for local configuration files is on. A blob lies in
// <base>/<type>/<md5 of the key, 32 lower-case hex digits>.conf, where the
// key of a node id is the id as the foundation writes a double ("0" for 0).
// Receivers are called from inside the load, also when there is no file
// (with an empty blob).
#pragma once

#include <cstdint>

#include "adt/adt_strings.h"
#include "core/configuration_storage.h"

namespace core {

class FileConfigurationStorage : public ConfigurationStorage {
public:
    // The configurations folder of the application folders; when it is not
    // a usable directory, "orvo-re-config/configurations" in the user's
    // private temporary folder.
    FileConfigurationStorage();
    // Explicit folders (tests, tools); fallback may be empty.
    FileConfigurationStorage(const adt::LongString& mainFolder, const adt::LongString& fallbackFolder);

    void loadByKey(int32_t type, const adt::LongString& key, Configurable* receiver) override;
    void loadByNode(int32_t type, double nodeId, Configurable* receiver) override;
    // A save writes a temporary file beside the blob's file and renames it
    // over: the file holds either the old bytes or all of the new ones.
    void saveByKey(int32_t type, const adt::LongString& key, const adt::MemoryBuffer& data) override;
    void saveByNode(int32_t type, double nodeId, const adt::MemoryBuffer& data) override;
    // Receivers are never kept.
    void detachReceiver(Configurable*) override {}

    const adt::LongString& mainFolder() const { return _mainFolder; }
    const adt::LongString& fallbackFolder() const { return _fallbackFolder; }
    // The folder blobs are read from and written to: the fallback when
    // there is one, else the main folder.
    const adt::LongString& baseFolder() const;

    // The blob's file, with its folders made; false (and the reason logged)
    // when no path can be had.
    bool filePath(int32_t type, const adt::LongString& key, adt::LongString& path) const;
    // The key text of a node id.
    static adt::LongString nodeKey(double nodeId);

private:
    // fileKey names the file; the receiver gets nodeId and key.
    void load(int32_t type, double nodeId, const adt::LongString& fileKey, const adt::LongString& key,
              Configurable* receiver);
    void save(int32_t type, const adt::LongString& key, const adt::MemoryBuffer& data);

    adt::LongString _mainFolder;
    adt::LongString _fallbackFolder;
};

}  // namespace core
