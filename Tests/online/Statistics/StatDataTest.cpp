// The statistics replies and records: which replies are accepted, the readers that fill the
// cached containers from a reply tree (army codes, dates, ranks, awards, killed/lost counts) and
// the validity of a cached container.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "online/Online/gsOnlineRegistrations.h"
#include "online/Statistics/gsStatData.h"
#include "tests/Support/DecimalCommaLocale.h"
#include "tests/ZORez/Data/DataFixture.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDataTypes.h"

namespace {

using gs::StatData::CalendarDate;
using kv::kvDMNode;

// The tests turn XML literals into a node tree and check what the record readers make of it.
// Single values go through kvDataManager::FillObject, which finds the record by its registered
// class name. Armies, ranks, awards and killed/lost counts go through FindNodes into a node
// collection and from there into the record's Load method. The fixture owns the tree, so root and
// the collected nodes are usable only until the next Load. The tests for dates, army codes and
// validity need no tree and stand outside the fixture.
class StatReplyTest : public test::DataManagerTest {
 protected:
  void SetUp() override {
    test::DataManagerTest::SetUp();
    // FillObject, CreateObject and GetType are given class names such as LoginResponse, so the
    // classes have to be registered before a test uses them.
    ASSERT_TRUE(gs::RegisterOnlineClasses());
  }
  // The root of a reply document, kept in `tree`.
  kvDMNode* Load(const std::string& xml, const char16_t* contentType = u"text/xml") {
    // Stays null when the reply is refused, and the tests take that as the sign of refusal. The
    // root belongs to `tree`; a further Load replaces the tree and ends the life of the earlier
    // root.
    kvDMNode* root = nullptr;
    tree = gs::StatData::LoadStatReplyBytes(0, kv::kvString(contentType),
                                            reinterpret_cast<const uint8_t*>(xml.data()), xml.size(), root);
    return root;
  }
  std::unique_ptr<kvDMNode> tree;
};

// The content type has to match exactly: a charset parameter or other letter case is refused. The
// shortest accepted document, <root/>, has seven bytes, and one byte less fails. Zero bytes after
// the document do no harm, but zero bytes alone are no document. A document type declaration is
// refused even where the XML is well formed.
TEST_F(StatReplyTest, OnlyPlainTextXmlOfSevenBytesOrMoreIsAccepted) {
  // Seven characters and five zero bytes, twelve in all. The zeros are appended as a counted
  // string because a plain literal would end at the first one.
  const std::string empty = std::string("<root/>") + std::string(5, '\0');
  struct Case {
    std::string body;
    const char16_t* contentType;
    bool accepted;
  } cases[] = {
      {"<root><Nick>a</Nick></root>", u"text/xml", true},
      {"<root><Nick>a</Nick></root>", u"text/xml; charset=utf-8", false},
      {"<root><Nick>a</Nick></root>", u"Text/XML", false},
      {"<root/", u"text/xml", false},  // six bytes
      {std::string(12, '\0'), u"text/xml", false},
      {empty, u"text/xml", true},
      {"<root><a>", u"text/xml", false},  // truncated
      {"<!DOCTYPE root [<!ENTITY e \"x\">]><root>&e;</root>", u"text/xml", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Load(c.body, c.contentType) != nullptr, c.accepted) << c.body.size() << " bytes";
    if (!c.accepted) {
      EXPECT_EQ(tree, nullptr);
    }
  }
  kvDMNode* root = nullptr;
  const std::string body = "<root><Nick>a</Nick></root>";
  // The body and content type are those of the accepted case, so only the first argument, 121
  // instead of 0, can cause the refusal.
  EXPECT_EQ(gs::StatData::LoadStatReplyBytes(121, kv::kvString(u"text/xml"),
                                             reinterpret_cast<const uint8_t*>(body.data()), body.size(), root),
            nullptr);
  EXPECT_EQ(root, nullptr);
}

TEST_F(StatReplyTest, AnEmptyRootLeavesEveryRecordAtItsDefaults) {
  kvDMNode* root = Load(std::string("<root></root>") + std::string(3, '\0'));
  ASSERT_NE(root, nullptr);
  gs::StatData::LoginResponse login;
  // A value set beforehand shows that filling leaves a member alone when its element is missing:
  // the call succeeds and 7 is still there.
  login.ProfileID = 7;
  EXPECT_TRUE(kv::kvDataManager::FillObject(root, u"LoginResponse", &login));
  EXPECT_TRUE(login.Session.empty());
  EXPECT_EQ(login.ProfileID, 7u);
  auto* check = static_cast<gs::StatData::CheckCombatResponse*>(kv::kvDataManager::CreateObject(root, u"CheckCombatResponse"));
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->CombatState, 4);
  EXPECT_EQ(check->Status, 0);
  // CreateObject leaves the object to the caller, and it is released through its type's destroy,
  // which takes the address of an untyped pointer.
  void* object = check;
  kv::kvDataManager::GetType(u"CheckCombatResponse")->destroy(&object);
}

