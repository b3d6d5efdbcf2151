/*
 * Runs a single HTTP transfer and turns the module's callbacks into sink writes and posted events.
 * Download creates m_request and starts the transfer, Think drives the module while m_request
 * exists, and OnCompleted or Cancel clears it. That pointer is the whole notion of being active:
 * both callbacks do nothing once it is null.
 */
#include "online/Online/gsDownloadService.h"

#include "platform/GameSpy/Services.h"
#include "zorez/Events/kvEventManager.h"

namespace gs {

namespace gsk = platform::gamespy;

DownloadService::DownloadService() {
  // If the name is refused, the three event ids stay -1 and Post drops their events; downloads and
  // sink writes still work.
  if (SetName(this, kv::kvString(kEventerName))) {
    m_progressEventId = RegisterEvent(kv::kvString(u"onProgress"));
    m_completeEventId = RegisterEvent(kv::kvString(u"onComplete"));
    m_errorEventId = RegisterEvent(kv::kvString(u"onError"));
  }
}

DownloadService::~DownloadService() {
  LocableGuard hold(*this);
  Cancel();
  if (m_moduleStarted) gsk::HttpCleanup();
  m_moduleStarted = false;
}

int32_t DownloadService::Download(std::string_view url, DownloadSink* sink) {
  LocableGuard hold(*this);
  if (m_request != nullptr) return 1;
  if (!m_moduleStarted) m_moduleStarted = gsk::HttpStartup();
  m_request = std::make_unique<Request>();
  m_request->sink = sink;
  const int32_t id = gsk::HttpGet(url, &DownloadService::OnProgress, &DownloadService::OnCompleted, this);
  if (id < 0) {
    m_request.reset();
    return 2;
  }
  m_request->requestId = id;
  return 3;
}

void DownloadService::Think() {
  LocableGuard hold(*this);
  if (m_request != nullptr) gsk::HttpThink();
}

void DownloadService::Cancel() {
  LocableGuard hold(*this);
  if (m_request == nullptr) return;
  gsk::HttpCancel(m_request->requestId);
  m_request.reset();
}

bool DownloadService::IsActive() {
  LocableGuard hold(*this);
  return m_request != nullptr;
}

void DownloadService::Post(int32_t eventId, const void* payload, uint32_t size) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (events == nullptr || eventId == -1) return;
  events->PostEvent(eventId, GetEventerId(), payload, size);
}

void DownloadService::OnProgress(int32_t, int32_t state, const char* chunk, int32_t chunkLength,
                                 int64_t bytesReceived, int64_t totalSize, void* context) {
  auto* self = static_cast<DownloadService*>(context);
  LocableGuard hold(*self);
  if (self->m_request == nullptr) return;
  if (state >= gsk::kHttpReceivingBody && self->m_request->sink != nullptr && chunk != nullptr && chunkLength > 0) {
    self->m_request->sink->Write(reinterpret_cast<const uint8_t*>(chunk), chunkLength, 0);
  }
  // Only the low 32 bits of the counts fit the payload: a total of 5,000,000,000 bytes is posted
  // as 705,032,704, and one of 3,000,000,000 reads as a negative int32.
  const int32_t payload[4] = {state, chunkLength, static_cast<int32_t>(bytesReceived & 0xFFFFFFFF),
                              static_cast<int32_t>(totalSize & 0xFFFFFFFF)};
  self->Post(self->m_progressEventId, payload, sizeof(payload));
}

bool DownloadService::OnCompleted(int32_t, int32_t result, const char*, int32_t, void* context) {
  auto* self = static_cast<DownloadService*>(context);
  LocableGuard hold(*self);
  if (self->m_request == nullptr) return true;
  // Cleared before the event is posted, so whoever reacts to it finds IsActive false and can start
  // the next download instead of getting 1 back.
  self->m_request.reset();
  if (result != 0) self->Post(self->m_errorEventId, &result, sizeof(result));
  else self->Post(self->m_completeEventId, nullptr, 0);
  return true;
}

}  // namespace gs
