// The kit's peer part on the service hub's peer face, and without it: "not available" without a
// hub; callbacks only inside the object's think (the enumeration excepted); an object released
// inside its own callback freed once the think returns; a password kept only until the
// connection is made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/GameSpy/Peer.h"
#include "platform/GameSpy/ServiceHub.h"
#include "tests/Platform/GameSpy/KitTestSupport.h"

namespace platform::gamespy {
namespace {

struct Heard {
  std::vector<std::u16string> lines;
  bool thinking = false;
  int outside = 0;
  bool releaseOnMessage = false;
  bool connected = false;
};

void Note(Heard* heard, std::u16string line) {
  if (!heard->thinking) ++heard->outside;
  heard->lines.push_back(std::move(line));
}

PeerCallbacks CallbacksFor(Heard* heard) {
  PeerCallbacks callbacks;
  callbacks.context = heard;
  callbacks.roomMessage = [](PeerKit* kit, int32_t, const char16_t* nick, const char16_t* text, int32_t, void* c) {
    auto* h = static_cast<Heard*>(c);
    Note(h, std::u16string(nick) + u": " + text);
    if (h->releaseOnMessage) PeerRelease(kit);
  };
  callbacks.playerJoined = [](PeerKit*, int32_t, const char16_t* nick, void* c) {
    Note(static_cast<Heard*>(c), std::u16string(u"joined ") + nick);
  };
  return callbacks;
}

class PeerFace : public test::KitTest {
 protected:
  PeerKit* Connected(Heard& heard, const char16_t* nick) {
    PeerKit* kit = nullptr;
    EXPECT_EQ(PeerCreate(CallbacksFor(&heard), &kit), PeerCreateResult::kCreated);
    PeerTitle title;
    title.gameName = u"game";
    EXPECT_TRUE(PeerSetTitle(kit, title));
    PeerLogin login;
    login.email = u"e@x";
    login.password = u"pw";
    login.profileNick = nick;
    PeerConnect(kit, login, nullptr,
                [](PeerKit*, bool success, int32_t, void* c) { static_cast<Heard*>(c)->connected = success; }, &heard);
    Think(kit, heard);
    return kit;
  }
  void Think(PeerKit* kit, Heard& heard) {
    heard.thinking = true;
    PeerThink(kit);
    heard.thinking = false;
  }
  ServiceHub hub;
};

TEST_F(PeerFace, WithoutAHubTheObjectIsNotAvailable) {
  PeerKit* kit = reinterpret_cast<PeerKit*>(this);
  EXPECT_EQ(PeerCreate(PeerCallbacks{}, &kit), PeerCreateResult::kNotAvailable);
  EXPECT_EQ(kit, nullptr);
  EXPECT_FALSE(PeerIsConnected(nullptr));
  EXPECT_EQ(KitBlocksInUse(), 0);
}

TEST_F(PeerFace, CallbacksRunInsideThinkAndAReleaseInsideOneWaitsForItsEnd) {
  InstallServiceHub(&hub);
  hub.Peer().AddAccount(u"e@x", u"pw", 5);
  Heard ann;
  Heard bob;
  PeerKit* a = Connected(ann, u"Ann");
  PeerKit* b = Connected(bob, u"Bob");
  ASSERT_TRUE(ann.connected && bob.connected);
  EXPECT_TRUE(PeerIsConnected(a));
  EXPECT_EQ(PeerGetProfileId(a), 5);
  PeerJoinTitleRoom(a, u"", nullptr, nullptr);
  PeerJoinTitleRoom(b, u"", nullptr, nullptr);
  Think(a, ann);
  Think(b, bob);
  EXPECT_EQ(ann.lines, (std::vector<std::u16string>{u"joined Bob"}));

  // The enumeration alone answers inside the call.
  std::vector<std::u16string> listed;
  PeerEnumPlayers(
      a, kPeerTitleRoom,
      [](PeerKit*, bool, int32_t, int32_t index, const char16_t* nick, int32_t, void* c) {
        static_cast<std::vector<std::u16string>*>(c)->push_back(index < 0 ? u"end" : nick);
      },
      &listed);
  EXPECT_EQ(listed, (std::vector<std::u16string>{u"Ann", u"Bob", u"end"}));

  PeerMessageRoom(b, kPeerTitleRoom, u"one", 0);
  PeerMessageRoom(b, kPeerTitleRoom, u"two", 0);
  EXPECT_EQ(ann.lines.size(), 1u) << "nothing outside the think";
  ann.releaseOnMessage = true;
  Think(a, ann);  // released inside the first message: the second is not heard, the object goes after
  EXPECT_EQ(ann.lines, (std::vector<std::u16string>{u"joined Bob", u"Bob: one"}));
  EXPECT_EQ(ann.outside, 0);
  EXPECT_EQ(hub.Peer().Members(PeerHub::Title()), (std::vector<std::u16string>{u"Bob"}));
  PeerRelease(b);
  EXPECT_EQ(hub.Peer().ConnectionCount(), 0);
}

}  // namespace
}  // namespace platform::gamespy
