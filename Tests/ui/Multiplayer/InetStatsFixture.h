#pragma once
// The Internet pages' statistics controls under test: the toolkit's control fixture (recording
// renderer, fonts of fixed metrics: a character is half the font's height wide), the sample's
// screen files run for real, an online engine whose statistics service reaches the service
// hub's statistics face through an in-process HTTP route, and the test record of three armies
// (ThreeArmies): the hub serves it, and the same record is at hand as the service's types.
// Texts are the sample's (english.txt, loaded on first use).
// The player "Ann" (profile 42, skill 1234.9) has records in "usa" and "ger", none in "rus".
#include <functional>
#include <memory>

#include "online/Online/gsEngine.h"
#include "online/Statistics/gsStatData.h"
#include "platform/GameSpy/ServiceHub.h"
#include "tests/Support/TempHome.h"
#include "tests/ZORez/XWin/ControlFixture.h"
#include "tests/ZORez/XWin/ScriptedGuiServices.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/XWin/UICreator.h"

namespace test {

// The test record: usa 5 ranks (thresholds 0, 100, 300, 600, 1000; first general rank 3), ger
// 3 ranks (50, 150, 400; first general rank 2), rus one rank (200; first general rank 0).
struct ThreeArmies {
  static gs::StatData::ArmyData Army(int32_t army);
  static gs::StatData::ProfileArmyData AnnIn(int32_t army);
  // Serves the record from the hub (profile 42 with its password "pw").
  static void Serve(platform::gamespy::ServiceHub& hub);
};

// Makes the controls the sample's screen files name by type.
class InetControlsProvider : public kv::UIProvider {
 public:
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) override;
};

// The online engine on the hub's statistics face, current while it lives; made once the event
// manager exists, gone before it.
class InetStatsOnHub {
 public:
  InetStatsOnHub();
  ~InetStatsOnHub();

  // Processes queue 0 (the statistics replies) until the condition holds; false after 20 s.
  bool PumpUntil(const std::function<bool()>& done);
  // Logs Ann in on the engine's statistics service.
  bool LogIn();
  // Asks for the armies table and Ann's profile and waits until both are cached.
  bool CacheStatistics();
  gs::StatService& Stats() { return online->GetStatService(); }

  platform::gamespy::ServiceHub hub;
  std::unique_ptr<gs::Engine> online;
  double now = 1000.0;

 private:
  kv::kvDataManager m_data;
};

class InetStatsFixture : public ControlFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  bool PumpUntil(const std::function<bool()>& done) { return m_stats->PumpUntil(done); }
  bool LogIn() { return m_stats->LogIn(); }
  bool CacheStatistics() { return m_stats->CacheStatistics(); }
  gs::StatService& Stats() { return m_stats->Stats(); }

  std::unique_ptr<InetStatsOnHub> m_stats;
  // Shorthands into m_stats.
  platform::gamespy::ServiceHub& hub() { return m_stats->hub; }
  gs::Engine* online = nullptr;
  double* now = nullptr;

 private:
  struct Home : TempHomeTest {
    void TestBody() override {}
    void Enter() { SetUp(); }
    void Leave() { TearDown(); }
  };
  Home m_home;
  kv::kvResourceManager m_resources;
  kv::kvLuaMachine m_machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
  ScriptedGuiServices m_scripted;
  std::unique_ptr<InetControlsProvider> m_provider;
};

}  // namespace test
