// The host address a name resolves to, with the online engine published: on the LAN a listed
// copy's unique id through the server browser (two engines on 127.0.0.1, one reporting itself);
// on the Internet a player's nick through the peer wrapper on the service hub, the player's Steam
// id key first, the staging room's public address otherwise.
#include <gtest/gtest.h>

#include <string>

#include "app/Transport/TransportURI.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsQRWrapper.h"
#include "platform/GameSpy/PeerHub.h"
#include "platform/Steam/FakeSteam.h"
#include "tests/online/Online/LanServicesFixture.h"
#include "tests/ui/Multiplayer/MultiplayerJobsFixture.h"
#include "ui/Multiplayer/Catalogue/HostAddress.h"

namespace {

using kv::kvString;
using platform::gamespy::PeerHub;

// An address object that shows whether a failed resolution touched it.
TransportURI Untouched() {
  TransportURI address;
  address.SetScheme(u"keep");
  return address;
}

TEST(HostAddress, NoNameNoAddressOrNoOnlineEngineResolveNothing) {
  ASSERT_EQ(gs::Engine::Instance(), nullptr);
  TransportURI address = Untouched();
  EXPECT_EQ(ResolveHostURI(nullptr, &address), 2);
  EXPECT_EQ(ResolveHostURI(u"", &address), 2);
  EXPECT_EQ(ResolveHostURI(u"Hans", nullptr), 2);
  EXPECT_EQ(ResolveHostURI(u"Hans", &address), 2);
  EXPECT_EQ(address.GetText(), u"keep://") << "untouched";
}

class HostAddressLanTest : public test::LanServicesTest {
 protected:
  void SetUp() override {
    LanServicesTest::SetUp();
    own = &LanEngine();
    host = &LanEngine();
    own->SetInstance(own);
    {
      gs::LocableGuard hold(*host);
      host->GetQRWrapper()->SetKey(5, host->GetUniqueId());
      host->GetQRWrapper()->SetKey(0, kvString(u"Hans"));
      host->GetQRWrapper()->SetKey(2, kvString(u"browse"));  // an entry needs a status
    }
    {
      gs::LocableGuard hold(*own);
      ASSERT_TRUE(own->GetSBWrapper()->Start());
    }
    for (int i = 0; i < 300 && !Listed(); ++i) {
      Tick();
      Process();
    }
    ASSERT_TRUE(Listed()) << "the own browser lists the reporting copy";
  }
  void TearDown() override {
    own->SetInstance(nullptr);
    LanServicesTest::TearDown();
  }
  bool Listed() {
    gs::LocableGuard hold(*own);
    gs::SBWrapper* browser = own->GetSBWrapper();
    gs::LocableGuard browsed(*browser);
    const gs::SBServerInfo* entry = nullptr;
    return browser->FindServer(host->GetUniqueId(), &entry) == 3;
  }

  gs::Engine* own = nullptr;
  gs::Engine* host = nullptr;
};

TEST_F(HostAddressLanTest, AListedUniqueIdGivesTheAddressItsAnswerCameFromAndAnUnlistedOneNothing) {
  TransportURI address = Untouched();
  ASSERT_EQ(ResolveHostURI(host->GetUniqueId().c_str(), &address), 3);
  EXPECT_EQ(address.Scheme(), u"udp");
  EXPECT_EQ(address.Address(), kvString::FromUtf8("127.0.0.1:" + std::to_string(GT2Port(*host))))
      << "the host copy's game socket";

  TransportURI missing = Untouched();
  EXPECT_EQ(ResolveHostURI(u"not-listed", &missing), 2);
  EXPECT_EQ(ResolveHostURI(u"Hans", &missing), 2) << "the nick is no unique id";
  EXPECT_EQ(missing.GetText(), u"keep://") << "untouched";

  own->SetMode(app::OnlineSession::kModeOff);
  EXPECT_EQ(ResolveHostURI(host->GetUniqueId().c_str(), &missing), 2) << "no mode, no lookup";
}

class HostAddressInternetTest : public test::MultiplayerJobsTest {
 protected:
  // The own player in the group room with Bob, and in Bob's listed staging room (a host reached
  // directly, at the port he writes into the room).
  void SetUp() override {
    MultiplayerJobsTest::SetUp();
    ASSERT_TRUE(OwnInGroup());
    Hub().Join(PeerHub::Group(kGroupId), u"Bob", 0);
    Hub().HostStagingRoom(u"Bob", 6000, platform::gamespy::kPeerServerDirect, u"");
    ASSERT_EQ(OwnPeer().StartListingGames(), 1);
    Pump(2);
    ASSERT_EQ(OwnPeer().JoinStagingRoom(u"Bob", u""), 1);
    Pump(2);
    ASSERT_TRUE(OwnPeer().IsInRoom(gs::PeerWrapper::kStagingRoom));
  }
  // The Steam id text Bob's copy publishes: its Steam user's.
  kvString BobsSteamId() {
    steam.SetLocalUser(steam.AddUser());
    const char* id = gs::GetLocalSteamIdString();
    steam.SetLocalUser(1);
    return id != nullptr ? kvString::FromUtf8(id) : kvString();
  }

  platform::steam::FakeSteam steam;
};

TEST_F(HostAddressInternetTest, TheStagingRoomGivesItsAddressOnceThePortIsKnownAndASteamIdKeyWinsOverIt) {
  TransportURI address = Untouched();
  EXPECT_EQ(ResolveHostURI(u"Bob", &address), 1) << "the host's port is not known yet";
  EXPECT_EQ(address.GetText(), u"keep://") << "untouched";

  Hub().SetKey(PeerHub::Staging(u"Bob"), u"", u"b_pvtHostPort", u"7000");
  Pump();
  ASSERT_EQ(ResolveHostURI(u"Bob", &address), 3);
  EXPECT_EQ(address.Scheme(), u"udp");
  EXPECT_EQ(address.Address(), u"127.0.0.1:7000");

  const kvString steamId = BobsSteamId();
  ASSERT_FALSE(steamId.empty());
  Hub().SetKey(PeerHub::Group(kGroupId), u"Bob", u"b_STID", steamId);
  Pump();
  TransportURI steamAddress;
  ASSERT_EQ(ResolveHostURI(u"Bob", &steamAddress), 3);
  EXPECT_EQ(steamAddress.Scheme(), u"steam") << "the Steam id first, though the room's address is known";
  EXPECT_EQ(steamAddress.Address(), steamId);

  TransportURI missing = Untouched();
  EXPECT_EQ(ResolveHostURI(u"Dora", &missing), 2) << "neither a key nor a listed room";
  EXPECT_EQ(missing.GetText(), u"keep://") << "untouched";
}

}  // namespace
