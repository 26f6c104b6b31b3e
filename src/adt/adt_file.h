// Disk files, directory listings and path helpers. Paths are UTF-8 texts
// with "/" as the separator.
#pragma once

#include <dirent.h>

#include <cstdint>

#include "adt/adt_datetime.h"
#include "adt/adt_stream.h"
#include "adt/adt_strings.h"

namespace adt {

using FileHandle = int;
constexpr FileHandle kInvalidFileHandle = -1;

// Open mode word: bits 0-1 access (1 read, 2 write, 3 both), bits 4-5
// sharing (kept for the callers' words; there are no share modes here),
// bits 8-9 disposition (0 open existing, 1 create new, 2 open or create,
// 3 create or truncate).
enum FileMode : unsigned {
    FileRead = 0x1,
    FileReadShared = 0x11,
    FileReadSharedAll = 0x31,
    FileCreateNew = 0x102,
    FileWriteOpenAlways = 0x202,
    FileWriteOpenAlwaysShared = 0x212,
    FileCreateAlways = 0x302,
};

// Opens a file by the mode word; kInvalidFileHandle on failure (errno
// tells why). Directories are refused.
FileHandle OpenFileHandle(const char* path, unsigned mode);

// A disk file, seekable for reading and for writing.
class File : public SeekableInputStream, public SeekableOutputStream {
public:
    File() = default;
    File(const char* path, unsigned mode);
    ~File() override;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Failure throws IOException "\"path\": message".
    void Open(const char* path, unsigned mode);
    bool TryOpen(const char* path, unsigned mode);
    // Failure throws IOException "path: message".
    void OpenUtf8(const char* path, unsigned mode);
    bool TryOpenUtf8(const char* path, unsigned mode);
    void Close();
    // Makes a new file "orvo", six random characters and extension (may be
    // null) in folder (null or empty: $TMPDIR or /tmp) and opens it for
    // reading and writing, readable by its owner alone. The file is made
    // where its name is chosen, so nobody can put another one in its place
    // in between. Failure throws IOException "\"folder/orvoXXXXXX...\": message".
    void CreateTemp(const char* folder = nullptr, const char* extension = nullptr);

    bool IsOpen() const { return _handle != kInvalidFileHandle; }
    FileHandle Handle() const { return _handle; }
    const LongString& Path() const { return _path; }

    // Input side.
    // Up to size bytes; 0 at the end of the file.
    uint32_t Read(void* buffer, uint32_t size) override;
    // Bytes from the position to the end; 0 when closed, 0xFFFFFFFF when
    // that does not fit in 32 bits or the position is past the end.
    uint32_t Available() override;
    uint32_t BytesLeft() { return Available(); }
    void Skip(uint32_t count) override;
    // 0 when closed or when the size cannot be read.
    uint64_t GetSize() override;
    void Seek(uint64_t position) override;
    void SeekToEnd() override;

    // Output side: every byte or an exception.
    void Write(const void* data, uint32_t size) override;
    void Flush() override;
    // Moves to size and ends the file there.
    void SetSize(uint64_t size);
    void SetLength(uint64_t size) { SetSize(size); }

private:
    bool openWith(const char* path, unsigned mode);

