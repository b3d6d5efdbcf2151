/*
 * Runs a statistics service for three armies and one account inside the process, and sets up the
 * window environment around it. The rank rows are written once and go two ways: Serve hands them
 * to the hub, and Army turns them into the engine's own structure. The engine's requests for kHost
 * pass through a route that asks the hub, while PumpUntil processes queue 0 until a condition
 * holds. CacheStatistics logs in before it requests the armies and the profile.
 */
#include "tests/ui/Multiplayer/InetStatsFixture.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "app/Http/HttpClient.h"
#include "app/Localization/Localization.h"
#include "online/Online/gsOnlineRegistrations.h"
#include "platform/Http/InProcessRoute.h"
#include "ui/Multiplayer/InetControls.h"
#include "ui/Screens/UIHttpSprite.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace test {

namespace {

// The route is registered under this name and the engine is pointed at it; the two must agree for
// requests to reach the hub.
constexpr const char* kHost = "stats.hints.test";

struct RankRow {
  int32_t exp;
  const char* name;
  const char* small;
  const char* large;
};

// The outer index is the army number passed to GetArmyName, so the order of the blocks matters; a
// row's position within its block is its rank number.
const std::vector<std::vector<RankRow>>& Rows() {
  static const std::vector<std::vector<RankRow>> rows = {
      {{0, "Private", "usa_0_s", "usa_0_l"},
       {100, "Sergeant", "usa_1_s", "usa_1_l"},
       {300, "Lieutenant", "usa_2_s", "usa_2_l"},
       {600, "General", "usa_3_s", "usa_3_l"},
       {1000, "Marshal", "usa_4_s", "usa_4_l"}},
      {{50, "Schuetze", "ger_0_s", "ger_0_l"}, {150, "Feldwebel", "ger_1_s", "ger_1_l"}, {400, "Generalmajor", "", ""}},
      {{200, "Kommandarm", "rus_0_s", "rus_0_l"}},
  };
  return rows;
}
// Indexes into each army's rows: 3 is "General" for army 0, 2 is "Generalmajor" for army 1 and 0
// is "Kommandarm" for army 2.
constexpr int32_t kFirstGeneral[3] = {3, 2, 0};

}  // namespace

// The army must be 0 to 2, as neither table lookup checks its range.
gs::StatData::ArmyData ThreeArmies::Army(int32_t army) {
  gs::StatData::ArmyData data;
  data.ArmyName = gs::StatData::GetArmyName(army);
  data.FirstGeneralRank = kFirstGeneral[army];
  for (const RankRow& row : Rows()[static_cast<size_t>(army)])
    data.Ranks.push_back({row.exp, kv::kvString::FromUtf8(row.name), kv::kvString::FromUtf8(row.small),
                          kv::kvString::FromUtf8(row.large)});
  return data;
}

// The figures repeat those in Serve and fit the rows: 450 lies between 300 and 600, hence rank 2,
// and 150 just reaches rank 1. Army 2 keeps default figures and gets only the date.
gs::StatData::ProfileArmyData ThreeArmies::AnnIn(int32_t army) {
  gs::StatData::ProfileArmyData data;
  if (army == 0) data = {450, 2, {}, 7, 3};
  if (army == 1) data = {150, 1, {}, 2, 2};
  data.RankDate = gs::StatData::CalendarDate{2026, 3, 0, 14, 0, 0, 0, 0};
  return data;
}

void ThreeArmies::Serve(platform::gamespy::ServiceHub& hub) {
  hub.AddStatAccount("ann@example.test", "pw", "Ann", 42);
  hub.SetStatSkill(42, 1234.9f);
  hub.SetStatArmy(42, "usa", {450, 2, 86400 * 20000, 7, 3});
  hub.SetStatArmy(42, "ger", {150, 1, 86400 * 20000, 2, 2});
  for (int32_t army = 0; army < 3; ++army) {
    std::vector<platform::gamespy::ServiceHub::StatRank> ranks;
    for (const RankRow& row : Rows()[static_cast<size_t>(army)]) ranks.push_back({row.exp, row.name, row.small, row.large});
    hub.SetStatRanks(gs::StatData::GetArmyName(army).ToUtf8(), kFirstGeneral[army], ranks);
  }
}

kv::XWinLua* InetControlsProvider::CreateControl(kv::XWinLua* parent, const char* typeName,
                                                 const kv::kvString& controlName) {
  if (std::strcmp(typeName, "HttpSprite") == 0) return new UIHttpSprite(parent, controlName);
  return CreateInetControl(parent, typeName, controlName);
}

