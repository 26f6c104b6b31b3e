#include "tools/trace_manager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "adt/adt_exception.h"
#include "adt/adt_file.h"
#include "adt/adt_log.h"
#include "core/file_utils.h"
#include "platform/file_use.h"
#include "platform/system_clock.h"

namespace tools {

namespace {

constexpr const char* kCacheFolders[] = {"VYR_CACHE", "FILE_TRACE"};
constexpr const char* kViewFolder = "ro";
// The longest file name the file system takes.
constexpr int kMaxNameBytes = 255;
// Changing files are read again at most this often in one call.
constexpr int kMaxContentReads = 5;

// The last part of a path given where a plain name belongs; "." and ".."
// are no names. Nothing a caller passes can lead outside the cache.
adt::LongString plainPart(const adt::LongString& text) {
    const char* p = text.c_str();
    for (const char* q = p; *q; ++q) {
        if (*q == '/' || *q == '\\') p = q + 1;
    }
    if (std::strcmp(p, ".") == 0 || std::strcmp(p, "..") == 0) return adt::LongString();
    return adt::LongString(p);
}

// The text cut to at most limit bytes, on a character boundary.
adt::LongString cutUtf8(const adt::LongString& text, int limit) {
    if (limit < 0) limit = 0;
    if (text.Length() <= limit) return text;
    int n = limit;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return adt::LongString(text.c_str(), n);
}

bool isDirectory(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool makeLevel(adt::StringBuffer& path, const adt::LongString& level) {
    if (level.IsEmpty()) return true;
    path.Append('/').Append(level);
    if (isDirectory(path.c_str())) return true;
    return ::mkdir(path.c_str(), 0700) == 0 || isDirectory(path.c_str());
}

// The folder for the file, made level by level; empty when a level cannot
// be made.
adt::LongString cacheFolder(const adt::LongString* callerFolders, int count, bool readOnly) {
    adt::LongString base = privateTempFolder();
    if (base.IsEmpty()) return base;
    adt::StringBuffer path;
    path.Append(base);
    for (const char* level : kCacheFolders) {
        if (!makeLevel(path, adt::LongString(level))) return adt::LongString();
    }
    for (int i = 0; i < count; ++i) {
        if (!makeLevel(path, plainPart(callerFolders[i]))) return adt::LongString();
    }
    if (readOnly && !makeLevel(path, adt::LongString(kViewFolder))) return adt::LongString();
    return adt::LongString(path);
}

adt::LongString filePath(const adt::LongString& folder, const adt::LongString& givenName,
                         const adt::LongString& givenExtension) {
    adt::LongString name = plainPart(givenName);
    adt::LongString extension = plainPart(givenExtension);
    if (name.IsEmpty()) name = "temp";
    if (extension.IsEmpty()) extension = "blob";
    if (name.Length() > kMaxNameBytes) name = cutUtf8(name, kMaxNameBytes - 1 - extension.Length());
    adt::StringBuffer path;
    path.Append(folder).Append('/').Append(name);
    if (!std::strchr(name.c_str(), '.')) {
        if (extension[0] != '.') path.Append('.');
        path.Append(extension);
    }
    return adt::LongString(path);
}

void makeReadOnly(const char* path) {
    if (::chmod(path, S_IRUSR) != 0) adt::ThrowLastErrorText(path);
}

void writeNewFile(const adt::LongString& path, const adt::MemoryBuffer& content) {
    adt::File file;
    file.Open(path.c_str(), adt::FileCreateNew);
    file.Write(content.Data(), content.Size());
    file.Close();
}

// What the desktop's answer to a verb means for the caller.
void reportOpenError(int answer, const adt::LongString& path, const adt::LongString& verb,
                     TraceManager::SaveResult& result) {
    if (answer >= 32) return;
    if (answer == 31 && verb == "print") {
        result.printNotSupported = true;
        return;
    }
    adt::StringBuffer text;
    text.Append("При открытии ").Append(path).Append(" с действием ").Append(verb);
    text.Append(" возникла ошибка - ").Append(answer);
    result.errorText = adt::LongString(text);
}

void openWithVerb(const adt::LongString& path, const adt::LongString& verb, TraceManager::SaveResult& result) {
    if (verb.IsEmpty()) {
        adt::ShellOpen(path.c_str());
    } else if (verb != TraceManager::kMailVerb) {
        reportOpenError(adt::ShellExecuteVerb(path.c_str(), verb.c_str()), path, verb, result);
    }
}

bool fileState(const char* path, int64_t& lastWriteTime, uint64_t& size) {
    struct stat st;
    if (::stat(path, &st) != 0) return false;
    lastWriteTime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    size = static_cast<uint64_t>(st.st_size);
    return true;
}

}  // namespace

TraceManager& TraceManager::instance() {
    static TraceManager manager;
    return manager;
}

TraceManager::~TraceManager() {
    for (LockSlot& slot : _locks) {
        if (slot.fd >= 0) ::close(slot.fd);
    }
}

uint64_t TraceManager::now() const {
    return _tickSource ? _tickSource() : tickCount64();
}

void TraceManager::noteState(message::TraceFile& trace) const {
    fileState(trace.path().c_str(), trace.lastWriteTime, trace.size);
}

void TraceManager::releaseLock(const adt::LongString& path) {
    for (LockSlot& slot : _locks) {
        if (slot.fd >= 0 && slot.path == path) {
            ::close(slot.fd);
            slot.fd = -1;
        }
    }
}

int TraceManager::lockSlotOf(const adt::LongString& path) const {
    for (int i = 0; i < kLockSlotCount; ++i) {
        if (!_locks[i].path.IsEmpty() && _locks[i].path == path) return i;
    }
    return -1;
}

bool TraceManager::lockView(const adt::LongString& path, SaveResult& result) {
    adt::StringBuffer line;
    line.Append("try lock file \"").Append(path).Append('"');
    adt::WriteLog(adt::LogInfo, line.c_str());
    int index = lockSlotOf(path);
    if (index < 0) {
        index = (_lastSlot + 1) % kLockSlotCount;
        _lastSlot = index;
    }
    LockSlot& slot = _locks[index];
    if (slot.fd >= 0) ::close(slot.fd);
    slot.fd = platform::openWithReadLock(path.c_str());
    if (slot.fd < 0) {
        slot.path = adt::LongString();
        adt::StringBuffer text;
        text.Append("Не удалось заблокировать файл при чтении (\"").Append(path).Append("\").");
        text.Append(" Проверьте файл, либо отключите настройку блокировки при чтении файла.");
        result.errorText = adt::LongString(text);
        adt::WriteLog(adt::LogInfo, result.errorText);
        return false;
    }
    slot.path = path;
    return true;
}

adt::LongString TraceManager::saveAndOpen(const adt::MemoryBuffer& content, const adt::LongString& name,
                                          const adt::LongString& extension, bool readOnly,
                                          const adt::LongString& folder1, const adt::LongString& folder2,
                                          const adt::LongString& folder3, const adt::LongString& verb,
                                          bool lockOnRead, SaveResult& result) {
    result = SaveResult();
    const adt::LongString folders[] = {folder1, folder2, folder3};
    adt::LongString folder = cacheFolder(folders, 3, readOnly);
    if (folder.IsEmpty()) return adt::LongString();
    const adt::LongString path = filePath(folder, name, extension);
    result.fullPath = path;
    adt::StringBuffer keyText;
    keyText.Append(static_cast<unsigned long long>(_nextKey++));
    const adt::LongString key(keyText);
    const bool lockedView = readOnly && lockOnRead && verb.IsEmpty();
    try {
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0) {
            if (lockedView) releaseLock(path);
            if (::stat(path.c_str(), &st) != 0) {
                adt::StringBuffer text;
                text.Append("Не удалось проверить аттрибуты файла ").Append(path);
                throw adt::IOException(adt::LongString(text));
            }
            if (!(st.st_mode & S_IWUSR)) ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);
            if (isFileInUse(path.c_str())) {
                // The program that has it open keeps it: no rewrite.
                if (!readOnly) {
                    add(key, path);
                    openWithVerb(path, verb, result);
                    return key;
                }
                openWithVerb(path, verb, result);
                return adt::LongString();
            }
            adt::RemoveFile(path.c_str());
        }
        writeNewFile(path, content);
        if (!readOnly) {
            add(key, path);
            openWithVerb(path, verb, result);
            return key;
        }
        if (lockedView) {
            if (!lockView(path, result)) return adt::LongString();
            makeReadOnly(path.c_str());
            adt::ShellOpen(path.c_str());
            return adt::LongString();
        }
        makeReadOnly(path.c_str());
        openWithVerb(path, verb, result);
        return adt::LongString();
    } catch (const adt::Exception& e) {
        result.errorText = e.message();
        return adt::LongString();
    }
}

