#pragma once
// logic::CommunicationStream: a blocking request-and-answer channel over one transport session,
// for code that must wait on its own thread (the game client's join handshake). Open connects a
// session and waits for the connection; Receive waits for the next message. While it waits the
// stream keeps processing its thread's event queue, so a game server on the same thread answers.
// A wait without any event for 30 s of elapsed real time closes the session with code 1 and
// "$MSG_CONNECTION_TIMEOUT".
// Rules: one thread, the one that processes the stream's event queue; the event manager and the
// transport exist for the stream's whole life.
#include <cstdint>

#include "app/Transport/hrxTransportConnector.h"
#include "zorez/Containers/kvBuffer.h"

namespace logic {

class CommunicationStream : public hrxTransportConnector {
 public:
  // Milliseconds a wait goes on without any event.
  static constexpr uint64_t kTimeoutMs = 30000;
  static constexpr const char16_t* kTimeoutText = u"$MSG_CONNECTION_TIMEOUT";

  // Registers as "CommunicationStream<n>" (n counts the streams of the process from 0); the
  // handlers run on the given event queue.
  explicit CommunicationStream(int32_t queue);
  // Closes the session if it still has one.
  ~CommunicationStream() override;

  int32_t GetEventQueue() const override { return m_queue; }

  // Creates a session to the URI, connects it and waits for the connection. False (every session
  // closed) when no session can be made, attached or connected, or when the wait ends without it.
  bool Open(const char16_t* uri);
  // Waits for the next message and puts its payload in the buffer (empty when the wait ended by a
  // connection). False when there is no session or it was closed or timed out meanwhile.
  bool Receive(kv::kvBuffer& buffer);
  // The session, -1 when none.
  int32_t GetSession() const { return m_session; }
  // Gives the session up without closing it (its new owner attached it first).
  void Detach();
  using hrxTransportConnector::Detach;
  // Closes the session (code 0).
  void Close();

  void OnConnect() override;
  void OnDisconnect() override;
  void OnReceive() override;

 private:
  // Processes the event queue until a handler ends the wait or the time-out closes the session.
  void WaitForAnswer();

  int32_t m_queue;
  int32_t m_session = -1;
  bool m_waiting = false;
  // Where OnReceive puts the next message; null while no Receive waits.
  kv::kvBuffer* m_answer = nullptr;
};

}  // namespace logic
