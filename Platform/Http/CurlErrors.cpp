/*
 * Turns a libcurl result into one of the layer's codes through a single switch without state, so
 * any thread may call it. Related library codes collapse into one result. The session uses it for
 * the library's global start-up and for the final result of a transfer.
 */
#include "platform/Http/CurlErrors.h"

#include "platform/Http/HttpErrors.h"

namespace platform::http {

int32_t ErrorFromCurl(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return kOk;
    case CURLE_UNSUPPORTED_PROTOCOL:
      // Requests are only ever made for http and https URLs, so this is a reply without an
      // HTTP status line (what the library calls HTTP/0.9, which it refuses).
      return kErrorInvalidServerResponse;
    case CURLE_URL_MALFORMAT:
      return kErrorInvalidUrl;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
      return kErrorNameNotResolved;
    case CURLE_COULDNT_CONNECT:
      return kErrorCannotConnect;
    case CURLE_OPERATION_TIMEDOUT:
      return kErrorTimeout;
    case CURLE_OUT_OF_MEMORY:
      return kErrorNotEnoughMemory;
    case CURLE_PARTIAL_FILE:
    case CURLE_ABORTED_BY_CALLBACK:
      return kErrorConnectionAborted;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
      return kErrorConnectionReset;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
    // CURLE_WRITE_ERROR is what the library reports when a header or write callback accepts fewer
    // bytes than it was given, as the session's callbacks do to stop a transfer.
    case CURLE_WRITE_ERROR:
      return kErrorInvalidServerResponse;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return kErrorCertificateInvalid;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_USE_SSL_FAILED:
      return kErrorSecurityChannel;
    // Codes without a case of their own still come out as a non-zero failure, never as kOk.
    default:
      return kErrorInternal;
  }
}

}  // namespace platform::http
