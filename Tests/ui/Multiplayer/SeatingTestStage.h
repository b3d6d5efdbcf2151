#pragma once
// The seating's test stage: one host and several clients in one process, each a copy with its own
// slots container and rows, over an in-memory stage. Keys written and commands sent wait in the
// stage's queue and arrive on the next Frame (commands in order, with the sender's real id);
// then every copy reads the stage again. Kicks, published counts and the commands sent are
// recorded for the tests.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "logic/Game/CombatParams.h"
#include "ui/Multiplayer/UISlotInfo.h"
#include "ui/Multiplayer/UISlotsContainer.h"

namespace test {

class SeatingStage;

class TestSlotsContainer : public UISlotsContainer {
 public:
  TestSlotsContainer(kv::XWin* parent, SeatingStage& stage, const kv::kvString& self);

  bool isHost() override;
  UISlotInfo* createSlot(const kv::kvString& name) override;
  void kickPlayer(const kv::kvString& playerId, const kv::kvString& reason) override;
  bool collectStagePlayers(std::vector<StagePlayerEntry>& players) override;
  bool setStageKey(const kv::kvString& playerId, const kv::kvString& key, const kv::kvString& value) override;
  bool publishPlayerCount(int32_t count) override;
  bool publishMaxPlayers(int32_t count) override;
  kv::kvString getLocalPlayerId() override { return m_self; }
  logic::COMBAT_PARAMS* getCombatParams() override { return shared != nullptr ? shared : &params; }
  bool sendCommand(const char16_t* target, const kv::kvString& command, const kv::kvString& params) override;
  bool isStageHost(const kv::kvString& uid) override;

  SeatingStage& stage() { return m_stage; }
  const kv::kvString& self() const { return m_self; }

  logic::COMBAT_PARAMS params;
  logic::COMBAT_PARAMS* shared = nullptr;  // the page's parameters, when a staging page holds the container
  std::vector<int32_t> publishedPlayers, publishedMax;
  bool refuseKeys = false;  // setStageKey answers false

 private:
  SeatingStage& m_stage;
  kv::kvString m_self;
};

// A row whose controls are made in code, as the rows' screen function makes them.
class TestSlotRow : public UISlotInfo {
 public:
  TestSlotRow(TestSlotsContainer* container, const kv::kvString& name);

  void kickPlayer(const kv::kvString& playerId, const kv::kvString& reason) override;
  void requestPosition(int32_t position) override;
  void requestRace(int32_t position, const kv::kvString& race) override;
  bool requestStatus(int32_t position, int32_t status) override;
  bool isHostView() override;
  bool isOwnSlot() override;
  bool isReady() override;
  int32_t getRemoteStatus() override;
  kv::kvString getRemoteRace() override;
  kv::kvString getRemoteNick() override;

  int requests = 0;  // requests of any kind that reached the row's operations

 private:
  TestSlotsContainer* m_container;
};

struct StageCommand {
  std::string to, from, command, params;
};

class SeatingStage {
 public:
  explicit SeatingStage(kv::XWin* root) : m_root(root) {}
  ~SeatingStage();

  // A copy of a member: the first one made is the host. Builds its rows; with a layout, sets it.
  TestSlotsContainer* Join(const std::string& id, const std::string& nick);
  // A member whose page is built elsewhere (a staging page's screen file makes its container):
  // Enter before the page is built, Seat once its container exists.
  void Enter(const std::string& id, const std::string& nick);
  TestSlotsContainer* Seat(const std::string& id, kv::XWin* page);
  // The member leaves: its copy goes, the host reads the stage again.
  void Leave(const std::string& id);
  TestSlotsContainer* Copy(const std::string& id) const;
  TestSlotsContainer* Host() const { return Copy(host); }
  // Every copy's layout.
  void SetLayout(int32_t teams, int32_t playersPerTeam);
  // Applies the keys written, delivers the commands sent (those queued before this frame), then
  // every copy reads the stage. Frames until nothing is queued, at most `count`.
  void Frame();
  void Settle(int count = 10);

  // Stage data.
  std::string GameKey(const std::string& key) const;
  std::string PlayerKey(const std::string& id, const std::string& key) const;
  bool IsMember(const std::string& id) const;

  std::string host;
  std::map<std::string, std::string> nicks;
  std::map<std::string, bool> ready;
  std::map<std::string, std::string> gameKeys;
  std::map<std::string, std::map<std::string, std::string>> playerKeys;
  std::vector<std::string> members;  // join order
  std::vector<StageCommand> queue, sent;
  std::vector<std::pair<std::string, std::string>> pendingKeys;  // "id\nkey" / value
  std::vector<std::string> kicks;  // "id reason"
  // The game keys the last Frame changed, in the order they were written.
  std::vector<std::pair<std::string, std::string>> changedGameKeys;

 private:
  kv::XWin* m_root;
  std::map<std::string, kv::XWin*> m_pages;
  int32_t m_teams = 0, m_perTeam = 0;
};

}  // namespace test
