#include "Http/InternetSession.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "Http/CurlErrors.h"
#include "Http/UrlParts.h"

namespace platform::http {
namespace {

// A transfer stops taking data (the library holds it back) while this much is waiting to be
// read, and goes on once the reader has taken it below half of that.
constexpr size_t kPauseAbove = 256 * 1024;
// Response header lines kept per request; a server that sends more fails the request.
constexpr size_t kMaxHeaderBytes = 64 * 1024;
// The worker wakes at least this often even when nothing happens.
constexpr int kPollMilliseconds = 1000;

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

struct Connection {
  std::string server;
  uint16_t port = 0;
  bool secure = false;
};

enum class Phase { Opened, Queued, Running, Finished };

// One request. Fields above the worker-only block are guarded by the session lock.
struct Transfer {
  Handle handle = kNoHandle;
  int32_t context = 0;
  std::string url;
  std::string verb;
  std::string accept;
  std::vector<std::string> extraHeaders;
  std::string body;  // stays put while the library reads it

  Phase phase = Phase::Opened;
  bool closed = false;
  bool sendPending = false;
  bool readPending = false;
  bool paused = false;
  bool resumeQueued = false;
  int32_t error = kOk;
  // Set by the callbacks when they stop a transfer on purpose; wins over the library's code.
  int32_t abortError = kOk;

  int32_t statusCode = 0;
  bool headersComplete = false;
  size_t headerBytes = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string data;
  size_t readOffset = 0;

  // Worker thread only.
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  class InternetSession::Impl* session = nullptr;

  size_t Available() const { return data.size() - readOffset; }
};

struct Note {
  Handle handle;
  int32_t context;
  int32_t error;
};

}  // namespace

class InternetSession::Impl {
 public:
  Impl(SessionOptions options, StatusCallback callback) : m_options(std::move(options)), m_callback(std::move(callback)) {}
  ~Impl();

  bool Start(int32_t& error);

  Handle Connect(std::string_view server, uint16_t port, bool secure, int32_t& error);
  Handle OpenRequest(Handle connection, std::string_view verb, std::string_view objectPath,
                     std::span<const std::string_view> acceptTypes, int32_t context, int32_t& error);
  int32_t SendRequest(Handle request, std::span<const std::string> headers, std::string body);
  int32_t QueryHeader(Handle request, std::string_view name, std::string& value) const;
  int32_t QueryStatusCode(Handle request, int32_t& code) const;
  int32_t Read(Handle request, void* buffer, uint32_t size, uint32_t& bytesRead);
  void Close(Handle handle);

 private:
  static size_t OnHeader(char* buffer, size_t size, size_t count, void* user);
  static size_t OnWrite(char* buffer, size_t size, size_t count, void* user);

  void Run();
  bool SetUpEasy(Transfer& transfer);
  void ReleaseEasy(Transfer& transfer);
  void OnDone(Transfer& transfer, CURLcode code);
  void Deliver();
  // Under the lock: queues a callback for the transfer.
  void NoteLocked(const Transfer& transfer, int32_t error) { m_notes.push_back({transfer.handle, transfer.context, error}); }
  Handle NextHandleLocked();
  std::shared_ptr<Transfer> FindRequestLocked(Handle handle) const;

  const SessionOptions m_options;
  const StatusCallback m_callback;

  mutable std::mutex m_mutex;
  Handle m_lastHandle = kNoHandle;
  std::map<Handle, Connection> m_connections;
  std::map<Handle, std::shared_ptr<Transfer>> m_requests;
  std::vector<std::shared_ptr<Transfer>> m_toStart;
  std::vector<std::shared_ptr<Transfer>> m_toRemove;
  std::vector<std::shared_ptr<Transfer>> m_toResume;
  std::vector<Note> m_notes;
  bool m_stop = false;

