// OpenSSH certificate keys made by ssh-keygen (keys/make_certs.py): parsing,
// the certificate check texts, details and components.
#include <catch2/catch.hpp>

#include <fstream>
#include <map>
#include <sstream>

#include "putty/cert.h"
#include "putty/login.h"
#include "putty/ppk.h"
#include "test_keys_util.h"

using namespace crypto;
using namespace crypto_test;

namespace {

const uint64_t Y2019 = 1546300800, Y2020 = 1577836800, Y2025 = 1748736000, Y2030 = 1893456000;
const unsigned ALL_RSA = CERT_ALLOW_SSH_RSA | CERT_ALLOW_RSA_SHA2_256 | CERT_ALLOW_RSA_SHA2_512;

std::string read_text(const std::string& name) {
    std::ifstream in(std::string(ORVO_TEST_DATA) + "/keys/certs/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The blob of an OpenSSH public key line.
bytes pub_file_blob(const std::string& name) {
    std::istringstream in(read_text(name));
    std::string type, b64;
    in >> type >> b64;
    bytes out;
    for (size_t i = 0; i + 4 <= b64.size(); i += 4) {
        unsigned char g[3];
        int n = base64_decode_group(b64.data() + i, g);
        out.insert(out.end(), g, g + n);
    }
    return out;
}

std::map<std::string, std::string> expected() {
    std::map<std::string, std::string> v;
    std::istringstream in(read_text("expected.txt"));
    std::string line;
    while (std::getline(in, line)) {
        auto eq = line.find('=');
        if (eq != std::string::npos) v[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return v;
}

ssh_key* cert_key(const std::string& file) {
    bytes blob = pub_file_blob(file);
    const key_alg* alg = find_key_alg_by_name(key_blob_type_name(span_of(blob)));
    REQUIRE(alg);
    REQUIRE(alg->certificate_kind);
    return alg->from_public_blob(alg, span_of(blob));
}

// (ok, error text) of check_certificate.
std::pair<bool, std::string> check(ssh_key* key, bool host, const std::string& principal, uint64_t now,
                                   unsigned policy = ALL_RSA) {
    strbuf* err = strbuf_new();
    bool ok = key->vt->check_certificate(key, host, make_span(principal.data(), principal.size()), now, policy, err);
    std::string text(err->s, err->len);
    strbuf_free(err);
    return {ok, text};
}

std::vector<std::pair<std::string, std::string>> info(ssh_key* key) {
    cert_info_list* list = key->vt->certificate_info(key);
    std::vector<std::pair<std::string, std::string>> out;
    for (size_t i = 0; i + 1 < list->count; i += 2) {
        CHECK(list->items[i].kind == CERT_INFO_LABEL);
        CHECK(list->items[i + 1].kind == CERT_INFO_VALUE);
        out.emplace_back(list->items[i].text, list->items[i + 1].text);
    }
    cert_info_list_free(list);
    return out;
}

std::map<std::string, std::string> text_components(ssh_key* key) {
    key_components* kc = key->vt->components(key);
    std::map<std::string, std::string> out;
    for (size_t i = 0; i < kc->ncomponents; ++i) {
        key_component& c = kc->components[i];
        out[c.name] = c.kind == KCT_MPINT ? take_text(mp_to_hex(c.mp))
                                          : (c.kind == KCT_TEXT ? std::string(c.str->s, c.str->len)
                                                                : to_hex(c.str->u, c.str->len));
    }
    key_components_free(kc);
    return out;
}

}  // namespace

TEST_CASE("ssh-keygen certificates parse and rebuild their blobs", "[cert]") {
    auto v = expected();
    for (const char* file : {"user_ed25519-cert.pub", "host_rsa-cert.pub", "user_ecdsa384-cert.pub",
                             "sha1_ed25519-cert.pub"}) {
        INFO(file);
        key_holder key(cert_key(file));
        REQUIRE(key.key);
        bytes blob = pub_file_blob(file);
        CHECK(public_blob_of(key) == blob);
        std::string stem = std::string(file).substr(0, std::string(file).size() - 4);
        std::string plain = take_text(key_fingerprint(span_of(blob), SSH_FPTYPE_SHA256));
        CHECK(plain.substr(plain.find("SHA256:")) == v[stem + ".plain.sha256"]);
        std::string whole = take_text(key_fingerprint(span_of(blob), SSH_FPTYPE_SHA256_CERT));
        CHECK(whole.substr(whole.find("SHA256:")) == v[stem + ".whole.sha256"]);
        // The plain key is the certified public key.
        std::string plain_file = stem.substr(0, stem.size() - 5) + ".pub";
        CHECK(public_blob_of(ssh_key_base_key(key)) == pub_file_blob(plain_file));
        bytes truncated(blob.begin(), blob.end() - 10);
        CHECK(key->vt->from_public_blob(key->vt, span_of(truncated)) == nullptr);
    }
}

TEST_CASE("Certificate check texts", "[cert]") {
    key_holder user(cert_key("user_ed25519-cert.pub"));
    key_holder host(cert_key("host_rsa-cert.pub"));
    key_holder restricted(cert_key("user_ecdsa384-cert.pub"));
    key_holder sha1(cert_key("sha1_ed25519-cert.pub"));
    REQUIRE(user.key);
    REQUIRE(host.key);
    REQUIRE(restricted.key);
    REQUIRE(sha1.key);

    using R = std::pair<bool, std::string>;
    CHECK(check(user, false, "alice", Y2025) == R{true, ""});
    CHECK(check(user, false, "bob", Y2025) ==
          R{false, "Certificate's username list [\"alice\"] does not contain expected username \"bob\""});
    CHECK(check(user, true, "alice", Y2025) == R{false, "Certificate type is user; expected host"});
    CHECK(check(user, false, "alice", Y2019) == R{false, "Certificate is not valid until 2020-01-01 00:00:00 UTC"});
    CHECK(check(user, false, "alice", Y2030) == R{false, "Certificate expired at 2030-01-01 00:00:00 UTC"});
    CHECK(check(user, false, "alice", Y2020) == R{true, ""});

    CHECK(check(host, true, "alt.example", Y2025) == R{true, ""});
    CHECK(check(host, false, "alt.example", Y2025) == R{false, "Certificate type is host; expected user"});
    CHECK(check(host, true, "evil\"host", Y2025) ==
          R{false, "Certificate's hostname list [\"host.example\", \"alt.example\"] does not contain expected "
                   "hostname \"evil\\\"host\""});
    CHECK(check(host, true, "host.example", Y2025, CERT_ALLOW_SSH_RSA | CERT_ALLOW_RSA_SHA2_256) ==
          R{false, "Certificate signature uses 'rsa-sha2-512' signature type (forbidden by user configuration)"});

    // Any principal passes an empty list; a critical option fails the check.
    CHECK(check(restricted, false, "anyone", Y2025) ==
          R{false, "Certificate specifies an unsupported critical option \"force-command\""});

    CHECK(check(sha1, false, "alice", Y2025) == R{true, ""});
    CHECK(check(sha1, false, "alice", Y2025, CERT_ALLOW_RSA_SHA2_256 | CERT_ALLOW_RSA_SHA2_512) ==
          R{false, "Certificate signature uses 'ssh-rsa' signature type (forbidden by user configuration)"});
}

TEST_CASE("A certificate whose signed part was altered fails its signature check", "[cert]") {
    bytes blob = pub_file_blob("user_ed25519-cert.pub");
    // The serial (42) follows the type name, the nonce and the point.
    size_t serial_at = 4 + 32 + 4 + 32 + 4 + 32 + 7;
    REQUIRE(blob[serial_at] == 42);
    blob[serial_at] = 43;
    key_holder key(opensshcert_ssh_ed25519.from_public_blob(&opensshcert_ssh_ed25519, span_of(blob)));
    REQUIRE(key.key);
    CHECK(check(key, false, "alice", Y2025) == std::pair<bool, std::string>{false, "Certificate's signature is invalid"});
}

TEST_CASE("Certificate details and components", "[cert]") {
    auto v = expected();
    key_holder user(cert_key("user_ed25519-cert.pub"));
    key_holder host(cert_key("host_rsa-cert.pub"));
    key_holder restricted(cert_key("user_ecdsa384-cert.pub"));
    REQUIRE(user.key);
    REQUIRE(host.key);
    REQUIRE(restricted.key);
    using Items = std::vector<std::pair<std::string, std::string>>;
    CHECK(info(user) ==
          Items{{"Certificate type", "user authentication key"},
                {"Valid user names", "alice"},
                {"Validity period", "2020-01-01 00:00:00 UTC - 2030-01-01 00:00:00 UTC"},
                {"Certificate ID string", "alice-key"},
                {"Certificate serial number", "42"},
                {"Fingerprint of signing CA key", "ssh-ed25519 255 " + v["ca_ed25519.sha256"]},
                {"Fingerprint including certificate",
                 "ssh-ed25519-cert-v01@openssh.com 255 " + v["user_ed25519-cert.whole.sha256"]}});
    auto h = info(host);
    REQUIRE(h.size() == 7);
    CHECK(h[0] == std::make_pair(std::string("Certificate type"), std::string("host key")));
    CHECK(h[1] == std::make_pair(std::string("Valid host names"), std::string("host.example,alt.example")));
    CHECK(h[2] == std::make_pair(std::string("Validity period"), std::string("forever")));
    CHECK(h[5].second == "ssh-rsa 2048 " + v["ca_rsa.sha256"]);
    CHECK(info(restricted) ==
          Items{{"Certificate type", "user authentication key"},
                {"Valid user names", ""},
                {"Validity period", "after 2020-01-01 00:00:00 UTC"},
                {"Forced remote command", "/bin/true"},
                {"Permitted client IP addresses", "10.0.0.0/8"},
                {"X11 forwarding permitted", "no"},
                {"Agent forwarding permitted", "no"},
                {"Port forwarding permitted", "no"},
                {"Running user ~/.ssh.rc permitted", "no"},
                {"Certificate ID string", "restricted"},
                {"Certificate serial number", "3"},
                {"Fingerprint of signing CA key", "ecdsa-sha2-nistp256 256 " + v["ca_ecdsa.sha256"]},
                {"Fingerprint including certificate",
                 "ecdsa-sha2-nistp384-cert-v01@openssh.com 384 " + v["user_ecdsa384-cert.whole.sha256"]}});

    auto c = text_components(user);
    CHECK(c["key_type"] == "EdDSA");
    CHECK(c["cert_serial"] == "2a");
    CHECK(c["cert_type"] == "user");
    CHECK(c["cert_key_id"] == "alice-key");
    CHECK(c["cert_valid_principal_0"] == "alice");
    CHECK(c["cert_valid_after_date"] == "2020-01-01 00:00:00 UTC");
    CHECK(c["cert_valid_before_date"] == "2030-01-01 00:00:00 UTC");
    CHECK(c["cert_extension_0"] == "permit-X11-forwarding");
    CHECK(c["cert_ca_key_algorithm_id"] == "ssh-ed25519");
    CHECK(c["cert_ca_key_key_type"] == "EdDSA");
    CHECK(c.count("cert_ca_sig"));
    auto hc = text_components(host);
    CHECK(hc["cert_type"] == "host");
    CHECK(hc.count("cert_valid_after_date") == 0);
    CHECK(hc.count("cert_valid_before_date") == 0);
    auto rc = text_components(restricted);
    CHECK(rc["cert_critical_option_0"] == "force-command");
    CHECK(rc["cert_critical_option_1"] == "source-address");
    CHECK(rc["cert_extension_0"] == "permit-pty");
    CHECK(rc.count("cert_valid_principal_0") == 0);
}

TEST_CASE("RSA certificates load under all three RSA rows; descriptor answers", "[cert]") {
    bytes blob = pub_file_blob("host_rsa-cert.pub");
    for (const key_alg* alg : {&opensshcert_ssh_rsa, &opensshcert_ssh_rsa_sha256, &opensshcert_ssh_rsa_sha512}) {
        key_holder key(alg->from_public_blob(alg, span_of(blob)));
        CHECK(key.key);
        CHECK(alg->public_bit_count(alg, span_of(blob)) == 2048);
    }
    CHECK(opensshcert_ssh_ed25519.from_public_blob(&opensshcert_ssh_ed25519, span_of(blob)) == nullptr);
    CHECK(std::string(opensshcert_ssh_rsa.wire_name_for_flags(&opensshcert_ssh_rsa, SSH_AGENT_RSA_SHA2_256)) ==
          "rsa-sha2-256-cert-v01@openssh.com");
    CHECK(std::string(opensshcert_ssh_rsa.wire_name_for_flags(&opensshcert_ssh_rsa, 0)) ==
          "ssh-rsa-cert-v01@openssh.com");
    CHECK(take_text(opensshcert_ecdsa_nistp256.family_text(&opensshcert_ecdsa_nistp256)) == "NIST p256 cert");
    CHECK(opensshcert_ssh_rsa.certificate_alg_for(&opensshcert_ssh_rsa, &ssh_ed25519) == &opensshcert_ssh_ed25519);
    CHECK(opensshcert_ssh_rsa.accepted_flags(&opensshcert_ssh_rsa) == 6);
    key_holder key(opensshcert_ssh_rsa.from_public_blob(&opensshcert_ssh_rsa, span_of(blob)));
    vector_sink id, ca;
    key->vt->certificate_id(key, &id.sink);
    key->vt->signing_ca_blob(key, &ca.sink);
    CHECK(id.text() == "host-key");
    CHECK(ca.data == pub_file_blob("ca_rsa.pub"));
}

TEST_CASE("Ed25519 certificates in OpenSSH private form; a certificate key file signs", "[cert]") {
    auto v = expected();
    bytes cert = pub_file_blob("user_ed25519-cert.pub");
    bytes point = from_hex(v["user_ed25519.point"]);
    bytes both = from_hex(v["user_ed25519.seed"]);
    both.insert(both.end(), point.begin(), point.end());
    blob_builder fields;
    fields.str(cert).str(point).str(both);
    byte_source src;
    byte_source_init(&src, fields.span());
    key_holder key(opensshcert_ssh_ed25519.from_openssh_fields(&opensshcert_ssh_ed25519, &src));
    REQUIRE(key.key);
    vector_sink written;
    key->vt->write_openssh_fields(key, &written.sink);
    CHECK(written.data == fields.data());
    bytes sig = sign_bytes(key, text_bytes("challenge"));
    CHECK(first_string(sig) == "ssh-ed25519");
    CHECK(ssh_key_verify(key, span_of(sig), span_of(text_bytes("challenge"))));

    bytes other_point = point;
    other_point[0] ^= 1;
    blob_builder bad;
    bad.str(cert).str(other_point).str(both);
    byte_source_init(&src, bad.span());
    CHECK(opensshcert_ssh_ed25519.from_openssh_fields(&opensshcert_ssh_ed25519, &src) == nullptr);

    std::string ppk_text = read_text("user_ed25519-cert.ppk");
    unsigned char out[1032];
    int32_t len = 0;
    const unsigned char challenge[8] = {9, 8, 7, 6, 5, 4, 3, 2};
    REQUIRE(adt::createEddsaSign(ppk_text.c_str(), challenge, out, sizeof(out), &len));
    CHECK(len == 83);
    CHECK(ssh_key_verify(key, make_span(out, size_t(len)), make_span(challenge, 8)));
}
