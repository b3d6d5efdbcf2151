// The game client's start-up: the connection to the server and the join handshake; the battle
// set-up from the scenario answer is GameClient_battle.cpp.
#include <cwchar>
#include <mutex>

#include "app/Transport/hrxTransport.h"
#include "logic/Game/CommunicationStream.h"
#include "logic/Lockstep/ClientJoin.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GameClientLock.h"
#include "logic/Lockstep/TimeCommands.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/kvDataStorage.h"

namespace logic {

namespace {

void Status(const kv::kvString& line) { kv::kvLog::MessageOn(kv::kLogChannelStatus, u"%s", line.c_str()); }

void StatusError(const kv::kvString& line) {
  kv::kvLog::ErrorOn(kv::kLogChannelStatus | kv::kLogChannelFile, u"%s", line.c_str());
}

}  // namespace

bool GameClient::onInitInstance() {
  std::lock_guard hold(GameClientLock());
  CurrentGameClientScope current(this);
  Status(u"GameClient initializing...");
  m_stateEvent = RegisterEvent(u"StateChanged");
  hrxTransport* transport = hrxTransport::Instance();
  if (m_restored) {
    // A loaded game: the battle comes from the archive; the session, when a transport exists,
    // goes straight to the local server, which binds the host's slot on connection.
    if (transport != nullptr) {
      m_endpoint = transport->CreateSession(m_uri.c_str());
      if (m_endpoint == -1) return false;
      if (!Attach(m_endpoint) || !transport->Connect(m_endpoint)) {
        m_endpoint = -1;
        return false;
      }
    }
    return true;
  }
  if (transport == nullptr) {
    StatusError(kv::kvString::Format(u"can't connect to '%s'", m_uri.c_str()));
    return false;
  }
  CommunicationStream stream(GetEventQueue());
  if (!protocol::OpenServerStream(stream, m_uri.c_str())) return false;
  protocol::JoinAnswers answers;
  if (!protocol::JoinServer(stream, m_uid, answers)) return false;
  m_clientID = answers.clientID < 0 ? 0 : answers.clientID;
  if (!LoadScenario(answers.scenario)) {
    StatusError(u"GameClient: can't load scenario");
    return false;
  }
  const int32_t session = stream.GetSession();
  if (session == -1 || !Attach(session)) return false;
  stream.Detach();
  m_endpoint = session;
  Status(kv::kvString::Format(u"GameClient: %d ready", m_clientID));
  return true;
}

}  // namespace logic
