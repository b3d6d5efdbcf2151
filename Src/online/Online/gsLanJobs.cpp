/*
 * Brings this machine into a LAN lobby, as host or as guest, and changes client keys through it.
 * Start sets the connection or request going, and the polls then read the lobby client's state
 * until its table shows the result. Polls and end actions use the Find calls, which can give null,
 * and treat a missing service as not finished or failed.
 */
#include "online/Online/gsLanJobs.h"

#include "online/Online/gsEngine.h"
#include "online/Online/gsHostingKeys.h"
#include "online/Online/gsLobbyClient.h"
#include "online/Online/gsLobbyServer.h"

namespace gs {

namespace {

// The lobby client when it exists and holds no error.
bool ClientSound(Engine& engine) {
  LobbyClient* client = engine.FindLobbyClient();
  return client != nullptr && !client->HasError();
}

}  // namespace

bool JobLANStage::IsFinished() {
  Engine* engine = Engine::Instance();
  if (engine == nullptr) return false;
  LocableGuard hold(*engine);
  LobbyClient* client = engine->FindLobbyClient();
  if (client == nullptr || !client->IsJoined()) return false;
  LocableGuard tables(*client);
  // Being joined is not enough: the table is filled by server messages that the client applies
  // later in Think. The client's lock is needed because FindClient answers null when Holds() is
  // false.
  return client->FindClient(engine->GetUniqueId()) != nullptr;
}

bool JobLANStage::IsFailed() {
  if (m_noConnection) return true;
  Engine* engine = Engine::Instance();
  if (engine == nullptr) return true;
  LocableGuard hold(*engine);
  return !ClientSound(*engine);
}

void JobLANStage::OnFinish(bool success) {
  if (success) return;
  Engine* engine = Engine::Instance();
  if (engine == nullptr) return;
  LocableGuard hold(*engine);
  if (LobbyClient* client = engine->FindLobbyClient()) client->Disconnect();
}

void JobLANStageCreate::Start() {
  Engine* engine = Engine::Instance();
  if (engine == nullptr) return;
  LocableGuard hold(*engine);
  engine->GetLobbyServer()->Start();
  m_noConnection = !engine->GetLobbyClient()->Connect(nullptr);
}

bool JobLANStageCreate::IsFailed() {
  if (JobLANStage::IsFailed()) return true;
  Engine* engine = Engine::Instance();
  LocableGuard hold(*engine);
  LobbyServer* server = engine->FindLobbyServer();
  return server == nullptr || !server->IsListening() || server->HasError();
}

void JobLANStageCreate::OnFinish(bool success) {
  // The client leaves before the server it is connected to is stopped.
  JobLANStage::OnFinish(success);
  if (success) return;
  Engine* engine = Engine::Instance();
  if (engine == nullptr) return;
  LocableGuard hold(*engine);
  if (LobbyServer* server = engine->FindLobbyServer()) server->Stop();
}

void JobLANStageJoin::Start() {
  Engine* engine = Engine::Instance();
  if (engine == nullptr) return;
  LocableGuard hold(*engine);
  engine->GetQRWrapper()->SetKey(kQRRowStageId, m_stageId);
  kv::kvString address;
  {
    SBWrapper* browser = engine->GetSBWrapper();
    LocableGuard listing(*browser);
    const SBServerInfo* server = nullptr;
    // The address is copied while the browser is locked; the connect below then needs neither the
    // server pointer nor that lock.
    if (browser->FindServer(m_stageId, &server) == 3 && server != nullptr) address = server->address;
  }
  m_noConnection = true;  // until a connect to the stage is under way
  // An empty address must not reach Connect, which would take it for the local lobby and join this
  // machine to itself. Returning with m_noConnection set makes the job fail at its first poll.
  if (address.empty()) return;
  m_noConnection = !engine->GetLobbyClient()->Connect(address.c_str());
}

void JobLobbySetClientKey::Start() {
  Engine* engine = Engine::Instance();
  if (engine == nullptr) return;
  LocableGuard hold(*engine);
  engine->GetLobbyClient()->SetClientKey(m_uid, m_key, m_value);
}

bool JobLobbySetClientKey::IsFinished() {
  Engine* engine = Engine::Instance();
  if (engine == nullptr) return false;
  LocableGuard hold(*engine);
  LobbyClient* client = engine->FindLobbyClient();
  if (client == nullptr) return false;
  LocableGuard tables(*client);
  const kv::kvString* value = client->GetClientKey(m_uid, m_key);
  // GetClientKey also gives null for a uid that is not listed, so removing a key from an absent
  // client counts as done. A table that already holds the wanted value finishes the job at its
  // first poll.
  return value != nullptr ? *value == m_value : m_value.empty();
}

bool JobLobbySetClientKey::IsFailed() {
  Engine* engine = Engine::Instance();
  if (engine == nullptr) return true;
  LocableGuard hold(*engine);
  return !ClientSound(*engine);
}

}  // namespace gs
