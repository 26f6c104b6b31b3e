#include "common/kerberos_client.h"

#include <gssapi/gssapi.h>
#include <gssapi/gssapi_ext.h>
#include <gssapi/gssapi_krb5.h>
#include <krb5/krb5.h>

#include <atomic>
#include <cstring>

#include "adt/adt_exception.h"
#include "adt/adt_tagged.h"

namespace {

const char kBadLogon[] = "Неверное имя пользователя или неправильный пароль";
const char kNoCredentials[] = "Невозможно получить удостоверение пользователя";

std::atomic<int32_t> g_authenticationKind{0};
std::atomic<bool> g_delegation{false};

// SPNEGO, 1.3.6.1.5.5.2.
gss_OID_desc g_spnegoOid = {6, const_cast<char*>("\x2b\x06\x01\x05\x05\x02")};
gss_OID_set_desc g_spnegoSet = {1, &g_spnegoOid};

// The library's own words for a failure, major and minor parts.
adt::LongString statusText(OM_uint32 major, OM_uint32 minor) {
    adt::StringBuffer text;
    auto append = [&](OM_uint32 code, int type, gss_OID mech) {
        OM_uint32 context = 0;
        do {
            OM_uint32 ignored = 0;
            gss_buffer_desc message = GSS_C_EMPTY_BUFFER;
            if (gss_display_status(&ignored, code, type, mech, &context, &message) != GSS_S_COMPLETE) break;
            if (message.length) {
                if (!text.IsEmpty()) text.Append(": ");
                text.Append(static_cast<const char*>(message.value), static_cast<int>(message.length));
            }
            gss_release_buffer(&ignored, &message);
        } while (context != 0);
    };
    append(major, GSS_C_GSS_CODE, GSS_C_NO_OID);
    if (minor != 0) append(minor, GSS_C_MECH_CODE, GSS_C_NO_OID);
    return text.ToString();
}

// Failures of the KDC that mean the user name or the password is wrong.
bool isBadLogon(krb5_error_code code) {
    switch (code) {
        case KRB5KDC_ERR_PREAUTH_FAILED:
        case KRB5KRB_AP_ERR_BAD_INTEGRITY:
        case KRB5KDC_ERR_C_PRINCIPAL_UNKNOWN:
        case KRB5KDC_ERR_CLIENT_REVOKED:
        case KRB5KDC_ERR_KEY_EXP:
        case KRB5_PREAUTH_FAILED:
            return true;
        default:
            return false;
    }
}

class GssName {
public:
    GssName() = default;
    ~GssName() {
        OM_uint32 minor = 0;
        if (_name != GSS_C_NO_NAME) gss_release_name(&minor, &_name);
    }
    GssName(const GssName&) = delete;
    GssName& operator=(const GssName&) = delete;

    OM_uint32 Import(const char* text, gss_OID type, OM_uint32* minor) {
        gss_buffer_desc buffer;
        buffer.value = const_cast<char*>(text);
        buffer.length = std::strlen(text);
        return gss_import_name(minor, &buffer, type, &_name);
    }
    gss_name_t get() const { return _name; }

private:
    gss_name_t _name = GSS_C_NO_NAME;
};

}  // namespace

namespace sspi {

class CredentialHandle {
public:
    CredentialHandle() = default;
    ~CredentialHandle() {
        OM_uint32 minor = 0;
        if (handle != GSS_C_NO_CREDENTIAL) gss_release_cred(&minor, &handle);
        // The tickets of an explicit identity live only in this process.
        if (ccache) krb5_cc_destroy(krb5, ccache);
        if (krb5) krb5_free_context(krb5);
    }
    CredentialHandle(const CredentialHandle&) = delete;
    CredentialHandle& operator=(const CredentialHandle&) = delete;

    // -1 until acquired.
    int64_t status = -1;
    gss_cred_id_t handle = GSS_C_NO_CREDENTIAL;
    krb5_context krb5 = nullptr;
    krb5_ccache ccache = nullptr;
};

// The token the library made; returned to it when done.
class OutputBuffer {
public:
    OutputBuffer() = default;
    ~OutputBuffer() {
        OM_uint32 minor = 0;
        if (desc.length != 0 || desc.value) gss_release_buffer(&minor, &desc);
    }
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    gss_buffer_desc desc = GSS_C_EMPTY_BUFFER;
};

class ClientAuthorization {
public:
    ClientAuthorization(CredentialHandle* credentials, const char* targetName)
        : credentials(credentials), targetName(targetName) {}
    ~ClientAuthorization() {
        OM_uint32 minor = 0;
        if (context != GSS_C_NO_CONTEXT) gss_delete_sec_context(&minor, &context, GSS_C_NO_BUFFER);
    }
    ClientAuthorization(const ClientAuthorization&) = delete;
    ClientAuthorization& operator=(const ClientAuthorization&) = delete;

