#pragma once
// The inside of platform::http::InternetSession, shared by its two sources: the handle operations
// (InternetSession.cpp, any thread) and the transfer worker (InternetSession_worker.cpp, the
// session's own thread). Not for use outside this folder.
#include <curl/curl.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Http/InternetSession.h"

namespace platform::http {
namespace detail {

// A transfer stops taking data (the library holds it back) while this much is waiting to be
// read, and goes on once the reader has taken it below half of that.
inline constexpr size_t kPauseAbove = 256 * 1024;
// Response header bytes kept per request; a server that sends more fails the request.
inline constexpr size_t kMaxHeaderBytes = 64 * 1024;
// The worker wakes at least this often even when nothing happens.
inline constexpr int kPollMilliseconds = 1000;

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
  Connection target;  // the connection's server, port and scheme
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
  InternetSession::Impl* session = nullptr;

  size_t Available() const { return data.size() - readOffset; }
};

// A callback to deliver once the worker holds no lock.
struct Note {
  Handle handle;
  int32_t context;
  int32_t error;
};

}  // namespace detail

class InternetSession::Impl {
  using Connection = detail::Connection;
  using Transfer = detail::Transfer;
  using Note = detail::Note;

 public:
  Impl(SessionOptions options, StatusCallback callback)
      : m_options(std::move(options)), m_callback(std::move(callback)) {}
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
  // Answers a transfer whose host has an in-process route; false when it has none.
  bool AnswerInProcess(Transfer& transfer);
  void Deliver();
  // Under the lock: queues a callback for the transfer.
  void NoteLocked(const Transfer& transfer, int32_t error) {
    m_notes.push_back({transfer.handle, transfer.context, error});
  }
  Handle NextHandleLocked();
  std::shared_ptr<Transfer> FindRequestLocked(Handle handle) const;
  // Under the lock: the request when its response headers have arrived; otherwise null with
  // status kErrorInvalidHandle (no such request) or kErrorIncorrectHandleState (not yet).
  std::shared_ptr<Transfer> FindAnsweredLocked(Handle handle, int32_t& status) const;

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

}  // namespace platform::http