adt::SharedPtr<message::TraceFile> TraceManager::find(const adt::LongString& key) const {
    const adt::SharedPtr<message::TraceFile>* item = _traces.FindKey(key);
    return item ? *item : adt::SharedPtr<message::TraceFile>();
}

adt::SharedPtr<message::TraceFile> TraceManager::add(const adt::LongString& key, const adt::LongString& path) {
    adt::SharedPtr<message::TraceFile> trace(new message::TraceFile(key, path));
    noteState(*trace);
    _traces.DeleteKey(key);
    _traces.InsertNew(trace);
    return trace;
}

bool TraceManager::isFileInUse(const char* path) {
    return platform::isFileOpenByUserProcess(path);
}

bool TraceManager::checkFile(const adt::LongString& key, bool& inUse, bool& changed, bool& settling) {
    adt::SharedPtr<message::TraceFile> trace = find(key);
    if (!trace) return false;
    changed = false;
    settling = false;
    inUse = isFileInUse(trace->path().c_str());
    const uint64_t t = now();
    if (inUse) {
        trace->busySince = 0;
    } else if (trace->wasInUse && trace->busySince == 0) {
        // The external program has just let the file go.
        trace->busySince = t;
    }
    if (trace->busySince != 0) {
        if (t - trace->busySince >= kSettlingMs) {
            trace->busySince = 0;
        } else {
            inUse = trace->wasInUse;
            settling = true;
        }
    }
    int64_t lastWriteTime;
    uint64_t size;
    if (fileState(trace->path().c_str(), lastWriteTime, size) &&
        (lastWriteTime != trace->lastWriteTime || size != trace->size)) {
        changed = true;
        trace->lastWriteTime = lastWriteTime;
        trace->size = size;
    }
    trace->wasInUse = inUse;
    return true;
}

