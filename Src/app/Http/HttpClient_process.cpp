// app::HttpClient: the request state machine and the finishing of a request.
#include <cstring>
#include <string>
#include <vector>

#include "app/Http/HttpChunkedBody.h"
#include "app/Http/HttpClient.h"
#include "app/Http/HttpClientRequest.h"
#include "app/Http/HttpFormEncoding.h"
#include "platform/Http/InternetSession.h"
#include "zorez/Log/kvLog.h"

namespace app {
namespace {

namespace http = platform::http;

// The most a body may be set to (received bytes are a signed 32-bit count).
constexpr uint32_t kLargestBodyLimit = 0x7FFFFFFFu - kHttpReadBlockSize;

std::string BuildFormBody(const std::map<kv::kvString, Variant>& params) {
  std::string body;
  for (const auto& [name, value] : params) {
    if (!body.empty()) {
      body += '&';
    }
    body += EncodeFormComponent(name);
    body += '=';
    body += EncodeFormComponent(value.toWString());
  }
  return body;
}

}  // namespace

void HttpClient::ProcessRequestLocked(Request& request, int32_t incomingError) {
  int32_t error = incomingError;
  while (error == http::kOk && request.state != kStateFinished) {
    switch (request.state) {
      case kStateSend:
        request.state = kStateReadHeaders;
        error = m_session ? m_session->SendRequest(request.request, {}, {}) : http::kErrorInvalidHandle;
        break;
      case kStateSendForm: {
        request.state = 2;
        request.formBody = BuildFormBody(request.params);
        const std::string headers[] = {"Content-Type: application/x-www-form-urlencoded"};
        error = m_session ? m_session->SendRequest(request.request, headers, request.formBody)
                          : http::kErrorInvalidHandle;
        break;
      }
      case 2:
      case 3:
      case 4:
        ++request.state;
        break;
      case kStateReadHeaders: {
        request.state = kStateReadBlock;
        std::string value;
        if (m_session->QueryHeader(request.request, "Content-Transfer-Encoding", value) == http::kOk) {
          request.contentTransferEncoding = kv::kvString::FromUtf8(value);
        }
        m_session->QueryStatusCode(request.request, request.statusCode);
        value.clear();
        error = m_session->QueryHeader(request.request, "Content-Type", value);
        if (error == http::kOk) {
          request.contentType = kv::kvString::FromUtf8(value);
        }
        break;
      }
      case kStateReadBlock: {
        std::memset(request.readBuffer, 0, sizeof(request.readBuffer));
        uint32_t read = 0;
        error = m_session->Read(request.request, request.readBuffer, sizeof(request.readBuffer), read);
        if (error != http::kOk) {
          break;  // kIoPending: the session calls back when more has arrived
        }
        const uint32_t limit =
            m_settings.maxResponseBytes < kLargestBodyLimit ? m_settings.maxResponseBytes : kLargestBodyLimit;
        if (static_cast<uint64_t>(request.received) + read > limit) {
          kv::kvLog::Error(u"HttpClient::_ProcessRequest - response of request %d is larger than %u bytes",
                           request.id, limit);
          error = http::kErrorResponseTooLarge;
          break;
        }
        request.received += static_cast<int32_t>(read);
        request.lastRead = static_cast<int32_t>(read);
        request.state = kStateStoreBlock;
        break;
      }
      case kStateStoreBlock:
        request.state = kStateReadBlock;
        if (request.lastRead > 0) {
          if (!request.body.Write(request.readBuffer, static_cast<uint32_t>(request.lastRead))) {
            error = http::kErrorNotEnoughMemory;
          }
        } else {
          request.state = kStateFinished;
        }
        break;
      default:
        kv::kvLog::Error(u"HttpClient::_ProcessRequest - INVALID STATE(%d)!", request.state);
        error = http::kErrorInternal;
        break;
    }
  }
  if (error == http::kIoPending) {
    return;
  }
  FinishRequestLocked(request, error);
}

void HttpClient::FinishRequestLocked(Request& request, int32_t error) {
  CloseHandlesLocked(request);
  request.error = error;
  request.state = kStateFinished;
  request.body.Seek(0, kv::kvSeekBegin);
  if (request.contentTransferEncoding == u"chunked") {
    const std::vector<uint8_t> raw = request.body.ToBytes();
    std::vector<uint8_t> decoded;
    if (!DecodeChunkedBody(raw, decoded)) {
      kv::kvLog::Warning(u"HttpClient::_ProcessRequest - malformed chunked body of request %d", request.id);
    }
    request.body.Clear();
    if (!decoded.empty()) {
      request.body.Write(decoded.data(), static_cast<uint32_t>(decoded.size()));
    }
    request.body.Seek(0, kv::kvSeekBegin);
    request.received = static_cast<int32_t>(decoded.size());
  }
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    events->PostEventInt(request.eventId, request.eventerId, request.id);
    events->PostEventInt(m_killEventId, GetEventerId(), request.id);
  }
}

}  // namespace app