InetStatsOnHub::InetStatsOnHub() {
  m_data.SetInstance(&m_data);
  EXPECT_TRUE(m_data.Initialize());
  EXPECT_TRUE(gs::RegisterOnlineClasses());
  ThreeArmies::Serve(hub);
  platform::http::SetInProcessRoute(kHost, [this](const platform::http::InProcessRequest& request) {
    // Everything before "/action/" is dropped. The marker must be present, since substr throws
    // when given npos.
    const size_t path = request.url.find("/action/");
    const platform::gamespy::ServiceHub::StatAnswer reply = hub.AnswerStatistics(request.url.substr(path), request.body);
    return platform::http::InProcessResponse{reply.status, reply.contentType, reply.body};
  });
  auto* http = new app::HttpClient();
  kv::SubsystemRegistry::RegisterSubsystem(http);
  EXPECT_TRUE(kv::SubsystemRegistry::BootSubsystem(http));
  online = std::make_unique<gs::Engine>();
  online->SetInstance(online.get());
  Stats().SetHost(kv::kvString::FromUtf8(kHost));
  // The clock reads the member on each call, so a test that changes it through the fixture's
  // pointer moves the service's time.
  Stats().SetClock([this] { return now; });
}

// The engine goes before the route and the data instance it was built on. The route has to be
// removed here because its lambda captures this object.
InetStatsOnHub::~InetStatsOnHub() {
  online->SetInstance(nullptr);
  online.reset();
  platform::http::SetInProcessRoute(kHost, nullptr);
  m_data.SetInstance(nullptr);
}

// Events are processed before each check, so done runs at least once on fresh state; after twenty
// seconds the result is false.
bool InetStatsOnHub::PumpUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);  // a loaded machine
  while (std::chrono::steady_clock::now() < end) {
    kv::kvEventManager::Instance()->ProcessQueue(0);
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// State 1 counts as still pending: the wait ends when the state leaves 1, and only 3 is a success.
// The lock is released before pumping and taken again for each check, so it isn't held through the
// sleeps.
bool InetStatsOnHub::LogIn() {
  const gs::LoginInfo account{kv::kvString(u"ann@example.test"), kv::kvString(u"pw"), kv::kvString(u"Ann"), {}};
  {
    std::lock_guard<std::recursive_mutex> lock(Stats().GetLock());
    Stats().RequestLogin(account, false);
  }
  return PumpUntil([this] {
    std::lock_guard<std::recursive_mutex> lock(Stats().GetLock());
    return Stats().GetLoginState() != 1;
  }) && Stats().GetLoginState() == 3;
}

bool InetStatsOnHub::CacheStatistics() {
  if (!LogIn()) return false;
  return PumpUntil([this] {
    std::lock_guard<std::recursive_mutex> lock(Stats().GetLock());
    const gs::StatData::ArmiesScopeData* armies = nullptr;
    const gs::StatData::ProfileData* profile = nullptr;
    // Both requests are made on every pass before the results are compared, so a pending first one
    // doesn't hold back the second.
    const int32_t a = Stats().RequestArmiesData(&armies, false);
    const int32_t p = Stats().RequestProfileData(42, &profile, false);
    return a == 3 && p == 3;
  });
}

void InetStatsFixture::SetUp() {
  m_home.Enter();
  app::ResetLocalization();
  ControlFixture::SetUp();
  ASSERT_TRUE(m_resources.CreateProviders());
  ASSERT_TRUE(m_resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
  m_resources.SetInstance(&m_resources);
  kv::UICreator::OpenLua(m_machine.GetState());
  m_scripted.machine = &m_machine;
  m_scripted.renderer = &engine;
  m_scripted.now = services.now;
  kv::XWinServices::Install(&m_scripted);
  m_provider = std::make_unique<InetControlsProvider>();
  m_stats = std::make_unique<InetStatsOnHub>();
  // Borrowed from m_stats, like the pointer below; both are valid only until TearDown resets it.
  online = m_stats->online.get();
  now = &m_stats->now;
}

void InetStatsFixture::TearDown() {
  // The windows first: the profile hint listens to the service's events.
  if (root != nullptr) root->Destroy();
  root = nullptr;
  m_provider.reset();
  m_stats.reset();
  m_resources.SetInstance(nullptr);
  ControlFixture::TearDown();
  app::ResetLocalization();
  m_home.Leave();
}

}  // namespace test
