/*
 * Runs real host and client pages against the simulated stage. The page doubles replace the calls
 * that would reach the network: they log each one and, unless told to refuse, pass its effect on
 * to the stage. Building a page enters the player, lets the screen function create its controls
 * through CreateControl, and then seats the page; page and slots container share one set of battle
 * parameters per player id. Frame then moves everything one step, from stage keys to events, pages
 * and process.
 */
#include "tests/ui/Multiplayer/StagingPageFixture.h"

#include <cstring>

#include "tests/ui/Multiplayer/ChatPanelSupport.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Settings/kvProfile.h"
#include "zorez/Text/NumberText.h"

namespace test {

namespace {

kv::kvString Wide(const std::string& text) { return kv::kvString::FromUtf8(text); }

// The enemies are a comma-separated list of combatant ids: "2,3" sets a combatant against 2 and 3.
// The texts go in unescaped, so they must be free of XML special characters.
std::string Combatant(int id, const char* race, const char* enemies) {
  return "<item id=\"" + std::to_string(id) + "\" race=\"" + race + "\" enemies=\"" + enemies + "\" mode=\"human\"/>";
}

std::string Scenario(const char* name, const std::string& combatants) {
  return std::string("<scenario name=\"") + name + "\"><combat><combatants>" + combatants + "</combatants></combat></scenario>";
}

}  // namespace

// ---- Host page ----

TestHostPage::TestHostPage(kv::XWin* parent, SeatingStage& stage, const std::string& self, int32_t createMode,
                           logic::COMBAT_PARAMS* params)
    : UIMultiplayer_HostPage(parent, Wide("HostPage_" + self), createMode, params), m_stage(stage), m_self(self) {}

bool TestHostPage::Publish(const char* key, const std::string& value, bool refused) {
  // Logged before the refusal, so a test sees the attempt too, as "publish MN=plain_duel refused".
  calls.push_back(std::string("publish ") + key + "=" + value + (refused ? " refused" : ""));
  if (refused) return false;
  // The value is only queued, under a line break followed by the key, such as "\nMN". An empty key
  // is logged but queues nothing.
  if (*key != '\0') m_stage.pendingKeys.emplace_back(std::string("\n") + key, value);
  return true;
}

// The game type has no key here, so its trace is the log line alone, "publish =type " and the
// number.
bool TestHostPage::publishGameType(int32_t gameType) { return Publish("", "type " + std::to_string(gameType), refuseGameType); }
bool TestHostPage::publishScenario(const kv::kvString& name) { return Publish("MN", name.ToUtf8(), refuseScenario); }
bool TestHostPage::publishResourcesIncrease(int32_t value) {
  return Publish("RI", std::to_string(value), refuseIncrease);
}
bool TestHostPage::publishResourcesQuantity(int32_t value) {
  return Publish("RQ", std::to_string(value), refuseQuantity);
}

// ---- Client page ----

TestClientPage::TestClientPage(kv::XWin* parent, SeatingStage& stage, const std::string& self,
                               logic::COMBAT_PARAMS* params)
    : UIMultiplayer_ClientPage(parent, Wide("ClientPage_" + self), params), m_stage(stage), m_self(self) {}

void TestClientPage::leaveStage() {
  calls.push_back("leave");
  // Only the flag changes; the player stays entered on the stage until the test removes it.
  inStage = false;
}

bool TestClientPage::sendReady(bool ready) {
  calls.push_back(std::string("ready ") + (ready ? "1" : "0") + (refuseReady ? " refused" : ""));
  // A refused call leaves the stage's ready state for this player as it was.
  if (refuseReady) return false;
  m_stage.ready[m_self] = ready;
  return true;
}

void TestClientPage::applyStageKeys() {
  // Walks a copy of the keys, so that a page's reaction that changes the stage's map cannot
  // disturb the loop.
  for (const auto& [key, value] : std::map<std::string, std::string>(m_stage.gameKeys)) onStageKey(Wide(key), Wide(value));
}

// ---- Fixture ----

void StagingPageFixture::SetUp() {
  // The home comes first and is taken down last, around the stage, the pages and the process.
  m_home.SetUp();
  SeatingFixture::SetUp();
  m_process = std::make_unique<app::MainProcess>(u"Test.Maker", u"StagingPages");
  m_process->SetInstance(m_process.get());
  // Each message box is recorded and answered with Ok at once, so no test waits for a user. The
  // handler captures this fixture and must be removed before the fixture ends.
  platform::SetMessageBoxHandler([this](std::u16string_view text, std::u16string_view caption,
                                        platform::MessageBoxIcon icon, platform::MessageBoxButtons buttons) {
    boxes.push_back({std::u16string(text), std::u16string(caption), icon, buttons});
    return std::optional<platform::MessageBoxResult>(platform::MessageBoxResult::Ok);
  });
}

void StagingPageFixture::TearDown() {
  // The stage destroys the pages with its copies.
  clients.clear();
  m_pageIds.clear();
  // The pages go while the process instance and the message box handler are still in place, as
  // both are removed only afterwards.
  SeatingFixture::TearDown();
  platform::SetMessageBoxHandler(nullptr);
  m_process->SetInstance(nullptr);
  m_process.reset();
  m_home.TearDown();
}

std::string StagingPageFixture::MainXml() const { return StagingMainXml(withTeamsScenario); }

// Both duels have the same two combatants, one against one. The optional teams scenario has four:
// 0 and 1 share the enemies 2 and 3, and the reverse. The race "hidden" has no info/name, which
// keeps it out of the race lists.
std::string StagingMainXml(bool withTeamsScenario) {
  std::string missions = "<mission>sample_mp_duel</mission><mission>plain_duel</mission>";
  if (withTeamsScenario) missions += "<mission>sample_mp_teams</mission>";
  const std::string duel = Combatant(0, "usa", "1") + Combatant(1, "ger", "0");
  std::string scenarios = Scenario("sample_mp_duel", duel) + Scenario("plain_duel", duel);
  if (withTeamsScenario)
    scenarios += Scenario("sample_mp_teams", Combatant(0, "usa", "2,3") + Combatant(1, "usa", "2,3") +
                                                 Combatant(2, "ger", "0,1") + Combatant(3, "ger", "0,1"));
  return "<root><preferences>"
         "<campaigns><campaigns><campaign name=\"multiplayer\"><missions>" +
         missions +
         "</missions></campaign></campaigns></campaigns>"
         "<prototypes><races>"
         "<race name=\"usa\"><info><name>USA</name></info></race>"
         "<race name=\"ger\"><info><name>Germany</name></info></race>"
         "<race name=\"hidden\"/>"
         "</races></prototypes></preferences><game><scenarios><multiplayer>" +
         scenarios + "</multiplayer></scenarios></game></root>";
}

kv::XWinLua* StagingPageFixture::CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) {
  if (std::strcmp(typeName, "ctrlSlotsContainer") == 0) {
    // m_building tells whose page is under construction; a factory call carries no player id. It
    // must therefore be set before InitUI.
    auto* container = new TestSlotsContainer(parent, *stage, Wide(m_building));
    // The same parameters the page got in its constructor, so what either writes the other reads.
    container->shared = &params[m_building];
    return container;
  }
  // With makeChat off the chat is missing from the screen, and the page has to do without it.
  if (std::strcmp(typeName, "ctrlChat") == 0) return makeChat ? new StagingChat(parent, controlName) : nullptr;
  return CreateChatPanelPart(parent, typeName, controlName);
}

