#pragma once
// Maps the transfer library's result codes to the layer's stable codes of "Http/HttpErrors.h".
#include <curl/curl.h>

#include <cstdint>

namespace platform::http {

// kOk for CURLE_OK; the closest stable code otherwise (kErrorInternal when none fits).
int32_t ErrorFromCurl(CURLcode code);

}  // namespace platform::http
