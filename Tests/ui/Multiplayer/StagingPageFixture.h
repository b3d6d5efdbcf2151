#pragma once
// The staging pages' tests: test variants of the host and the client page on the seating's test
// stage, built from the sample's screen file (UIHostClientPage.lua) with the stage's containers
// and a chat panel that keeps what it would send. The variants publish a setting by writing the
// stage key (the scenario "MN", the resources "RI" and "RQ"), unless the test refuses it, and
// note every network operation in `calls`. A frame is what the program runs each frame: the
// stage's keys and commands, the changed game keys handed to the client pages, the event queue
// (the lists' change events), the pages' Run, and the main process's posted boxes.
// The data tree has the multiplayer scenarios "sample_mp_duel" (one against one, the sample has
// its picture), "plain_duel" (one against one, no picture) and "sample_mp_teams" (two against
// two, no picture). Each test gets an empty home (the profile) and shows the boxes to `boxes`.
// The texts are the sample's (its table is found through the mounted data).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Main/MainProcess.h"
#include "platform/System/MessageBox.h"
#include "tests/Support/TempHome.h"
#include "tests/ui/Multiplayer/SeatingFixture.h"
#include "ui/Multiplayer/UIChat.h"
#include "ui/Multiplayer/UIMultiplayer_ClientPage.h"
#include "ui/Multiplayer/UIMultiplayer_HostPage.h"
#include "zorez/XWin/UICreator.h"

namespace test {

class StagingChat : public UIChat {
 public:
  using UIChat::UIChat;
  std::vector<std::u16string> sent;

 protected:
  void SendText(const kv::kvString& text) override { sent.push_back(text); }
};

class TestHostPage : public UIMultiplayer_HostPage {
 public:
  TestHostPage(kv::XWin* parent, SeatingStage& stage, const std::string& self, int32_t createMode,
               logic::COMBAT_PARAMS* params);

  void startCombat() override { calls.push_back("start"); }
  void closeStage() override { calls.push_back("close"); }
  bool publishGameType(int32_t gameType) override;
  bool publishScenario(const kv::kvString& name) override;
  bool publishResourcesIncrease(int32_t value) override;
  bool publishResourcesQuantity(int32_t value) override;

  std::vector<std::string> calls;
  bool refuseGameType = false, refuseScenario = false, refuseIncrease = false, refuseQuantity = false;

 protected:
  void showNetworkPage() override { calls.push_back("network"); }

 private:
  bool Publish(const char* key, const std::string& value, bool refused);
  SeatingStage& m_stage;
  std::string m_self;
};

class TestClientPage : public UIMultiplayer_ClientPage {
 public:
  TestClientPage(kv::XWin* parent, SeatingStage& stage, const std::string& self, logic::COMBAT_PARAMS* params);

  bool isHostPresent() override { return m_stage.IsMember(m_stage.host); }
  bool isInStage() override { return inStage && m_stage.IsMember(m_self); }
  void onCombatStart(const kv::kvString& sender) override { calls.push_back("combat " + sender.ToUtf8()); }
  void leaveStage() override;
  bool sendReady(bool ready) override;
  void applyStageKeys() override;
  void onPageStarted() override { calls.push_back("started"); }

  std::vector<std::string> calls;
  bool refuseReady = false;
  bool inStage = true;

 protected:
  void showNetworkPage() override { calls.push_back("network"); }

 private:
  SeatingStage& m_stage;
  std::string m_self;
};

// The data tree's file: the three scenarios above (without "sample_mp_teams" when asked) and the
// seating's races.
std::string StagingMainXml(bool withTeamsScenario);

struct ShownStagingBox {
  std::u16string text, caption;
  platform::MessageBoxIcon icon;
  platform::MessageBoxButtons buttons;
};

class StagingPageFixture : public SeatingFixture, public kv::UIProvider {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string MainXml() const override;

  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) override;

  // The host's page of the stage (the first member), built from the screen file; visible.
  TestHostPage* MakeHost(int32_t createMode = UIMultiplayer_HostPage::kCreateFromButton, const std::string& id = "h");
  // A client's page of the stage (a member that joins now); visible.
  TestClientPage* MakeClient(const std::string& id, const std::string& nick);
  // A plain member (a container of the seating stage only).
  void JoinPlain(const std::string& id, const std::string& nick);
  // Frames of the program: see above.
  void Frame(int count = 1);
  // The stored value of the host page's profile section.
  int32_t StoredInt(const char16_t* name, int32_t fallback = -99) const;
  kv::kvString StoredText(const char16_t* name) const;

  std::vector<ShownStagingBox> boxes;
  // Each copy's battle parameters, shared by its page and its container.
  std::map<std::string, logic::COMBAT_PARAMS> params;
  std::vector<TestClientPage*> clients;
  bool makeChat = true;  // the provider makes "ctrlChat"
  // The scenarios of the two teams game type; false leaves that type without any.
  bool withTeamsScenario = true;

 private:
  struct Home : TempHomeTest {
    void TestBody() override {}
    using TempHomeTest::SetUp;
    using TempHomeTest::TearDown;
  };
  Home m_home;
  std::unique_ptr<app::MainProcess> m_process;
  std::string m_building;  // the member whose page is being built
  std::vector<int32_t> m_pageIds;
};

}  // namespace test
