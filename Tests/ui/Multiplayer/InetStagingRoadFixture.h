#pragma once
// The road of an Internet match start with two copies of the program in one process (each an
// engine on the service hub's peer and statistics faces, the sessions over the in-process layers):
// Hal and Ann, both logged in, with the sample's Internet screen files, a staging data tree (the
// duel scenarios) and the Steam fake. One copy runs the Internet screen ("the page's copy"), the
// other plays the other side with its own pre-match queue. Frames run both engines and deliver
// the events of the page's copy; waits are bounded at twenty seconds.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/Transport/hrxNetLayerLoopback.h"
#include "tests/online/Online/AddressedLoopback.h"
#include "app/Version/AppVersion.h"
#include "online/Online/gsEngine.h"
#include "platform/Steam/FakeSteam.h"
#include "tests/ui/Multiplayer/ChatPanelSupport.h"
#include "tests/ui/Multiplayer/PreMatchFixture.h"
#include "tests/ui/Multiplayer/ScopedTempHome.h"
#include "tests/ui/Multiplayer/StagingPageFixture.h"
#include "ui/Multiplayer/Catalogue/RaceCatalogue.h"
#include "ui/Multiplayer/InetControls.h"
#include "ui/Multiplayer/UIInetGame.h"
#include "ui/Screens/UIWaiting.h"
#include "zorez/Text/kvDataStorage.h"

namespace test {

class InetStagingRoadFixture : public PreMatchTest, public kv::UIProvider {
 protected:
  static constexpr int32_t kStaging = gs::PeerWrapper::kStagingRoom;
  static constexpr int32_t kGroup = gs::PeerWrapper::kGroupRoom;
  static constexpr int32_t kGroupId = 7;
  static constexpr const char16_t* kOtherSteamId = u"76561197960265731";

  void SetUp() override {
    PreMatchTest::SetUp();
    // Steam names the other copy of the process by its Steam id.
    ASSERT_EQ((new AddressedLoopback(u"steam", kOtherSteamId))->Register(), 2);
    Files()["main.xml"] = StagingMainXml(false);
    ASSERT_TRUE(Manager().LoadRoot(u"main.xml"));
    ClearRaceNodes();
    UIInetGame::ResetPublishedSkill();
    scripts = std::make_unique<ChatPanelScripts>(true);
    // The games room under the name the main page's join looks for.
    Hub().AddGroupRoom(kGroupId, gs::GetTitleConfiguration().groupRoom.c_str());
    hal = &AddMachine(u"Hal", 5);
    ann = &AddMachine(annNick, 11);
    for (Machine* machine : {hal, ann}) {
      ASSERT_TRUE(Connect(*machine)) << machine->nick.ToUtf8();
      Activate(*machine);
    }
  }
  void TearDown() override {
    if (screen != nullptr) {
      Activate(*pageMachine);
      screen->Destroy();
    }
    screen = nullptr;
    other.reset();
    scripts.reset();
    UIInetGame::ResetPublishedSkill();
    ClearRaceNodes();
    PreMatchTest::TearDown();
  }
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& name) override {
    return CreateInetControl(parent, typeName, name);
  }

  // The machine joins the games room and publishes its version; both watch the keys the pages read.
  bool EnterGroupRoom(Machine& machine) {
    Activate(machine);
    if (Peer(machine).JoinGroupRoom(kGroupId) != 1) return false;
    if (!PumpUntil([&] { return Peer(machine).IsInRoom(kGroup); })) return false;
    Activate(machine);
    Peer(machine).SetKey(kGroup, machine.nick.c_str(), u"APPV", GetAppVersionString().c_str());
    WatchGroupKeys(machine);
    return true;
  }
  void WatchGroupKeys(Machine& machine) {
    Peer(machine).WatchPlayerKey(kGroup, u"APPV");
    Peer(machine).WatchPlayerKey(kGroup, u"STID");
  }
  // The Internet screen of the page's copy (the other copy has no screen).
  void MakeScreen(Machine& machine) {
    pageMachine = &machine;
    Activate(machine);
    screen = new UIInetGame(2);
    scripts->root->AddChild(screen);
    screen->onGUICreate();
  }
  // The interface of the page's copy for one frame: the waiting dialog the page runs.
  virtual void RunInterface(kv::XWin* page, const char16_t* dialog) {
    if (auto* waiting = dynamic_cast<UIWaiting*>(page->FindChildByName(kv::kvString(dialog), false))) waiting->Run();
  }
  // One frame of both copies: each engine's tick and queue, the raw clients', then the page's copy
  // delivers the transport's and the main thread's events and runs its interface, and the other
  // copy polls its queue.
  void Frame(kv::XWin* page, const char16_t* dialog) {
    for (Machine* machine : {hal, ann}) {
      Activate(*machine);
      machine->engine.Think();
      Events().ProcessQueue(machine->queue);
    }
    Events().ProcessQueue(rawQueue);
    Activate(*pageMachine);
    Events().ProcessQueue(Transport().GetQueueId());
    Events().ProcessQueue(0);
    RunInterface(page, dialog);
    if (other) {
      Activate(*otherMachine);
      other->IsFinished();
    }
    Activate(*pageMachine);
  }
  bool FrameUntil(kv::XWin* page, const char16_t* dialog, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
      Frame(page, dialog);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  // Ann joins Hal's staging room while the page's copy delivers its events.
  bool AnnJoinsHal(kv::XWin* page, const char16_t* dialog) {
    Activate(*ann);
    if (Peer(*ann).StartListingGames() != 1) return false;
    if (!FrameUntil(page, dialog, [&] {
          gs::LocableGuard hold(Peer(*ann));
          return Peer(*ann).LookupGame(u"Hal");
        }))
      return false;
    Activate(*ann);
    if (Peer(*ann).JoinStagingRoom(u"Hal", u"") != 1) return false;
    return FrameUntil(page, dialog, [&] { return Peer(*ann).IsInRoom(kStaging); });
  }
  void OtherRuns(Machine& machine, gs::Job* queue) {
    otherMachine = &machine;
    Activate(machine);
    other = std::make_unique<gs::JobProcessor>(queue);
    Activate(*pageMachine);
  }
  // What the road has reached, for a failed wait's message.
  std::string State(kv::XWin* page, const char16_t* dialog) {
    std::string text = "dialog ";
    text += page != nullptr && page->FindChildByName(kv::kvString(dialog), false) != nullptr ? "open" : "gone";
    text += ", other " + std::string(other && other->IsFinished() ? (other->IsFailed() ? "failed" : "done") : "running");
    text += ", hal '" + kv::kvString(ErrorOf(*hal)).ToUtf8() + "', ann '" + kv::kvString(ErrorOf(*ann)).ToUtf8() + "'";
    if (screen != nullptr) {
      const logic::COMBAT_PARAMS& params = screen->m_CombatParams;
      text += ", combatants " + std::to_string(params.combatants.size()) + " races " +
              std::to_string(params.races.size()) + " scenario " + params.scenario.ToUtf8() + " mode " +
              std::to_string(params.mode) + " uri " + params.uri.ToUtf8();
    }
    return text;
  }

  const char16_t* annNick = u"Ann";  // set before SetUp
  ScopedTempHome home;
  platform::steam::FakeSteam steam;
  std::unique_ptr<ChatPanelScripts> scripts;
  Machine* hal = nullptr;
  Machine* ann = nullptr;
  Machine* pageMachine = nullptr;
  Machine* otherMachine = nullptr;
  UIInetGame* screen = nullptr;
  std::unique_ptr<gs::JobProcessor> other;
};

}  // namespace test
