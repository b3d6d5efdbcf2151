/*
 * Turns the transport's event handlers into blocking calls. Open and Receive enter WaitForAnswer,
 * which processes the stream's own queue until a handler clears m_waiting or the time runs out, so
 * the handlers run inside the waiting call. The outcome is read from m_session, which is -1 once
 * the session is lost.
 */
#include "logic/Game/CommunicationStream.h"

#include <atomic>
#include <string>

#include "app/Transport/hrxTransport.h"
#include "platform/System/MonotonicClock.h"
#include "platform/System/Sleep.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"

namespace logic {
namespace {

std::atomic<int32_t> g_streamCount{0};

// Bytes of the transport packet header before a message's payload.
constexpr uint32_t kPacketHeaderBytes = 8;

}  // namespace

CommunicationStream::CommunicationStream(int32_t queue) : m_queue(queue) {
  const std::string name = "CommunicationStream" + std::to_string(g_streamCount++);
  SetName(this, kv::kvString(name.c_str()));
}

CommunicationStream::~CommunicationStream() { Close(); }

bool CommunicationStream::Open(const char16_t* uri) {
  hrxTransport* transport = hrxTransport::Instance();
  m_session = transport != nullptr ? transport->CreateSession(uri) : -1;
  if (m_session == -1) {
    kv::kvLog::Error(u"Can't create session : %s", uri);
    return false;
  }
  // The short circuit keeps Connect from running on a session that could not be attached.
  if (Attach(m_session) && transport->Connect(m_session)) {
    WaitForAnswer();
    if (m_session != -1) return true;
  } else {
    m_session = -1;
    kv::kvLog::Error(u"Can't open session : %s", uri);
  }
  DisconnectAll(0, nullptr);
  return false;
}

bool CommunicationStream::Receive(kv::kvBuffer& buffer) {
  if (m_session == -1) return false;
  buffer.Clear();
  m_answer = &buffer;
  WaitForAnswer();
  // The pointer refers to the caller's buffer, which may be gone when a later message arrives, so
  // it must not outlast the wait.
  m_answer = nullptr;
  return m_session != -1;
}

void CommunicationStream::Detach() {
  DetachAll();
  // With the number dropped, the destructor's Close finds nothing to disconnect.
  m_session = -1;
}

void CommunicationStream::Close() {
  if (m_session == -1) return;
  Disconnect(m_session, 0, nullptr);
  m_session = -1;
}

void CommunicationStream::WaitForAnswer() {
  const uint64_t start = platform::Milliseconds();
  m_waiting = true;
  while (m_waiting) {
    platform::SleepMilliseconds(0);
    if (kv::kvEventManager* events = kv::kvEventManager::Instance()) events->ProcessQueue(m_queue);
    // m_waiting is tested again because an answer handled in this very pass must win over the
    // time-out. The start time is taken once per wait, so a dropped message does not extend it.
    if (m_waiting && platform::Milliseconds() - start > kTimeoutMs) {
      if (m_session != -1) Disconnect(m_session, 1, kTimeoutText);
      m_session = -1;
      m_waiting = false;
    }
  }
}

void CommunicationStream::OnConnect() { m_waiting = false; }

void CommunicationStream::OnDisconnect() {
  if (m_session != -1) Disconnect(m_session, 0, nullptr);
  m_session = -1;
  m_waiting = false;
}

void CommunicationStream::OnReceive() {
  const kv::kvEventManager::CurrentEvent* event =
      kv::kvEventManager::Instance() ? kv::kvEventManager::Instance()->GetCurrentEvent(m_queue) : nullptr;
  // A smaller size would wrap the unsigned subtraction below; exactly 8 bytes pass as an empty
  // payload. Returning here leaves m_waiting set, so the wait goes on.
  if (event == nullptr || event->payload == nullptr || event->size < kPacketHeaderBytes) {
    kv::kvLog::Error(u"%S: a message without its packet header was dropped", "logic::CommunicationStream::OnReceive");
    return;
  }
  // A message that arrives while Open waits finds no buffer: its payload is discarded, yet it ends
  // the wait.
  if (m_answer != nullptr) {
    *m_answer = kv::kvBuffer(static_cast<const uint8_t*>(event->payload) + kPacketHeaderBytes,
                             event->size - kPacketHeaderBytes);
  }
  m_waiting = false;
}

}  // namespace logic
