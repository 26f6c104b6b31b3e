#include "net/request_secrets.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "adt/adt_tagged.h"
#include "core/request.h"

namespace net {

namespace {

bool isSecretUserItem(uint8_t tag) {
    return std::find(std::begin(kSecretUserItems), std::end(kSecretUserItems), tag) !=
           std::end(kSecretUserItems);
}

// Walks the top-level items of a tagged block by their heads alone; false
// when a head or a size runs past the end.
bool blockHasSecretItem(const uint8_t* data, size_t size, bool& secret) {
    size_t p = 0;
    while (p < size) {
        uint8_t tag = data[p];
        uint64_t itemSize = 0;
        if (tag == adt::TAG_LONG) {
            if (size - p < 6) return false;
            tag = data[p + 1];
            uint32_t longSize;
            std::memcpy(&longSize, data + p + 2, 4);
            itemSize = longSize;
            p += 6;
        } else {
            if (size - p < 2) return false;
            itemSize = data[p + 1];
            p += 2;
        }
        if (itemSize > size - p) return false;
        if (isSecretUserItem(tag)) {
            secret = true;
            return true;
        }
        p += size_t(itemSize);
    }
    return true;
}

}  // namespace

bool parametersCarrySecret(uint32_t rq, const uint8_t* data, size_t size) {
    if (rq == kPasswordChangeCode) return true;
    if (rq != kNodeModificationCode || !data || size == 0) return false;
    bool secret = false;
    if (!blockHasSecretItem(data, size, secret)) return true;
    return secret;
}

bool requestCarriesSecret(const core::Request& request) {
    if (request.carriesSecret) return true;
    return parametersCarrySecret(request.rq, request.params, request.paramsSize) ||
           parametersCarrySecret(request.rq, request.extraParams, request.extraParamsSize) ||
           parametersCarrySecret(request.rq, request.inspectorData.Data(), request.inspectorData.Size());
}

}  // namespace net