    FileHandle _handle = kInvalidFileHandle;
    LongString _path;
};

struct FileInfo {
    uint64_t lastWriteTime = 0;  // 100-nanosecond units since 1601-01-01 UTC
    uint32_t attributes = 0;     // FileAttribute bits
    uint64_t size = 0;
};

enum FileAttribute : uint32_t {
    FileAttributeReadOnly = 0x1,
    FileAttributeDirectory = 0x10,
    FileAttributeNormal = 0x80,
};

// The first entry matching path (a name pattern with * or ? matches too).
bool GetFileInfo(const char* path, FileInfo& info);
bool FileExists(const char* path);
// Last modification in local time; 0 when the file cannot be examined.
DateTime FileModificationTime(const char* path);
// -1 when the file cannot be examined, 1 when nobody may write it, else 0.
int IsReadOnly(const char* path);
void SetReadOnly(const char* path, bool readOnly);

// Moves a file or directory; an existing target is not replaced.
void Rename(const char* from, const char* to);
inline void RenameFile(const char* from, const char* to) {
    Rename(from, to);
}
void CopyOverwrite(const char* from, const char* to);
// Copies contents and modification time; with replace false an existing
// target makes it fail. Failure is reported by the result only.
bool CopyFile(const char* from, const char* to, bool replace);
void RemoveFile(const char* path);

// True when created or already there; parents are not created.
bool TryCreateDirectory(const char* path);
void CreateDirectory(const char* path);
// Creates the directory with every missing parent.
bool CreateDirectories(const char* path);
// Removes an empty directory.
void RemoveDirectory(const char* path);
inline void RemoveFolder(const char* path) {
    RemoveDirectory(path);
}

// Hands a file or link to the desktop's opener; a leading "~" stands for
// the home folder. Nothing is reported back.
void ShellOpen(const char* pathOrLink);
// Above 32 when the opener was started; 0 for empty input.
int ShellExecuteVerb(const char* pathOrLink, const char* verb);

// The running program's path; returns its length. Failure throws
// LastError "GetModuleFileNameA".
int GetExecutablePath(char* buffer, int size);

// Path texts in fixed buffers; only MakeAbsolute looks at the disk.
class FilePath {
public:
    static bool IsRelative(const char path[]);

    template <int N>
    static void Append(String<N>& buffer, const char* piece, int length) {
        append(buffer.data(), N, piece, length);
    }
    template <int N>
    static void Append(String<N>& buffer, const LongString& piece) {
        append(buffer.data(), N, piece.c_str(), piece.Length());
    }
    template <int N>
    static void Append(String<N>& buffer, StringView piece) {
        append(buffer.data(), N, piece.data(), piece.Length());
    }
    // Cuts at the last "/"; returns where, or null (the text becomes empty).
    template <int N>
    static char* ExtractDirectory(String<N>& buffer) {
        return extractDirectory(buffer.data());
    }
    template <int N>
    static void ExtractFileName(String<N>& buffer) {
        extractFileName(buffer.data());
    }
    // After the last "/", else the whole path.
    static const char* FileNamePart(const char* path);
    template <int N>
    static void ChangeExtension(String<N>& buffer, const char* extension) {
        changeExtension(buffer.data(), N, extension);
    }
    // Relative paths are joined to the current directory; "." and ".."
    // are resolved. The buffer changes only on success.
    template <int N>
    static void MakeAbsolute(String<N>& buffer) {
        makeAbsolute(buffer.data(), N);
    }

    // Forms on raw buffers of size characters plus the terminator.
    static void append(char* buffer, int size, const char* piece, int length);
    static char* extractDirectory(char* buffer);
    static void extractFileName(char* buffer);
    static void changeExtension(char* buffer, int size, const char* extension);
    static bool makeAbsolute(char* buffer, int size);
};

// Lists a directory without "." and "..", in the file system's order:
// for (DirectoryIterator it(dir); it.Valid(); it.Next()) ...
class DirectoryIterator {
public:
    // Kind of the current entry; callers test the RegularFile bit.
    enum EntryKind : uint8_t { End = 1, Directory = 2, RegularFile = 4 };

    DirectoryIterator() = default;
    explicit DirectoryIterator(const char* directory);
    ~DirectoryIterator();
    DirectoryIterator(const DirectoryIterator&) = delete;
    DirectoryIterator& operator=(const DirectoryIterator&) = delete;

    void First(const char* directory);
    void Next();

    bool Valid() const { return _valid; }
    uint8_t Kind() const { return _kind; }
    const char* Name() const { return _name.c_str(); }
    const LongString& DirectoryPath() const { return _directory; }

private:
    void close();
    // Moves to the next entry other than "." and "..".
    void advance();

    DIR* _finder = nullptr;
    LongString _directory;
    String<260> _name;
    bool _valid = false;
    uint8_t _kind = End;
};

}  // namespace adt