    int32_t status = kAuthenticationContinue;
    gss_ctx_id_t context = GSS_C_NO_CONTEXT;
    bool hasInput = false;
    adt::MemoryBuffer input;
    int tokenCount = 0;
    CredentialHandle* credentials;
    adt::LongString targetName;
    GssName target;
    OM_uint32 attributes = 0;
};

}  // namespace sspi

void setServerAuthenticationKind(int32_t kind) {
    g_authenticationKind.store(kind, std::memory_order_relaxed);
}

int32_t getServerAuthenticationKind() {
    return g_authenticationKind.load(std::memory_order_relaxed);
}

void setKerberosDelegation(bool allowed) {
    g_delegation.store(allowed, std::memory_order_relaxed);
}

bool getKerberosDelegation() {
    return g_delegation.load(std::memory_order_relaxed);
}

// ---- Authentication

Authentication::~Authentication() = default;

void Authentication::Fail(const char* message) {
    Fail(message, "");
}

void Authentication::Fail(const char* message, const char* detail) {
    _usable = false;
    _failMessage = message;
    _failDetail = detail;
    throw adt::DetailedException(message, detail);
}

bool Authentication::WriteToken(adt::TaggedWriter& writer) {
    if (!_usable) return false;
    adt::MemoryBuffer token;
    NextToken(token);
    if (!token.IsEmpty()) {
        adt::MemoryTaggedWriter record;
        record.PutRaw(kAuthenticationHeaderItem, &_tokenHeader, sizeof _tokenHeader);
        record.PutBuffer(kAuthenticationDataItem, token);
        writer.PutTagged(kAuthenticationTokenTag, record);
    }
    return _usable;
}

bool Authentication::ReadToken(adt::TaggedReader& reader) {
    adt::MemoryTaggedReader record;
    reader.GetTagged(kAuthenticationTokenTag, record);
    int32_t header = 0;
    record.GetRaw(kAuthenticationHeaderItem, &header, sizeof header);
    adt::MemoryBuffer token;
    record.GetBuffer(kAuthenticationDataItem, token);
    if (_usable) SetInputToken(token);
    return _usable;
}

// ---- AuthenticationClient

adt::LongString AuthenticationClient::NormalizeTargetName(const char* name) {
    if (!name) return adt::LongString();
    adt::StringView text(name);
    adt::StringView first = text, second, third;
    if (const char* slash = text.Find("/")) {
        first = adt::StringView(text.data(), static_cast<int>(slash - text.data()));
        adt::StringView rest(slash + 1, static_cast<int>(text.end() - slash - 1));
        second = rest;
        if (const char* at = rest.Find("@")) {
            second = adt::StringView(rest.data(), static_cast<int>(at - rest.data()));
            third = adt::StringView(at + 1, static_cast<int>(rest.end() - at - 1));
        }
    } else if (const char* at = text.Find("@")) {
        first = adt::StringView(text.data(), static_cast<int>(at - text.data()));
        second = adt::StringView(at + 1, static_cast<int>(text.end() - at - 1));
    }
    adt::StringBuffer result;
    result.Append(first);
    if (!second.IsEmpty()) result.Append('/').Append(second);
    if (!third.IsEmpty()) result.Append('@').Append(third);
    return result.ToString();
}

// ---- UnsupportedAuthenticationClient

int32_t UnsupportedAuthenticationClient::SetInputToken(adt::MemoryBuffer&) {
    Fail(kBadLogon);
}

int32_t UnsupportedAuthenticationClient::NextToken(adt::MemoryBuffer&) {
    Fail(kBadLogon);
}

void UnsupportedAuthenticationClient::SetTargetName(const char*) {
    Fail(kBadLogon);
}

void UnsupportedAuthenticationClient::AcquireCredentials(const char*, const char*, const char*) {
    Fail(kBadLogon);
}

