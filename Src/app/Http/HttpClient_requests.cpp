// app::HttpClient: creating, sending and cancelling requests, and reading their results.
#include <array>
#include <string_view>

#include "app/Http/HttpClient.h"
#include "app/Http/HttpClientRequest.h"
#include "platform/Http/InternetSession.h"
#include "zorez/Log/kvLog.h"
#include "platform/System/Clock.h"

namespace app {
namespace {

constexpr uint16_t kHttpPort = 80;
constexpr uint16_t kHttpsPort = 443;
constexpr std::array<std::string_view, 4> kAcceptTypes = {"text/html", "text/xml", "text/*", "*/*"};

}  // namespace

HttpClient::Request* HttpClient::FindLocked(int32_t id) const {
  const auto it = m_requests.find(id);
  return it == m_requests.end() ? nullptr : it->second.get();
}

int32_t HttpClient::RequestEventLocked(int32_t id) const {
  const Request* request = FindLocked(id);
  return request != nullptr ? request->eventId : -1;
}

int32_t HttpClient::RequestEventerLocked(int32_t id) const {
  const Request* request = FindLocked(id);
  return request != nullptr ? request->eventerId : -1;
}

int32_t HttpClient::CreateRequest(int32_t kind, const kv::kvString& server, const kv::kvString& objectPath,
                                  bool secure) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  auto request = std::make_unique<Request>();
  request->id = m_nextRequestId;
  m_nextRequestId = static_cast<int32_t>(static_cast<uint32_t>(m_nextRequestId) + 1u);
  request->kind = kind;
  request->state = request->InitialState();
  request->secure = secure;
  request->server = server;
  request->objectPath = objectPath;
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    const kv::kvString name = kv::kvString::Format(u"%s Request.%d", m_userAgent.c_str(), request->id);
    request->eventerId = events->RegisterEventer(this, name);
    request->eventId = events->RegisterEvent(name, GetEventerId());
  }
  const int32_t id = request->id;
  m_requests[id] = std::move(request);
  return id;
}

bool HttpClient::AddRequestParam(int32_t id, const kv::kvString& name, const Variant& value) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  Request* request = FindLocked(id);
  if (request == nullptr) {
    return false;
  }
  // A name already present keeps its first value. Text is kept as an owned copy: the form body
  // is built when the request is sent, when the caller's string may be long gone.
  const kv::kvString* text = value.text();
  request->params.emplace(name, text != nullptr && !value.isOwned() ? Variant::fromWString(*text) : value);
  return true;
}

bool HttpClient::GetRequestParam(int32_t id, const kv::kvString& name, Variant& value) const {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  const Request* request = FindLocked(id);
  if (request == nullptr) {
    return false;
  }
  const auto it = request->params.find(name);
  if (it == request->params.end()) {
    return false;
  }
  value = it->second;
  return true;
}

bool HttpClient::RemoveRequestParam(int32_t id, const kv::kvString& name) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  Request* request = FindLocked(id);
  if (request == nullptr) {
    return false;
  }
  request->params.erase(name);
  return true;
}

bool HttpClient::ClearRequestParams(int32_t id) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  Request* request = FindLocked(id);
  if (request == nullptr) {
    return false;
  }
  request->params.clear();
  return true;
}

bool HttpClient::OpenForSendLocked(int32_t id, int32_t queue) {
  Request* request = FindLocked(id);
  if (request == nullptr || queue == -1) {
    return false;
  }
  if (request->sent) {
    kv::kvLog::Warning(u"HttpClient::SendRequest - request %d was already sent", id);
    return false;
  }
  namespace http = platform::http;
  int32_t error = http::kErrorInvalidHandle;  // no session: the client could not start one
  if (m_session) {
    request->connection = m_session->Connect(
        request->server.ToUtf8(), request->secure ? kHttpsPort : kHttpPort, request->secure, error);
  }
  if (request->connection != http::kNoHandle) {
    const char* verb = request->kind == kPost ? "POST" : "GET";
    request->request = m_session->OpenRequest(request->connection, verb, request->objectPath.ToUtf8(),
                                              kAcceptTypes, id, error);
  }
  if (request->request == http::kNoHandle) {
    request->error = error;
    CloseHandlesLocked(*request);
    return false;
  }
  return true;
}

