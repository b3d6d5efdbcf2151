// Fortification cache files: what a file adds to the manager (appended, links renumbered, ids for
// -1), the header the reader accepts, and the files it refuses whole, each with its record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "logic/Fortification/LFortificationManager.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Archive/kvMapVectorArchive.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using logic::LFortification;
using logic::LFortificationHouse;
using logic::LFortificationManager;
using logic::LFortPosition;

// Builds a fortification with one inner position and one door, both placed from x, so two forts
// with different x values lie apart. A NaN passed as x reaches both positions, which is how a file
// with bad coordinates is made further down. Links are numbers in the file's own list, counted
// from 0, not fortification ids.
std::unique_ptr<LFortification> Fort(int32_t id, float x, std::vector<int32_t> links = {}) {
  auto fort = std::make_unique<LFortification>();
  fort->m_nFortID = id;
  fort->m_sText1 = u"trench";
  fort->m_fExtra = 0.5f;
  fort->addPosition(LFortPosition(x, 10.0f, -1.0f, 0.25f, 0, 0), LFortification::kInner);
  fort->addPosition(LFortPosition(x + 2.0f, 8.0f, 0.5f, -0.25f, 0, -1), LFortification::kDoor);
  fort->m_vecPositions[0].m_vecModifierNames = {u"dug_in"};
  fort->m_vecLinkedFortNumbers = std::move(links);
  fort->m_listMapEntityIDs = {3};
  return fort;
}

// Returns the derived type, so that once stored behind an LFortification pointer it tests whether
// the cache keeps an object's real type. The fire point and the prototype name are fields the
// round trip compares through the derived class.
std::unique_ptr<LFortificationHouse> House(int32_t id) {
  auto house = std::make_unique<LFortificationHouse>();
  house->m_nFortID = id;
  house->addPosition(LFortPosition(50.0f, 50.0f, 0.0f, 1.0f, 0, 0), LFortification::kInner);
  house->addPosition(LFortPosition(52.0f, 50.0f, 0.0f, 1.0f, 0, -1), LFortification::kDoor);
  house->m_listFirepoints.emplace_back(2.5f, 800, logic::Position{51.0f, 53.0f, 1.5f});
  house->m_nFirepointCompanyID = -1;
  house->m_sUnitPrototypeName = u"rifleman";
  return house;
}

// The ids and the linked numbers of the manager's fortifications, in order.
std::vector<int32_t> Ids(const LFortificationManager& manager) {
  std::vector<int32_t> ids;
  for (const auto& f : manager.m_conFortifications) ids.push_back(f->m_nFortID);
  return ids;
}

// A cache written in an older form: the manager's class name at version V, its legacy blocks
// (versions 2 and 3) with values, and the fortifications by value (1, 2) or owned (3).
template <int16_t V>
struct OlderCache {
  // The manager's own type name and the version V are written in place of this struct's, so the
  // manager's reader takes the result for an earlier file of its own.
  static constexpr const char* kTypeName = "class logic::LFortificationManager";
  static constexpr int32_t kArchiveVersion = V;
  void Serialize(kv::Archive& ar) {
    // Version 1 has none of these blocks and consists of the list alone. The calls have no names
    // to go by, so their order is the layout: moving one changes the file that is written.
    if (V == 2 || V == 3) {
      ar.Unnamed(teleport).Unnamed(references).Unnamed(temp).Unnamed(last).Unnamed(names).Unnamed(ids).Unnamed(file);
    }
    if (V >= 3) {
      ar.Unnamed(owned);
    } else {
      ar.Unnamed(values);
    }
    if (V == 3) {
      // A version 3 file holds this number twice, once in the leading blocks and again after the
      // list, followed by three house maps that are left empty here.
      ar.Unnamed(last);
      for (auto& map : tail) ar.Unnamed(map);
    }
  }
  // The legacy fields are given contents on purpose. With 4 and 5 in the file, an empty
  // m_vecUnitIDsForTeleportation after loading shows that the block was read past and dropped,
  // which an empty block could not show.
  std::vector<int32_t> teleport{4, 5};
  kv::kvMapVector<logic::StPositionRef> references;
  std::vector<int32_t> temp{1};
  int32_t last = 2;
  std::list<kv::kvString> names{u"dug_in"};
  kv::kvMapVector<logic::PrototypeIdList> ids;
  kv::kvString file = u"old.cache";
  std::vector<LFortification> values;
  std::vector<std::unique_ptr<LFortification>> owned;
  LFortificationManager::HouseMap tail[3];
};