bool TraceManager::getContentFile(const adt::LongString& key, adt::MemoryBuffer& out) {
    adt::SharedPtr<message::TraceFile> trace = find(key);
    if (!trace) return false;
    for (int reads = 1;; ++reads) {
        adt::File file;
        uint64_t size = 0;
        if (file.TryOpen(trace->path().c_str(), adt::FileReadSharedAll)) size = file.GetSize();
        if (!file.IsOpen() || size > 0xFFFFFFFFu) {
            adt::StringBuffer line;
            line.Append("TraceManager::getContentFile - не удалось открыть файл для чтения ").Append(trace->path());
            adt::LogError(line.c_str());
            return false;
        }
        out.SetSize(static_cast<uint32_t>(size));
        uint32_t got = 0;
        while (got < out.Size()) {
            uint32_t n = file.Read(out.Data() + got, out.Size() - got);
            if (n == 0) break;
            got += n;
        }
        out.SetSize(got);
        file.Close();
        bool inUse, changed, settling;
        checkFile(key, inUse, changed, settling);
        if (inUse || !changed || reads >= kMaxContentReads) return true;
    }
}

void TraceManager::reopen(const adt::LongString& key) {
    adt::SharedPtr<message::TraceFile> trace = find(key);
    if (!trace) return;
    const char* path = trace->path().c_str();
    struct stat st;
    if (::stat(path, &st) == 0 && !(st.st_mode & S_IWUSR)) {
        if (::chmod(path, (st.st_mode & 07777) | S_IWUSR) != 0) adt::ThrowPathError(path);
    }
    trace->busySince = 0;
    adt::ShellOpen(path);
}

bool TraceManager::remove(const adt::LongString& key) {
    adt::SharedPtr<message::TraceFile> trace = find(key);
    if (!trace) return false;
    try {
        adt::RemoveFile(trace->path().c_str());
    } catch (const adt::IOException& e) {
        adt::LogError(e.message().c_str());
    }
    _traces.DeleteKey(key);
    return true;
}

void TraceManager::resetForTesting() {
    _traces.RemoveAll();
    _nextKey = 1;
    for (LockSlot& slot : _locks) {
        if (slot.fd >= 0) ::close(slot.fd);
        slot = LockSlot();
    }
    _lastSlot = 0;
    _tickSource = nullptr;
}

}  // namespace tools