bool HttpClient::StartSendLocked(int32_t id, int32_t queue, float timeoutSeconds) {
  Request* request = FindLocked(id);
  if (request == nullptr) {
    return false;
  }
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (events != nullptr && m_killEventId != -1 && m_killers.count(queue) == 0) {
    auto killer = std::make_unique<QueueKiller>(*this, queue);
    events->AddListener<QueueKiller>(m_killEventId, GetEventerId(), killer.get(), &QueueKiller::OnKill,
                                     queue);
    m_killers[queue] = std::move(killer);
  }
  request->queue = queue;
  request->sent = true;
  request->startMs = platform::Milliseconds();
  request->timeoutSeconds = timeoutSeconds > 0.0f ? timeoutSeconds : 0.0f;
  ProcessRequestLocked(*request, platform::http::kOk);
  return true;
}

bool HttpClient::SendRequest(int32_t id, int32_t queue, float timeoutSeconds) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return OpenForSendLocked(id, queue) && StartSendLocked(id, queue, timeoutSeconds);
}

void HttpClient::CloseHandlesLocked(Request& request) {
  if (m_session) {
    m_session->Close(request.request);
    m_session->Close(request.connection);
  }
  request.request = platform::http::kNoHandle;
  request.connection = platform::http::kNoHandle;
}

void HttpClient::DeleteLocked(int32_t id) {
  const auto it = m_requests.find(id);
  if (it == m_requests.end()) {
    return;
  }
  Request& request = *it->second;
  CloseHandlesLocked(request);
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    events->UnregisterEventer(request.eventerId);
    // The client's eventer registered the event; without this the event would outlive the request.
    events->UnregisterEvent(request.eventId, GetEventerId());
  }
  m_requests.erase(it);
}

void HttpClient::CancelRequest(int32_t id) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  DeleteLocked(id);
}

int32_t HttpClient::GetRequestEvent(int32_t id) const {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return RequestEventLocked(id);
}

int32_t HttpClient::GetRequestState(int32_t id) const {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  const Request* request = FindLocked(id);
  return request != nullptr ? request->state : -1;
}

int32_t HttpClient::GetRequestError(int32_t id) const {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  const Request* request = FindLocked(id);
  return request != nullptr ? request->error : -1;
}

int32_t HttpClient::GetReceivedSize(int32_t id) const {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  const Request* request = FindLocked(id);
  return request != nullptr ? request->received : -1;
}

kv::kvString HttpClient::GetContentType(int32_t id) const {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  const Request* request = FindLocked(id);
  return request != nullptr ? request->contentType : kv::kvString();
}

int32_t HttpClient::GetStatusCode(int32_t id) const {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  const Request* request = FindLocked(id);
  return request != nullptr ? request->statusCode : -1;
}

bool HttpClient::ReadResponse(int32_t id, void* buffer, uint32_t size, uint32_t flags, uint32_t* done) {
  (void)flags;
  if (done != nullptr) {
    *done = 0;
  }
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  Request* request = FindLocked(id);
  if (request == nullptr || buffer == nullptr || size == 0) {
    return false;
  }
  return request->body.Read(buffer, size, done);
}

bool HttpClient::SeekResponse(int32_t id, uint32_t position) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  Request* request = FindLocked(id);
  uint32_t size = 0;
  if (request == nullptr || !request->body.GetSize(size) || position > size) {
    return false;
  }
  return request->body.Seek(static_cast<int32_t>(position), kv::kvSeekBegin);
}

}  // namespace app
