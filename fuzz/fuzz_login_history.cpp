// The login history reader on arbitrary file bytes. Damage must end in an
// exception; whatever was read stays within the lists' limits, user names
// within 256 characters and free of CR and LF, and writing it out and
// reading that back gives the same lists (texts that begin with the wire
// form's UTF-8 marker excepted).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_tagged.h"
#include "gui/login_history.h"

namespace {

// A text that itself begins with the wire form's UTF-8 marker (0x07 0x0B)
// cannot be told from a marked one once written; the wire form has no
// escape for it.
bool sameFuzzText(const adt::LongString& a, const adt::LongString& b) {
    if (b.Length() >= 2 && b.c_str()[0] == 0x07 && b.c_str()[1] == 0x0B) return true;
    return a.Length() == b.Length() && std::memcmp(a.c_str(), b.c_str(), size_t(a.Length())) == 0;
}

int utf8Characters(const adt::LongString& s) {
    int n = 0;
    for (int i = 0; i < s.Length(); ++i) n += (static_cast<unsigned char>(s.c_str()[i]) & 0xC0) != 0x80;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    gui::LoginHistory history;
    try {
        adt::TaggedBufferReader reader(data, static_cast<uint32_t>(size));
        history.read(reader);
    } catch (const std::exception&) {
    }
    if (history.users.count() > gui::LoginHistory::kMaxUsers) std::abort();
    if (history.servers.count() > gui::LoginHistory::kMaxServers) std::abort();
    for (const adt::LongString& user : history.users) {
        if (utf8Characters(user) > gui::LoginHistory::kMaxUserNameChars) std::abort();
        if (std::memchr(user.c_str(), '\r', size_t(user.Length())) ||
            std::memchr(user.c_str(), '\n', size_t(user.Length())))
            std::abort();
    }

    adt::MemoryBuffer written;
    {
        adt::TaggedBufferWriter writer(written);
        history.write(writer);
        writer.Flush();
    }
    gui::LoginHistory again;
    adt::TaggedBufferReader reader(written);
    again.read(reader);
    if (again.users.count() != history.users.count() || again.servers.count() != history.servers.count())
        std::abort();
    if (!sameFuzzText(again.key, history.key)) std::abort();
    for (uint32_t i = 0; i < history.users.count(); ++i)
        if (!sameFuzzText(again.users[i], history.users[i])) std::abort();
    for (uint32_t i = 0; i < history.servers.count(); ++i) {
        if (!sameFuzzText(again.servers[i].server, history.servers[i].server)) std::abort();
        if (!sameFuzzText(again.servers[i].database, history.servers[i].database)) std::abort();
    }
    return 0;
}
