#include "logic/Lockstep/GameServer.h"

#include "zorez/Archive/Archive.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {
GameServer* g_currentGameServer = nullptr;
}  // namespace

GameServer::GameServer(hrxLogicEntry* parent, int32_t scenarioNodeId)
    : hrxLogicEntry(parent, u"GameServer"), m_scenarioNodeId(scenarioNodeId) {
  g_currentGameServer = this;
}

GameServer::~GameServer() {
  if (g_currentGameServer == this) g_currentGameServer = nullptr;
}

bool GameServer::onInitInstance() {
  if (m_scenarioNodeId == kNoScenario) return true;
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr) {
    kv::kvLog::Error(u"GameServer::onInitInstance: no data manager");
    return false;
  }
  kv::kvDataManager::DataLockGuard hold(*data);
  kv::kvDMNode* scenario = data->GetNodeById(m_scenarioNodeId);
  if (scenario == nullptr || scenario->GetChildByPath(u"_server/clients/client") == nullptr) {
    kv::kvLog::Error(u"GameServer::onInitInstance: the scenario (node %d) has no server description",
                     m_scenarioNodeId);
    return false;
  }
  return true;
}

void GameServer::Serialize(kv::Archive& ar) { ar.Member("m_phase", m_phase); }

GameServer* GetCurrentGameServer() { return g_currentGameServer; }

}  // namespace logic
