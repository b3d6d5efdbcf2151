// An Internet match start as the program makes it, from the login hand-over to the battle's start
// parameters in the logic. Hal's copy has logged in (the login jobs' end: the engine in Internet
// mode, the peer and statistics accounts connected) and the logic's multiplayer mode starts as the
// menu's "StartInetGame" starts it: it has the interface's screen factory make the Internet screen
// and posts it into the window tree. From there the player's steps: the games room from the main
// page, a new game from the network page, the host page with Ann's copy (nick "Ann-gs") seated
// and ready, the start. The host's pre-match queue fills the mode's match players list, and the
// screen's "StartCombat" reaches the mode on the logic's own queue with the room's sides and the
// players' display nicks. The logic's turns run on a thread of their own, as the program's logic
// thread, while the test thread runs the main thread's frames.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/Main/MainProcess.h"
#include "app/Process/hrxLogicEntry.h"
#include "app/Transport/OnlineSession.h"
#include "logic/Game/LGameMultiplayer.h"
#include "platform/System/MessageBox.h"
#include "tests/ui/Multiplayer/InetStagingRoadFixture.h"
#include "ui/Multiplayer/PrepareForGameJobs.h"
#include "ui/Multiplayer/UIInet_HostPage.h"
#include "ui/Multiplayer/UIInet_MainPage.h"
#include "ui/Multiplayer/UIInet_NetworkPage.h"
#include "ui/Multiplayer/UIInet_StagePages.h"
#include "ui/ScreenFactory/UIInGameScreens.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/Subsystem/Subsystem.h"
#include "zorez/XWin/XComboBox.h"

namespace {

using kv::kvString;
using logic::COMBAT_PARAMS;

// The online engine of Hal's copy as the logic finds it in the registry (the copy's engine is the
// fixture's, so the registry gets a stand-in that answers with it).
class CopysOnlineSession : public kv::SubsystemImpl<CopysOnlineSession>, public app::OnlineSession {
 public:
  static constexpr const char* kTypeName = app::OnlineSession::kTypeName;
  explicit CopysOnlineSession(gs::Engine& engine) : m_engine(engine) {}
  int32_t GetMode() const override { return m_engine.GetMode(); }
  bool SetMode(int32_t mode) override { return m_engine.SetMode(mode); }
  kv::kvString GetUniqueId() const override { return m_engine.GetUniqueId(); }
  std::recursive_mutex& GetLock() override { return m_engine.GetLock(); }
  app::CombatStatistics* GetStatistics() override { return m_engine.GetStatistics(); }