TEST_F(StatReplyTest, ProfileArmiesAreMatchedWithoutCaseAndDatedFromEitherElement) {
  // Numbers read the same under a German user's locale.
  test::DecimalCommaLocale comma;
  kvDMNode* root = Load(
      "<root><ProfileID>42</ProfileID><Nick>Ann</Nick><Skill>1.5</Skill><armies>"
      "<USA><Experience>10</Experience><RankPos>2</RankPos><URankDate>0</URankDate><Win>3</Win></USA>"
      "<Ger><Loss>4</Loss><RankDate>2007-03-09</RankDate></Ger>"
      "<usa1><Experience>99</Experience></usa1>"
      "<rus><RankDate>2007-03-9</RankDate></rus>"
      "</armies></root>");
  ASSERT_NE(root, nullptr);
  gs::StatData::ProfileData profile;
  ASSERT_TRUE(kv::kvDataManager::FillObject(root, u"ProfileData", &profile));
  EXPECT_EQ(profile.ProfileID, 42u);
  EXPECT_EQ(profile.Nick, u"Ann");
  EXPECT_FLOAT_EQ(profile.Skill, 1.5f);
  kv::kvDMNodeCollection nodes(gs::StatData::kMaxFoundNodes);
  // Takes every child of <armies>, whatever its name; LoadArmies sorts out the unknown ones. Of
  // the four found here usa1 matches no code, which leaves three.
  root->FindNodes(u"//armies/*", nodes);
  profile.LoadArmies(&nodes);
  ASSERT_EQ(profile.Armies.size(), 3u);
  const gs::StatData::ProfileArmyData* usa = profile.GetArmy(0);
  ASSERT_NE(usa, nullptr);
  EXPECT_EQ(usa->Experience, 10);
  EXPECT_EQ(usa->RankPos, 2);
  EXPECT_EQ(usa->Win, 3);
  // URankDate counts seconds, so 0 becomes 1 January 1970 with its weekday, Thursday, as 4. The
  // fields run year, month, weekday, day, then the time.
  EXPECT_EQ(usa->RankDate, (CalendarDate{1970, 1, 4, 1, 0, 0, 0, 0}));
  const gs::StatData::ProfileArmyData* ger = profile.GetArmy(1);
  ASSERT_NE(ger, nullptr);
  EXPECT_EQ(ger->Loss, 4);
  // A date read from text gets no weekday: the third field stays 0, although this day was a
  // Friday.
  EXPECT_EQ(ger->RankDate, (CalendarDate{2007, 3, 0, 9, 0, 0, 0, 0}));
  // The day "9" lacks its leading zero, so the text is not taken as a date and the default
  // remains.
  EXPECT_EQ(profile.GetArmy(2)->RankDate, CalendarDate{});
}

