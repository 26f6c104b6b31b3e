// Single sign-on to the server with Kerberos: the client side of the
// Negotiate (SPNEGO) exchange, through GSSAPI. The server connection drives
// it: createAuthenticationClient, SetTargetName with the server's principal
// name, one of the Acquire operations, WriteToken for the first token, then
// ReadToken and WriteToken for every answer of the server.
#pragma once

#include <cstdint>

#include "adt/adt_memorybuffer.h"
#include "adt/adt_ptr.h"
#include "adt/adt_strings.h"

namespace adt {
class TaggedReader;
class TaggedWriter;
}  // namespace adt

namespace sspi {
class CredentialHandle;
class ClientAuthorization;
}  // namespace sspi

// The token record: item 45 holding item 1 (4 bytes) and item 202 (the token).
constexpr uint8_t kAuthenticationTokenTag = 45;
constexpr uint8_t kAuthenticationHeaderItem = 1;
constexpr uint8_t kAuthenticationDataItem = 202;

// Step results, numbered as the server connection knows them.
constexpr int32_t kAuthenticationDone = 0;
constexpr int32_t kAuthenticationContinue = 590610;

// The server connection's authentication kind (the connection sets it): 0 at
// the start of every connection attempt, 2 once the server has sent its
// service principal name.
void setServerAuthenticationKind(int32_t kind);
int32_t getServerAuthenticationKind();

// Whether the user's ticket may be forwarded to the server. Off unless the
// program's settings turn it on: a forwarded ticket lets the server act as
// the user elsewhere.
void setKerberosDelegation(bool allowed);
bool getKerberosDelegation();

class Authentication {
public:
    Authentication() = default;
    virtual ~Authentication();
    Authentication(const Authentication&) = delete;
    Authentication& operator=(const Authentication&) = delete;

    // Takes the server's token (its bytes are moved out); returns the status.
    virtual int32_t SetInputToken(adt::MemoryBuffer& token) = 0;
    // One step of the exchange; the outgoing token goes into token.
    virtual int32_t NextToken(adt::MemoryBuffer& token) = 0;

    // The next token as the token record, when there is one; false once the
    // exchange has failed.
    bool WriteToken(adt::TaggedWriter& writer);
    // Reads the token record at the reader's position and takes its token.
    bool ReadToken(adt::TaggedReader& reader);
    [[noreturn]] void Fail(const char* message);

    bool IsUsable() const { return _usable; }
    const adt::LongString& FailMessage() const { return _failMessage; }
    const adt::LongString& FailDetail() const { return _failDetail; }

protected:
    // detail: what the security library said, for the error's details.
    [[noreturn]] void Fail(const char* message, const char* detail);

    int32_t _tokenHeader = 0;
    bool _usable = true;
    adt::LongString _failMessage;
    adt::LongString _failDetail;
};

class AuthenticationClient : public Authentication {
public:
    // The server's principal name; null gives the empty name.
    virtual void SetTargetName(const char* name) = 0;
    // An explicit identity (UTF-8 texts).
    virtual void AcquireCredentials(const char* user, const char* domain, const char* password) = 0;
    // The tickets of the user logged on to this machine.
    virtual void AcquireLogonCredentials(const char* user, const char* domain) = 0;

    // "service@host" becomes "service/host"; "service/host@realm" stays.
    static adt::LongString NormalizeTargetName(const char* name);
};

class UnsupportedAuthenticationClient : public AuthenticationClient {
public:
    int32_t SetInputToken(adt::MemoryBuffer& token) override;
    int32_t NextToken(adt::MemoryBuffer& token) override;
    void SetTargetName(const char* name) override;
    void AcquireCredentials(const char* user, const char* domain, const char* password) override;
    void AcquireLogonCredentials(const char* user, const char* domain) override;
};

class SspiKerberosClient : public AuthenticationClient {
public:
    SspiKerberosClient();
    ~SspiKerberosClient() override;

    int32_t SetInputToken(adt::MemoryBuffer& token) override;
    int32_t NextToken(adt::MemoryBuffer& token) override;
    void SetTargetName(const char* name) override;
    void AcquireCredentials(const char* user, const char* domain, const char* password) override;
    void AcquireLogonCredentials(const char* user, const char* domain) override;

    const char* TargetName() const { return _targetName.c_str(); }
    // The Kerberos principal an explicit identity is asked for.
    static adt::LongString PrincipalName(const char* user, const char* domain);

private:
    void startAuthorization();

    adt::UniquePtr<sspi::CredentialHandle> _credentials;
    adt::UniquePtr<sspi::ClientAuthorization> _authorization;
    adt::StringBuffer _targetName;
};

// A new client for the current authentication kind (or the kind given):
// 0 and 2 give the Kerberos client, others the unsupported one. The caller
// owns it.
AuthenticationClient* createAuthenticationClient();
AuthenticationClient* createAuthenticationClient(int32_t kind);
