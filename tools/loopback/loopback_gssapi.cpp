#include "loopback/loopback_gssapi.h"

#include <gssapi/gssapi.h>
#include <gssapi/gssapi_ext.h>
#include <gssapi/gssapi_krb5.h>

namespace loopback {

namespace {

std::string statusText(OM_uint32 major, OM_uint32 minor) {
    std::string text;
    auto append = [&](OM_uint32 code, int type) {
        OM_uint32 context = 0;
        do {
            OM_uint32 ignored = 0;
            gss_buffer_desc message = GSS_C_EMPTY_BUFFER;
            if (gss_display_status(&ignored, code, type, GSS_C_NO_OID, &context, &message) != GSS_S_COMPLETE)
                break;
            if (!text.empty()) text += ": ";
            text.append(static_cast<const char*>(message.value), message.length);
            gss_release_buffer(&ignored, &message);
        } while (context != 0);
    };
    append(major, GSS_C_GSS_CODE);
    if (minor != 0) append(minor, GSS_C_MECH_CODE);
    return text;
}

std::string textOf(const gss_buffer_desc& buffer) {
    return std::string(static_cast<const char*>(buffer.value), buffer.length);
}

}  // namespace

struct GssAcceptor::Handles {
    gss_cred_id_t credentials = GSS_C_NO_CREDENTIAL;
    gss_ctx_id_t context = GSS_C_NO_CONTEXT;

    ~Handles() {
        OM_uint32 minor = 0;
        if (context != GSS_C_NO_CONTEXT) gss_delete_sec_context(&minor, &context, GSS_C_NO_BUFFER);
        if (credentials != GSS_C_NO_CREDENTIAL) gss_release_cred(&minor, &credentials);
    }
};

GssAcceptor::GssAcceptor(const std::string& keytab) : _handles(new Handles) {
    if (keytab.empty()) {
        _failed = true;
        _error = "no keytab";
        return;
    }
    gss_key_value_element_desc element = {"keytab", keytab.c_str()};
    gss_key_value_set_desc store = {1, &element};
    OM_uint32 minor = 0;
    OM_uint32 major = gss_acquire_cred_from(&minor, GSS_C_NO_NAME, GSS_C_INDEFINITE, GSS_C_NO_OID_SET,
                                            GSS_C_ACCEPT, &store, &_handles->credentials, nullptr, nullptr);
    if (GSS_ERROR(major)) {
        _failed = true;
        _error = statusText(major, minor);
    }
}

GssAcceptor::~GssAcceptor() = default;

GssAcceptor::Result GssAcceptor::step(const std::vector<uint8_t>& token, std::vector<uint8_t>& answer) {
    answer.clear();
    if (_failed) return Failed;
    OM_uint32 minor = 0;
    gss_buffer_desc input{token.size(), const_cast<uint8_t*>(token.data())};
    gss_buffer_desc output = GSS_C_EMPTY_BUFFER;
    gss_name_t client = GSS_C_NO_NAME;
    gss_OID mech = GSS_C_NO_OID;
    // No delegated credentials are asked for: the server acts as nobody else.
    OM_uint32 major = gss_accept_sec_context(&minor, &_handles->context, _handles->credentials, &input,
                                             GSS_C_NO_CHANNEL_BINDINGS, &client, &mech, &output, nullptr,
                                             nullptr, nullptr);
    if (output.length) {
        const uint8_t* p = static_cast<const uint8_t*>(output.value);
        answer.assign(p, p + output.length);
    }
    OM_uint32 ignored = 0;
    gss_release_buffer(&ignored, &output);

    Result result = Continue;
    if (GSS_ERROR(major)) {
        _failed = true;
        _error = statusText(major, minor);
        result = Failed;
    } else if (major == GSS_S_COMPLETE) {
        result = Complete;
        gss_buffer_desc text = GSS_C_EMPTY_BUFFER;
        if (gss_display_name(&ignored, client, &text, nullptr) == GSS_S_COMPLETE) _principal = textOf(text);
        gss_release_buffer(&ignored, &text);
        gss_buffer_desc local = GSS_C_EMPTY_BUFFER;
        if (gss_localname(&ignored, client, mech, &local) == GSS_S_COMPLETE) _localName = textOf(local);
        gss_release_buffer(&ignored, &local);
    }
    if (client != GSS_C_NO_NAME) gss_release_name(&ignored, &client);
    return result;
}

}  // namespace loopback
