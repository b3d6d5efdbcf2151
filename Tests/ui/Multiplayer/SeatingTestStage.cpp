/*
 * Simulates a network game in one process: every member has its own slots container, and all of
 * them share one in-memory stage. The containers' overrides put key writes and commands into the
 * stage's waiting lists, and the rows' overrides pass requests to their container or read the
 * stage's maps. Frame applies the waiting keys, delivers the commands and has the copies read the
 * stage again, so nothing written is visible until a Frame has run. Stage keys can be written by
 * the host's copy alone.
 */
#include "tests/ui/Multiplayer/SeatingTestStage.h"

#include <algorithm>

#include "ui/Multiplayer/Catalogue/GameTypes.h"
#include "zorez/Text/NumberText.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XComboBox.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"

namespace test {

namespace {

std::string Narrow(const kv::kvString& text) { return text.ToUtf8(); }
kv::kvString Wide(const std::string& text) { return kv::kvString::FromUtf8(text); }

}  // namespace

// ---- Container ----

TestSlotsContainer::TestSlotsContainer(kv::XWin* parent, SeatingStage& stage, const kv::kvString& self)
    : UISlotsContainer(parent, kv::kvString(u"cntSlots")), m_stage(stage), m_self(self) {}

bool TestSlotsContainer::isHost() { return Narrow(m_self) == m_stage.host; }

UISlotInfo* TestSlotsContainer::createSlot(const kv::kvString& name) { return new TestSlotRow(this, name); }

// The kick is recorded and nothing more: the member stays on the stage until the test calls Leave.
void TestSlotsContainer::kickPlayer(const kv::kvString& playerId, const kv::kvString& reason) {
  m_stage.kicks.push_back(Narrow(playerId) + " " + Narrow(reason));
}

bool TestSlotsContainer::collectStagePlayers(std::vector<StagePlayerEntry>& players) {
  for (const std::string& id : m_stage.members) {
    // The row a member sits in is his "Cbt" key; a member without one is reported with -1. The
    // players come in join order.
    const std::string row = m_stage.PlayerKey(id, "Cbt");
    players.push_back({Wide(id), row.empty() ? -1 : kv::ParseLeadingInt32(Wide(row))});
  }
  return true;
}

bool TestSlotsContainer::setStageKey(const kv::kvString& playerId, const kv::kvString& key, const kv::kvString& value) {
  if (refuseKeys || !isHost()) return false;
  // Player and key are packed into one string with a newline between them, which Frame splits
  // again. An empty player id marks a key of the game itself.
  m_stage.pendingKeys.emplace_back(Narrow(playerId) + "\n" + Narrow(key), Narrow(value));
  return true;
}

bool TestSlotsContainer::publishPlayerCount(int32_t count) {
  publishedPlayers.push_back(count);
  return true;
}

bool TestSlotsContainer::publishMaxPlayers(int32_t count) {
  publishedMax.push_back(count);
  return true;
}

bool TestSlotsContainer::sendCommand(const char16_t* target, const kv::kvString& command, const kv::kvString& params) {
  // A null target means the host. A target that is not a member is refused, and then nothing is
  // queued or recorded.
  const std::string to = target != nullptr ? Narrow(kv::kvString(target)) : m_stage.host;
  if (!m_stage.IsMember(to)) return false;
  StageCommand sent{to, Narrow(m_self), Narrow(command), Narrow(params)};
  // The queue is emptied by the next Frame, while the sent list keeps every accepted command for
  // the tests to read.
  m_stage.queue.push_back(sent);
  m_stage.sent.push_back(sent);
  return true;
}

bool TestSlotsContainer::isStageHost(const kv::kvString& uid) { return Narrow(uid) == m_stage.host; }

// ---- Row ----

TestSlotRow::TestSlotRow(TestSlotsContainer* container, const kv::kvString& name)
    : UISlotInfo(container, name), m_container(container) {
  // The child controls must exist under these names before onGUICreate runs at the end of the
  // constructor.
  new kv::XLabel(this, kv::kvString(u"lblPos"));
  new kv::XComboBox(this, kv::kvString(u"cbSlotStatus"));
  new kv::XLabel(this, kv::kvString(u"lblNick"));
  new kv::XComboBox(this, kv::kvString(u"cbRace"));
  new kv::XTextButton(this, kv::kvString(u"btnChangePos"));
  new kv::XLabel(this, kv::kvString(u"lblReady"));
  new kv::XTextButton(this, kv::kvString(u"btnKick"));
  new kv::XSprite(this, kv::kvString(u"sptBackground"));
  new kv::XSprite(this, kv::kvString(u"sptTeamSeparator_top"));
  new kv::XSprite(this, kv::kvString(u"sptTeamSeparator_bottom"));
  onGUICreate();
}

// Like the other requests of the row, this is counted before it is passed on, so a request the
// container refuses counts too.
void TestSlotRow::kickPlayer(const kv::kvString& playerId, const kv::kvString& reason) {
  ++requests;
  m_container->kickPlayer(playerId, reason);
}
void TestSlotRow::requestPosition(int32_t position) {
  // The player moved is the one who owns this copy, not the one sitting in the row.
  ++requests;
  m_container->movePlayer(m_container->self(), position, false);
}
void TestSlotRow::requestRace(int32_t position, const kv::kvString& race) {
  ++requests;
  m_container->setRowRace(position, race);
}
bool TestSlotRow::requestStatus(int32_t position, int32_t status) {
  ++requests;
  return m_container->setRowStatus(position, status);
}
bool TestSlotRow::isHostView() { return m_container->isHost(); }
// The check for an empty player keeps a free row from counting as the own one if the copy's id
// were empty too.
bool TestSlotRow::isOwnSlot() { return !getPlayer().empty() && getPlayer() == m_container->self(); }
bool TestSlotRow::isReady() {
  // Looked up with find, so asking about a player without an entry answers false and adds nothing
  // to the map.
  auto it = m_container->stage().ready.find(Narrow(getPlayer()));
  return it != m_container->stage().ready.end() && it->second;
}
int32_t TestSlotRow::getRemoteStatus() {
  // Game keys carry the row's position as a suffix: position 2 reads "SlSt2" and "Race2". A status
  // that was never written reads as kSlotStatusNone, not as 0.
  const std::string value = m_container->stage().GameKey("SlSt" + std::to_string(getPosition()));
  return value.empty() ? kSlotStatusNone : kv::ParseLeadingInt32(Wide(value));
}
kv::kvString TestSlotRow::getRemoteRace() {
  return Wide(m_container->stage().GameKey("Race" + std::to_string(getPosition())));
}
kv::kvString TestSlotRow::getRemoteNick() {
  auto it = m_container->stage().nicks.find(Narrow(getPlayer()));
  return it != m_container->stage().nicks.end() ? Wide(it->second) : kv::kvString();
}

// ---- Stage ----

SeatingStage::~SeatingStage() {
  // The map holds plain pointers, so the pages are destroyed here; the root window has to outlive
  // the stage.
  for (auto& [id, page] : m_pages) page->Destroy();
}

TestSlotsContainer* SeatingStage::Join(const std::string& id, const std::string& nick) {
  // Must come before the container is made, because isHost compares the container's id with the
  // stage's host, which the first Enter sets.
  Enter(id, nick);
  auto* page = new kv::XWinLua(m_root, Wide("page_" + id));
  auto* container = new TestSlotsContainer(page, *this, Wide(id));
  page->ModifyFlags(kv::XWin::kVisible, 0);
  container->ModifyFlags(kv::XWin::kVisible, 0);
  page->onGUICreate();
  return Seat(id, page);
}

void SeatingStage::Enter(const std::string& id, const std::string& nick) {
  // Leave doesn't clear the host's id, so after the host has left no one takes his place and
  // Host() gives null.
  if (host.empty()) host = id;
  members.push_back(id);
  nicks[id] = nick;
}

// Null when the page holds no container named cntSlots; the page stays registered and is still
// destroyed with the stage.
TestSlotsContainer* SeatingStage::Seat(const std::string& id, kv::XWin* page) {
  m_pages[id] = page;
  TestSlotsContainer* container = Copy(id);
  if (container == nullptr) return nullptr;
  // Zero teams means that no layout has been set yet; SetLayout will then reach this copy later.
  if (m_teams > 0) container->setLayout(m_teams, m_perTeam);
  // The host learns of the new member.
  if (id != host && Host() != nullptr) Host()->placeNewPlayer(Wide(id));
  return container;
}

// The member and his keys are removed before the host refreshes, so the host no longer finds him.
// His nick and ready entries stay.
void SeatingStage::Leave(const std::string& id) {
  members.erase(std::remove(members.begin(), members.end(), id), members.end());
  playerKeys.erase(id);
  auto it = m_pages.find(id);
  if (it != m_pages.end()) {
    it->second->Destroy();
    m_pages.erase(it);
  }
  if (Host() != nullptr) Host()->refreshFromStage();
}

TestSlotsContainer* SeatingStage::Copy(const std::string& id) const {
  auto it = m_pages.find(id);
  if (it == m_pages.end()) return nullptr;
  return dynamic_cast<TestSlotsContainer*>(it->second->FindChildByName(kv::kvString(u"cntSlots"), true));
}

void SeatingStage::SetLayout(int32_t teams, int32_t playersPerTeam) {
  // Remembered for members who join later, whom Seat gives the same layout.
  m_teams = teams;
  m_perTeam = playersPerTeam;
  if (Host() != nullptr) Host()->setLayout(teams, playersPerTeam);
  for (const std::string& id : members)
    if (id != host && Copy(id) != nullptr) Copy(id)->setLayout(teams, playersPerTeam);
}

// Keys are applied before commands are delivered, so a command's handler already sees the values
// written before this frame.
void SeatingStage::Frame() {
  changedGameKeys.clear();
  for (const auto& [where, value] : pendingKeys) {
    const size_t cut = where.find('\n');
    const std::string player = where.substr(0, cut), key = where.substr(cut + 1);
    if (player.empty()) {
      // A missing key reads as empty, so the count is checked as well: a first write of an empty
      // value is then still recorded as a change. The comparison has to come before the
      // assignment.
      if (GameKey(key) != value || gameKeys.count(key) == 0) changedGameKeys.emplace_back(key, value);
      gameKeys[key] = value;
    } else if (IsMember(player)) {
      playerKeys[player][key] = value;
    }
  }
  pendingKeys.clear();
  std::vector<StageCommand> now;
  // The queue is swapped out first, so commands sent by the handlers wait for the next Frame and
  // don't disturb this loop.
  now.swap(queue);
  for (const StageCommand& c : now)
    if (TestSlotsContainer* copy = Copy(c.to)) copy->onStageCommand(Wide(c.from), Wide(c.command), Wide(c.params));
  // Walks a copy of the list, so the loop holds even if the members change during a refresh.
  for (const std::string& id : std::vector<std::string>(members))
    if (TestSlotsContainer* copy = Copy(id)) copy->refreshFromStage();
}

// Runs at least one Frame for a positive count, even with nothing waiting. If the copies keep
// writing, it stops after count frames without reporting it.
void SeatingStage::Settle(int count) {
  for (int i = 0; i < count; ++i) {
    Frame();
    if (queue.empty() && pendingKeys.empty()) return;
  }
}

// A missing key and one with an empty value look the same to the caller; gameKeys itself tells
// them apart.
std::string SeatingStage::GameKey(const std::string& key) const {
  auto it = gameKeys.find(key);
  return it != gameKeys.end() ? it->second : std::string();
}

std::string SeatingStage::PlayerKey(const std::string& id, const std::string& key) const {
  auto it = playerKeys.find(id);
  if (it == playerKeys.end()) return std::string();
  auto k = it->second.find(key);
  return k != it->second.end() ? k->second : std::string();
}

bool SeatingStage::IsMember(const std::string& id) const {
  return std::find(members.begin(), members.end(), id) != members.end();
}

}  // namespace test