// Weekdays count from Sunday as 0. Negative times have to round down to the earlier day: -1 is day
// -1 plus 86399 seconds, which gives 31 December 1969, 23:59:59, a Wednesday (3). The smallest
// value is written as a subtraction because 2147483648 alone does not fit an int32_t.
TEST(StatDates, UnixTimesBecomeUtcDatesWithTheirWeekday) {
  struct Case {
    int32_t seconds;
    CalendarDate date;
  } cases[] = {
      {0, {1970, 1, 4, 1, 0, 0, 0, 0}},
      {951782400, {2000, 2, 2, 29, 0, 0, 0, 0}},             // a leap day
      {2147483647, {2038, 1, 2, 19, 3, 14, 7, 0}},           // the last 32-bit second
      {-1, {1969, 12, 3, 31, 23, 59, 59, 0}},
      {-2147483647 - 1, {1901, 12, 5, 13, 20, 45, 52, 0}},
  };
  for (const Case& c : cases) {
    CalendarDate date;
    gs::StatData::UnixTimeToCalendar(c.seconds, date);
    EXPECT_EQ(date, c.date) << c.seconds;
  }
}

// Index 3, one past the last army, stands for every unknown code, and names outside 0 to 2 read
// "unknown" on both sides. A code has to match as a whole, without regard to case: "GER" is found,
// "usa1" is not.
TEST(StatArmies, CodesAndIndexes) {
  EXPECT_EQ(gs::StatData::GetArmyName(0), u"usa");
  EXPECT_EQ(gs::StatData::GetArmyName(2), u"rus");
  EXPECT_EQ(gs::StatData::GetArmyName(3), u"unknown");
  EXPECT_EQ(gs::StatData::GetArmyName(-1), u"unknown");
  EXPECT_EQ(gs::StatData::GetArmyIndex(kv::kvString(u"GER")), 1);
  EXPECT_EQ(gs::StatData::GetArmyIndex(kv::kvString(u"unknown")), 3);
  EXPECT_EQ(gs::StatData::GetArmyIndex(kv::kvString(u"usa1")), 3);
}

TEST_F(StatReplyTest, RanksLandByIndexShortAndOutOfRangeNamesAreIgnored) {
  kvDMNode* root = Load(
      "<root><usa><ArmyName>US</ArmyName><FirstGeneralRank>2</FirstGeneralRank><Ranks>"
      "<rank2><RankName>c</RankName></rank2><rank0><RankName>a</RankName></rank0>"
      "<rank1><RankName>b</RankName><RankExp>5</RankExp></rank1>"
      "<rank><RankName>short</RankName></rank><rank5000><RankName>far</RankName></rank5000>"
      "<rank-1><RankName>neg</RankName></rank-1>"
      "</Ranks></usa><xyz/></root>");
  ASSERT_NE(root, nullptr);
  gs::StatData::ArmiesScopeData armies(31536000.0f);
  kv::kvDMNodeCollection nodes(gs::StatData::kMaxFoundNodes);
  // The pattern finds every element at every depth, also the root, the ranks and <xyz>. Only
  // elements named after an army code become entries, so one army comes out.
  root->FindNodes(u"//*", nodes);
  armies.LoadArmies(&nodes);
  ASSERT_EQ(armies.Armies.size(), 1u);
  const gs::StatData::ArmyData* usa = armies.GetArmy(0);
  ASSERT_NE(usa, nullptr);
  EXPECT_EQ(usa->ArmyName, u"US");
  EXPECT_EQ(usa->FirstGeneralRank, 2);
  // One entry per node found; the three that name no index in the list keep their defaults.
  ASSERT_EQ(usa->Ranks.size(), 6u);
  // The number in the element name decides the place, not the order in the reply: rank2 comes
  // first in the document and still lands at 2.
  EXPECT_EQ(usa->GetRank(0)->RankName, u"a");
  EXPECT_EQ(usa->GetRank(1)->RankName, u"b");
  EXPECT_EQ(usa->GetRank(1)->RankExp, 5);
  EXPECT_EQ(usa->GetRank(2)->RankName, u"c");
  for (int32_t i = 3; i < 6; ++i) EXPECT_TRUE(usa->GetRank(i)->RankName.empty()) << i;
  EXPECT_EQ(usa->GetRank(6), nullptr);
  EXPECT_EQ(usa->GetRank(-1), nullptr);
  EXPECT_EQ(armies.GetArmy(1), nullptr);
}