 private:
  gs::Engine& m_engine;
};

// The multiplayer mode, whose battle start only keeps the parameters: the battle itself waits for
// every player's copy at the host's server, and Ann's copy has no logic of its own here.
class RecordingMultiplayer : public logic::LGameMultiplayer {
 public:
  bool StartGame(const COMBAT_PARAMS& params) override {
    started.push_back(params);
    return false;
  }
  std::vector<COMBAT_PARAMS> started;
};

class InetMatchStartTest : public test::InetStagingRoadFixture {
 protected:
  InetMatchStartTest() { annNick = u"Ann-gs"; }
  void SetUp() override {
    InetStagingRoadFixture::SetUp();
    ASSERT_TRUE(EnterGroupRoom(*ann));
    WatchGroupKeys(*hal);
    hal->modeList = true;
    pageMachine = hal;
    Activate(*hal);
    m_application.SetInstance(&m_application);
    platform::SetMessageBoxEcho(false);
    platform::SetMessageBoxSink([this](std::string_view line) { boxes.emplace_back(line); });
    m_logicRoot = new hrxLogicEntryMain(Events().CreateQueue());
    ASSERT_NE(RegisterInGameScreens(), nullptr);
    m_online = kv::SubsystemRegistry::RegisterSubsystem(new CopysOnlineSession(hal->engine));
  }
  void TearDown() override {
    // The mode lets its screen go: the release is the main thread's next frame.
    if (logic::LGameBase* game = logic::GetCurrentGame()) game->Destroy();
    m_application.Step();
    screen = nullptr;
    if (m_logicRoot != nullptr) m_logicRoot->Destroy();
    if (m_online != nullptr) kv::SubsystemRegistry::ShutdownSubsystem(m_online);
    platform::SetMessageBoxSink(nullptr);
    platform::SetMessageBoxEcho(true);
    m_application.SetInstance(nullptr);
    InetStagingRoadFixture::TearDown();
  }
  // The main thread's frame: its posted commands, then the window tree as the program runs it.
  void RunInterface(kv::XWin* /*page*/, const char16_t* /*dialog*/) override {
    m_application.Step();
    scripts->root->Run();
  }
  // The logic's turn on a thread of its own, as in the program: the work given, its queue, then the
  // root's tick (which starts a new mode). What it asks of the main thread waits for the main
  // thread's frames, which go on meanwhile. False when the turn took longer than twenty seconds.
  bool LogicTurn(const std::function<void()>& first = {}) {
    std::atomic<bool> done{false};
    std::thread logic([&] {
      if (first) first();
      Events().ProcessQueue(m_logicRoot->GetEventQueue());
      m_logicRoot->Tick();
      done.store(true);
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool inTime = true;
    while (!done.load()) {
      m_application.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (std::chrono::steady_clock::now() > end) inTime = false;
    }
    logic.join();
    return inTime;
  }
  template <class Page>
  Page* Current() const {
    return screen != nullptr ? dynamic_cast<Page*>(screen->GetCurrentPage()) : nullptr;
  }
  template <class Page>
  Page* FramesUntilPage() {
    FrameUntil(nullptr, nullptr, [&] { return Current<Page>() != nullptr; });
    return Current<Page>();
  }

  std::vector<std::string> boxes;

 private:
  app::MainProcess m_application{u"Test.Maker", u"InetMatchStart"};
  hrxLogicEntryMain* m_logicRoot = nullptr;
  kv::Subsystem* m_online = nullptr;
};

TEST_F(InetMatchStartTest, TheHostsStartReachesTheMultiplayerModeWithTheRoomsSidesAndDisplayNicks) {
  // The hand-over: the mode made as the main menu's logic entry makes it on "StartInetGame"; the
  // root's next tick starts it.
  RecordingMultiplayer* game = nullptr;
  ASSERT_TRUE(LogicTurn([&] { game = new RecordingMultiplayer(); }));
  screen = dynamic_cast<UIInetGame*>(game->GetScreen());
  ASSERT_NE(screen, nullptr) << "the Internet screen from the screen factory";
  // The mode posts the screen into the tree as the root's tick makes it, and the main thread's
  // frames run that post while the tick goes on: whether it is in the tree already when the turn
  // returns is the machine's timing, so only the frames after are checked.
  auto* mainPage = FramesUntilPage<UIInet_MainPage>();
  ASSERT_NE(mainPage, nullptr) << "the screen opens on its main page once it is in the tree";
  EXPECT_EQ(screen->GetParent(), scripts->root);

  mainPage->JoinGroupRoom();
  auto* network = FramesUntilPage<UIInet_NetworkPage>();
  ASSERT_NE(network, nullptr) << State(mainPage, u"JoinGroupRoom") << (boxes.empty() ? "" : boxes.front());
  ASSERT_TRUE(FrameUntil(nullptr, nullptr, [&] { return network->CanCreateStage(); }));
  network->OnCreateClicked();
  auto* create =
      dynamic_cast<UIInet_CreateStagePage*>(network->FindChildByName(kvString(UIInet_CreateStagePage::kName), false));
  ASSERT_NE(create, nullptr);
  create->Create();
  auto* host = FramesUntilPage<UIInet_HostPage>();
  ASSERT_NE(host, nullptr) << State(network, u"CreateStage");
  ASSERT_NE(host->GetGameTypeList(), nullptr) << "the sample's page is complete";
  host->GetGameTypeList()->SetSelected(0, true);  // one against one: the duel's races

  ASSERT_TRUE(AnnJoinsHal(nullptr, nullptr));
  Activate(*ann);
  ASSERT_EQ(Peer(*ann).SetReady(true), 3);
  Activate(*hal);
  ASSERT_TRUE(FrameUntil(nullptr, nullptr, [&] { return host->canStart(); })) << "both seated and ready";
  host->onStartClicked();
  OtherRuns(*ann, new JobClientPrepareForGame(TransportURI(u"udp", u"", u"127.0.0.1", nullptr), ann->queue));
  ASSERT_TRUE(FrameUntil(nullptr, nullptr, [&] { return screen->GetCurrentPage() == nullptr; }))
      << "the start leaves the pages: " << State(host, UIInet_HostPage::kWaitingName);
  ASSERT_TRUE(FrameUntil(nullptr, nullptr, [&] { return other->IsFinished(); }));
  EXPECT_FALSE(other->IsFailed()) << kvString(ErrorOf(*ann)).ToUtf8();
  EXPECT_EQ(game->GetProfileIdList(), u"5,11") << "the host's queue filled the mode's match players list";
  EXPECT_TRUE(game->started.empty()) << "the logic's turn has not come yet";

  ASSERT_TRUE(LogicTurn());
  ASSERT_EQ(game->started.size(), 1u);
  const COMBAT_PARAMS& params = game->started[0];
  EXPECT_EQ(params.mode, COMBAT_PARAMS::kModeHost);
  EXPECT_EQ(params.scenario, u"sample_mp_duel");
  EXPECT_EQ(params.combatants, (COMBAT_PARAMS::SlotTexts{{0, u"Hal"}, {1, u"Ann-gs"}})) << "the unique ids";
  EXPECT_EQ(params.nicks, (COMBAT_PARAMS::SlotTexts{{0, u"Hal"}, {1, u"Ann"}})) << "the display nicks";
  EXPECT_EQ(params.races, (COMBAT_PARAMS::SlotTexts{{0, u"usa"}, {1, u"ger"}}));
  EXPECT_TRUE(params.modes.empty()) << "two human sides: no computer slot";
  EXPECT_TRUE(boxes.empty()) << boxes.front();
}

}  // namespace