class FortCache : public test::TempHomeTest {
 protected:
  // The folder is created before it is mounted as "forts", and the instance is set last, once the
  // mount exists. From then on a name such as forts/a.cache leads to the test's temporary home.
  void SetUp() override {
    TempHomeTest::SetUp();
    std::filesystem::create_directories(InHome("forts"));
    ASSERT_TRUE(resources.CreateProviders());
    ASSERT_TRUE(resources.AddMount(u"forts", u"file", kv::kvString::FromUtf8(InHome("forts"))));
    resources.SetInstance(&resources);
  }
  void TearDown() override {
    // The global instance points at a member of this fixture, so it is cleared before the fixture
    // is destroyed; otherwise the pointer would outlast the object.
    resources.SetInstance(nullptr);
    TempHomeTest::TearDown();
  }
  // Writes the fortifications as the cache file forts/<name>.
  void Write(const std::string& name, std::vector<std::unique_ptr<LFortification>> forts) {
    // A separate manager does the writing, so the fixture's manager gains neither the
    // fortifications nor a last file name from it. The fortifications are moved out of the list,
    // and their order in it becomes their order in the file.
    LFortificationManager writer;
    for (auto& f : forts) writer.addFortification(std::move(f));
    ASSERT_TRUE(writer.SaveCache(kv::kvString::FromUtf8("forts/" + name)));
  }
  std::string Bytes(const std::string& name) {
    // Binary mode keeps the header's \r\n pairs as two bytes on every platform. The tests cut
    // files at fixed offsets such as 18 and 27, which text mode could shift.
    std::ifstream in(InHome("forts/" + name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void SetBytes(const std::string& name, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before a test loads it.
    std::ofstream(InHome("forts/" + name), std::ios::binary) << bytes;
  }
  // A braced list can't be used for this, because an initializer list copies its elements and
  // unique_ptr can't be copied.
  static std::vector<std::unique_ptr<LFortification>> List(std::unique_ptr<LFortification> a, std::unique_ptr<LFortification> b) {
    std::vector<std::unique_ptr<LFortification>> list;
    list.push_back(std::move(a));
    list.push_back(std::move(b));
    return list;
  }

  template <int16_t V>
  void WriteOlder(const std::string& name) {
    OlderCache<V> older;
    // One reference at key 3 makes the block non-empty, so the later check for a count of 0 has
    // something to catch.
    older.references.InsertAt(3, logic::StPositionRef());
    // Both fortifications link to number 1, the second in the file. A reader that renumbers links
    // turns that into 1 plus the count already held, and one that doesn't leaves it at 1. V is a
    // constant, but both branches must compile for each version, so both lists exist in every
    // OlderCache.
    for (int32_t id : {5, 6}) {
      if (V >= 3)
        older.owned.push_back(Fort(id, 10.0f * static_cast<float>(id), {1}));
      else
        older.values.push_back(*Fort(id, 10.0f * static_cast<float>(id), {1}));
    }
    kv::kvMemStream stream;
    ArchiveHolder holder;
    ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinarySigned("FORTIFICATIONS V 2"), stream, older));
    const std::vector<uint8_t> bytes = stream.ToBytes();
    SetBytes(name, std::string(bytes.begin(), bytes.end()));
  }

  kv::kvResourceManager resources;
  LFortificationManager manager;
};

TEST_F(FortCache, OlderVersionsAreReadWithTheirLegacyBlocksDropped) {
  WriteOlder<1>("v1.cache");
  WriteOlder<2>("v2.cache");
  WriteOlder<3>("v3.cache");
  // Versions 1 and 2 put the file's fortifications first and keep their links as they are.
  for (const char16_t* name : {u"forts/v1.cache", u"forts/v2.cache"}) {
    // The first load clears, which also removes what the previous name in the loop left behind.
    // The manager then holds 5, 6 and the added 0, and the second load without clearing puts its
    // own 5, 6 in front of them.
    ASSERT_TRUE(manager.LoadCache(name, true, false));
    manager.addFortification(Fort(0, 0.0f));
    ASSERT_TRUE(manager.LoadCache(name, false, false));
    EXPECT_EQ(Ids(manager), (std::vector<int32_t>{5, 6, 5, 6, 0})) << kv::kvString(name).ToUtf8();
    // Index 1 is the newly loaded fortification 6. Its link is still 1, although three
    // fortifications were already present.
    EXPECT_EQ(manager.m_conFortifications[1]->m_vecLinkedFortNumbers, std::vector<int32_t>{1});
  }
  // Version 3 appends as version 4 does.
  manager.clear();
  manager.addFortification(Fort(0, 0.0f));
  ASSERT_TRUE(manager.LoadCache(u"forts/v3.cache", false, false));
  EXPECT_EQ(Ids(manager), (std::vector<int32_t>{0, 5, 6}));
  // Fortification 6 is at index 2 and its saved link 1 has become 2, because one fortification
  // stood before the file's first.
  EXPECT_EQ(manager.m_conFortifications[2]->m_vecLinkedFortNumbers, std::vector<int32_t>{2});
  EXPECT_TRUE(manager.m_vecUnitIDsForTeleportation.empty());
  EXPECT_EQ(manager.m_conPosReferences.Count(), 0);
}

TEST_F(FortCache, ASecondFileIsAppendedWithItsLinksMovedPastTheFirstFile) {
  Write("a.cache", List(Fort(1, 10.0f, {1}), Fort(2, 20.0f, {0})));
  Write("b.cache", List(Fort(3, 30.0f, {0, 1}), Fort(4, 40.0f, {0})));
  ASSERT_TRUE(manager.LoadCache(u"forts/a.cache", false, false));
  ASSERT_TRUE(manager.LoadCache(u"forts/b.cache", false, false));
  EXPECT_EQ(Ids(manager), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(manager.m_conFortifications[0]->m_vecLinkedFortNumbers, std::vector<int32_t>{1});
  // The first file left two fortifications, so the second file's links move by 2: {0, 1} becomes
  // {2, 3}, and {0} becomes {2} on the next one. The first file's own links stay as they were.
  EXPECT_EQ(manager.m_conFortifications[2]->m_vecLinkedFortNumbers, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(manager.m_conFortifications[3]->m_vecLinkedFortNumbers, std::vector<int32_t>{2});
  EXPECT_EQ(manager.m_sLastFullFileName, u"forts/b.cache");

  // Clearing first keeps only the file's fortifications, with their own numbers.
  ASSERT_TRUE(manager.LoadCache(u"forts/b.cache", true, false));
  // After clearing, nothing stands before the file's first fortification, so the links move by 0.
  EXPECT_EQ(Ids(manager), (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(manager.m_conFortifications[0]->m_vecLinkedFortNumbers, (std::vector<int32_t>{0, 1}));
}

TEST_F(FortCache, FortificationsWithIdMinusOneTakeTheLowestFreeIdsInFileOrder) {
  std::vector<std::unique_ptr<LFortification>> unnamed;
  for (int i = 0; i < 3; ++i) unnamed.push_back(Fort(-1, 10.0f * static_cast<float>(i)));
  Write("unnamed.cache", std::move(unnamed));
  manager.addFortification(Fort(0, 0.0f));
  manager.addFortification(Fort(1, 0.0f));
  ASSERT_TRUE(manager.LoadCache(u"forts/unnamed.cache", false, false));
  // Ids 0 and 1 are taken, so the three unnamed fortifications get 2, 3 and 4 in file order.
  EXPECT_EQ(Ids(manager), (std::vector<int32_t>{0, 1, 2, 3, 4}));
}

// Ids for -1 come from one pass over the ids in use; a file that would need an id past the range
// is refused whole, with its record, instead of giving several fortifications the same id.
TEST_F(FortCache, UnnamedFortificationsGetDistinctIdsAndAFilePastTheIdRangeIsRefused) {
  std::vector<std::unique_ptr<LFortification>> many;
  // A default fortification counts as unnamed, so no id is set here.
  for (int i = 0; i < 8000; ++i) many.push_back(std::make_unique<LFortification>());
  Write("many.cache", std::move(many));
  manager.addFortification(Fort(3, 0.0f));
  ASSERT_TRUE(manager.LoadCache(u"forts/many.cache", false, true));
  ASSERT_EQ(manager.m_conFortifications.size(), 8001u);
  std::vector<int32_t> ids = Ids(manager);
  // Index 0 is the fortification with id 3 that was already there. The file's first three take 0,
  // 1 and 2 at indexes 1 to 3, and the fourth skips to 4. With 8000 of them and one gap, the last
  // id is 8000.
  EXPECT_EQ(ids[1], 0);
  EXPECT_EQ(ids[4], 4);  // 3 is taken
  EXPECT_EQ(ids.back(), 8000);
  std::sort(ids.begin(), ids.end());
  // After sorting, equal ids would be neighbours, so finding no equal pair proves all 8001 are
  // distinct.
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());

  // A manager one short of the range takes one more unnamed fortification, not two.
  manager.clear();
  // The loop stops one id early: with a limit of 32000 it fills 0 to 31998 and leaves 31999 as the
  // one free id.
  for (int32_t id = 0; id + 1 < LFortificationManager::kFortIdLimit; ++id) {
    auto fort = std::make_unique<LFortification>();
    fort->m_nFortID = id;
    manager.addFortification(std::move(fort));
  }
  std::vector<std::unique_ptr<LFortification>> one;
  one.push_back(std::make_unique<LFortification>());
  Write("one.cache", std::move(one));
  std::vector<std::unique_ptr<LFortification>> two;
  for (int i = 0; i < 2; ++i) two.push_back(std::make_unique<LFortification>());
  Write("two.cache", std::move(two));
  {
    test::LogCapture log;
    EXPECT_FALSE(manager.LoadCache(u"forts/two.cache", false, true));
    EXPECT_EQ(manager.m_conFortifications.size(), static_cast<size_t>(LFortificationManager::kFortIdLimit - 1));
    // At least two records are required first, because the next check indexes from size minus 2,
    // which would wrap around on a shorter list. The specific reason is logged before the general
    // refusal.
    ASSERT_GE(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[log.Lines().size() - 2],
              u"ERROR: LFortificationManager::Serialize: more fortifications than the ids 0..31999 can name");
    EXPECT_EQ(log.Lines().back(), u"ERROR: LFortificationManager: Can't serialize loaded file :\n'forts/two.cache' ");
  }
  // The same manager is used after the refusal, so this success also shows that the refused file
  // used up no id.
  ASSERT_TRUE(manager.LoadCache(u"forts/one.cache", false, true));
  EXPECT_EQ(manager.m_conFortifications.back()->m_nFortID, LFortificationManager::kFortIdLimit - 1);
}

TEST_F(FortCache, AWrittenFileReadsBackToTheSameFortificationsAndHouses) {
  std::vector<std::unique_ptr<LFortification>> forts;
  forts.push_back(Fort(7, 10.0f, {1}));
  forts.push_back(House(401));
  Write("round.cache", std::move(forts));
  const std::string bytes = Bytes("round.cache");
  // The 28 bytes are 18 of signature, \r\n, the five of SL.02, another \r\n and a zero byte. The
  // zero is appended as a character, because a string built from a literal ends at the first zero.
  EXPECT_EQ(bytes.substr(0, 28), std::string("FORTIFICATIONS V 2\r\nSL.02\r\n") + '\0');

  ASSERT_TRUE(manager.LoadCache(u"forts/round.cache", false, false));
  ASSERT_EQ(manager.m_conFortifications.size(), 2u);
  const LFortification& fort = *manager.m_conFortifications[0];
  const std::unique_ptr<LFortification> expected = Fort(7, 10.0f, {1});
  EXPECT_EQ(fort.m_sText1, u"trench");
  EXPECT_EQ(fort.m_fExtra, 0.5f);
  EXPECT_EQ(fort.m_vecPositions[0].m_Position, expected->m_vecPositions[0].m_Position);
  EXPECT_EQ(fort.m_vecPositions[0].m_vecModifierNames, std::vector<kv::kvString>{u"dug_in"});
  EXPECT_EQ(fort.m_vecDoors[0].m_fLeaveCorrection, 0.5f);
  EXPECT_EQ(fort.m_listMapEntityIDs, std::list<int32_t>{3});
  EXPECT_EQ(fort.m_Centre, expected->m_Centre);
  // The cast succeeds only if the reader created a house, although the list is declared with the
  // base type.
  const auto* house = dynamic_cast<const LFortificationHouse*>(manager.m_conFortifications[1].get());
  ASSERT_NE(house, nullptr);
  EXPECT_EQ(house->m_nFortID, 401);
  ASSERT_EQ(house->m_listFirepoints.size(), 1u);
  EXPECT_EQ(house->m_listFirepoints.front().m_nDamageThreshold, 800);
  EXPECT_EQ(house->m_listFirepoints.front().m_Position, (logic::Position{51.0f, 53.0f, 1.5f}));
  EXPECT_EQ(house->m_sUnitPrototypeName, u"rifleman");

  // Saving with an empty name rewrites the file last read, to the same bytes.
  std::filesystem::remove(InHome("forts/round.cache"));
  ASSERT_TRUE(manager.SaveCache(u""));
  EXPECT_EQ(Bytes("round.cache"), bytes);
}

TEST_F(FortCache, TheHeaderIsTakenByItsMarkerAloneAndAFileWithoutOneIsRefused) {
  Write("good.cache", List(Fort(1, 10.0f), Fort(2, 20.0f)));
  std::string bytes = Bytes("good.cache");
  // Offset 18 is just behind the signature, so the marker lines stay. The replacement text is 22
  // characters, which shows that neither the wording nor the length of the signature matters.
  SetBytes("other.cache", "ANOTHER SIGNATURE TEXT" + bytes.substr(18));
  ASSERT_TRUE(manager.LoadCache(u"forts/other.cache", false, false));
  EXPECT_EQ(Ids(manager), (std::vector<int32_t>{1, 2}));

  // Offset 27 is the zero byte, so this drops the nine bytes of \r\nSL.02\r\n and leaves the rest
  // of the file intact.
  SetBytes("nomarker.cache", "FORTIFICATIONS V 2" + bytes.substr(27));
  test::LogCapture log;
  EXPECT_FALSE(manager.LoadCache(u"forts/nomarker.cache", false, false));
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_EQ(log.Lines().back(), u"ERROR: LFortificationManager: Can't serialize loaded file :\n'forts/nomarker.cache' ");
  // The last file name changes even when the load is refused, while the fortifications remain
  // those of the previous file.
  EXPECT_EQ(manager.m_sLastFullFileName, u"forts/nomarker.cache");
  EXPECT_EQ(Ids(manager), (std::vector<int32_t>{1, 2}));
}

TEST_F(FortCache, AFileThatFailsAnywhereLeavesTheManagerAsItWas) {
  Write("good.cache", List(Fort(1, 10.0f), Fort(2, 20.0f)));
  const std::string bytes = Bytes("good.cache");
  // The header and the start of the list are intact here, so the failure comes late, after part of
  // the data could already have been read.
  SetBytes("short.cache", bytes.substr(0, bytes.size() - 20));
  // A file of two has the numbers 0 and 1, so link 2 names nothing. The first fortification's link
  // is valid, yet it must not be kept either.
  Write("link.cache", List(Fort(3, 10.0f, {1}), Fort(4, 20.0f, {2})));
  Write("nan.cache", List(Fort(5, 10.0f), Fort(6, std::nanf(""))));
  // One fortification is already in the manager, so a link of -1 moved by 1 would become 0 and
  // look valid. The case therefore needs the number to be judged as it stands in the file.
  Write("negative.cache", List(Fort(7, 10.0f, {-1}), Fort(8, 20.0f)));
  manager.addFortification(Fort(0, 0.0f));

  for (const char16_t* name : {u"forts/short.cache", u"forts/link.cache", u"forts/nan.cache", u"forts/negative.cache"}) {
    test::LogCapture log;
    EXPECT_FALSE(manager.LoadCache(name, false, false)) << kv::kvString(name).ToUtf8();
    EXPECT_EQ(Ids(manager), std::vector<int32_t>{0}) << kv::kvString(name).ToUtf8();
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines().back(), u"ERROR: LFortificationManager: Can't serialize loaded file :\n'" + std::u16string(name) + u"' ");
  }
}

TEST_F(FortCache, AMissingFileOrAnUnwritableNameIsRefusedWithItsRecord) {
  manager.addFortification(Fort(0, 0.0f));
  test::LogCapture log;
  EXPECT_FALSE(manager.LoadCache(u"forts/none.cache", false, false));
  EXPECT_EQ(manager.m_sLastFullFileName, u"forts/none.cache");
  EXPECT_EQ(Ids(manager), std::vector<int32_t>{0});
  EXPECT_FALSE(manager.SaveCache(u"nomount/x.cache"));
  const std::vector<std::u16string> lines = log.Lines();
  // The failed load logs one record and the failed save two, the cause before the general message.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], u"ERROR: LFortificationManager: Can't open file stream for file :\n'forts/none.cache' ");
  EXPECT_EQ(lines[1], u"ERROR: LFortificationManager::SaveCache: 'nomount/x.cache' is not a file of a folder mount");
  EXPECT_EQ(lines[2], u"ERROR: LFortificationManager: Can't open file for writing:\n'nomount/x.cache' ");
}

TEST_F(FortCache, ASaveThatCannotReplaceTheFileLeavesWhatWasThereAndNoTemporaryFile) {
  // The name is taken by a folder: the finished file cannot be put in its place.
  std::filesystem::create_directories(InHome("forts/taken.cache/inside"));
  LFortificationManager writer;
  writer.addFortification(Fort(3, 30.0f));
  test::LogCapture log;
  EXPECT_FALSE(writer.SaveCache(u"forts/taken.cache"));
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_EQ(log.Lines().back(), u"ERROR: LFortificationManager: Can't open file for writing:\n'forts/taken.cache' ");
  EXPECT_TRUE(std::filesystem::is_directory(InHome("forts/taken.cache/inside")));
  // The iterator doesn't descend into subfolders, so the count of 1 is the taken.cache folder
  // itself, and any leftover beside it would raise the count.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(InHome("forts")), std::filesystem::directory_iterator()), 1)
      << "no temporary file is left behind";
}

}  // namespace
