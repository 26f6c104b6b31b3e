#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "adt/adt_file.h"
#include "adt/adt_log.h"
#include "core/core_files.h"
#include "tools/spell.h"

namespace spell {

namespace {

constexpr const char kAcceptedWordsFile[] = "local.words";

struct AcceptedWordTraits {
    using ValueType = adt::LongString;
    using KeyType = adt::LongString;
    static const adt::LongString& key(const adt::LongString& value) { return value; }
    static uint32_t hash(const adt::LongString& word) {
        return adt::HashBytes(word.c_str(), static_cast<size_t>(word.Length()));
    }
    static bool equal(const adt::LongString& a, const adt::LongString& b) { return a == b; }
};

struct AcceptedWords {
    bool loaded = false;
    adt::HashTab<AcceptedWordTraits> words;
    // Empty when the user has no configuration folder.
    adt::LongString folder;
    adt::LongString path;
};

AcceptedWords& acceptedWords() {
    static AcceptedWords instance;
    return instance;
}

// Every non-empty line of the file; any CR or LF ends a line.
void addAcceptedWordLines(const char* text, size_t size, AcceptedWords& accepted) {
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i) {
        if (i < size && text[i] != '\r' && text[i] != '\n') continue;
        if (i > start) accepted.words.insert(adt::LongString(text + start, static_cast<int>(i - start)));
        start = i + 1;
    }
}

AcceptedWords& loadedAcceptedWords() {
    AcceptedWords& accepted = acceptedWords();
    if (accepted.loaded) return accepted;
    accepted.loaded = true;
    accepted.folder = core::clientConfigFolder();
    if (accepted.folder.IsEmpty()) return accepted;
    adt::StringBuffer path;
    path.Append(accepted.folder).Append('/').Append(kAcceptedWordsFile);
    accepted.path = adt::LongString(path);
    struct stat st;
    if (::stat(accepted.path.c_str(), &st) != 0) return accepted;
    adt::File file;
    if (!file.TryOpen(accepted.path.c_str(), adt::FileReadShared)) {
        adt::StringBuffer line;
        line.Append("Ошибка открытия файла слов-исключений при проверке правописания: '")
            .Append(accepted.path)
            .Append("'");
        adt::WriteLog(adt::LogWarning, line.c_str());
        return accepted;
    }
    adt::MemoryBuffer content;
    uint8_t chunk[4096];
    while (uint32_t n = file.Read(chunk, sizeof chunk)) content.Append(chunk, n);
    addAcceptedWordLines(content.Chars(), content.Size(), accepted);
    return accepted;
}

bool writeAcceptedWordBytes(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool isException(adt::StringView word) {
    AcceptedWords& accepted = loadedAcceptedWords();
    if (accepted.words.isEmpty()) return false;
    return accepted.words.find(adt::LongString(word)) != nullptr;
}

bool addException(adt::StringView word) {
    AcceptedWords& accepted = loadedAcceptedWords();
    if (accepted.path.IsEmpty()) return false;
    if (isException(word)) return true;
    // A line break would make two words of one.
    if (word.IsEmpty() || word.Find("\r") || word.Find("\n")) return false;
    ::mkdir(accepted.folder.c_str(), 0700);
    const int fd = ::open(accepted.path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    struct stat st;
    bool written = ::fstat(fd, &st) == 0;
    // A word joins a list that has lines already after CR LF.
    if (written && st.st_size > 0) written = ::lseek(fd, 0, SEEK_END) >= 0 && writeAcceptedWordBytes(fd, "\r\n", 2);
    if (written) written = writeAcceptedWordBytes(fd, word.data(), static_cast<size_t>(word.Length()));
    ::close(fd);
    if (!written) return false;
    accepted.words.insert(adt::LongString(word));
    return true;
}

void resetForTesting() {
    cache().clear();
    setCheckingSuppressed(false);
    AcceptedWords& accepted = acceptedWords();
    accepted.loaded = false;
    accepted.words.clear();
    accepted.folder = adt::LongString();
    accepted.path = adt::LongString();
}

}  // namespace spell
