// The content of the password change request (code 106): the user name and
// the salted digest of the new password with its salt. Servers before
// 5.2.2043 (version word 0x050207FB) take MD5 with an 8-byte salt (items 30
// and 31), later ones SHA-256 with a 16-byte salt (items 115 and 116).
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_strings.h"

namespace gui {

// Request code of the password change.
constexpr int32_t kChangePasswordRequest = 106;
// The first server version word that takes the SHA-256 form.
constexpr uint32_t kSha256PasswordVersion = 0x050207FB;

// Item tags of the content.
enum PasswordChangeItem : uint8_t {
    PasswordUserItem = 33,
    PasswordMd5Item = 30,
    PasswordMd5SaltItem = 31,
    PasswordSha256Item = 115,
    PasswordSha256SaltItem = 116,
};

// The salt of size bytes (8 or 16): the server's salt text cut to size and
// padded with blanks, or fresh upper-case hexadecimal digits from the
// secure random source when the text is empty.
adt::LongString passwordChangeSalt(const adt::LongString& saltText, int size);

// Replaces out with the content. userUtf8 goes as a Windows-1251 string
// item; the digest is taken over user1251 ":" salt ":" password1251.
void writePasswordChangeContent(adt::MemoryBuffer& out, const adt::LongString& userUtf8,
                                const adt::LongString& user1251, const adt::LongString& password1251,
                                const adt::LongString& saltText, uint32_t serverVersion);

}  // namespace gui
