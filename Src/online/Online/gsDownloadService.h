#pragma once
// gs::DownloadService: fetches one URL at a time through the online kit's HTTP module and tells
// what happens as events of the eventer "DownloadService": "DownloadService.onProgress" (four
// int32: transfer state, chunk length, bytes received, total size, the low 32 bits of the counts),
// "DownloadService.onComplete" (no payload) and "DownloadService.onError" (the module's result
// code, one int32). The body goes to the caller's sink chunk by chunk as it arrives.
// Rules: every operation under the service's lock; the module's callbacks run only inside Think
// (the module's processing), so on the transport thread in the engine's tick. A cancelled request
// calls nothing more, and the service cancels its request before it goes.
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/Process/gsLocable.h"
#include "online/Online/gsBaseService.h"

namespace gs {

// Receives the body of a download.
class DownloadSink {
 public:
  virtual ~DownloadSink() = default;
  virtual void Write(const uint8_t* bytes, int32_t length, int32_t flags) = 0;
};

class DownloadService : public BaseService, public Locable {
 public:
  static constexpr const char16_t* kEventerName = u"DownloadService";

  DownloadService();
  // Cancels the active download and stops the module.
  ~DownloadService() override;

  // 1 while a download is active (nothing changes); 3 when the module started fetching the URL
  // into the sink; 2 when it refused (no download is left active).
  int32_t Download(std::string_view url, DownloadSink* sink);
  void Think() override;
  void Cancel();
  bool IsActive();
  int32_t GetProgressEventId() const { return m_progressEventId; }
  int32_t GetCompleteEventId() const { return m_completeEventId; }
  int32_t GetErrorEventId() const { return m_errorEventId; }

 private:
  struct Request {
    int32_t requestId = -1;
    DownloadSink* sink = nullptr;
  };
  static void OnProgress(int32_t request, int32_t state, const char* chunk, int32_t chunkLength,
                         int64_t bytesReceived, int64_t totalSize, void* context);
  static bool OnCompleted(int32_t request, int32_t result, const char* buffer, int32_t length, void* context);
  void Post(int32_t eventId, const void* payload, uint32_t size);

  std::unique_ptr<Request> m_request;
  bool m_moduleStarted = false;
  int32_t m_progressEventId = -1;
  int32_t m_completeEventId = -1;
  int32_t m_errorEventId = -1;
};

}  // namespace gs
