/*
 * Sets up the surroundings the slot and stage page tests share and drives further players through
 * the hub. SetUp loads a data tree with two races, creates the screen scripts, registers the
 * fixture as a control provider and diverts message boxes into a list; TearDown undoes these steps
 * in reverse. A test gets an engine from Player, passes it to Host or JoinRoom, and compares what
 * the copies show through Seating.
 */
#include "tests/ui/Multiplayer/InetSlotsFixture.h"

#include "app/Localization/Localization.h"
#include "ui/Multiplayer/Catalogue/RaceCatalogue.h"
#include "ui/Multiplayer/InetControls.h"
#include "ui/Multiplayer/UISlotInfo.h"

namespace test {

void InetSlotsFixture::SetUp() {
  MultiplayerJobsTest::SetUp();
  app::ResetLocalization();
  ClearRaceNodes();
  Files()["main.xml"] =
      "<root><preferences><prototypes><races>"
      "<race name=\"usa\"><info><name>USA</name></info></race>"
      "<race name=\"ger\"><info><name>Germany</name></info></race>"
      "</races></prototypes></preferences></root>";
  ASSERT_TRUE(Manager().LoadRoot(u"main.xml"));
  scripts = std::make_unique<ChatPanelScripts>(true);
  kv::UICreator::Instance().AddProvider(this);
  // Kept so that TearDown can put the earlier sink back; the new sink captures this fixture and
  // must not stay installed after it is gone.
  m_sink = platform::GetMessageBoxSink();
  platform::SetMessageBoxEcho(false);
  platform::SetMessageBoxSink([this](std::string_view line) { boxes.emplace_back(line); });
}

void InetSlotsFixture::TearDown() {
  platform::SetMessageBoxSink(m_sink);
  platform::SetMessageBoxEcho(true);
  kv::UICreator::Instance().RemoveProvider(this);
  scripts.reset();
  ClearRaceNodes();
  app::ResetLocalization();
  MultiplayerJobsTest::TearDown();
}

kv::XWinLua* InetSlotsFixture::CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& name) {
  return CreateInetControl(parent, typeName, name);
}

MultiplayerEngine& InetSlotsFixture::Player(const char16_t* nick, int32_t profile) {
  const kv::kvString email = kv::kvString(nick) + u"@example.test";
  Hub().AddAccount(email.c_str(), u"pw", profile);
  MultiplayerEngine& engine = AddOtherEngine();
  gs::PeerWrapper& peer = *engine.GetPeerWrapper();
  EXPECT_TRUE(ConnectAs(peer, email.c_str(), nick));
  EXPECT_EQ(peer.JoinGroupRoom(kGroupId), 1);
  Pump(2);
  EXPECT_EQ(peer.StartListingGames(), 1);
  Pump(2);
  return engine;
}

bool InetSlotsFixture::Host(MultiplayerEngine& engine, const char16_t* password) {
  gs::PeerWrapper& peer = *engine.GetPeerWrapper();
  if (peer.CreateStagingRoom(4, password) != 1) return false;
  Pump(4);
  // A result of 1 from the request is not enough: after the pumps the player must really be in the
  // room.
  return peer.IsInRoom(gs::PeerWrapper::kStagingRoom);
}

bool InetSlotsFixture::JoinRoom(MultiplayerEngine& engine, const char16_t* host, const char16_t* password) {
  gs::PeerWrapper& peer = *engine.GetPeerWrapper();
  if (peer.JoinStagingRoom(host, password) != 1) return false;
  Pump(4);
  return peer.IsInRoom(gs::PeerWrapper::kStagingRoom);
}

// Nicks are joined in row order by single blanks, so rows with Hal, nobody, Cid and nobody give
// "Hal - Cid -". Equal strings from two containers mean the same seating.
std::string InetSlotsFixture::Seating(UISlotsContainer& container) {
  std::string text;
  for (int32_t r = 0; r < container.getRowCount(); ++r) {
    const UISlotInfo* row = container.GetSlot(r);
    if (!text.empty()) text += " ";
    text += row->hasPlayer() ? row->getPlayer().ToUtf8() : "-";
  }
  return text;
}

}  // namespace test
