#include "tools/activation_settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "adt/adt_exception.h"
#include "adt/adt_file.h"
#include "adt/adt_log.h"
#include "common/ini_file.h"
#include "core/core_strings.h"

namespace tools {

namespace {

// A settings file of this size is no settings file.
constexpr uint64_t kFileLimit = 1 << 20;

struct KindWords {
    ClientKind kind;
    const char* const* words;
};

const char* const kSelfWords[] = {"self", nullptr};
const char* const kReWords[] = {"re", "orvo-re", "orvo_re", nullptr};
const char* const kWebWords[] = {"web", "www", "browser", nullptr};
const char* const kVyrWords[] = {"vyr", nullptr};
const char* const kV6Words[] = {"v6",        "orvo-client",    "orvo-client-v6", "client-v6",
                                "orvo_client", "orvo_client_v6", "client_v6",      nullptr};
const char* const kAppWords[] = {"app", nullptr};

const KindWords kKinds[] = {
    {ClientSelf, kSelfWords}, {ClientRe, kReWords},   {ClientWeb, kWebWords},
    {ClientVyr, kVyrWords},   {ClientV6, kV6Words},   {ClientApp, kAppWords},
};

const char* const kTrueWords[] = {"Да", "да", "ДА", "True", "true", "TRUE", "T", "1"};

bool iniBoolValue(const adt::LongString& value) {
    for (const char* word : kTrueWords)
        if (value == word) return true;
    return false;
}

bool isIniName(const adt::LongString& text, const char* word) {
    return core::compareTextNoCase(text, adt::LongString(word)) == 0;
}

enum class IniSection { None, Common, Client, Redirect };

}  // namespace

bool clientKindOf(const adt::LongString& text, ClientKind& kind) {
    for (const KindWords& k : kKinds) {
        for (const char* const* w = k.words; *w; ++w) {
            const size_t n = std::strlen(*w);
            if (static_cast<size_t>(text.Length()) >= n && std::memcmp(text.c_str(), *w, n) == 0) {
                kind = k.kind;
                return true;
            }
        }
    }
    return false;
}

void ActivationSettings::read(const char* path) {
    adt::File file;
    if (!path || !*path || !file.TryOpen(path, adt::FileRead)) {
        resolveClients();
        return;
    }
    struct stat st;
    if (::fstat(file.Handle(), &st) != 0) adt::ThrowPathError(path);
    passwordsTrusted = st.st_uid == ::geteuid() && (st.st_mode & (S_IRGRP | S_IROTH)) == 0;
    const uint64_t size = file.GetSize();
    if (size > kFileLimit) adt::ThrowIOError("\"%s\": the file is too large for activation settings", path);
    adt::LongString text;
    char* chars = text.Reallocate(static_cast<int>(size));
    uint32_t got = 0;
    while (got < size) {
        const uint32_t n = file.Read(chars + got, static_cast<uint32_t>(size - got));
        if (n == 0) break;
        got += n;
    }
    text.SetLength(static_cast<int>(got));
    readText(text);
}

void ActivationSettings::readText(const adt::LongString& text) {
    common::IniReader reader(text, '=');
    IniSection section = IniSection::None;
    bool passwordsDropped = false;
    for (int token = reader.Next(); token == common::IniReader::Section || token == common::IniReader::KeyValue;
         token = reader.Next()) {
        if (token == common::IniReader::Section) {
            const adt::LongString& name = reader.SectionName();
            section = IniSection::None;
            if (isIniName(name, "common")) {
                section = IniSection::Common;
            } else if (isIniName(name, "client")) {
                section = IniSection::Client;
                clients.add();
            } else if (isIniName(name, "redirect")) {
                section = IniSection::Redirect;
                redirects.add();
            }
            continue;
        }
        const adt::LongString& key = reader.Key();
        const adt::LongString& value = reader.Value();
        const bool isPassword = isIniName(key, "password");
        if (isPassword && !passwordsTrusted) {
            passwordsDropped = true;
            continue;
        }
        switch (section) {
            case IniSection::Client: {
                ActivationClient& c = clients[clients.count() - 1];
                if (isIniName(key, "name")) c.name = value;
                if (isIniName(key, "command") || isIniName(key, "cmd")) c.command = value;
                break;
            }
            case IniSection::Redirect: {
                ActivationRedirect& r = redirects[redirects.count() - 1];
                if (isIniName(key, "alias")) r.alias = value;
                if (isIniName(key, "host")) r.host = value;
                if (isIniName(key, "agent")) r.agent = value;
                if (isIniName(key, "client")) r.client = value;
                if (isIniName(key, "https")) r.https = iniBoolValue(value) ? 1 : 0;
                if (isIniName(key, "sso")) r.sso = iniBoolValue(value) ? 1 : 0;
                if (isIniName(key, "user")) r.user = value;
                if (isPassword) {
                    r.password = value;
                    r.passwordGiven = true;
                }
                break;
            }
            case IniSection::Common:
                if (isIniName(key, "user")) user = value;
                if (isPassword) {
                    password = value;
                    passwordGiven = true;
                }
                if (isIniName(key, "sso")) sso = iniBoolValue(value);
                if (isIniName(key, "https")) https = iniBoolValue(value);
                if (isIniName(key, "autoUpdate")) autoUpdate = iniBoolValue(value);
                if (isIniName(key, "confirmUpdate")) confirmUpdate = iniBoolValue(value);
                break;
            case IniSection::None:
                break;
        }
    }
    if (passwordsDropped)
        adt::WriteLog(adt::LogWarning,
                      "activation.ini: passwords ignored; the file must belong to the user and be unreadable by others");
    resolveClients();
}

void ActivationSettings::resolveClients() {
    for (ActivationClient& c : clients) {
        if (c.name.IsEmpty()) {
            c.name = "app";
            c.kind = ClientApp;
        } else if (!clientKindOf(c.name, c.kind)) {
            c.kind = ClientApp;
        }
    }
    for (ActivationRedirect& r : redirects) {
        r.kind = ClientSelf;
        r.hasClientEntry = false;
        r.clientEntry = ActivationClient();
        if (!r.client.IsEmpty()) {
            const ActivationClient* entry = nullptr;
            for (const ActivationClient& c : clients) {
                if (core::compareTextNoCase(c.name, r.client) == 0) {
                    entry = &c;
                    break;
                }
            }
            ClientKind textKind;
            const bool hasKind = clientKindOf(r.client, textKind);
            if (!entry && hasKind) {
                for (const ActivationClient& c : clients) {
                    if (c.kind == textKind) {
                        entry = &c;
                        break;
                    }
                }
            }
            if (entry) {
                r.hasClientEntry = true;
                r.clientEntry = *entry;
                r.kind = entry->kind;
            } else if (hasKind && textKind == ClientWeb) {
                r.kind = ClientWeb;
            }
        }
        if (r.kind == ClientRe) r.kind = ClientSelf;
    }
}

const ActivationRedirect* ActivationSettings::findRedirect(const adt::LongString& key) const {
    const adt::LongString folded = core::foldCase(key);
    for (const ActivationRedirect& r : redirects)
        if (core::foldCase(r.alias) == folded) return &r;
    return nullptr;
}

adt::LongString activationSettingsPath() {
    adt::StringBuffer path;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (config && config[0] == '/') {
        path.Append(config);
    } else if (home && home[0] == '/') {
        path.Append(home);
        if (path[path.Length() - 1] != '/') path.Append('/');
        path.Append(".config");
    } else {
        return adt::LongString();
    }
    if (path[path.Length() - 1] != '/') path.Append('/');
    path.Append("orvo/activation.ini");
    return adt::LongString(path);
}

void loadActivationSettings(ActivationSettings& settings) {
    const adt::LongString path = activationSettingsPath();
    settings.read(path.c_str());
}

}  // namespace tools
