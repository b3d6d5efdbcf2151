// The version test of another player: the "APPV" key he publishes in the group room against the
// own version text, and the local player without any key.
#include <gtest/gtest.h>

#include "app/Version/AppVersion.h"
#include "tests/ui/Multiplayer/MultiplayerJobsFixture.h"
#include "ui/Multiplayer/Catalogue/SameVersionPlayer.h"

namespace {

using platform::gamespy::PeerHub;

class SameVersionPlayerTest : public test::MultiplayerJobsTest {};

// The missing peer wrapper is asserted first, so the answers that follow can rest on the unique id
// alone.
TEST_F(SameVersionPlayerTest, TheLocalPlayerNeedsNoKeyAndAnEmptyNickOrNoEngineIsNever) {
  own.SetUniqueId(kv::kvString(u"Local"));
  EXPECT_EQ(own.FindPeerWrapper(), nullptr);
  EXPECT_TRUE(IsSameVersionPlayer(kv::kvString(u"Local"))) << "without a peer wrapper, by the unique id";
  EXPECT_FALSE(IsSameVersionPlayer(kv::kvString(u"local"))) << "compared exactly";
  EXPECT_FALSE(IsSameVersionPlayer(kv::kvString(u"Carl"))) << "nobody else without a peer wrapper";
  own.SetUniqueId(kv::kvString());
  EXPECT_FALSE(IsSameVersionPlayer(kv::kvString())) << "an empty nick, even when the id is empty too";
  own.SetInstance(nullptr);
  // The id is a matching one again, so the missing instance is the one reason left for the answer
  // to be false.
  own.SetUniqueId(kv::kvString(u"Local"));
  EXPECT_FALSE(IsSameVersionPlayer(kv::kvString(u"Local"))) << "no engine";
  // Puts the instance back before the fixture is torn down.
  own.SetInstance(&own);
}

// Carl's text is equal; Dora's differs by one trailing space, so nothing is trimmed; Eve is in the
// room but has another key; Nobody is not in the room. The own id is accepted although no key was
// set for it.
TEST_F(SameVersionPlayerTest, AnotherPlayerRunsTheSameVersionOnlyWithAnEqualVersionKey) {
  ASSERT_TRUE(OwnInGroup());
  const PeerHub::Room group = PeerHub::Group(kGroupId);
  const std::u16string version = GetAppVersionString();
  Hub().Join(group, u"Carl", 0);
  Hub().Join(group, u"Dora", 0);
  Hub().Join(group, u"Eve", 0);
  Hub().SetKey(group, u"Carl", u"b_APPV", version);
  Hub().SetKey(group, u"Dora", u"b_APPV", version + u" ");
  Hub().SetKey(group, u"Eve", u"b_GP", u"0");
  // The joins and keys are made on the hub, so they need pumping to reach the local side before
  // the checks.
  Pump(2);
  struct Case {
    std::u16string nick;
    bool same;
  };
  const Case cases[] = {{u"Carl", true}, {u"Dora", false}, {u"Eve", false}, {u"Nobody", false},
                        {std::u16string(own.GetUniqueId()), true}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsSameVersionPlayer(kv::kvString(c.nick.c_str())), c.same) << kv::kvString(c.nick.c_str()).ToUtf8();
  }
}

}  // namespace
