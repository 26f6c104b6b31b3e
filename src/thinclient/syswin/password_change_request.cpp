#include "syswin/password_change_request.h"

#include <algorithm>
#include <cstring>

#include "adt/adt_tagged.h"
#include "common/md5.h"
#include "putty/login.h"

namespace gui {

adt::LongString passwordChangeSalt(const adt::LongString& saltText, int size) {
    char salt[16];
    if (saltText.IsEmpty()) {
        if (size == 8)
            adt::makeSalt8(salt);
        else
            adt::makeSalt16(salt);
        return adt::LongString(salt, size);
    }
    std::memset(salt, ' ', sizeof salt);
    std::memcpy(salt, saltText.c_str(), size_t(std::min(saltText.Length(), size)));
    return adt::LongString(salt, size);
}

void writePasswordChangeContent(adt::MemoryBuffer& out, const adt::LongString& userUtf8,
                                const adt::LongString& user1251, const adt::LongString& password1251,
                                const adt::LongString& saltText, uint32_t serverVersion) {
    out.Clear();
    adt::TaggedBufferWriter writer(out);
    writer.PutAnsiString(PasswordUserItem, userUtf8);
    if (serverVersion < kSha256PasswordVersion) {
        const adt::LongString salt = passwordChangeSalt(saltText, 8);
        uint8_t digest[16];
        adt::saltedPasswordMd5(digest, user1251.c_str(), password1251.c_str(),
                               reinterpret_cast<const uint8_t*>(salt.c_str()));
        writer.PutRaw(PasswordMd5Item, digest, sizeof digest);
        writer.PutRaw(PasswordMd5SaltItem, salt.c_str(), 8);
    } else {
        const adt::LongString salt = passwordChangeSalt(saltText, 16);
        uint8_t digest[32];
        adt::saltedPasswordSha256(digest, user1251.c_str(), password1251.c_str(),
                                  reinterpret_cast<const unsigned char*>(salt.c_str()));
        writer.PutRaw(PasswordSha256Item, digest, sizeof digest);
        writer.PutRaw(PasswordSha256SaltItem, salt.c_str(), 16);
    }
    writer.Flush();
}

}  // namespace gui