void UnsupportedAuthenticationClient::AcquireLogonCredentials(const char*, const char*) {
    Fail(kBadLogon);
}

// ---- SspiKerberosClient

SspiKerberosClient::SspiKerberosClient() = default;

SspiKerberosClient::~SspiKerberosClient() {
    // The authorization uses the credentials: it goes first.
    _authorization.reset();
    _credentials.reset();
}

void SspiKerberosClient::SetTargetName(const char* name) {
    _targetName.Clear();
    _targetName.Append(NormalizeTargetName(name));
}

adt::LongString SspiKerberosClient::PrincipalName(const char* user, const char* domain) {
    adt::StringView name(user ? user : "");
    adt::StringView realm(domain ? domain : "");
    // "user@REALM" typed as the user name, with no domain beside it.
    if (realm.IsEmpty()) {
        if (const char* at = name.Find("@")) {
            realm = adt::StringView(at + 1, static_cast<int>(name.end() - at - 1));
            name = adt::StringView(name.data(), static_cast<int>(at - name.data()));
        }
    }
    adt::LongString lower(name);
    lower.ToLower();
    adt::StringBuffer text;
    text.Append(lower);
    if (!realm.IsEmpty()) {
        // Realms are the domain in capitals, as the domain controller names them.
        adt::StringBuffer upper(realm);
        upper.ToUpper();
        text.Append('@').Append(upper);
    }
    return text.ToString();
}

void SspiKerberosClient::startAuthorization() {
    _authorization.reset(new sspi::ClientAuthorization(_credentials.get(), _targetName.c_str()));
}

void SspiKerberosClient::AcquireCredentials(const char* user, const char* domain, const char* password) {
    adt::LongString principal = PrincipalName(user, domain);
    // The old authorization works on the credentials being replaced.
    _authorization.reset();
    _credentials.reset(new sspi::CredentialHandle);
    sspi::CredentialHandle& c = *_credentials;

    // The initial ticket is asked for here, so that the KDC's own answer
    // tells a wrong password from other failures; it goes into a memory
    // cache of this process, from which the Negotiate credentials are made.
    krb5_error_code code = krb5_init_context(&c.krb5);
    auto krb5Failure = [&](const char* message) {
        const char* text = c.krb5 ? krb5_get_error_message(c.krb5, code) : nullptr;
        adt::LongString detail(text ? text : "");
        if (text) krb5_free_error_message(c.krb5, text);
        _credentials.reset();
        Fail(message, detail.c_str());
    };
    if (code != 0) krb5Failure(kNoCredentials);
    krb5_principal client = nullptr;
    code = krb5_parse_name(c.krb5, principal.c_str(), &client);
    if (code != 0) krb5Failure(kBadLogon);
    code = krb5_cc_new_unique(c.krb5, "MEMORY", nullptr, &c.ccache);
    krb5_get_init_creds_opt* options = nullptr;
    if (code == 0) code = krb5_get_init_creds_opt_alloc(c.krb5, &options);
    if (code == 0) code = krb5_get_init_creds_opt_set_out_ccache(c.krb5, options, c.ccache);
    if (code == 0) {
        krb5_creds creds;
        std::memset(&creds, 0, sizeof creds);
        code = krb5_get_init_creds_password(c.krb5, &creds, client, password ? password : "", nullptr,
                                            nullptr, 0, nullptr, options);
        if (code == 0) krb5_free_cred_contents(c.krb5, &creds);
    }
    if (options) krb5_get_init_creds_opt_free(c.krb5, options);
    krb5_free_principal(c.krb5, client);
    if (code != 0) krb5Failure(isBadLogon(code) ? kBadLogon : kNoCredentials);

    adt::StringBuffer cacheName;
    cacheName.Append(krb5_cc_get_type(c.krb5, c.ccache))
        .Append(':')
        .Append(krb5_cc_get_name(c.krb5, c.ccache));
    gss_key_value_element_desc element = {"ccache", cacheName.c_str()};
    gss_key_value_set_desc store = {1, &element};
    OM_uint32 minor = 0;
    OM_uint32 major = gss_acquire_cred_from(&minor, GSS_C_NO_NAME, GSS_C_INDEFINITE, &g_spnegoSet,
                                            GSS_C_INITIATE, &store, &c.handle, nullptr, nullptr);
    c.status = major;
    if (GSS_ERROR(major)) {
        adt::LongString detail = statusText(major, minor);
        _credentials.reset();
        Fail(kNoCredentials, detail.c_str());
    }
    startAuthorization();
}

