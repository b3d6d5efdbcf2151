/*
 * Implements the caller's side of an HTTP session: starting and stopping it, handing out handles,
 * and the operations on them. Calls do no network work themselves; under the session lock they
 * change a request's record and put it on a start, resume or remove queue, then wake the worker
 * thread. The worker fills in status, headers and body, which the query and read calls take from
 * the same record. A request goes from Opened to Queued here, and the worker moves it on to
 * Running and Finished. The public class at the end only forwards to Impl.
 */
#include "platform/Http/InternetSession.h"

#include <algorithm>
#include <cstring>

#include "platform/Http/CurlErrors.h"
#include "platform/Http/InternetSessionImpl.h"
#include "platform/Http/UrlParts.h"

namespace platform::http {

using detail::kPauseAbove;
using detail::Phase;
using detail::Transfer;

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Start and stop

bool InternetSession::Impl::Start(int32_t& error) {
  // The library's global set-up runs once per process, whichever session comes first. Its result
  // is kept, so after a failure later sessions fail with the same code instead of trying again.
  static std::once_flag once;
  static CURLcode globalResult = CURLE_OK;
  std::call_once(once, [] { globalResult = curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (globalResult != CURLE_OK) {
    error = ErrorFromCurl(globalResult);
    return false;
  }
  m_multi = curl_multi_init();
  if (m_multi == nullptr) {
    error = kErrorNotEnoughMemory;
    return false;
  }
  for (const std::string& route : m_options.connectTo) {
    // On failure curl_slist_append returns null and leaves the old list intact, so m_connectTo is
    // replaced only on success and the destructor can still free what was built.
    curl_slist* grown = curl_slist_append(m_connectTo, route.c_str());
    if (grown == nullptr) {
      error = kErrorNotEnoughMemory;
      return false;
    }
    m_connectTo = grown;
  }
  // Started last, because the worker uses m_multi and m_connectTo without the lock. After an early
  // return above there is no thread, and the destructor then skips the join.
  m_worker = std::thread([this] { Run(); });
  return true;
}

// The order matters: the flag is set and the worker woken and joined first, since m_live belongs
// to that thread until it has ended. Then each easy handle leaves the multi handle before that is
// cleaned up, and the route list goes last because the easy handles refer to it.
InternetSession::Impl::~Impl() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  if (m_worker.joinable()) {
    curl_multi_wakeup(m_multi);
    m_worker.join();
  }
  for (auto& [easy, transfer] : m_live) {
    ReleaseEasy(*transfer);
  }
  m_live.clear();
  if (m_multi != nullptr) {
    curl_multi_cleanup(m_multi);
  }
  curl_slist_free_all(m_connectTo);
}

// ---------------------------------------------------------------------------------------------
// Handles

Handle InternetSession::Impl::NextHandleLocked() {
  // Connections and requests share one number space, so Close can tell from the number alone which
  // one is meant. The counter may wrap: after 4294967295 comes 0, which is skipped as kNoHandle,
  // then 1, unless that is still in use.
  do {
    ++m_lastHandle;
  } while (m_lastHandle == kNoHandle || m_connections.count(m_lastHandle) != 0 ||
           m_requests.count(m_lastHandle) != 0);
  return m_lastHandle;
}

std::shared_ptr<Transfer> InternetSession::Impl::FindRequestLocked(Handle handle) const {
  const auto it = m_requests.find(handle);
  return it == m_requests.end() ? nullptr : it->second;
}

std::shared_ptr<Transfer> InternetSession::Impl::FindAnsweredLocked(Handle handle, int32_t& status) const {
  std::shared_ptr<Transfer> transfer = FindRequestLocked(handle);
  if (!transfer) {
    status = kErrorInvalidHandle;
    return nullptr;
  }
  // Only the arrival of the headers counts, not the phase: a transfer that fails later, in the
  // middle of its body, still answers header and status queries.
  if (!transfer->headersComplete) {
    status = kErrorIncorrectHandleState;
    return nullptr;
  }
  status = kOk;
  return transfer;
}

Handle InternetSession::Impl::Connect(std::string_view server, uint16_t port, bool secure, int32_t& error) {
  if (!HostForUrl(server) || port == 0) {
    error = kErrorInvalidUrl;
    return kNoHandle;
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  const Handle handle = NextHandleLocked();
  m_connections[handle] = Connection{std::string(server), port, secure};
  error = kOk;
  return handle;
}

Handle InternetSession::Impl::OpenRequest(Handle connection, std::string_view verb,
                                          std::string_view objectPath,
                                          std::span<const std::string_view> acceptTypes, int32_t context,
                                          int32_t& error) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_connections.find(connection);
  if (it == m_connections.end()) {
    error = kErrorInvalidHandle;
    return kNoHandle;
  }
  if (!IsValidVerb(verb)) {
    error = kErrorInvalidParameter;
    return kNoHandle;
  }
  std::optional<std::string> url = MakeUrl(it->second.server, it->second.port, it->second.secure, objectPath);
  CURLU* parsed = curl_url();
  // Running the library's own URL parser here reports a bad path to the caller at once, instead of
  // as a failed transfer later on the worker.
  const bool parses =
      url && parsed != nullptr && curl_url_set(parsed, CURLUPART_URL, url->c_str(), 0) == CURLUE_OK;
  curl_url_cleanup(parsed);
  if (!parses) {
    error = kErrorInvalidUrl;
    return kNoHandle;
  }
  auto transfer = std::make_shared<Transfer>();
  transfer->handle = NextHandleLocked();
  transfer->context = context;
  transfer->url = std::move(*url);
  // A copy, so the connection may be closed while its requests live on; closing a connection does
  // not cancel them.
  transfer->target = it->second;
  transfer->verb = std::string(verb);
  // Joins the types into one header value: "text/html" and "text/plain" become "text/html,
  // text/plain". An empty list leaves it empty, and no Accept line is then added.
  for (std::string_view type : acceptTypes) {
    if (!transfer->accept.empty()) {
      transfer->accept += ", ";
    }
    transfer->accept += type;
  }
  transfer->session = this;
  m_requests[transfer->handle] = transfer;
  error = kOk;
  return transfer->handle;
}

int32_t InternetSession::Impl::SendRequest(Handle request, std::span<const std::string> headers,
                                           std::string body) {
  for (const std::string& line : headers) {
    // A line break inside a line would let one entry become several headers on the wire, so it is
    // refused, as is a line without a colon. This needs no session state and runs before the lock
    // is taken.
    if (line.find_first_of("\r\n") != std::string::npos || line.find(':') == std::string::npos) {
      return kErrorInvalidParameter;
    }
  }
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::shared_ptr<Transfer> transfer = FindRequestLocked(request);
    if (!transfer) {
      return kErrorInvalidHandle;
    }
    // The phase is tested and changed under one lock, so of two threads sending the same request
    // only one can queue it.
    if (transfer->phase != Phase::Opened) {
      return kErrorIncorrectHandleState;
    }
    transfer->extraHeaders.assign(headers.begin(), headers.end());
    transfer->body = std::move(body);
    transfer->phase = Phase::Queued;
    transfer->sendPending = true;
    m_toStart.push_back(transfer);
  }
  // Without the wake-up the worker could sleep up to kPollMilliseconds before it sees the new
  // request.
  curl_multi_wakeup(m_multi);
  return kIoPending;
}

int32_t InternetSession::Impl::QueryHeader(Handle request, std::string_view name, std::string& value) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  int32_t status = kOk;
  const std::shared_ptr<Transfer> transfer = FindAnsweredLocked(request, status);
  if (!transfer) return status;
  for (const auto& [headerName, headerValue] : transfer->headers) {
    if (EqualsIgnoringCase(headerName, name)) {
      value = headerValue;
      return kOk;
    }
  }
  return kErrorHeaderNotFound;
}