TEST_F(StatReplyTest, AwardsAndKilledLostOfTheExtraStatistics) {
  kvDMNode* root = Load(
      "<root><Awards>"
      "<award1><Name>second</Name><Awarded>2008-12-24</Awarded></award1>"
      "<award0><Name>first</Name><UAwarded>86400</UAwarded><ImageID>img0</ImageID></award0>"
      "<award9><Name>out</Name></award9><award-1><Name>neg</Name></award-1>"
      "</Awards><KilledLost>"
      "<UnitClass12><Killed>3</Killed><Lost>1</Lost></UnitClass12>"
      "<UnitClass12><Lost>8</Lost></UnitClass12>"
      "<UnitClass><Killed>1</Killed></UnitClass>"
      "</KilledLost></root>");
  ASSERT_NE(root, nullptr);
  gs::StatData::ProfileExtraData extra;
  // An entry from an earlier reply; loading has to clear it, not merge with it.
  extra.KilledLost[5] = {9, 9};
  kv::kvDMNodeCollection nodes(gs::StatData::kMaxFoundNodes);
  root->FindNodes(u"//Awards/*", nodes);
  extra.LoadAwards(&nodes);
  // The collection is used a second time, so the award nodes are removed before the killed/lost
  // nodes are searched.
  nodes.Clear();
  root->FindNodes(u"//KilledLost/*", nodes);
  extra.LoadKilledLost(&nodes);
  // Four nodes give four places. award9 and award-1 point outside them and are skipped, so places
  // 2 and 3 stay empty.
  ASSERT_EQ(extra.Awards.size(), 4u);
  EXPECT_EQ(extra.GetAward(0).Name, u"first");
  EXPECT_EQ(extra.GetAward(0).ImageID, u"img0");
  EXPECT_EQ(extra.GetAward(0).Awarded, (CalendarDate{1970, 1, 5, 2, 0, 0, 0, 0}));
  EXPECT_EQ(extra.GetAward(1).Awarded, (CalendarDate{2008, 12, 0, 24, 0, 0, 0, 0}));
  EXPECT_TRUE(extra.GetAward(2).Name.empty());
  EXPECT_TRUE(extra.GetAward(3).Name.empty());
  ASSERT_EQ(extra.KilledLost.size(), 1u);  // the old entry went with the new reply
  EXPECT_EQ(extra.GetKilledLost(12).Killed, 3u);
  // Unit class 12 appears twice. The second element overwrites only the value it carries: Lost
  // goes from 1 to 8, not to 9, and Killed keeps its 3.
  EXPECT_EQ(extra.GetKilledLost(12).Lost, 8u);
  EXPECT_EQ(extra.GetKilledLost(5).Killed, 0u);
}

// A pending entry (1) is valid at any time, so it is not requested twice. A ready one (3) updated
// at 1000 is valid at 1599.9 and no longer at 1600, a lifetime of 600 s with its end excluded.
// Status 0 and status 2 are not valid, even at an age of zero.
TEST(StatValidity, PendingIsValidReadyOnlyWithinItsLifetime) {
  gs::StatData::ProfileData entry;
  EXPECT_FALSE(entry.IsValid(0.0));
  entry.m_nStatus = 1;
  EXPECT_TRUE(entry.IsValid(1e9));
  entry.m_nStatus = 3;
  entry.m_fUpdateTime = 1000.0f;
  EXPECT_TRUE(entry.IsValid(1599.9));
  EXPECT_FALSE(entry.IsValid(1600.0));
  entry.m_fUpdateTime = -1.0f;
  EXPECT_FALSE(entry.IsValid(1000.0));
  entry.m_nStatus = 2;
  entry.m_fUpdateTime = 1000.0f;
  EXPECT_FALSE(entry.IsValid(1000.0));
}

}  // namespace
