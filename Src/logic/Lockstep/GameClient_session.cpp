// The game client's start-up: the connection to the server and the join handshake; the battle
// set-up from the scenario answer is GameClient_battle.cpp.
#include <cwchar>
#include <mutex>

#include "app/Transport/hrxTransport.h"
#include "logic/Game/CommunicationStream.h"
#include "logic/Game/LGameBase.h"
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
  // The start-up runs under both locks, in their order: the battle's set-up reads the current
  // game's rules. It waits for the main thread (the battle window, the HUDs, their records), and
  // every such wait lets go of both locks until the answering frame has ended. What they guard is
  // whole at each wait: the client is current since its construction, and only this thread (which
  // is waiting) could change or destroy it, its battle or the game; the battle pointer is null
  // until the battle has started, and an entry joins the battle's list only once its own start
  // is over; the outgoing commands are not touched here. A frame that reads meanwhile sees a
  // client that is not running yet (GetBattleGridCell answers -1), and a command it queues waits
  // for the first send after the start, as one queued after the start would.
  CurrentGameLock game;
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
