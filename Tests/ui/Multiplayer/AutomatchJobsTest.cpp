// Automatch on the service hub: other players host staging rooms and publish their keys in the
// group room; the jobs find the listing, wait for the hosts' versions, filter, rank by the own
// tactical skill and join, or fail with their text.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/Localization/Localization.h"
#include "app/Version/AppVersion.h"
#include "platform/GameSpy/Peer.h"
#include "tests/ui/Multiplayer/MultiplayerJobsFixture.h"
#include "ui/Multiplayer/AutomatchJobs.h"
#include "ui/Multiplayer/AutomatchStages.h"

namespace {

using gs::JobProcessor;
using platform::gamespy::PeerHub;

// A listed room: its host's nick, the keys he publishes, and whether it is listed as staging.
struct Room {
  const char16_t* host;
  std::vector<std::pair<const char16_t*, std::u16string>> keys;
  bool staging = true;
};

// The keys of a room automatch may join, with "TSA" when given and any key replaced or removed
// (an empty value drops the key).
std::vector<std::pair<const char16_t*, std::u16string>> Keys(
    std::optional<int32_t> tsa, std::vector<std::pair<const char16_t*, std::u16string>> changes = {}) {
  std::vector<std::pair<const char16_t*, std::u16string>> keys = {
      {u"GP", u"0"}, {u"APPV", GetAppVersionString()}, {u"NPl", u"1"}, {u"MPl", u"4"}};
  if (tsa) keys.emplace_back(u"TSA", kv::kvString::Format(u"%d", *tsa));
  for (const auto& [key, value] : changes) {
    std::erase_if(keys, [&](const auto& entry) { return std::u16string_view(entry.first) == key; });
    if (!value.empty()) keys.emplace_back(key, value);
  }
  return keys;
}

class AutomatchTest : public test::MultiplayerJobsTest {
 protected:
  void SetUp() override {
    MultiplayerJobsTest::SetUp();
    app::ParseLocalizationText(u"MSG_STAGE_AUTOMATCH_NOSTAGE\tNo game to join\n");
  }
  // The host joins the group room with his keys; a staging room is hosted, another entry only
  // listed (the own listing must run then).
  void Publish(const Room& room) {
    Hub().Join(PeerHub::Group(kGroupId), room.host, 0);
    for (const auto& [key, value] : room.keys) {
      Hub().SetKey(PeerHub::Group(kGroupId), room.host, std::u16string(u"b_") + key, value);
    }
    if (room.staging) {
      Hub().HostStagingRoom(room.host, 6000, 0, u"");
    } else {
      Hub().ListingMessage(platform::gamespy::kPeerListAdd, room.host, platform::gamespy::PeerServer{0, 0, 0, 0, 999, 0}, false);
    }
  }
  // The own player in the group room, the rooms listed in order (the hub lists its hosted rooms
  // by name, the staging-flag-clear entries after them).
  void Prepare(const std::vector<Room>& rooms) {
    ASSERT_TRUE(OwnInGroup());
    for (const Room& room : rooms) {
      if (room.staging) Publish(room);
    }
    ASSERT_EQ(OwnPeer().StartListingGames(), 1);
    Pump(2);
    for (const Room& room : rooms) {
      if (!room.staging) Publish(room);
    }
    Pump(2);
    gs::LocableGuard hold(OwnPeer());
    for (const Room& room : rooms) {
      EXPECT_TRUE(OwnPeer().LookupGame(room.host)) << "listed";
    }
  }
  // Whether the engine's error text holds the localised no-stage line.
  bool ReportedNoStage() {
    return std::u16string(own.GetErrorText()).find(u"No game to join") != std::u16string::npos;
  }
  // The staging room the own wrapper is in ("" for none).
  std::u16string JoinedRoom() {
    gs::LocableGuard hold(OwnPeer());
    const gs::PeerGame* game = nullptr;
    if (!OwnPeer().IsInRoom(gs::PeerWrapper::kStagingRoom) || OwnPeer().GetCurrentGame(&game) != 3) return u"";
    return game->name;
  }
};

struct Case {
  const char* name;
  std::vector<Room> rooms;
  std::optional<float> ownSkill;
  const char16_t* joined;  // "" when no stage is found
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class AutomatchChoiceTest : public AutomatchTest, public testing::WithParamInterface<Case> {};

TEST_P(AutomatchChoiceTest, JoinsTheRoomTheFilterAndTheRankingChoose) {
  const Case& c = GetParam();
  Prepare(c.rooms);
  if (c.ownSkill) {
    ASSERT_TRUE(OwnProfileLoaded(*c.ownSkill));
  }
  auto* tree = new gs::JobQueue();
  tree->AddJob(new JobCheckStagesKeys())->AddJob(new JobInetStageAutomatch());
  JobProcessor processor(tree);
  ASSERT_TRUE(Run(processor, 12));
  const std::u16string expected(c.joined);
  EXPECT_EQ(processor.IsFailed(), expected.empty());
  EXPECT_EQ(JoinedRoom(), expected);
  EXPECT_EQ(ReportedNoStage(), expected.empty());
}

const Case kCases[] = {
    {"APasswordGivesNoStage", {{u"Carl", Keys(50, {{u"GP", u"1"}})}}, std::nullopt, u""},
    {"AFullRoomIsSkippedOneWithASlotLeftKept",
     {{u"Carl", Keys(50, {{u"NPl", u"4"}})}, {u"Dora", Keys(50, {{u"NPl", u"3"}})}},
     std::nullopt,
     u"Dora"},
    {"ARoomWithoutEitherCountIsSkipped",
     {{u"Carl", Keys(50, {{u"NPl", u""}})}, {u"Dora", Keys(50, {{u"MPl", u""}})}, {u"Eve", Keys(50)}},
     std::nullopt,
     u"Eve"},
    {"TheNearestSkillWinsAndARoomWithoutOneComesLast",
     {{u"Carl", Keys(std::nullopt)}, {u"Dora", Keys(70)}, {u"Eve", Keys(45)}},
     50.6f,
     u"Eve"},
    {"RoomsAtTheSameDistanceKeepTheirListingOrder", {{u"Carl", Keys(55)}, {u"Dora", Keys(45)}}, 50.0f, u"Carl"},
    {"WithoutTheOwnProfileTheFirstSuitableRoomIsTaken",
     {{u"Carl", Keys(50, {{u"GP", u"1"}})}, {u"Dora", Keys(90)}, {u"Eve", Keys(50)}},
     std::nullopt,
     u"Dora"},
    {"AnEntryWithTheStagingFlagClearIsNeverChosen",
     {{u"Carl", Keys(90)}, {u"Zed", Keys(50), false}},
     50.0f,
     u"Carl"},
    {"AHostOfAnotherVersionIsNeverChosen",
     {{u"Carl", Keys(50, {{u"APPV", u"0.0 other"}})}, {u"Dora", Keys(90)}},
     50.0f,
     u"Dora"},
    {"ATwentyDigitSkillCountsAsAbsent",
     {{u"Carl", Keys(std::nullopt)}, {u"Dora", Keys(std::nullopt, {{u"TSA", u"99999999999999999999"}})}},
     50.0f,
     u"Carl"},
    {"ACountOutsideThirtyTwoBitsCountsAsAbsent",
     {{u"Carl", Keys(50, {{u"NPl", u"4294967300"}})}, {u"Dora", Keys(90)}},
     50.0f,
     u"Dora"},
    {"AnEmptyListingGivesNoStage", {}, std::nullopt, u""},
};

INSTANTIATE_TEST_SUITE_P(Automatch, AutomatchChoiceTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST_F(AutomatchTest, TheKeyJobWaitsForEveryStagingHostsVersionOnly) {
  Prepare({{u"Carl", Keys(50, {{u"APPV", u""}})}, {u"Zed", Keys(50, {{u"APPV", u""}}), false}});
  JobProcessor keys(new JobCheckStagesKeys());
  EXPECT_FALSE(Run(keys, 6)) << "Carl's version is not known";
  Hub().SetKey(PeerHub::Group(kGroupId), u"Carl", u"b_APPV", u"any version");
  ASSERT_TRUE(Run(keys, 3)) << "Zed, listed without the staging flag, is not waited for";
  EXPECT_FALSE(keys.IsFailed());
}

TEST_F(AutomatchTest, TheKeyJobFinishesAtOnceOnAnEmptyListingAndFailsWithoutAConnection) {
  Prepare({});
  JobProcessor empty(new JobCheckStagesKeys());
  ASSERT_TRUE(Run(empty, 1)) << "the listing is done and empty";
  EXPECT_FALSE(empty.IsFailed());

  OwnPeer().Disconnect();
  Pump();
  for (gs::Job* job : std::initializer_list<gs::Job*>{new JobCheckStagesKeys(), new JobInetStageAutomatch()}) {
    JobProcessor offline(job);
    ASSERT_TRUE(Run(offline, 3));
    EXPECT_TRUE(offline.IsFailed()) << "the listing cannot be asked for";
  }
  EXPECT_FALSE(OwnPeer().IsInRoom(gs::PeerWrapper::kStagingRoom));
}

TEST_F(AutomatchTest, TheOwnSkillWaitEndsWithTheOwnProfileAndFailsOnTheServicesError) {
  JobProcessor unreachable(new JobWaitOwnTacticalSkill());
  ASSERT_TRUE(Run(unreachable, 3));
  EXPECT_TRUE(unreachable.IsFailed()) << "no statistics host: the service holds its error";

  ASSERT_TRUE(OwnProfileLoaded(50.0f));
  JobProcessor loaded(new JobWaitOwnTacticalSkill());
  ASSERT_TRUE(Run(loaded, 1));
  EXPECT_FALSE(loaded.IsFailed());
}

TEST(AutomatchRanking, TheDistanceIsTakenInSixtyFourBitsAndAbsentSkillsGoLast) {
  constexpr int32_t kMin = INT32_MIN;
  constexpr int32_t kMax = INT32_MAX;
  EXPECT_TRUE(StageSkillLess(kMax, kMax - 1, kMin)) << "no overflow at the ends of the range";
  EXPECT_TRUE(StageSkillLess(kMin, kMin + 1, kMax));
  EXPECT_FALSE(StageSkillLess(50, 55, 45)) << "equal distances: neither goes first";
  EXPECT_FALSE(StageSkillLess(50, 45, 55));
  EXPECT_TRUE(StageSkillLess(50, kMax, std::nullopt));
  EXPECT_FALSE(StageSkillLess(50, std::nullopt, 50));
  EXPECT_FALSE(StageSkillLess(50, std::nullopt, std::nullopt));
}

}  // namespace