int32_t InternetSession::Impl::QueryStatusCode(Handle request, int32_t& code) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  int32_t status = kOk;
  const std::shared_ptr<Transfer> transfer = FindAnsweredLocked(request, status);
  if (!transfer) return status;
  code = transfer->statusCode;
  return kOk;
}

int32_t InternetSession::Impl::Read(Handle request, void* buffer, uint32_t size, uint32_t& bytesRead) {
  bytesRead = 0;
  if (buffer == nullptr || size == 0) {
    return kErrorInvalidParameter;
  }
  bool wake = false;
  int32_t result = kOk;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::shared_ptr<Transfer> transfer = FindRequestLocked(request);
    if (!transfer) {
      return kErrorInvalidHandle;
    }
    if (transfer->phase == Phase::Opened) {
      return kErrorIncorrectHandleState;
    }
    // Waiting data comes before the outcome. If a transfer fails with 300 bytes unread, a large
    // enough read returns those 300 with kOk, and only the next one returns the error.
    if (transfer->headersComplete && transfer->Available() > 0) {
      const size_t count = std::min<size_t>(size, transfer->Available());
      std::memcpy(buffer, transfer->data.data() + transfer->readOffset, count);
      transfer->readOffset += count;
      bytesRead = static_cast<uint32_t>(count);
      // Bytes already read stay in the buffer behind readOffset until everything is taken, which
      // saves moving the rest forward on each small read.
      if (transfer->readOffset == transfer->data.size()) {
        transfer->data.clear();
        transfer->readOffset = 0;
      }
      // The lower mark is 131072 bytes. With 262144 waiting and reads of 65536, the second read
      // leaves exactly 131072 and does nothing; the third leaves 65536 and queues the resume.
      // resumeQueued keeps further reads from queueing it twice.
      if (transfer->paused && !transfer->resumeQueued && transfer->Available() < kPauseAbove / 2) {
        transfer->resumeQueued = true;
        m_toResume.push_back(transfer);
        wake = true;
      }
    } else if (transfer->phase == Phase::Finished) {
      // With nothing left to read, kOk and bytesRead 0 mark the end of the body; otherwise this is
      // the code of the failure.
      result = transfer->error;
    } else {
      // A flag, not a count: several reads left pending on one request are answered by a single
      // callback.
      transfer->readPending = true;
      result = kIoPending;
    }
  }
  if (wake) {
    curl_multi_wakeup(m_multi);
  }
  return result;
}

