// activation.ini texts from arbitrary bytes: read, resolved, and asked for
// the target of a link. Nothing may escape but what the reader documents.
#include <cstdint>

#include "adt/adt_exception.h"
#include "adt/adt_strings.h"
#include "tools/activation_settings.h"
#include "tools/activation_url.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    const adt::LongString text(reinterpret_cast<const char*>(data), static_cast<int>(size));
    tools::ActivationSettings settings;
    try {
        settings.readText(text);
    } catch (const adt::Exception&) {
        return 0;
    }
    for (const tools::ActivationRedirect& r : settings.redirects) {
        tools::ActivationURL link;
        adt::StringBuffer linkText;
        linkText.Append("orvo://").Append(r.alias).Append("/runnode/1");
        if (!link.parse(adt::LongString(linkText))) continue;
        tools::ActivationRedirect target;
        link.resolve(settings, target);
    }
    return 0;
}
