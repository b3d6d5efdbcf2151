#pragma once
// The Internet main page and the full profile under test: the multiplayer jobs' fixture (the
// service hub's peer and statistics faces) with an engine of its own, made once the event manager
// exists so that its statistics service raises its events, published in place of "own"; the
// sample's screen files
// run for real, an Internet screen that records the pages it is asked for, a home of its own for
// the saved accounts, and the warning boxes caught. The statistics hub serves the test record of
// three armies (Ann, profile 42, skill 1234.9, records in "usa" and "ger").
#include <memory>
#include <string>
#include <vector>

#include "platform/System/MessageBox.h"
#include "tests/ui/Multiplayer/ChatPanelSupport.h"
#include "tests/ui/Multiplayer/MultiplayerJobsFixture.h"
#include "tests/ui/Multiplayer/ScopedTempHome.h"
#include "ui/Multiplayer/UIInetGame.h"

namespace test {

class RecordingProfileScreen : public UIInetGame {
 public:
  RecordingProfileScreen() : UIInetGame(0) {}
  void ShowMainPage() override { shown.push_back(u"main"); }
  void ShowClientPage() override { shown.push_back(u"client"); }
  void ShowNetworkPage() override { shown.push_back(u"lobby"); }
  void ShowLeaderboardPage() override { shown.push_back(u"leaderboard"); }
  void ShowFullProfilePage(int32_t profileId) override {
    shown.push_back(u"profile " + kv::kvString::Format(u"%d", profileId));
  }
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) override;
  std::vector<std::u16string> shown;
};

class InetProfilePagesTest : public MultiplayerJobsTest {
 protected:
  static constexpr int32_t kAnnStats = 42;

  void SetUp() override;
  void TearDown() override;

  gs::Engine& Online() { return *m_online; }
  gs::PeerWrapper& Peer() { return *m_online->GetPeerWrapper(); }
  // The engine's peer service logs in as Ann and joins the group room "room3".
  bool InGroup();
  // The statistics service logged in as Ann (profile 42).
  bool StatsLoggedIn();
  // Queue 0 and the window's frame until the condition holds, twenty seconds at most.
  bool RunUntil(kv::XWin& window, const std::function<bool()>& done);
  // Ann's account as the peer service logs in with it and the saved accounts keep it (a saved
  // nick has four characters at least).
  static gs::LoginInfo AnnAccount();
  // The warning caption's prefix of a box line.
  static std::string Box(const std::string& text);

  std::unique_ptr<ScopedTempHome> home;
  std::unique_ptr<ChatPanelScripts> scripts;
  RecordingProfileScreen* screen = nullptr;
  std::vector<std::string> boxes;

 private:
  std::unique_ptr<MultiplayerEngine> m_online;
  platform::MessageBoxSink m_sink;
};

}  // namespace test