void InternetSession::Impl::Close(Handle handle) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_connections.erase(handle) != 0) {
      return;
    }
    const auto it = m_requests.find(handle);
    if (it == m_requests.end()) {
      return;
    }
    const std::shared_ptr<Transfer> transfer = it->second;
    m_requests.erase(it);
    // The worker may still hold this record, so it is marked rather than destroyed; the transfer
    // callbacks and OnDone check the mark and report nothing more.
    transfer->closed = true;
    transfer->sendPending = false;
    transfer->readPending = false;
    std::erase_if(m_notes, [handle](const Note& note) { return note.handle == handle; });
    // An Opened request never reached the worker and a Finished one has left it, so only the two
    // phases between need removing.
    if (transfer->phase == Phase::Queued || transfer->phase == Phase::Running) {
      m_toRemove.push_back(transfer);
      wake = true;
    }
  }
  if (wake) {
    curl_multi_wakeup(m_multi);
  }
}

// ---------------------------------------------------------------------------------------------
// Public face

std::unique_ptr<InternetSession> InternetSession::Open(const SessionOptions& options, StatusCallback callback,
                                                       int32_t* error) {
  int32_t result = kOk;
  auto impl = std::make_unique<Impl>(options, std::move(callback));
  if (!impl->Start(result)) {
    if (error != nullptr) {
      *error = result;
    }
    return nullptr;
  }
  if (error != nullptr) {
    *error = kOk;
  }
  // The constructor is private, which rules out std::make_unique here.
  return std::unique_ptr<InternetSession>(new InternetSession(std::move(impl)));
}

InternetSession::InternetSession(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
// Defined in this source because destroying the unique_ptr needs the complete Impl type, which the
// public header only declares.
InternetSession::~InternetSession() = default;

Handle InternetSession::Connect(std::string_view server, uint16_t port, bool secure, int32_t& error) {
  return m_impl->Connect(server, port, secure, error);
}

Handle InternetSession::OpenRequest(Handle connection, std::string_view verb, std::string_view objectPath,
                                    std::span<const std::string_view> acceptTypes, int32_t context,
                                    int32_t& error) {
  return m_impl->OpenRequest(connection, verb, objectPath, acceptTypes, context, error);
}

int32_t InternetSession::SendRequest(Handle request, std::span<const std::string> headers, std::string body) {
  return m_impl->SendRequest(request, headers, std::move(body));
}

int32_t InternetSession::QueryHeader(Handle request, std::string_view name, std::string& value) const {
  return m_impl->QueryHeader(request, name, value);
}

int32_t InternetSession::QueryStatusCode(Handle request, int32_t& code) const {
  return m_impl->QueryStatusCode(request, code);
}

int32_t InternetSession::Read(Handle request, void* buffer, uint32_t size, uint32_t& bytesRead) {
  return m_impl->Read(request, buffer, size, bytesRead);
}

void InternetSession::Close(Handle handle) { m_impl->Close(handle); }

}  // namespace platform::http
