// Certificate keys: a plain base key with the certificate a CA signed over it.
#include "putty/cert.h"

#include <cstring>
#include <ctime>
#include <initializer_list>

#include "adt/adt_assert.h"
#include "putty/keyalg.h"
#include "putty/ppk.h"

namespace crypto {

namespace {

struct part_list {
    const unsigned* indices;
    size_t count;
};

struct cert_params {
    part_list pub_fmt;
    part_list base_ossh_fmt;
    part_list cert_ossh_fmt;
    const char* cert_key_type;
    const char* base_key_type;
};

struct cert_key {
    strbuf* nonce;
    uint64_t serial;
    uint32_t type;
    strbuf* key_id;
    strbuf* valid_principals;
    uint64_t valid_after;
    uint64_t valid_before;
    strbuf* critical_options;
    strbuf* extensions;
    strbuf* reserved;
    strbuf* signature_key;
    strbuf* signature;
    ssh_key* basekey;
    ssh_key sshk;
};

constexpr uint64_t VALID_FOREVER = ~uint64_t(0);

cert_key* cert_of(ssh_key* key) {
    return reinterpret_cast<cert_key*>(reinterpret_cast<char*>(key) - offsetof(cert_key, sshk));
}

const cert_params* params_of(const key_alg* alg) {
    return static_cast<const cert_params*>(alg->extra);
}

// ---- Parts tables -----------------------------------------------------------------------

struct cert_parts {
    byte_span* parts;
    size_t nparts;
    size_t size;
};

void parts_init(cert_parts* bt) {
    bt->parts = nullptr;
    bt->nparts = 0;
    bt->size = 0;
}

void parts_free(cert_parts* bt) {
    safe_free(bt->parts);
    parts_init(bt);
}

bool cert_read_parts(cert_parts* bt, byte_source* src, const part_list* list) {
    for (size_t k = 0; k < list->count; ++k) {
        size_t i = list->indices[k];
        byte_span s = get_string(src);
        if (get_err(src) != SE_NONE) return false;
        if (i >= bt->nparts) {
            grow_array_to(bt->parts, bt->size, bt->nparts, i + 1 - bt->nparts);
            for (size_t j = bt->nparts; j <= i; ++j) bt->parts[j] = byte_span{nullptr, 0};
            bt->nparts = i + 1;
        }
        if (bt->parts[i].ptr) {
            if (!span_equals_span(bt->parts[i], s)) return false;
        } else {
            bt->parts[i] = s;
        }
    }
    return true;
}

void cert_write_parts(const cert_parts* bt, byte_sink* sink, const part_list* list) {
    for (size_t k = 0; k < list->count; ++k) {
        size_t i = list->indices[k];
        ADT_ASSERT(i < bt->nparts);
        const byte_span part = bt->parts[i];
        ADT_ASSERT(part.ptr);
        put_string(sink, part);
    }
}

// The base key's public blob, from the public parts at src.
strbuf* cert_base_public_blob(byte_source* src, const cert_params* params) {
    strbuf* blob = strbuf_new();
    put_ssh_cstring(&blob->sink, params->base_key_type);
    cert_parts bt;
    parts_init(&bt);
    if (cert_read_parts(&bt, src, &params->pub_fmt)) cert_write_parts(&bt, &blob->sink, &params->pub_fmt);
    parts_free(&bt);
    return blob;
}

strbuf* copy_string(byte_source* src) {
    strbuf* b = strbuf_new();
    put_data(&b->sink, get_string(src));
    return b;
}

void cert_free_record(cert_key* ck) {
    if (ck->basekey) ssh_key_free(ck->basekey);
    for (strbuf* b : {ck->nonce, ck->key_id, ck->valid_principals, ck->critical_options, ck->extensions,
                      ck->reserved, ck->signature_key, ck->signature})
        if (b) strbuf_free(b);
    secure_free(ck, sizeof(*ck));
}

cert_key* cert_parse_blob(const key_alg* alg, byte_span blob, strbuf** base_pub) {
    const cert_params* params = params_of(alg);
    byte_source src;
    byte_source_init(&src, blob);
    byte_span type = get_string(&src);
    if (get_err(&src) != SE_NONE || !span_equals_text(type, params->cert_key_type)) return nullptr;

    cert_key* ck = snew<cert_key>();
    std::memset(static_cast<void*>(ck), 0, sizeof(*ck));
    ck->sshk.vt = alg;
    ck->nonce = copy_string(&src);
    *base_pub = cert_base_public_blob(&src, params);
    ck->serial = get_uint64(&src);
    ck->type = get_uint32(&src);
    ck->key_id = copy_string(&src);
    ck->valid_principals = copy_string(&src);
    ck->valid_after = get_uint64(&src);
    ck->valid_before = get_uint64(&src);
    ck->critical_options = copy_string(&src);
    ck->extensions = copy_string(&src);
    ck->reserved = copy_string(&src);
    ck->signature_key = copy_string(&src);
    ck->signature = copy_string(&src);
    if (get_err(&src) != SE_NONE) {
        cert_free_record(ck);
        strbuf_free(*base_pub);
        *base_pub = nullptr;
        return nullptr;
    }
    return ck;
}

// ---- Key operations ---------------------------------------------------------------------

ssh_key* cert_from_public_blob(const key_alg* alg, byte_span blob) {
    strbuf* base_pub;
    cert_key* ck = cert_parse_blob(alg, blob, &base_pub);
    if (!ck) return nullptr;
    ck->basekey = alg->base_alg->from_public_blob(alg->base_alg, strbuf_span(base_pub));
    strbuf_free(base_pub);
    if (!ck->basekey) {
        cert_free_record(ck);
        return nullptr;
    }
    return &ck->sshk;
}

ssh_key* cert_from_private_blobs(const key_alg* alg, byte_span pub, byte_span priv) {
    strbuf* base_pub;
    cert_key* ck = cert_parse_blob(alg, pub, &base_pub);
    if (!ck) return nullptr;
    ck->basekey = alg->base_alg->from_private_blobs(alg->base_alg, strbuf_span(base_pub), priv);
    strbuf_free(base_pub);
    if (!ck->basekey) {
        cert_free_record(ck);
        return nullptr;
    }
    return &ck->sshk;
}

ssh_key* cert_from_openssh_fields(const key_alg* alg, byte_source* src) {
    const cert_params* params = params_of(alg);
    byte_span blob = get_string(src);
    if (get_err(src) != SE_NONE) return nullptr;
    strbuf* base_pub;
    cert_key* ck = cert_parse_blob(alg, blob, &base_pub);
    if (!ck) return nullptr;

    cert_parts bt;
    parts_init(&bt);
    byte_source pubsrc;
    byte_source_init(&pubsrc, strbuf_span(base_pub));
    get_string(&pubsrc);
    bool ok = cert_read_parts(&bt, &pubsrc, &params->pub_fmt) && cert_read_parts(&bt, src, &params->cert_ossh_fmt);
    if (ok) {
        strbuf* fields = strbuf_new(true);
        cert_write_parts(&bt, &fields->sink, &params->base_ossh_fmt);
        byte_source fsrc;
        byte_source_init(&fsrc, strbuf_span(fields));
        ck->basekey = alg->base_alg->from_openssh_fields(alg->base_alg, &fsrc);
        strbuf_free(fields);
    }
    parts_free(&bt);
    strbuf_free(base_pub);
    if (!ck->basekey) {
        cert_free_record(ck);
        return nullptr;
    }
    return &ck->sshk;
}

void cert_release(ssh_key* key) {
    cert_free_record(cert_of(key));
}

char* cert_unusable_reason(ssh_key* key, unsigned flags) {
    ssh_key* base = cert_of(key)->basekey;
    return base->vt->unusable_reason(base, flags);
}

void cert_sign(ssh_key* key, byte_span data, unsigned flags, byte_sink* sig) {
    ssh_key_sign(cert_of(key)->basekey, data, flags, sig);
}

bool cert_verify(ssh_key* key, byte_span sig, byte_span data) {
    return ssh_key_verify(cert_of(key)->basekey, sig, data);
}

// The certificate blob without its final signature string.
void cert_write_signed_part(cert_key* ck, byte_sink* sink) {
    put_ssh_cstring(sink, params_of(ck->sshk.vt)->cert_key_type);
    put_string(sink, strbuf_span(ck->nonce));
    strbuf* base_pub = strbuf_new();
    ssh_key_public_blob(ck->basekey, &base_pub->sink);
    byte_source src;
    byte_source_init(&src, strbuf_span(base_pub));
    get_string(&src);
    put_data(sink, get_ptr(&src), get_avail(&src));
    strbuf_free(base_pub);
    put_uint64(sink, ck->serial);
    put_uint32(sink, ck->type);
    put_string(sink, strbuf_span(ck->key_id));
    put_string(sink, strbuf_span(ck->valid_principals));
    put_uint64(sink, ck->valid_after);
    put_uint64(sink, ck->valid_before);
    put_string(sink, strbuf_span(ck->critical_options));
    put_string(sink, strbuf_span(ck->extensions));
    put_string(sink, strbuf_span(ck->reserved));
    put_string(sink, strbuf_span(ck->signature_key));
}

void cert_write_public(ssh_key* key, byte_sink* sink) {
    cert_key* ck = cert_of(key);
    cert_write_signed_part(ck, sink);
    put_string(sink, strbuf_span(ck->signature));
}

void cert_write_private(ssh_key* key, byte_sink* sink) {
    ssh_key_private_blob(cert_of(key)->basekey, sink);
}

void cert_write_openssh_fields(ssh_key* key, byte_sink* sink) {
    cert_key* ck = cert_of(key);
    const cert_params* params = params_of(key->vt);
    strbuf* blob = strbuf_new();
    cert_write_public(key, &blob->sink);
    put_ssh_strbuf(sink, blob);

    strbuf* fields = strbuf_new(true);
    ck->basekey->vt->write_openssh_fields(ck->basekey, &fields->sink);
    byte_source src;
    byte_source_init(&src, strbuf_span(fields));
    cert_parts bt;
    parts_init(&bt);
    bool ok = cert_read_parts(&bt, &src, &params->base_ossh_fmt);
    ADT_ASSERT(ok);
    cert_write_parts(&bt, sink, &params->cert_ossh_fmt);
    parts_free(&bt);
    strbuf_free(fields);
}

bool cert_holds_private(ssh_key* key) {
    ssh_key* base = cert_of(key)->basekey;
    return base->vt->holds_private_part(base);
}

char* cert_cache_text(ssh_key* key) {
    ssh_key* base = cert_of(key)->basekey;
    return base->vt->cache_text(base);
}

char* cert_format_time(uint64_t t) {
    char buf[64];
    time_t tt = time_t(t);
    struct tm tm;
    if (uint64_t(tt) == t && tt >= 0 && gmtime_r(&tt, &tm) && strftime(buf, sizeof(buf), "%Y-%m-%d %H:%M:%S UTC", &tm))
        return heap_dup(buf);
    // Beyond what the calendar conversion can show: the raw count.
    return heap_printf("%llu seconds after 1970-01-01 00:00:00 UTC", static_cast<unsigned long long>(t));
}

void append_text_component(key_components* kc, const char* name, byte_span s) {
    key_components_append_text(kc, name, KCT_TEXT, s.ptr, s.len);
}

key_components* cert_components(ssh_key* key) {
    cert_key* ck = cert_of(key);
    key_components* kc = ck->basekey->vt->components(ck->basekey);
    key_components_append_text(kc, "cert_nonce", KCT_BINARY, ck->nonce->u, ck->nonce->len);
    key_components_append_number(kc, "cert_serial", ck->serial);
    if (ck->type == 1)
        append_text_component(kc, "cert_type", span_from_text("user"));
    else if (ck->type == 2)
        append_text_component(kc, "cert_type", span_from_text("host"));
    else
        key_components_append_number(kc, "cert_type", ck->type);
    append_text_component(kc, "cert_key_id", span_from_text(ck->key_id->s));

    byte_source src;
    byte_source_init(&src, strbuf_span(ck->valid_principals));
    for (unsigned i = 0; get_avail(&src); ++i) {
        byte_span p = get_string(&src);
        if (get_err(&src) != SE_NONE) break;
        char* name = heap_printf("%s_%u", "cert_valid_principal", i);
        append_text_component(kc, name, p);
        safe_free(name);
    }

    key_components_append_number(kc, "cert_valid_after", ck->valid_after);
    key_components_append_number(kc, "cert_valid_before", ck->valid_before);
    if (ck->valid_after != 0) {
        char* t = cert_format_time(ck->valid_after);
        append_text_component(kc, "cert_valid_after_date", span_from_text(t));
        safe_free(t);
    }
    if (ck->valid_before != VALID_FOREVER) {
        char* t = cert_format_time(ck->valid_before);
        append_text_component(kc, "cert_valid_before_date", span_from_text(t));
        safe_free(t);
    }

    struct {
        strbuf* list;
        const char* name;
        const char* data_name;
    } lists[] = {{ck->critical_options, "cert_critical_option", "cert_critical_option_data"},
                 {ck->extensions, "cert_extension", "cert_extension_data"}};
    for (auto& l : lists) {
        byte_source_init(&src, strbuf_span(l.list));
        for (unsigned i = 0; get_avail(&src); ++i) {
            byte_span n = get_string(&src);
            byte_span d = get_string(&src);
            if (get_err(&src) != SE_NONE) break;
            char* name = heap_printf("%s_%u", l.name, i);
            append_text_component(kc, name, n);
            safe_free(name);
            name = heap_printf("%s_%u", l.data_name, i);
            append_text_component(kc, name, d);
            safe_free(name);
        }
    }

    key_components_append_text(kc, "cert_ca_key", KCT_BINARY, ck->signature_key->u, ck->signature_key->len);
    byte_span ca_alg_name = key_blob_type_name(strbuf_span(ck->signature_key));
    append_text_component(kc, "cert_ca_key_algorithm_id", ca_alg_name);
    if (const key_alg* ca_alg = find_key_alg_by_name(ca_alg_name)) {
        if (ssh_key* ca_key = ca_alg->from_public_blob(ca_alg, strbuf_span(ck->signature_key))) {
            key_components* ca = ca_key->vt->components(ca_key);
            for (size_t i = 0; i < ca->ncomponents; ++i) {
                key_component* c = &ca->components[i];
                char* name = heap_concat("cert_ca_key_", c->name, nullptr);
                if (c->kind == KCT_MPINT)
                    key_components_append_integer(kc, name, c->mp);
                else
                    key_components_append_text(kc, name, c->kind, c->str->u, c->str->len);
                safe_free(name);
            }
            key_components_free(ca);
            ssh_key_free(ca_key);
        }
    }
    key_components_append_text(kc, "cert_ca_sig", KCT_BINARY, ck->signature->u, ck->signature->len);
    return kc;
}

ssh_key* cert_plain_key(ssh_key* key) {
    return cert_of(key)->basekey;
}

void cert_signing_ca_blob(ssh_key* key, byte_sink* sink) {
    put_data(sink, strbuf_span(cert_of(key)->signature_key));
}

void cert_certificate_id(ssh_key* key, byte_sink* sink) {
    put_data(sink, strbuf_span(cert_of(key)->key_id));
}

ssh_key* key_from_blob(byte_span blob, const key_alg** alg_out) {
    const key_alg* alg = find_key_alg_by_name(key_blob_type_name(blob));
    if (alg_out) *alg_out = alg;
    return alg ? alg->from_public_blob(alg, blob) : nullptr;
}

void put_quoted(strbuf* buf, byte_span s) {
    put_byte(&buf->sink, '"');
    put_quoted_literal(&buf->sink, s);
    put_byte(&buf->sink, '"');
}

bool cert_check_certificate(ssh_key* key, bool host, byte_span principal, uint64_t now, unsigned policy,
                            strbuf* error) {
    cert_key* ck = cert_of(key);
    byte_sink* err = &error->sink;
    const key_alg* ca_alg;
    ssh_key* ca_key = key_from_blob(strbuf_span(ck->signature_key), &ca_alg);
    ssh_key* sig_key = nullptr;
    bool result = false;

    if (!ca_key) {
        put_formatted(err, "Certificate's signing key is invalid");
        goto out;
    }
    if (ca_alg->certificate_kind) {
        put_formatted(err, "Certificate is signed with a certified key (forbidden by OpenSSH certificate "
                           "specification)");
        goto out;
    }
    {
        const key_alg* sig_alg = find_key_alg_by_name(key_blob_type_name(strbuf_span(ck->signature)));
        if (sig_alg) sig_key = sig_alg->from_public_blob(sig_alg, strbuf_span(ck->signature_key));
        if (!sig_key) {
            put_formatted(err, "Certificate's signing key does not match signature type");
            goto out;
        }
        const struct {
            const key_alg* alg;
            unsigned flag;
        } rsa_policy[] = {{&ssh_rsa, CERT_ALLOW_SSH_RSA},
                          {&ssh_rsa_sha256, CERT_ALLOW_RSA_SHA2_256},
                          {&ssh_rsa_sha512, CERT_ALLOW_RSA_SHA2_512}};
        for (auto& rp : rsa_policy) {
            if (sig_alg == rp.alg && !(policy & rp.flag)) {
                put_formatted(err, "Certificate signature uses '%s' signature type (forbidden by user configuration)",
                              sig_alg->wire_name);
                goto out;
            }
        }
    }
    {
        strbuf* signed_part = strbuf_new();
        cert_write_signed_part(ck, &signed_part->sink);
        bool good = ssh_key_verify(sig_key, strbuf_span(ck->signature), strbuf_span(signed_part));
        strbuf_free(signed_part);
        if (!good) {
            put_formatted(err, "Certificate's signature is invalid");
            goto out;
        }
    }
    {
        uint32_t expected = host ? 2 : 1;
        if (ck->type != expected) {
            put_formatted(err, "Certificate type is ");
            if (ck->type == 1)
                put_formatted(err, "user");
            else if (ck->type == 2)
                put_formatted(err, "host");
            else
                put_formatted(err, "unknown value %u", ck->type);
            put_formatted(err, "; expected %s", host ? "host" : "user");
            goto out;
        }
    }
    if (now < ck->valid_after) {
        char* t = cert_format_time(ck->valid_after);
        put_formatted(err, "Certificate is not valid until %s", t);
        safe_free(t);
        goto out;
    }
    if (now >= ck->valid_before) {
        char* t = cert_format_time(ck->valid_before);
        put_formatted(err, "Certificate expired at %s", t);
        safe_free(t);
        goto out;
    }
    if (ck->valid_principals->len) {
        byte_source src;
        byte_source_init(&src, strbuf_span(ck->valid_principals));
        bool found = false;
        while (get_avail(&src)) {
            byte_span p = get_string(&src);
            if (get_err(&src) != SE_NONE) {
                put_formatted(err, "Certificate's valid principals list is incorrectly formatted");
                goto out;
            }
            if (span_equals_span(p, principal)) found = true;
        }
        if (!found) {
            const char* word = host ? "hostname" : "username";
            put_formatted(err, "Certificate's %s list [", word);
            byte_source_init(&src, strbuf_span(ck->valid_principals));
            for (bool first = true; get_avail(&src); first = false) {
                if (!first) put_data(err, ", ", 2);
                put_quoted(error, get_string(&src));
            }
            put_formatted(err, "] does not contain expected %s \"", word);
            put_quoted_literal(err, principal);
            put_byte(err, '"');
            goto out;
        }
    }
    if (ck->critical_options->len) {
        byte_source src;
        byte_source_init(&src, strbuf_span(ck->critical_options));
        byte_span name = get_string(&src);
        get_string(&src);
        if (get_err(&src) != SE_NONE) {
            put_formatted(err, "Certificate's critical options list is incorrectly formatted");
        } else {
            put_formatted(err, "Certificate specifies an unsupported critical option \"");
            put_quoted_literal(err, name);
            put_byte(err, '"');
        }
        goto out;
    }
    result = true;

out:
    if (ca_key) ssh_key_free(ca_key);
    if (sig_key) ssh_key_free(sig_key);
    return result;
}

void info_add(cert_info_list* list, int kind, char* text) {
    grow_array_to(list->items, list->capacity, list->count, 1);
    list->items[list->count].kind = kind;
    list->items[list->count].text = text;
    ++list->count;
}

void info_pair(cert_info_list* list, const char* label, char* value) {
    info_add(list, CERT_INFO_LABEL, heap_dup(label));
    info_add(list, CERT_INFO_VALUE, value);
}

cert_info_list* cert_certificate_info(ssh_key* key) {
    cert_key* ck = cert_of(key);
    cert_info_list* list = snew<cert_info_list>();
    list->count = list->capacity = 0;
    list->items = nullptr;

    if (ck->type == 1)
        info_pair(list, "Certificate type", heap_dup("user authentication key"));
    else if (ck->type == 2)
        info_pair(list, "Certificate type", heap_dup("host key"));
    else
        info_pair(list, "Certificate type", heap_printf("unknown type %u", ck->type));

    {
        strbuf* names = strbuf_new();
        byte_source src;
        byte_source_init(&src, strbuf_span(ck->valid_principals));
        for (bool first = true; get_avail(&src); first = false) {
            byte_span p = get_string(&src);
            if (get_err(&src) != SE_NONE) break;
            if (!first) put_byte(&names->sink, ',');
            put_data(&names->sink, p);
        }
        const char* label = ck->type == 1 ? "Valid user names" : ck->type == 2 ? "Valid host names" : "Valid principals";
        info_pair(list, label, strbuf_to_text(names));
    }

    {
        char* value;
        if (ck->valid_after != 0 && ck->valid_before != VALID_FOREVER) {
            char* a = cert_format_time(ck->valid_after);
            char* b = cert_format_time(ck->valid_before);
            value = heap_printf("%s - %s", a, b);
            safe_free(a);
            safe_free(b);
        } else if (ck->valid_after != 0) {
            char* a = cert_format_time(ck->valid_after);
            value = heap_printf("after %s", a);
            safe_free(a);
        } else if (ck->valid_before != VALID_FOREVER) {
            char* b = cert_format_time(ck->valid_before);
            value = heap_printf("until %s", b);
            safe_free(b);
        } else {
            value = heap_dup("forever");
        }
        info_pair(list, "Validity period", value);
    }

    if (ck->type == 1) {
        byte_source src;
        byte_source_init(&src, strbuf_span(ck->critical_options));
        while (get_avail(&src)) {
            byte_span name = get_string(&src);
            byte_span data = get_string(&src);
            if (get_err(&src) != SE_NONE) break;
            const char* label = nullptr;
            if (span_equals_text(name, "source-address"))
                label = "Permitted client IP addresses";
            else if (span_equals_text(name, "force-command"))
                label = "Forced remote command";
            if (!label) continue;
            byte_source dsrc;
            byte_source_init(&dsrc, data);
            byte_span inner = get_string(&dsrc);
            info_pair(list, label, heap_printf("%.*s", int(inner.len), static_cast<const char*>(inner.ptr)));
        }

        const struct {
            const char* ext;
            const char* label;
        } perms[] = {{"permit-X11-forwarding", "X11 forwarding permitted"},
                     {"permit-agent-forwarding", "Agent forwarding permitted"},
                     {"permit-port-forwarding", "Port forwarding permitted"},
                     {"permit-pty", "PTY allocation permitted"},
                     {"permit-user-rc", "Running user ~/.ssh.rc permitted"}};
        for (auto& perm : perms) {
            bool present = false;
            byte_source_init(&src, strbuf_span(ck->extensions));
            while (get_avail(&src)) {
                byte_span name = get_string(&src);
                get_string(&src);
                if (get_err(&src) != SE_NONE) break;
                if (span_equals_text(name, perm.ext)) present = true;
            }
            if (!present) info_pair(list, perm.label, heap_dup("no"));
        }
    }

    info_pair(list, "Certificate ID string", heap_printf("%s", ck->key_id->s));
    info_pair(list, "Certificate serial number", heap_printf("%llu", static_cast<unsigned long long>(ck->serial)));
    info_pair(list, "Fingerprint of signing CA key", key_fingerprint(strbuf_span(ck->signature_key), SSH_FPTYPE_SHA256));
    strbuf* blob = strbuf_new();
    cert_write_public(key, &blob->sink);
    info_pair(list, "Fingerprint including certificate", key_fingerprint(strbuf_span(blob), SSH_FPTYPE_SHA256_CERT));
    strbuf_free(blob);
    return list;
}

int cert_public_bit_count(const key_alg* alg, byte_span pub) {
    byte_source src;
    byte_source_init(&src, pub);
    get_string(&src);
    get_string(&src);
    if (get_err(&src) != SE_NONE) return -1;
    strbuf* base_pub = cert_base_public_blob(&src, params_of(alg));
    int bits = alg->base_alg->public_bit_count(alg->base_alg, strbuf_span(base_pub));
    strbuf_free(base_pub);
    return bits;
}

unsigned cert_accepted_flags(const key_alg* alg) {
    return alg->base_alg->accepted_flags(alg->base_alg);
}

const key_alg* const cert_algs[] = {
    &opensshcert_ssh_dsa,        &opensshcert_ssh_rsa,        &opensshcert_ssh_rsa_sha256,
    &opensshcert_ssh_rsa_sha512, &opensshcert_ssh_ed25519,    &opensshcert_ecdsa_nistp256,
    &opensshcert_ecdsa_nistp384, &opensshcert_ecdsa_nistp521,
};

const char* cert_wire_name_for_flags(const key_alg* alg, unsigned flags) {
    const char* base_name = alg->base_alg->wire_name_for_flags(alg->base_alg, flags);
    for (const key_alg* c : cert_algs)
        if (!std::strcmp(c->base_alg->wire_name, base_name)) return c->wire_name;
    return alg->wire_name;
}

char* cert_family_text(const key_alg* alg) {
    char* base = alg->base_alg->family_text(alg->base_alg);
    char* text = heap_concat(base ? base : "", " cert", nullptr);
    safe_free(base);
    return text;
}

bool cert_sizes_vary(const key_alg* alg) {
    return alg->base_alg->sizes_vary(alg->base_alg);
}

const key_alg* cert_alg_for(const key_alg* alg, const key_alg* base) {
    for (const key_alg* c : cert_algs)
        if (c->base_alg == base) return c;
    return alg;
}

const unsigned dsa_pub[] = {0, 1, 2, 3}, dsa_base[] = {0, 1, 2, 3, 4}, dsa_cert[] = {4};
const unsigned rsa_pub[] = {0, 1}, rsa_base[] = {1, 0, 2, 3, 4, 5}, rsa_cert[] = {2, 3, 4, 5};
const unsigned ed_pub[] = {0}, ed_base[] = {0, 1}, ed_cert[] = {0, 1};
const unsigned ec_pub[] = {0, 1}, ec_base[] = {0, 1, 2}, ec_cert[] = {2};

#define LIST(a) part_list{a, sizeof(a) / sizeof(a[0])}

const cert_params dsa_cert_params = {LIST(dsa_pub), LIST(dsa_base), LIST(dsa_cert), "ssh-dss-cert-v01@openssh.com",
                                     "ssh-dss"};
const cert_params rsa_cert_params = {LIST(rsa_pub), LIST(rsa_base), LIST(rsa_cert), "ssh-rsa-cert-v01@openssh.com",
                                     "ssh-rsa"};
const cert_params ed25519_cert_params = {LIST(ed_pub), LIST(ed_base), LIST(ed_cert),
                                         "ssh-ed25519-cert-v01@openssh.com", "ssh-ed25519"};
const cert_params p256_cert_params = {LIST(ec_pub), LIST(ec_base), LIST(ec_cert),
                                      "ecdsa-sha2-nistp256-cert-v01@openssh.com", "ecdsa-sha2-nistp256"};
const cert_params p384_cert_params = {LIST(ec_pub), LIST(ec_base), LIST(ec_cert),
                                      "ecdsa-sha2-nistp384-cert-v01@openssh.com", "ecdsa-sha2-nistp384"};
const cert_params p521_cert_params = {LIST(ec_pub), LIST(ec_base), LIST(ec_cert),
                                      "ecdsa-sha2-nistp521-cert-v01@openssh.com", "ecdsa-sha2-nistp521"};

}  // namespace

void cert_info_list_free(cert_info_list* list) {
    if (!list) return;
    for (size_t i = 0; i < list->count; ++i) safe_free(list->items[i].text);
    safe_free(list->items);
    safe_free(list);
}

#define CERT_ALG(var, wire, label, params, base)                                                              \
    const key_alg var = {                                                                                     \
        cert_from_public_blob, cert_from_private_blobs, cert_from_openssh_fields, cert_release,             \
        cert_unusable_reason,  cert_sign,               cert_verify,              cert_write_public,        \
        cert_write_private,    cert_write_openssh_fields, cert_holds_private,     cert_cache_text,          \
        cert_components,       cert_plain_key,          cert_signing_ca_blob,     cert_check_certificate,   \
        cert_certificate_id,   cert_certificate_info,   cert_public_bit_count,    cert_accepted_flags,      \
        cert_wire_name_for_flags, cert_family_text,     cert_sizes_vary,          cert_alg_for,             \
        wire,                  label,                   &params,                  true,                     \
        &base,                                                                                                \
    };

CERT_ALG(opensshcert_ssh_dsa, "ssh-dss-cert-v01@openssh.com", "opensshcert-ssh-dss", dsa_cert_params, ssh_dsa)
CERT_ALG(opensshcert_ssh_rsa, "ssh-rsa-cert-v01@openssh.com", "opensshcert-ssh-rsa", rsa_cert_params, ssh_rsa)
CERT_ALG(opensshcert_ssh_rsa_sha256, "rsa-sha2-256-cert-v01@openssh.com", "opensshcert-ssh-rsa", rsa_cert_params,
         ssh_rsa_sha256)
CERT_ALG(opensshcert_ssh_rsa_sha512, "rsa-sha2-512-cert-v01@openssh.com", "opensshcert-ssh-rsa", rsa_cert_params,
         ssh_rsa_sha512)
CERT_ALG(opensshcert_ssh_ed25519, "ssh-ed25519-cert-v01@openssh.com", "opensshcert-ssh-ed25519",
         ed25519_cert_params, ssh_ed25519)
CERT_ALG(opensshcert_ecdsa_nistp256, "ecdsa-sha2-nistp256-cert-v01@openssh.com", "opensshcert-ecdsa-sha2-nistp256",
         p256_cert_params, ssh_ecdsa_nistp256)
CERT_ALG(opensshcert_ecdsa_nistp384, "ecdsa-sha2-nistp384-cert-v01@openssh.com", "opensshcert-ecdsa-sha2-nistp384",
         p384_cert_params, ssh_ecdsa_nistp384)
CERT_ALG(opensshcert_ecdsa_nistp521, "ecdsa-sha2-nistp521-cert-v01@openssh.com", "opensshcert-ecdsa-sha2-nistp521",
         p521_cert_params, ssh_ecdsa_nistp521)

}  // namespace crypto