void SspiKerberosClient::AcquireLogonCredentials(const char*, const char*) {
    _authorization.reset();
    _credentials.reset(new sspi::CredentialHandle);
    // The logged-on user's tickets are those of the default credential cache.
    OM_uint32 minor = 0;
    OM_uint32 major = gss_acquire_cred(&minor, GSS_C_NO_NAME, GSS_C_INDEFINITE, &g_spnegoSet, GSS_C_INITIATE,
                                       &_credentials->handle, nullptr, nullptr);
    _credentials->status = major;
    if (GSS_ERROR(major)) {
        adt::LongString detail = statusText(major, minor);
        _credentials.reset();
        Fail(kNoCredentials, detail.c_str());
    }
    startAuthorization();
}

int32_t SspiKerberosClient::NextToken(adt::MemoryBuffer& token) {
    if (!_authorization) Fail(kNoCredentials);
    sspi::ClientAuthorization& a = *_authorization;
    if (a.status != kAuthenticationContinue) Fail(kBadLogon);

    OM_uint32 minor = 0;
    OM_uint32 major;
    if (a.target.get() == GSS_C_NO_NAME) {
        major = a.target.Import(a.targetName.c_str(), GSS_KRB5_NT_PRINCIPAL_NAME, &minor);
        if (GSS_ERROR(major) || a.targetName.IsEmpty()) {
            a.status = GSS_ERROR(major) ? static_cast<int32_t>(major) : static_cast<int32_t>(GSS_S_BAD_NAME);
            Fail(kBadLogon, statusText(major, minor).c_str());
        }
    }
    // The first step asks for what the program allows; later steps repeat
    // what the library granted.
    OM_uint32 requested = a.tokenCount == 0 ? (getKerberosDelegation() ? GSS_C_DELEG_FLAG : 0) : a.attributes;
    if (!getKerberosDelegation()) requested &= ~static_cast<OM_uint32>(GSS_C_DELEG_FLAG);

    gss_buffer_desc input;
    input.value = a.input.Data();
    input.length = a.input.Size();
    sspi::OutputBuffer output;
    OM_uint32 granted = 0;
    major = gss_init_sec_context(&minor, a.credentials ? a.credentials->handle : GSS_C_NO_CREDENTIAL,
                                 &a.context, a.target.get(), &g_spnegoOid, requested, GSS_C_INDEFINITE,
                                 GSS_C_NO_CHANNEL_BINDINGS, a.hasInput ? &input : GSS_C_NO_BUFFER, nullptr,
                                 &output.desc, &granted, nullptr);
    a.hasInput = false;
    a.input.Clear();
    a.attributes = granted;

    if (major == GSS_S_COMPLETE)
        a.status = kAuthenticationDone;
    else if (major == GSS_S_CONTINUE_NEEDED)
        a.status = kAuthenticationContinue;
    else {
        a.status = static_cast<int32_t>(major);
        Fail(kBadLogon, statusText(major, minor).c_str());
    }
    if (output.desc.length > UINT32_MAX / 2) Fail(kBadLogon);
    token.Assign(output.desc.value, static_cast<uint32_t>(output.desc.length));
    ++a.tokenCount;
    return a.status;
}

int32_t SspiKerberosClient::SetInputToken(adt::MemoryBuffer& token) {
    if (!_authorization) Fail(kNoCredentials);
    sspi::ClientAuthorization& a = *_authorization;
    if (token.IsOwned()) {
        a.input.MoveFrom(token);
    } else {
        a.input.Assign(token.Data(), token.Size());
        token.Clear();
    }
    a.hasInput = true;
    if (a.status != kAuthenticationDone && a.status != kAuthenticationContinue) Fail(kBadLogon);
    return a.status;
}

AuthenticationClient* createAuthenticationClient(int32_t kind) {
    if (kind == 0 || kind == 2) return new SspiKerberosClient;
    return new UnsupportedAuthenticationClient;
}

AuthenticationClient* createAuthenticationClient() {
    return createAuthenticationClient(getServerAuthenticationKind());
}
