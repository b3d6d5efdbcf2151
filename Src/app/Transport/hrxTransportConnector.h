#pragma once
// The owner of transport sessions: listens to the OnConnect, OnDisconnect and OnReceive events of
// the sessions attached to it and turns them into calls of three virtual operations.
//
// Rules:
// - A connector must be registered as an eventer (kvEventer::SetName) before it attaches sessions.
// - Attach, Disconnect and Detach run on the owner's thread, or inside an accept callback (where
//   the transport lock is already held). The handlers run on the thread that owns the connector's
//   event queue (GetEventQueue), in that thread's tick; they read the event from the event
//   manager's current event on that queue. Its payload's second 32-bit field is the session id:
//   an accept message (OnConnect), a close message with code and text (OnDisconnect) or the whole
//   packet with its 8-byte header (OnReceive).
// - The destructor closes every session still attached.
#include <cstdint>
#include <vector>

#include "zorez/Events/kvEventer.h"

class hrxTransportConnector : public virtual kv::kvEventer {
 public:
  hrxTransportConnector() = default;
  hrxTransportConnector(const hrxTransportConnector&) = delete;
  hrxTransportConnector& operator=(const hrxTransportConnector&) = delete;
  // DisconnectAll(0, no text).
  ~hrxTransportConnector() override;

  // Binds the session's three events to this connector. False when the connector is not
  // registered (nothing else happens) or a binding failed (the session is then disconnected).
  bool Attach(int32_t sessionId);
  // Closes the session (the peer is told unless it closed first) and forgets its first entry.
  void Disconnect(int32_t sessionId, int32_t code, const char16_t* text);
  // Removes the session's bindings and its first entry, leaving the session open for another
  // owner; false when the session is not attached.
  bool Detach(int32_t sessionId);
  // Removes every binding this connector owns, then closes every attached session.
  void DisconnectAll(int32_t code, const char16_t* text);

  // Removes every binding this connector owns and forgets every attached session, closing none
  // (their new owner has attached them already).
  void DetachAll();

  // Number of entries in the attached list (a session attached twice counts twice).
  size_t AttachedCount() const { return m_attached.size(); }

  // Handlers; the base versions do nothing.
  virtual void OnConnect() {}
  virtual void OnDisconnect() {}
  virtual void OnReceive() {}

 private:
  struct Attached {
    int32_t sessionId = -1;
    int32_t onConnect = -1;
    int32_t onDisconnect = -1;
    int32_t onReceive = -1;
  };

  std::vector<Attached> m_attached;
};

// The base of the online services that listen (register an endpoint and accept sessions).
class hrxTransportService : public hrxTransportConnector {};
