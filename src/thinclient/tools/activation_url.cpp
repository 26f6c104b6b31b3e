#include "tools/activation_url.h"

#include <cstdlib>
#include <cstring>

#include "adt/adt_tagged.h"
#include "common/crc64.h"
#include "core/core_strings.h"

namespace tools {

namespace {

constexpr char kSchemePrefix[] = "orvo://";
constexpr int kSchemePrefixLength = 7;

const char* findLinkChar(const char* from, const char* end, char c) {
    const void* p = std::memchr(from, c, static_cast<size_t>(end - from));
    return p ? static_cast<const char*>(p) : nullptr;
}

adt::LongString linkTextOf(const char* from, const char* to) {
    return adt::LongString(from, static_cast<int>(to - from));
}

}  // namespace

bool ActivationURL::parse(const adt::LongString& text) {
    host = adt::LongString();
    port = 0;
    path.clear();
    query.clear();
    if (!core::startsWithTextNoCase(text, adt::LongString(kSchemePrefix))) return false;
    const char* rest = text.c_str() + kSchemePrefixLength;
    const char* end = text.c_str() + text.Length();

    const char* question = findLinkChar(rest, end, '?');
    const char* addressEnd = question ? question : end;
    const char* slash = findLinkChar(rest, addressEnd, '/');
    const char* authorityEnd = slash ? slash : addressEnd;

    const char* colon = findLinkChar(rest, authorityEnd, ':');
    host = linkTextOf(rest, colon ? colon : authorityEnd);
    if (colon) {
        // Read as strtol reads it: leading digits after blanks and a sign.
        const adt::LongString digits = linkTextOf(colon + 1, authorityEnd);
        const long value = std::strtol(digits.c_str(), nullptr, 10);
        if (value >= 0 && value <= 65535) port = static_cast<uint16_t>(value);
    }
    if (slash) {
        const char* segment = slash + 1;
        for (;;) {
            const char* next = findLinkChar(segment, addressEnd, '/');
            path.add(linkTextOf(segment, next ? next : addressEnd));
            if (!next) break;
            segment = next + 1;
        }
    }
    if (question) {
        const char* item = question + 1;
        for (;;) {
            const char* next = findLinkChar(item, end, '&');
            const char* itemEnd = next ? next : end;
            core::ActivationURLParam& pair = query.add();
            const char* equals = findLinkChar(item, itemEnd, '=');
            if (equals) {
                pair.name = linkTextOf(item, equals);
                pair.value = linkTextOf(equals + 1, itemEnd);
            } else {
                pair.value = linkTextOf(item, itemEnd);
            }
            if (!next) break;
            item = next + 1;
        }
    }
    return true;
}

adt::LongString ActivationURL::toText() const {
    return toText(kActivationScheme, host, port);
}

adt::LongString ActivationURL::toText(const char* scheme, const adt::LongString& targetHost, uint16_t targetPort) const {
    adt::StringBuffer b;
    b.Append(scheme).Append("://");
    b.Append(targetHost);
    if (targetPort != 0) b.Append(':').Append(static_cast<unsigned>(targetPort));
    // The "/" of "://" is no separator: without it a link without host or
    // port would read back with its first segment as the host.
    const int authorityEnd = b.Length();
    for (const adt::LongString& segment : path) {
        if (b.Length() == authorityEnd || b[b.Length() - 1] != '/') b.Append('/');
        b.Append(segment);
    }
    for (size_t i = 0; i < query.count(); ++i) {
        b.Append(i == 0 ? '?' : '&');
        b.Append(query[i].name);
        // A name without its "=" would read back as a value.
        if (query[i].value.Length() != 0 || query[i].name.Length() != 0) b.Append('=').Append(query[i].value);
    }
    return adt::LongString(b);
}

adt::LongString ActivationURL::targetKey() const {
    adt::StringBuffer key;
    key.Append(host);
    if (port != 0) key.Append(':').Append(static_cast<unsigned>(port));
    return adt::LongString(key);
}

void ActivationURL::resolve(const ActivationSettings& settings, ActivationRedirect& target) const {
    target = ActivationRedirect();
    const adt::LongString key = targetKey();
    if (const ActivationRedirect* entry = settings.findRedirect(key)) {
        target = *entry;
        if (entry->user.IsEmpty()) {
            target.user = settings.user;
            target.password = settings.password;
            target.passwordGiven = settings.passwordGiven;
        }
    }
    if (target.sso == ActivationRedirect::kNotGiven) target.sso = settings.sso ? 1 : 0;
    if (target.https == ActivationRedirect::kNotGiven) target.https = settings.https ? 1 : 0;
    if (target.host.IsEmpty() && !host.IsEmpty()) target.host = key;
}

uint64_t activationTargetHash(const adt::LongString& host, const adt::LongString& agent) {
    uint64_t state = ~uint64_t(0);
    adt::Crc64Update(state, host.c_str(), static_cast<size_t>(host.Length()));
    adt::Crc64Update(state, agent.c_str(), static_cast<size_t>(agent.Length()));
    return ~state;
}

adt::LongString activationInstanceKey(ClientKind kind, const adt::LongString& ownWindowClass) {
    switch (kind) {
        case ClientSelf:
        case ClientRe:
            return ownWindowClass.IsEmpty() ? adt::LongString(kDefaultWindowClass) : ownWindowClass;
        case ClientVyr:
            return adt::LongString("Nordal.Orvo.Client.WithCmdlineHash");
        case ClientV6:
            return adt::LongString("nordal.orvo-client");
        default:
            return adt::LongString();
    }
}

adt::LongString activationInstanceName(const adt::LongString& key, uint64_t hash) {
    adt::StringBuffer name;
    name.Append(key).Append('.').Append(static_cast<unsigned long long>(hash));
    return adt::LongString(name);
}

void writeHandOverMessage(const adt::LongString& instanceName, const adt::LongString& linkText,
                          adt::MemoryBuffer& out) {
    out.Clear();
    adt::TaggedBufferWriter writer(out);
    writer.PutTag(150);
    writer.PutString(51, instanceName);
    writer.PutString(52, linkText);
    writer.Flush();
}

}  // namespace tools
