// OpenSSH certificate keys ("v01" certificates): details for display.
#pragma once

#include <cstddef>

namespace crypto {

enum cert_info_kind : int {
    CERT_INFO_LABEL = 6,
    CERT_INFO_VALUE = 7,
};

struct cert_info_item {
    int kind;
    char* text;
};

struct cert_info_list {
    size_t count;
    size_t capacity;
    cert_info_item* items;
};

void cert_info_list_free(cert_info_list* list);

}  // namespace crypto