TestHostPage* StagingPageFixture::MakeHost(int32_t createMode, const std::string& id) {
  stage->Enter(id, "Hosting");
  m_building = id;
  auto* page = new TestHostPage(root, *stage, id, createMode, &params[id]);
  m_pageIds.push_back(page->GetId());
  page->ModifyFlags(kv::XWin::kVisible, 0);
  // The screen function creates the controls, the slots container among them, so the page can be
  // seated only after this.
  kv::UICreator::Instance().InitUI(page, kv::kvString(UIMultiplayer_HostPage::kScreenFunction));
  m_building.clear();
  stage->Seat(id, page);
  return page;
}

TestClientPage* StagingPageFixture::MakeClient(const std::string& id, const std::string& nick) {
  stage->Enter(id, nick);
  m_building = id;
  auto* page = new TestClientPage(root, *stage, id, &params[id]);
  m_pageIds.push_back(page->GetId());
  page->ModifyFlags(kv::XWin::kVisible, 0);
  kv::UICreator::Instance().InitUI(page, kv::kvString(UIMultiplayer_ClientPage::kScreenFunction));
  m_building.clear();
  stage->Seat(id, page);
  // Listed for Frame, which hands changed stage keys to the client pages itself.
  clients.push_back(page);
  return page;
}

// A player without a page: Frame neither runs one nor delivers page keys for it.
void StagingPageFixture::JoinPlain(const std::string& id, const std::string& nick) { stage->Join(id, nick); }

void StagingPageFixture::Frame(int count) {
  for (int i = 0; i < count; ++i) {
    stage->Frame();
    // Delivered right after the stage's step and before events and Run, so the pages work with
    // this frame's keys.
    for (const auto& [key, value] : stage->changedGameKeys)
      for (TestClientPage* client : clients) client->onStageKey(Wide(key), Wide(value));
    kv::kvEventManager::Instance()->ProcessQueue(0);
    // Pages are looked up by id because the events just processed may have destroyed one; a
    // missing page is skipped.
    for (int32_t id : m_pageIds)
      if (kv::XWin* page = kv::XWin::FindById(id)) page->Run();
    m_process->Step();
  }
}

// The fallback is the caller's, so a test can pick a value that tells an entry not stored from a
// stored 0.
int32_t StagingPageFixture::StoredInt(const char16_t* name, int32_t fallback) const {
  return kv::kvProfile::Instance().ReadInt(UIMultiplayer_HostPage::ProfileSection(), kv::kvString(name), fallback);
}

kv::kvString StagingPageFixture::StoredText(const char16_t* name) const {
  return kv::kvProfile::Instance().ReadString(UIMultiplayer_HostPage::ProfileSection(), kv::kvString(name), kv::kvString());
}

}  // namespace test
