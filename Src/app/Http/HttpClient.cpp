// app::HttpClient: start, shutdown, the session, the watchdog and the deletion of finished
// requests.
#include "app/Http/HttpClient.h"

#include <cstring>

#include "zorez/CommandLine/ProductNames.h"
#include "app/Http/HttpClientRequest.h"
#include "platform/Http/InternetSession.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "platform/System/Clock.h"
#include "app/Version/AppVersion.h"

namespace app {
namespace {

constexpr uint32_t kWatchdogPeriodMs = 100;

}  // namespace

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() { Shutdown(); }

void HttpClient::SetSettings(const Settings& settings) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_settings = settings;
}

kv::kvString HttpClient::GetUserAgent() const {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return m_userAgent;
}

bool HttpClient::Initialize() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (!kv::SubsystemRegistry::Require(this, events, "app::HttpClient::Initialize", "kvEventManager")) {
    return false;
  }
  m_userAgent = kv::kvString::Format(u"HttpClient 1.0 (%s %s)", kv::kProductText, GetAppVersionString().c_str());
  kv::kvLog::Message(u"%S: user agent \"%s\"", "app::HttpClient::Initialize", m_userAgent.c_str());
  if (!SetName(this, m_userAgent) || GetEventerId() == -1) {
    kv::kvLog::Error(u"HttpClient::Initialize()::RegisterEventer() - FAILED!");
    return true;
  }
  m_killEventId = RegisterEvent(u"KILL_REQUEST");
  if (m_killEventId == -1) {
    kv::kvLog::Error(u"HttpClient::Initialize()::RegisterEvent() - FAILED!");
    return true;
  }
  if (!StartSession()) {
    kv::kvLog::Error(u"HttpClient::Initialize()::StartSession() - FAILED!");
  }
  return true;
}

bool HttpClient::StartSession() {
  platform::http::SessionOptions options;
  options.userAgent = m_userAgent.ToUtf8();
  options.proxy = m_settings.proxy;
  options.proxyBypass = m_settings.proxyBypass;
  options.connectTo = m_settings.connectTo;
  m_session = platform::http::InternetSession::Open(
      options,
      [this](int32_t context, int32_t status, int32_t error) { OnSessionStatus(context, status, error); });
  if (!m_session) {
    kv::kvLog::Error(u"HttpClient::StartSession()::_OpenSession() - FAILED!");
    return false;
  }
  m_stopWatchdog.Reset();
  try {
    m_watchdog = std::thread([this] { WatchdogLoop(); });
  } catch (const std::system_error&) {
    kv::kvLog::Error(u"HttpClient::Initialize()::CreateThread() - FAILED!");
    return false;
  }
  return true;
}

bool HttpClient::Shutdown() {
  std::unique_ptr<platform::http::InternetSession> session;
  {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    Unregister();  // also removes the kill listeners' bindings
    while (!m_requests.empty()) {
      DeleteLocked(m_requests.begin()->first);
    }
    m_killEventId = -1;
    session = std::move(m_session);
  }
  // Outside the lock: the session's worker may be waiting for it in a callback, which then finds
  // no request and returns, so the worker can end.
  session.reset();
  StopWatchdog();
  return true;
}

void HttpClient::StopWatchdog() {
  m_stopWatchdog.Set();
  if (m_watchdog.joinable()) {
    m_watchdog.join();
  }
}

void HttpClient::WatchdogLoop() {
  while (m_stopWatchdog.Wait(kWatchdogPeriodMs) == platform::WaitResult::TimedOut) {
    std::unique_lock<std::recursive_mutex> lock(m_lock, std::try_to_lock);
    if (!lock.owns_lock()) {
      continue;  // Shutdown may hold the lock while it waits for this thread
    }
    const uint64_t now = platform::Milliseconds();
    for (auto& [id, request] : m_requests) {
      if (request->state == kStateFinished || !request->sent || request->timeoutSeconds <= 0.0f) {
        continue;
      }
      const auto limitMs = static_cast<uint64_t>(static_cast<double>(request->timeoutSeconds) * 1000.0);
      if (now >= request->startMs + limitMs) {
        FinishRequestLocked(*request, kErrorTimedOut);
      }
    }
  }
}

void HttpClient::OnKillRequest(int32_t queue) {
  int32_t id = -1;
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    if (const kv::kvEventManager::CurrentEvent* current = events->GetCurrentEvent(queue)) {
      if (current->payload != nullptr && current->size > 0) {
        id = 0;
        std::memcpy(&id, current->payload, current->size < sizeof(id) ? current->size : sizeof(id));
      }
    }
  }
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  const Request* request = FindLocked(id);
  // Every queue that ever sent a request hears every kill; only the sender's queue deletes.
  if (request != nullptr && request->queue == queue && request->state == kStateFinished) {
    DeleteLocked(id);
  }
}

void HttpClient::OnSessionStatus(int32_t context, int32_t status, int32_t error) {
  if (status != platform::http::kStatusRequestComplete) {
    kv::kvLog::Error(u"HttpClient::InetCallback - INVALID INET STATUS(%d)!", status);
    return;
  }
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  Request* request = FindLocked(context);
  // A completion that crossed a close (time-out, cancel) finds no open request: nothing to do.
  if (request == nullptr || request->request == platform::http::kNoHandle ||
      request->state == kStateFinished) {
    return;
  }
  ProcessRequestLocked(*request, error);
}

}  // namespace app
