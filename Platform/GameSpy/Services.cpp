// The availability check (answered by the service hub, or "not available" without one), the
// shared core's life cycle, and the HTTP module over platform/Http's session.
#include "platform/GameSpy/Services.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/GameSpy/KitSupport.h"
#include "platform/GameSpy/ServiceHub.h"
#include "platform/Http/InternetSession.h"
#include "platform/Http/UrlParts.h"

namespace platform::gamespy {

// Availability --------------------------------------------------------------------------------

namespace {
// One process-wide record holds the current check, so starting a second check replaces the first.
struct Availability {
  bool started = false;
  bool missingSaid = false;
  std::string gameName;
};
Availability g_availability;
}  // namespace

void StartAvailabilityCheck(std::string_view gameName) {
  g_availability.started = true;
  g_availability.missingSaid = false;  // one record per check
  // The name is copied because the view may end with the call, while PollAvailabilityCheck needs
  // the text at later polls.
  g_availability.gameName.assign(gameName);
  // A missing hub is not an error here. The check still counts as started, and the first poll
  // reports the lack.
  if (ServiceHub* hub = InstalledServiceHub()) hub->StartAvailability(gameName);
}

int32_t PollAvailabilityCheck() {
  // A poll without a started check gives the same answer as a missing hub, but writes no log
  // record.
  if (!g_availability.started) return kAvailabilityUnavailable;
  // The hub is looked up at each poll, so one installed or removed after the start takes effect at
  // the next poll.
  ServiceHub* hub = InstalledServiceHub();
  if (!hub) {
    if (!g_availability.missingSaid) {
      g_availability.missingSaid = true;
      detail::Log("Availability::Poll: there is no availability service; online play is not available");
    }
    return kAvailabilityUnavailable;
  }
  return hub->NextAvailability(g_availability.gameName);
}

void ReleaseAvailabilityCheck() {
  // missingSaid can stay as it is, because the next StartAvailabilityCheck clears it.
  g_availability.started = false;
  g_availability.gameName.clear();
}

// Core ----------------------------------------------------------------------------------------

namespace {
// CoreInitialize leads from kOff to kRunning, CoreShutdown to kShuttingDown, and the next
// CoreThink back to kOff.
enum class CoreState { kOff, kRunning, kShuttingDown };
CoreState g_core = CoreState::kOff;
}  // namespace

void CoreInitialize() {
  // While a shutdown is pending this changes nothing: the next CoreThink still turns the core off,
  // and only a call after that starts it again.
  if (g_core == CoreState::kOff) g_core = CoreState::kRunning;
}

void CoreThink(uint32_t /*budgetMs*/) {
  // The core's tasks are the other services' own; a shutdown waits for one more tick so that
  // what they queued before it ends.
  if (g_core == CoreState::kShuttingDown) g_core = CoreState::kOff;
}

void CoreShutdown() {
  if (g_core == CoreState::kRunning) g_core = CoreState::kShuttingDown;
}

bool CoreIsShutdownPending() { return g_core == CoreState::kShuttingDown; }
// A core that is shutting down still counts as initialized until the tick that ends it.
bool CoreIsInitialized() { return g_core != CoreState::kOff; }

// HTTP ----------------------------------------------------------------------------------------

namespace {

struct HttpRequest {
  int32_t id = -1;
  http::Handle connection = http::kNoHandle;
  http::Handle request = http::kNoHandle;
  HttpProgressCallback progress = nullptr;
  HttpCompletedCallback completed = nullptr;
  void* context = nullptr;
  bool connectingSaid = false;
  bool headers = false;
  int64_t received = 0;
  // -1 means the size is unknown. It stays so when there is no Content-Length or it is not wholly
  // a number.
  int64_t total = -1;
  std::string body;
};

// What the session's worker reports, taken over by HttpThink.
struct Signals {
  std::mutex mutex;
  std::map<int32_t, int32_t> done;  // request id -> first error (0: headers or data arrived)
};

struct HttpModule {
  std::unique_ptr<http::InternetSession> session;
  // Shared with the session's callback, which holds its own reference, so the lock and map exist
  // as long as the callback does.
  std::shared_ptr<Signals> signals;
  std::map<int32_t, std::unique_ptr<HttpRequest>> requests;
  int32_t nextId = 0;
};
HttpModule g_http;

struct UrlPieces {
  bool secure = false;
  std::string host;
  uint16_t port = 0;
  std::string path;
};

bool SplitUrl(std::string_view url, UrlPieces* out) {
  const auto starts = [&](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
      // Only the URL's letters are folded, so the prefixes passed in must be lower case.
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    }
    return true;
  };
  if (starts("https://")) {
    out->secure = true;
    url.remove_prefix(8);
  } else if (starts("http://")) {
    url.remove_prefix(7);
  } else {
    return false;
  }
  const size_t slash = url.find('/');
  std::string_view authority = url.substr(0, slash);
  // Without a slash the whole rest is the authority, and the path becomes "/".
  out->path = slash == std::string_view::npos ? "/" : std::string(url.substr(slash));
  out->port = out->secure ? 443 : 80;
  const size_t colon = authority.rfind(':');
  // A ']' marks a bracketed IPv6 host, whose colons do not introduce a port. Such an authority is
  // left whole.
  if (colon != std::string_view::npos && authority.find(']') == std::string_view::npos) {
    const std::string_view digits = authority.substr(colon + 1);
    uint32_t port = 0;
    const auto [at, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // The digits must fill the rest of the authority: "80x" stops early and is refused, as are "",
    // "0" and "65536". Reading into 32 bits lets 65536 be seen as too large instead of wrapping to
    // 0.
    if (digits.empty() || error != std::errc() || at != digits.data() + digits.size() || port == 0 || port > 65535) {
      return false;
    }
    out->port = static_cast<uint16_t>(port);
    authority = authority.substr(0, colon);
  }
  if (authority.empty() || !http::HostForUrl(authority)) return false;
  out->host.assign(authority);
  return true;
}

void CloseHandles(HttpRequest& r) {
  if (!g_http.session) return;
  // The request is closed before the connection it was opened on.
  g_http.session->Close(r.request);
  g_http.session->Close(r.connection);
}

// Ends the request and runs its completion callback.
void Complete(int32_t id, int32_t result) {
  const auto it = g_http.requests.find(id);
  if (it == g_http.requests.end()) return;
  // The record leaves the map before the callback runs. The callback can then cancel this id or
  // start requests without freeing the body it is reading, which lasts only until it returns.
  std::unique_ptr<HttpRequest> r = std::move(it->second);
  g_http.requests.erase(it);
  CloseHandles(*r);
  if (r->completed) {
    r->completed(id, result, r->body.data(), static_cast<int32_t>(r->body.size()), r->context);
  }
}

int32_t CodeOfError(int32_t error) {
  switch (error) {
    case http::kErrorCannotConnect:
    case http::kErrorNameNotResolved:
    case http::kErrorTimeout:
      return kHttpConnectFailed;
    default:
      return kHttpTransferFailed;
  }
}

HttpRequest* Live(int32_t id) {
  const auto it = g_http.requests.find(id);
  return it == g_http.requests.end() ? nullptr : it->second.get();
}

// One request's step: `signalled` is what the worker reported (-1 nothing, 0 arrived, else an
// error). Every callback may cancel or start requests, so the record is looked up again after it.
void Step(int32_t id, int32_t signalled) {
  HttpRequest* r = Live(id);
  if (!r) return;
  if (!r->connectingSaid) {
    // Set before the callback, so the connecting state is reported once. It comes in the first
    // HttpThink after HttpGet, even when an answer or an error is already there.
    r->connectingSaid = true;
    if (r->progress) r->progress(id, kHttpConnecting, nullptr, 0, 0, -1, r->context);
    if (!(r = Live(id))) return;
  }
  if (signalled > 0) {
    Complete(id, CodeOfError(signalled));
    return;
  }
  if (!r->headers) {
    // Only the wait for the headers depends on a signal. Once they are in, each step tries to
    // read, whether or not the worker has reported anything.
    if (signalled != 0) return;  // nothing has arrived yet
    int32_t status = 0;
    if (g_http.session->QueryStatusCode(r->request, status) != http::kOk) return;
    r->headers = true;
    std::string length;
    if (g_http.session->QueryHeader(r->request, "Content-Length", length) == http::kOk) {
      int64_t total = 0;
      const auto [at, error] = std::from_chars(length.data(), length.data() + length.size(), total);
      if (error == std::errc() && at == length.data() + length.size()) r->total = total;
    }
    if (r->progress) r->progress(id, kHttpReceivingHeaders, nullptr, 0, 0, r->total, r->context);
    if (!(r = Live(id))) return;
    // An error status ends the request before its body is read, so a 404 completes with result 404
    // and an empty buffer.
    if (status >= 400) {
      Complete(id, status);
      return;
    }
  }
  const int64_t cap = GetKitSettings().httpBodyCap;
  char buffer[16384];
  // Takes all the data that is ready in one step and leaves when a read is pending, the body ends
  // or the request is gone.
  for (;;) {
    uint32_t got = 0;
    const int32_t error = g_http.session->Read(r->request, buffer, sizeof buffer, got);
    if (error == http::kIoPending) return;
    if (error != http::kOk) {
      Complete(id, CodeOfError(error));
      return;
    }
    // A successful read of no bytes is the end of the body.
    if (got == 0) {
      Complete(id, kHttpSuccess);
      return;
    }
    r->received += got;
    // Checked before the append, so the stored body never passes the cap. With a cap of 1000 and
    // an announced total of 5000 the request fails at its first chunk; an unknown total of -1
    // never trips the second test.
    if (r->received > cap || (r->total > cap)) {
      detail::Log("Http::Think: the body of request " + std::to_string(id) + " is larger than " +
                  std::to_string(cap) + " bytes; the request fails");
      Complete(id, kHttpBodyTooLarge);
      return;
    }
    r->body.append(buffer, got);
    if (r->progress) {
      // The chunk lies in this function's local buffer, so the callback must copy what it wants to
      // keep.
      r->progress(id, kHttpReceivingBody, buffer, static_cast<int32_t>(got), r->received, r->total, r->context);
    }
    if (!(r = Live(id))) return;
  }
}

}  // namespace

bool HttpStartup() {
  if (g_http.session) return true;
  auto signals = std::make_shared<Signals>();
  http::SessionOptions options;
  options.userAgent = "FieldrunOnlineKit/1.0";
  int32_t error = 0;
  g_http.session = http::InternetSession::Open(
      options,
      [signals](int32_t context, int32_t, int32_t failure) {
        // Runs for the session's worker and only notes the outcome under the lock; user callbacks
        // wait for HttpThink.
        std::lock_guard<std::mutex> lock(signals->mutex);
        auto [it, added] = signals->done.emplace(context, failure);
        // A later error replaces a plain arrival, but nothing replaces an error: 0 then 7 gives 7,
        // and 7 then 0 stays 7.
        if (!added && it->second == 0) it->second = failure;
      },
      &error);
  if (!g_http.session) {
    detail::Log("Http::Startup: the transfer library could not be started (" + std::to_string(error) + ")");
    return false;
  }
  g_http.signals = std::move(signals);
  return true;
}

void HttpCleanup() {
  // Requests still open are dropped without their completion callbacks.
  for (auto& [id, r] : g_http.requests) CloseHandles(*r);
  g_http.requests.clear();
  // The session's end joins its worker, which may be waiting for the signals' lock: not held here.
  g_http.session.reset();
  g_http.signals.reset();
}

int32_t HttpGet(std::string_view url, HttpProgressCallback progress, HttpCompletedCallback completed, void* context) {
  if (!g_http.session) {
    detail::Log("Http::Get: the module is not started");
    return -1;
  }
  UrlPieces pieces;
  if (!SplitUrl(url, &pieces)) {
    detail::Log("Http::Get: \"" + std::string(url.substr(0, 200)) + "\" is not an http or https address");
    return -1;
  }
  auto r = std::make_unique<HttpRequest>();
  r->id = g_http.nextId;
  // Wraps to 0 after INT32_MAX, so an id is never negative and -1 can mean failure.
  g_http.nextId = g_http.nextId == INT32_MAX ? 0 : g_http.nextId + 1;
  r->progress = progress;
  r->completed = completed;
  r->context = context;
  int32_t error = 0;
  r->connection = g_http.session->Connect(pieces.host, pieces.port, pieces.secure, error);
  if (r->connection != http::kNoHandle) {
    static constexpr std::string_view kAccept[] = {"*/*"};
    // The id travels as the request's context value, which the worker's callback gives back to
    // name the request.
    r->request = g_http.session->OpenRequest(r->connection, "GET", pieces.path, kAccept, r->id, error);
  }
  // After a failed Connect the request handle is still unset, so this one test covers both
  // failures.
  if (r->request == http::kNoHandle) {
    CloseHandles(*r);
    detail::Log("Http::Get: the request could not be made (" + std::to_string(error) + ")");
    return -1;
  }
  {
    std::lock_guard<std::mutex> lock(g_http.signals->mutex);
    // Clears a signal left under a reused id. It must happen before the send, since the worker may
    // report at once and that report would be lost.
    g_http.signals->done.erase(r->id);
  }
  const int32_t sent = g_http.session->SendRequest(r->request, {}, {});
  if (sent != http::kIoPending && sent != http::kOk) {
    CloseHandles(*r);
    detail::Log("Http::Get: the request could not be sent (" + std::to_string(sent) + ")");
    return -1;
  }
  // Read before the record is moved into the map; `r` is empty afterwards.
  const int32_t id = r->id;
  g_http.requests.emplace(id, std::move(r));
  return id;
}

void HttpThink() {
  if (!g_http.session) return;
  std::map<int32_t, int32_t> done;
  {
    std::lock_guard<std::mutex> lock(g_http.signals->mutex);
    // The signals are taken out under the lock and handled without it, so the worker is not held
    // up by callbacks, and a callback that stops the module does not wait on a worker blocked
    // here.
    done.swap(g_http.signals->done);
  }
  std::vector<int32_t> ids;
  ids.reserve(g_http.requests.size());
  // The ids are copied because callbacks may change the map. A request started by a callback gets
  // its first step in the next HttpThink, and one removed meanwhile is skipped by Step.
  for (const auto& [id, r] : g_http.requests) ids.push_back(id);
  for (int32_t id : ids) {
    const auto it = done.find(id);
    Step(id, it == done.end() ? -1 : it->second);
  }
}

void HttpCancel(int32_t request) {
  const auto it = g_http.requests.find(request);
  if (it == g_http.requests.end()) return;
  CloseHandles(*it->second);
  g_http.requests.erase(it);
}

int32_t HttpActiveRequests() { return static_cast<int32_t>(g_http.requests.size()); }

}  // namespace platform::gamespy