  // Worker thread only (after Start).
  CURLM* m_multi = nullptr;
  curl_slist* m_connectTo = nullptr;
  std::map<CURL*, std::shared_ptr<Transfer>> m_live;
  std::thread m_worker;
};

// ---------------------------------------------------------------------------------------------
// Start and stop

bool InternetSession::Impl::Start(int32_t& error) {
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
    curl_slist* grown = curl_slist_append(m_connectTo, route.c_str());
    if (grown == nullptr) {
      error = kErrorNotEnoughMemory;
      return false;
    }
    m_connectTo = grown;
  }
  m_worker = std::thread([this] { Run(); });
  return true;
}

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
  do {
    ++m_lastHandle;
  } while (m_lastHandle == kNoHandle || m_connections.count(m_lastHandle) != 0 || m_requests.count(m_lastHandle) != 0);
  return m_lastHandle;
}

std::shared_ptr<Transfer> InternetSession::Impl::FindRequestLocked(Handle handle) const {
  const auto it = m_requests.find(handle);
  return it == m_requests.end() ? nullptr : it->second;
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

Handle InternetSession::Impl::OpenRequest(Handle connection, std::string_view verb, std::string_view objectPath,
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
  const bool parses = url && parsed != nullptr && curl_url_set(parsed, CURLUPART_URL, url->c_str(), 0) == CURLUE_OK;
  curl_url_cleanup(parsed);
  if (!parses) {
    error = kErrorInvalidUrl;
    return kNoHandle;
  }
  auto transfer = std::make_shared<Transfer>();
  transfer->handle = NextHandleLocked();
  transfer->context = context;
  transfer->url = std::move(*url);
  transfer->verb = std::string(verb);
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

int32_t InternetSession::Impl::SendRequest(Handle request, std::span<const std::string> headers, std::string body) {
  for (const std::string& line : headers) {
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
    if (transfer->phase != Phase::Opened) {
      return kErrorIncorrectHandleState;
    }
    transfer->extraHeaders.assign(headers.begin(), headers.end());
    transfer->body = std::move(body);
    transfer->phase = Phase::Queued;
    transfer->sendPending = true;
    m_toStart.push_back(transfer);
  }
  curl_multi_wakeup(m_multi);
  return kIoPending;
}

int32_t InternetSession::Impl::QueryHeader(Handle request, std::string_view name, std::string& value) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  const std::shared_ptr<Transfer> transfer = FindRequestLocked(request);
  if (!transfer) {
    return kErrorInvalidHandle;
  }
  if (!transfer->headersComplete) {
    return kErrorIncorrectHandleState;
  }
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
  const std::shared_ptr<Transfer> transfer = FindRequestLocked(request);
  if (!transfer) {
    return kErrorInvalidHandle;
  }
  if (!transfer->headersComplete) {
    return kErrorIncorrectHandleState;
  }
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
    if (transfer->headersComplete && transfer->Available() > 0) {
      const size_t count = std::min<size_t>(size, transfer->Available());
      std::memcpy(buffer, transfer->data.data() + transfer->readOffset, count);
      transfer->readOffset += count;
      bytesRead = static_cast<uint32_t>(count);
      if (transfer->readOffset == transfer->data.size()) {
        transfer->data.clear();
        transfer->readOffset = 0;
      }
      if (transfer->paused && !transfer->resumeQueued && transfer->Available() < kPauseAbove / 2) {
        transfer->resumeQueued = true;
        m_toResume.push_back(transfer);
        wake = true;
      }
    } else if (transfer->phase == Phase::Finished) {
      result = transfer->error;
    } else {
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
    transfer->closed = true;
    transfer->sendPending = false;
    transfer->readPending = false;
    std::erase_if(m_notes, [handle](const Note& note) { return note.handle == handle; });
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
// Worker

bool InternetSession::Impl::SetUpEasy(Transfer& transfer) {
  CURL* easy = curl_easy_init();
  if (easy == nullptr) {
    return false;
  }
  transfer.easy = easy;
  curl_slist* list = nullptr;
  const auto addHeader = [&list](const std::string& line) {
    curl_slist* grown = curl_slist_append(list, line.c_str());
    if (grown != nullptr) {
      list = grown;
    }
    return grown != nullptr;
  };
  bool ok = true;
  if (!transfer.accept.empty()) {
    ok = ok && addHeader("Accept: " + transfer.accept);
  }
  for (const std::string& line : transfer.extraHeaders) {
    ok = ok && addHeader(line);
  }
  ok = ok && addHeader("Expect:");  // no 100-continue round trip before a form body
  transfer.headerList = list;
  if (!ok) {
    return false;
  }

  CURLcode r = CURLE_OK;
  const auto set = [&r, easy](CURLoption option, auto value) {
    if (r == CURLE_OK) {
      r = curl_easy_setopt(easy, option, value);
    }
  };
  set(CURLOPT_URL, transfer.url.c_str());
  set(CURLOPT_PRIVATE, static_cast<void*>(&transfer));
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 0L);
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  set(CURLOPT_HTTPHEADER, transfer.headerList);
  set(CURLOPT_HEADERFUNCTION, &Impl::OnHeader);
  set(CURLOPT_HEADERDATA, static_cast<void*>(&transfer));
  set(CURLOPT_WRITEFUNCTION, &Impl::OnWrite);
  set(CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
  if (!m_options.userAgent.empty()) {
    set(CURLOPT_USERAGENT, m_options.userAgent.c_str());
  }
  if (!m_options.proxy.empty()) {
    set(CURLOPT_PROXY, m_options.proxy.c_str());
    set(CURLOPT_NOPROXY, m_options.proxyBypass.c_str());
  }
  if (m_connectTo != nullptr) {
    set(CURLOPT_CONNECT_TO, m_connectTo);
  }
  if (transfer.verb == "GET") {
    set(CURLOPT_HTTPGET, 1L);
  } else if (transfer.verb == "HEAD") {
    set(CURLOPT_NOBODY, 1L);
  } else {
    if (transfer.verb == "POST" || !transfer.body.empty()) {
      set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.body.size()));
      set(CURLOPT_POSTFIELDS, transfer.body.c_str());
    }
    if (transfer.verb != "POST") {
      set(CURLOPT_CUSTOMREQUEST, transfer.verb.c_str());
    }
  }
  return r == CURLE_OK;
}

void InternetSession::Impl::ReleaseEasy(Transfer& transfer) {
  if (transfer.easy != nullptr) {
    curl_multi_remove_handle(m_multi, transfer.easy);
    curl_easy_cleanup(transfer.easy);
    transfer.easy = nullptr;
  }
  curl_slist_free_all(transfer.headerList);
  transfer.headerList = nullptr;
}

size_t InternetSession::Impl::OnHeader(char* buffer, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  const std::string_view line(buffer, bytes);
  std::lock_guard<std::mutex> lock(transfer.session->m_mutex);
  if (transfer.closed) {
    return 0;  // stops the transfer; nobody waits for it any more
  }
  transfer.headerBytes += bytes;
  if (transfer.headerBytes > kMaxHeaderBytes) {
    transfer.abortError = kErrorInvalidServerResponse;
    return 0;
  }
  if (line.starts_with("HTTP/")) {
    // A new response block (an interim 1xx response may come first): forget the previous one.
    transfer.headers.clear();
    transfer.statusCode = 0;
    const size_t space = line.find(' ');
    if (space != std::string_view::npos && space + 4 <= line.size()) {
      int32_t code = 0;
      for (size_t i = space + 1; i < space + 4; ++i) {
        if (line[i] < '0' || line[i] > '9') {
          code = 0;
          break;
        }
        code = code * 10 + (line[i] - '0');
      }
      transfer.statusCode = code;
    }
  } else if (Trim(line).empty()) {
    if (transfer.statusCode >= 200) {
      transfer.headersComplete = true;
      if (transfer.sendPending) {
        transfer.sendPending = false;
        transfer.session->NoteLocked(transfer, kOk);
      }
    }
  } else {
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
      transfer.headers.emplace_back(std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
    }
  }
  return bytes;
}

size_t InternetSession::Impl::OnWrite(char* buffer, size_t size, size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  std::lock_guard<std::mutex> lock(transfer.session->m_mutex);
  if (transfer.closed) {
    return 0;
  }
  if (transfer.Available() >= kPauseAbove) {
    transfer.paused = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  transfer.data.append(buffer, bytes);
  if (transfer.readPending) {
    transfer.readPending = false;
    transfer.session->NoteLocked(transfer, kOk);
  }
  return bytes;
}

void InternetSession::Impl::OnDone(Transfer& transfer, CURLcode code) {
  std::lock_guard<std::mutex> lock(m_mutex);
  transfer.phase = Phase::Finished;
  transfer.error = transfer.abortError != kOk ? transfer.abortError : ErrorFromCurl(code);
  if (transfer.error == kOk && !transfer.headersComplete) {
    transfer.error = kErrorInvalidServerResponse;
  }
  if (transfer.closed) {
    return;
  }
  if (transfer.sendPending || transfer.readPending) {
    transfer.sendPending = false;
    transfer.readPending = false;
    NoteLocked(transfer, transfer.error);
  }
}

void InternetSession::Impl::Deliver() {
  std::vector<Note> notes;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    notes.swap(m_notes);
  }
  for (const Note& note : notes) {
    m_callback(note.context, kStatusRequestComplete, note.error);
  }
}

void InternetSession::Impl::Run() {
  for (;;) {
    std::vector<std::shared_ptr<Transfer>> toStart;
    std::vector<std::shared_ptr<Transfer>> toRemove;
    std::vector<std::shared_ptr<Transfer>> toResume;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_stop) {
        break;
      }
      toStart.swap(m_toStart);
      toRemove.swap(m_toRemove);
      toResume.swap(m_toResume);
    }
    for (const auto& transfer : toRemove) {
      if (transfer->easy != nullptr) {
        m_live.erase(transfer->easy);
      }
      ReleaseEasy(*transfer);
    }
    for (const auto& transfer : toStart) {
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (transfer->closed) {
          continue;
        }
        transfer->phase = Phase::Running;
      }
      if (!SetUpEasy(*transfer) || curl_multi_add_handle(m_multi, transfer->easy) != CURLM_OK) {
        ReleaseEasy(*transfer);
        OnDone(*transfer, CURLE_OUT_OF_MEMORY);
        continue;
      }
      m_live[transfer->easy] = transfer;
    }
    for (const auto& transfer : toResume) {
      bool resume = false;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        transfer->resumeQueued = false;
        resume = transfer->paused && !transfer->closed && transfer->easy != nullptr;
        transfer->paused = false;
      }
      if (resume) {
        curl_easy_pause(transfer->easy, CURLPAUSE_CONT);  // may deliver held data at once
      }
    }
    int running = 0;
    curl_multi_perform(m_multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
      if (message->msg != CURLMSG_DONE) {
        continue;
      }
      const auto it = m_live.find(message->easy_handle);
      if (it == m_live.end()) {
        continue;
      }
      const std::shared_ptr<Transfer> transfer = it->second;
      m_live.erase(it);
      const CURLcode result = message->data.result;
      ReleaseEasy(*transfer);  // invalidates message
      OnDone(*transfer, result);
    }
    Deliver();
    curl_multi_poll(m_multi, nullptr, 0, kPollMilliseconds, nullptr);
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
  return std::unique_ptr<InternetSession>(new InternetSession(std::move(impl)));
}

InternetSession::InternetSession(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
InternetSession::~InternetSession() = default;

Handle InternetSession::Connect(std::string_view server, uint16_t port, bool secure, int32_t& error) {
  return m_impl->Connect(server, port, secure, error);
}

Handle InternetSession::OpenRequest(Handle connection, std::string_view verb, std::string_view objectPath,
                                    std::span<const std::string_view> acceptTypes, int32_t context, int32_t& error) {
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
