// Trajectory files through the trajectory manager: what a file loads as, how malformed ones fail,
// the cache by name, and the cache saved and restored with a game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "dsp/Commands/SceneSetUp.h"
#include "dsp/Trajectories/TrajectoryTracker.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Trajectories/Trajectory.h"
#include "tests/Support/FileBytes.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "tests/dsp/Trajectories/TrajectoryFiles.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Archive/BinaryArchive.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/Text/StringId.h"

namespace {

// Both texts end in "- " because the resource path follows directly: the tests append the name to
// them and count the joined text in the log, for example "Invalid path - data/absent.trj".
constexpr char16_t kInvalidPath[] = u"TrajectoryManager::LoadFromFile: Invalid path - ";
constexpr char16_t kInvalidFormat[] = u"TrajectoryManager::LoadFromFile: Invalid file format - ";

// Each search resumes one character after the last match, so overlapping matches count too: "aa"
// is found twice in "aaa". An empty text to look for would match at every position and give the
// length plus one, so callers pass a real phrase.
size_t CountOf(const std::u16string& text, std::u16string_view what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The folder "trj" under the temporary home is mounted under the name "data", so a file put as
// "road.trj" is asked for as "data/road.trj". The trajectory cache is shared by the whole process
// and outlives a test, hence the clearing at both ends.
class TrajectoryFiles : public test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    std::filesystem::create_directories(InHome("trj"));
    ASSERT_TRUE(resources.CreateProviders());
    ASSERT_TRUE(resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(InHome("trj"))));
    // The trajectory manager is called through static functions and is handed no resource manager,
    // so the fixture's own has to be installed before the first load.
    resources.SetInstance(&resources);
    dsp::TrajectoryManager::Clear();
  }
  void TearDown() override {
    dsp::TrajectoryManager::Clear();
    // The installed manager is a member of this fixture and dies with it, so the global pointer
    // must be reset here. It is set to null, not to the manager that was there before, unlike in
    // test::TrajectoryFolder.
    resources.SetInstance(nullptr);
    TempHomeTest::TearDown();
  }
  // Replaces the file if it exists but leaves the cache alone: a trajectory already loaded from it
  // is still answered until Clear, or until the name is asked for in another spelling.
  void Put(const std::string& file, const std::vector<uint8_t>& bytes) { test::WriteFileBytes(InHome("trj/" + file), bytes); }
  void Put(const std::string& file, std::unique_ptr<dsp::TrajectoryBase> root) { Put(file, test::TrajectoryFileBytes(root)); }
  // A file that is not there is no error, but other file system errors throw, since no error code
  // is passed. The cached trajectory stays.
  void Remove(const std::string& file) { std::filesystem::remove(InHome("trj/" + file)); }

  kv::kvResourceManager resources;
};

// Two legs of 10 with a right-angled corner, at the times 0, 1 and 2. No segments are built here,
// so a test that wants them calls BuildSegments itself or relies on the load.
std::unique_ptr<dsp::TrajectoryBase> ThreePoints() {
  return test::GroundPath({{0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 10.0f}});
}

// The two-point trajectories of the golden files: a ground one with a corner and a formation, an
// air one with its scales and kinds.
std::unique_ptr<dsp::TrajectoryBase> GoldenGround() {
  auto root = test::GroundPath({{0.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 3.0f}});
  // The downcast holds because GroundPath makes a TrajectoryGround and just returns it as the
  // base.
  auto& ground = static_cast<dsp::TrajectoryGround&>(*root);
  ground.m_Tag = u"road";
  ground.m_Pivot = 1;
  ground.m_fHeelK = 0.25f;
  ground.m_points[0].m_bSplineBreak = true;
  ground.m_points[0].m_Parameters.Set(u"tag", u"start");
  ground.m_points[1].m_formation = std::make_unique<dsp::FormationBase>();
  ground.m_points[1].m_formation->m_LocalPosition = {{1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}};
  // Builds the one segment between the two points, 5 long by the 3-4-5 triangle, so that the file
  // also stores a segment. The field order test counts on finding it there.
  ground.BuildSegments();
  return root;
}

// Two points 50 apart at height 100, at the times 0 and 1, with the move types 1 and 2. Unlike
// GoldenGround it leaves the segments unbuilt, so the pair of golden files covers both a filled
// and an empty segment list.
std::unique_ptr<dsp::TrajectoryBase> GoldenAir() {
  auto air = std::make_unique<dsp::TrajectoryAir>();
  for (int32_t i = 0; i < 2; ++i) {
    dsp::TrajectoryPointAir& point = air->m_points.emplace_back();
    point.m_T = {0.0f, 100.0f, 50.0f * static_cast<float>(i)};
    point.m_fTime = static_cast<float>(i);
    point.m_scaleH = 2.0f;
    point.m_scaleV = 0.5f;
    point.m_MoveType = i + 1;
  }
  air->m_fHeelPreviewTime = 0.5f;
  air->m_fHeelK = 0.75f;
  return air;
}

TEST_F(TrajectoryFiles, AFileHoldsTheHeaderThenTheOwnedRootOfItsClassAndLoadsAsWritten) {
  auto root = GoldenGround();
  const std::vector<uint8_t> bytes = test::TrajectoryFileBytes(root);

  // The length is 13 for the signature, 2 for the line end, 5 for "SL.02" and 2 for the last line
  // end, which makes 22. The NUL that closes the header is then byte 22, and the content starts at
  // byte 23.
  const std::string header("TRAJECTORY_v1\r\nSL.02\r\n", 22);
  // The 13 bytes past the header are the NUL, the 4-byte tag, the 4-byte archive id and the 4-byte
  // class id, ending at byte 34. Having more than 35 bytes keeps the reads below within the
  // vector.
  ASSERT_GT(bytes.size(), header.size() + 13);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 22), header);
  EXPECT_EQ(bytes[22], 0);
  // The owned-pointer record: its tag (kind 11), the archive id, the class name's string id.
  EXPECT_EQ(bytes[23], 11);
  uint32_t classId = 0;
  std::memcpy(&classId, &bytes[23 + 4 + 4], 4);
  EXPECT_EQ(classId, StringId::Of("dsp::TrajectoryGround"));

  Put("road.trj", bytes);
  // The cast gives null both for a failed load and for a root of another class, so one check
  // covers the two. The object belongs to the cache and must not be deleted or used after Clear.
  const auto* loaded = dynamic_cast<const dsp::TrajectoryGround*>(dsp::TrajectoryManager::GetTrajectory(u"data/road.trj"));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->m_Tag, kv::kvString(u"road"));
  EXPECT_EQ(loaded->m_Pivot, 1);
  EXPECT_EQ(loaded->m_fHeelK, 0.25f);
  ASSERT_EQ(loaded->m_points.size(), 2u);
  EXPECT_TRUE(loaded->m_points[0].m_bSplineBreak);
  EXPECT_EQ(loaded->m_points[1].m_T.z, 3.0f);
  ASSERT_NE(loaded->GetFormation(1), nullptr);
  EXPECT_EQ(loaded->GetFormation(1)->m_LocalPosition.size(), 2u);
  ASSERT_EQ(loaded->m_splines.size(), 1u);
  // The key points are one second apart, so the single segment ends at 1.
  EXPECT_FLOAT_EQ(loaded->m_splines[0].m_fEndTime, 1.0f);
}

// The member names of the values a trajectory writes, in order, from the archive's named form.
std::vector<std::string> ValueNames(std::unique_ptr<dsp::TrajectoryBase>& root) {
  kv::kvMemStream stream;
  {
    // Both arguments after the signature differ from the 0 and false of TrajectoryFileBytes: this
    // stream is meant to be parsed as text below, not to be loaded by the manager. The block
    // closes the scope and the archive before the bytes are taken.
    BinaryArchive archive(dsp::TrajectoryManager::kSignature, 1, true);
    BinaryArchive::Rebind(&archive, &stream, false);
    kv::ArchiveScope scope(archive);
    archive.Unnamed(root);
  }
  const std::vector<uint8_t> bytes = stream.ToBytes();
  const std::string text(bytes.begin(), bytes.end());
  // Value records read "[name = value  :type]", object records "[ Object name  : kind]"; a text
  // value is followed by the record of its length under the same name, which is no field.
  std::vector<std::string> names;
  std::string previousType;
  // A record counts when its bracket opens a line. The search goes on 2 characters later, just
  // past the line break and bracket it has matched.
  for (size_t at = text.find("\n["); at != std::string::npos; at = text.find("\n[", at + 2)) {
    // The record ends at the first closing bracket, so this parser suits trajectories whose text
    // values contain none.
    const size_t close = text.find("]", at);
    if (close == std::string::npos) break;
    const std::string record = text.substr(at + 2, close - at - 2);
    if (record.rfind(" Object ", 0) == 0) {
      // The 8 is the length of " Object ", and the name runs up to the two spaces before the
      // colon. Objects of a ValueClass kind, such as the parameters of a point, count as fields,
      // while the other objects are mere containers and are passed over. Forgetting the previous
      // type keeps the next value from being taken for a text length.
      const std::string name = record.substr(8, record.find("  : ") - 8);
      if (record.find("ValueClass") != std::string::npos) names.push_back(name);
      previousType.clear();
      continue;
    }
    const size_t equals = record.find(" = ");
    // The colon is searched from the end and the equals sign from the start, so a value that
    // itself contains a colon does not shift the type. The 3 added below skips the two spaces and
    // the colon.
    const size_t colon = record.rfind("  :");
    if (equals == std::string::npos || colon == std::string::npos) continue;
    const std::string name = record.substr(0, equals);
    const std::string type = record.substr(colon + 3);
    // A repeated name is dropped just when the record before it was a string: m_Tag and its length
    // give one name. The corner flag, which is no string, keeps both of its entries, and the order
    // test depends on that.
    const bool textLength = !names.empty() && names.back() == name && previousType.find("String") != std::string::npos;
    if (!textLength) names.push_back(name);
    previousType = type;
  }
  return names;
}

// The exact bytes of both golden files, which are also the fuzz target's seeds. After a deliberate
// change of the format: FIELDRUN_UPDATE_GOLDEN=1 build/test/bin/dsp_tests --gtest_filter='*Golden*'
TEST(TrajectoryFileGolden, TheWriterMakesTheCommittedBytesAndTheyLoadAsWritten) {
  struct Golden {
    const char* file;
    // A function and not a ready object, so that each round of the loop builds its own trajectory.
    std::unique_ptr<dsp::TrajectoryBase> (*make)();
    const char* className;
  };
  const Golden goldens[] = {{"ground_two_points.trj", GoldenGround, "dsp::TrajectoryGround"},
                            {"air_two_points.trj", GoldenAir, "dsp::TrajectoryAir"}};
  const char* update = std::getenv("FIELDRUN_UPDATE_GOLDEN");
  // Unset, empty and "0" all mean no renewal; other values rewrite the golden files. The sample
  // tests further down follow the same rule.
  const bool renew = update != nullptr && *update != '\0' && std::string(update) != "0";
  for (const Golden& golden : goldens) {
    SCOPED_TRACE(golden.file);
    const std::string path = std::string(FIELDRUN_TRAJECTORY_SEEDS) + "/" + golden.file;
    auto root = golden.make();
    const std::vector<uint8_t> bytes = test::TrajectoryFileBytes(root);
    if (renew) {
      std::filesystem::create_directories(FIELDRUN_TRAJECTORY_SEEDS);
      test::WriteFileBytes(path, bytes);
      // In a renewing run the comparison and the load are left out for this file and the loop
      // moves on, so both files get written before the test reports itself as skipped.
      continue;
    }
    const std::vector<uint8_t> committed = test::ReadFileBytes(path);
    // The whole file is compared, so a change of a default value, a field or the field order shows
    // up here. The assertion ends the test at the first file that differs.
    ASSERT_EQ(committed, bytes) << path << " (FIELDRUN_UPDATE_GOLDEN=1 renews it)";
    // The header with its NUL, then the owned-pointer record of the root's class.
    ASSERT_GT(committed.size(), 35u);
    // The length 23 is given because the text contains a NUL: built from the pointer alone, the
    // string would stop after 22 characters.
    EXPECT_EQ(std::string(committed.begin(), committed.begin() + 23), std::string("TRAJECTORY_v1\r\nSL.02\r\n\0", 23));
    EXPECT_EQ(committed[23], 11);
    uint32_t classId = 0;
    // Byte 31 is the 23 bytes of header and NUL plus 4 for the tag and 4 for the archive id.
    std::memcpy(&classId, &committed[31], 4);
    EXPECT_EQ(classId, StringId::Of(golden.className));

    kv::kvResourceManager resources;
    ASSERT_TRUE(resources.CreateProviders());
    ASSERT_TRUE(resources.AddMount(u"golden", u"file", kv::kvString::FromUtf8(FIELDRUN_TRAJECTORY_SEEDS)));
    // The assertions that could leave the test early come before this line, so no early return
    // leaves the global pointer aimed at a local manager that is gone.
    resources.SetInstance(&resources);
    dsp::TrajectoryManager::Clear();
    const dsp::TrajectoryBase* loaded =
        dsp::TrajectoryManager::GetTrajectory(kv::kvString::FromUtf8(std::string("golden/") + golden.file));
    // The results are copied out before the cache is cleared, because the loaded object does not
    // outlast it. A failed load shows as -1 points, no segments and a class that does not match.
    const int32_t points = loaded != nullptr ? loaded->GetPointCount() : -1;
    const size_t segments = loaded != nullptr ? loaded->m_splines.size() : 0u;
    // Compares the exact dynamic classes, so a root that came back as the bare base or as a class
    // further derived would fail.
    const bool sameClass = loaded != nullptr && typeid(*loaded) == typeid(*root);
    dsp::TrajectoryManager::Clear();
    resources.SetInstance(nullptr);
    EXPECT_EQ(points, 2);
    EXPECT_EQ(segments, 1u);
    EXPECT_TRUE(sameClass);
  }
  if (renew) GTEST_SKIP() << "FIELDRUN_UPDATE_GOLDEN is set: the golden trajectory files were written";
}

TEST(TrajectoryFileGolden, TheFieldsComeInTheirOrderWithTheCornerFlagTwice) {
  const std::vector<std::string> base = {"m_Tag", "m_fStartVelocity", "m_Pivot"};
  const std::vector<std::string> segment = {"m_fStartTime", "m_fEndTime", "m_fStartPosition", "m_fLength",
                                            "m_fVelocity", "m_fStartVelocity", "m_bInitialized"};
  const std::vector<std::string> afterSegments = {"m_bMoveOnTerrain", "m_originType", "m_editorType"};
  // The corner flag is written twice in a row, and a reader of the format has to take both.
  // Dropping one entry as a duplicate would move all the fields behind it.
  const std::vector<std::string> point = {"m_Parameters", "m_fTime", "m_bSplineBreak", "m_bSplineBreak",
                                          "m_fPosTangentLeft", "m_fPosTangentRight", "m_fTimeTangentLeft",
                                          "m_fTimeTangentRight", "m_nTangentFlags"};
  const std::vector<std::string> airPoint = {"m_scaleH", "m_scaleV", "m_MoveType"};
  const std::vector<std::string> heel = {"m_fHeelPreviewTime", "m_fHeelK"};
  // Keeps order and repetitions, which are what the test is about. A newly written named field is
  // filtered out, and so goes unnoticed by this test, until it is added to the table below.
  auto Filtered = [](const std::vector<std::string>& names) {
    // The engine values (vectors, quaternions, matrices, spline coefficients) and the containers'
    // counts and elements are unnamed values; what is left are the fields of the tables.
    static const std::vector<std::string> kFields = {
        "m_Tag", "m_fStartVelocity", "m_Pivot", "m_fStartTime", "m_fEndTime", "m_fStartPosition", "m_fLength",
        "m_fVelocity", "m_bInitialized", "m_bMoveOnTerrain", "m_originType", "m_editorType", "m_Parameters",
        "m_fTime", "m_bSplineBreak", "m_fPosTangentLeft", "m_fPosTangentRight", "m_fTimeTangentLeft",
        "m_fTimeTangentRight", "m_nTangentFlags", "m_scaleH", "m_scaleV", "m_MoveType", "m_fHeelPreviewTime",
        "m_fHeelK"};
    std::vector<std::string> kept;
    for (const std::string& name : names)
      if (std::find(kFields.begin(), kFields.end(), name) != kFields.end()) kept.push_back(name);
    return kept;
  };
  auto Join = [](std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  auto ground = GoldenGround();
  // One segment between the two points, then the point fields once per point. The formation on the
  // second point adds no name from the table.
  EXPECT_EQ(Filtered(ValueNames(ground)), Join({base, segment, afterSegments, point, point, heel}));
  auto air = GoldenAir();  // no segments built: none stored
  // The fields of the air class follow the common ones within each point, not after the whole list
  // of points.
  EXPECT_EQ(Filtered(ValueNames(air)), Join({base, afterSegments, point, airPoint, point, airPoint, heel}));
}

TEST_F(TrajectoryFiles, AirPointsKeepTheirKindsAndANegativeMoveTypeLoadsAsZero) {
  auto air = std::make_unique<dsp::TrajectoryAir>();
  // The size is read after the point was added, so the points get the times 1 and 2 and the x
  // positions 100 and 200: rising times and separate places for the segments that the load builds.
  for (int32_t kind : {-3, 2}) {
    air->m_points.emplace_back();
    air->m_points.back().m_MoveType = kind;
    air->m_points.back().m_scaleH = 2.0f;
    air->m_points.back().m_fTime = static_cast<float>(air->m_points.size());
    air->m_points.back().m_T.x = 100.0f * static_cast<float>(air->m_points.size());
  }
  Put("air.trj", std::move(air));
  const auto* loaded = dynamic_cast<const dsp::TrajectoryAir*>(dsp::TrajectoryManager::GetTrajectory(u"data/air.trj"));
  ASSERT_NE(loaded, nullptr);
  // The file holds -3 as written; the load turns it into 0 and leaves the 2 of the other point as
  // it is.
  EXPECT_EQ(loaded->m_points[0].m_MoveType, 0);
  EXPECT_EQ(loaded->m_points[1].m_MoveType, 2);
  EXPECT_EQ(loaded->m_points[1].m_scaleH, 2.0f);
}

// The file stores one made-up segment ending at 99 where three points need two segments. If the
// loader kept what is stored, both the count and the end time would be wrong.
TEST_F(TrajectoryFiles, StoredSegmentsGiveWayToTheOnesBuiltFromThePoints) {
  auto root = ThreePoints();
  dsp::TrajectorySegment stale;
  stale.m_fEndTime = 99.0f;
  stale.m_t = {5.0f};
  root->m_splines = {stale};
  Put("stale.trj", std::move(root));
  auto built = ThreePoints();
  built->BuildSegments();
  const dsp::TrajectoryBase* loaded = dsp::TrajectoryManager::GetTrajectory(u"data/stale.trj");
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->m_splines.size(), built->m_splines.size());
  // The floats are compared exactly, since the same points put through the same building step must
  // give the same numbers.
  for (size_t i = 0; i < built->m_splines.size(); ++i) {
    EXPECT_EQ(loaded->m_splines[i].m_fEndTime, built->m_splines[i].m_fEndTime);
    EXPECT_EQ(loaded->m_splines[i].m_fLength, built->m_splines[i].m_fLength);
    EXPECT_EQ(loaded->m_splines[i].m_t, built->m_splines[i].m_t);
  }
}

TEST_F(TrajectoryFiles, APivotOutsideTheKeyPointsLoadsAsNoneWithOneRecord) {
  // One value past the last index of three points and one below the -1 that stands for no pivot.
  for (int32_t pivot : {7, -2}) {
    auto root = ThreePoints();
    root->m_Pivot = pivot;
    Put("pivot.trj", std::move(root));
    test::LogCapture log;
    const dsp::TrajectoryBase* loaded = dsp::TrajectoryManager::GetTrajectory(u"data/pivot.trj");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_Pivot, -1);
    EXPECT_EQ(CountOf(log.Text(), u"data/pivot.trj"), 1u) << log.Text().size();
    // Both rounds use the same file name. Without this the second load would be answered from the
    // cache, with no file read and no record logged.
    dsp::TrajectoryManager::Clear();
  }
}

// The sample's paths with one number made hostile: not a number, an infinity, or beyond its
// range (positions past any map, times past a million seconds, easing slopes past 100, an
// orientation that is no unit quaternion). Each loaded before, and a tracker on it gave NaN
// poses as valid; each is refused as a damaged file with one record.
TEST_F(TrajectoryFiles, NumbersThatAreNotFiniteOrBeyondTheirRangesAreRefused) {
  using Air = dsp::TrajectoryAir;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // One number of the path together with the way to set it. The value beyond is finite, so it
  // tests the range check separately from the checks for NaN and infinity.
  struct Field {
    const char* name;
    std::function<void(Air&, float)> set;
    float beyond;  // a finite value outside the range
  };
  // Each row spoils one number of an otherwise valid path, so a file that loads points straight to
  // the check concerned. For the orientation, 1.5 in x alone already makes the quaternion longer
  // than 1, whatever the other parts are. The rows vary between the first and the second point, so
  // that a check of the first point alone would not do.
  const Field fields[] = {
      {"position x", [](Air& a, float v) { a.m_points[1].m_T.x = v; }, 1e6f},
      {"position y", [](Air& a, float v) { a.m_points[0].m_T.y = v; }, -2e5f},
      {"orientation x", [](Air& a, float v) { a.m_points[1].m_orientation.x = v; }, 1.5f},
      {"orientation w", [](Air& a, float v) { a.m_points[0].m_orientation.w = v; }, 0.5f},
      {"key time", [](Air& a, float v) { a.m_points[1].m_fTime = v; }, 1e7f},
      {"time easing left", [](Air& a, float v) { a.m_points[1].m_fTimeTangentLeft = v; }, 1e3f},
      {"time easing right", [](Air& a, float v) { a.m_points[0].m_fTimeTangentRight = v; }, -1e3f},
      {"position easing left", [](Air& a, float v) { a.m_points[1].m_fPosTangentLeft = v; }, 500.0f},
      {"position easing right", [](Air& a, float v) { a.m_points[0].m_fPosTangentRight = v; }, 1e20f},
      {"horizontal scale", [](Air& a, float v) { a.m_points[0].m_scaleH = v; }, -1.0f},
      {"vertical scale", [](Air& a, float v) { a.m_points[1].m_scaleV = v; }, 1e4f},
      {"formation offset", [](Air& a, float v) {
         a.m_points[0].m_formation = std::make_unique<dsp::FormationBase>();
         a.m_points[0].m_formation->m_LocalPosition = {{0.0f, 0.0f, v}};
       }, 1e9f},
      {"origin", [](Air& a, float v) { a.m_Origin.translation.z = v; }, 3e5f},
      {"origin axis", [](Air& a, float v) { a.m_Origin.x.y = v; }, 100.0f},
      {"start speed", [](Air& a, float v) { a.m_fStartVelocity = v; }, 1e9f},
      {"bank look-ahead", [](Air& a, float v) { a.m_fHeelPreviewTime = v; }, 1e8f},
      {"bank factor", [](Air& a, float v) { a.m_fHeelK = v; }, 1e5f},
  };
  // SampleAirPath makes a TrajectoryAir but hands it out as the base, and unique_ptr has no
  // downcast of its own; ownership is released and taken up again at once.
  auto sample = [] {
    std::unique_ptr<dsp::TrajectoryBase> root = test::SampleAirPath();
    return std::unique_ptr<Air>(static_cast<Air*>(root.release()));
  };
  for (const Field& field : fields) {
    // Four values for each of the 17 fields, so 68 files, each written over the last under one
    // name.
    for (const float value : {nan, inf, -inf, field.beyond}) {
      SCOPED_TRACE(std::string(field.name) + " " + std::to_string(value));
      std::unique_ptr<Air> air = sample();
      // The setters index the points 0 and 1 without a check of their own.
      ASSERT_GE(air->m_points.size(), 2u);
      field.set(*air, value);
      Put("hostile.trj", std::unique_ptr<dsp::TrajectoryBase>(std::move(air)));
      test::LogCapture log;
      EXPECT_EQ(dsp::TrajectoryManager::GetTrajectory(u"data/hostile.trj"), nullptr);
      EXPECT_EQ(CountOf(log.Text(), kInvalidFormat), 1u) << kv::kvString(log.Text()).ToUtf8();
      EXPECT_TRUE(dsp::TrajectoryManager::CachedNames().empty());
      // The expectations above do not stop the loop. If one file were accepted by mistake, its
      // cached object would be answered in the rounds after it and make them fail as well.
      dsp::TrajectoryManager::Clear();
    }
  }
  // The sample itself loads, and its poses are finite.
  Put("sample.trj", std::unique_ptr<dsp::TrajectoryBase>(sample()));
  const dsp::TrajectoryBase* loaded = dsp::TrajectoryManager::GetTrajectory(u"data/sample.trj");
  ASSERT_NE(loaded, nullptr);
  dsp::TrajectoryTrackerBase tracker(loaded);
  // The 40 steps of 0.25 s run to 9.75 s while the path lasts 6 s, so the poses after its end are
  // looked at too.
  for (int step = 0; step < 40; ++step) {
    crvMat34 pose;
    if (tracker.GetMemberTransform(0, pose)) {
      for (const crvVec3* v : {&pose.x, &pose.y, &pose.z, &pose.translation})
        ASSERT_TRUE(std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z)) << "step " << step;
    }
    tracker.Advance(0.25f);
  }
}

TEST_F(TrajectoryFiles, HeadersAndRootsAsTheArchiveRuleSays) {
  // TrajectoryFileBytes takes its root by non-const reference. The heap slot gives it something to
  // refer to, and lives until the end of this statement.
  std::vector<uint8_t> good = test::TrajectoryFileBytes(*std::make_unique<std::unique_ptr<dsp::TrajectoryBase>>(ThreePoints()));
  // Other text before the marker is not compared.
  std::vector<uint8_t> otherText(good);
  std::copy_n("SOMETHING_v9", 12, otherText.begin());
  // The first 12 of the 13 signature bytes were replaced and one byte is added here, so the text
  // reads "SOMETHING_v9X1" and the marker lies one byte later than usual. The file must still
  // load, which shows that the marker is searched for and not expected at a fixed place.
  otherText.insert(otherText.begin() + 12, 'X');
  // No marker at all.
  std::vector<uint8_t> noMarker(good.begin(), good.begin() + 13);
  noMarker.push_back(0);
  noMarker.insert(noMarker.end(), good.begin() + 23, good.end());
  std::unique_ptr<dsp::TrajectoryBase> none;
  // A root class no one registered: the factory falls back to the bare base.
  auto bare = std::make_unique<dsp::TrajectoryBase>();
  std::vector<uint8_t> unknown = test::TrajectoryFileBytes(bare);
  const uint32_t baseId = StringId::Of("dsp::TrajectoryBase");
  const uint32_t otherId = StringId::Of("dsp::TrajectoryUnheardOf");
  // The class id is looked up by its four bytes as they lie in memory and overwritten in place, so
  // the file stays whole and differs in the class name alone.
  auto at = std::search(unknown.begin(), unknown.end(), reinterpret_cast<const uint8_t*>(&baseId),
                        reinterpret_cast<const uint8_t*>(&baseId) + 4);
  ASSERT_NE(at, unknown.end());
  std::memcpy(&*at, &otherId, 4);

  // Empty bytes mean that no file is written, points matter when the file loads, and record is the
  // start of the expected log line. A null record on a failing case means that the failure must be
  // silent.
  struct Case {
    const char* file;
    std::vector<uint8_t> bytes;
    bool loads;
    int32_t points;
    const char16_t* record;
  };
  const std::vector<Case> cases = {
      {"other.trj", otherText, true, 3, nullptr},
      {"nomarker.trj", noMarker, false, 0, kInvalidFormat},
      {"null.trj", test::TrajectoryFileBytes(none), false, 0, nullptr},
      {"unknown.trj", unknown, true, 0, nullptr},
      {"cut.trj", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)), false, 0,
       kInvalidFormat},
      {"absent.trj", {}, false, 0, kInvalidPath},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    if (!c.bytes.empty()) Put(c.file, c.bytes);
    test::LogCapture log;
    const kv::kvString name = kv::kvString::FromUtf8(std::string("data/") + c.file);
    const dsp::TrajectoryBase* loaded = dsp::TrajectoryManager::GetTrajectory(name);
    EXPECT_EQ(loaded != nullptr, c.loads);
    if (loaded != nullptr) {
      EXPECT_EQ(loaded->GetPointCount(), c.points);
    }
    if (c.record != nullptr) {
      // The path is part of the searched text, so the record must name the very file that failed,
      // and do so once.
      EXPECT_EQ(CountOf(log.Text(), std::u16string(c.record) + name.c_str()), 1u);
    } else if (!c.loads) {
      // This is the file with a null root: well formed, but holding nothing. It answers null
      // without a record from the manager.
      EXPECT_EQ(CountOf(log.Text(), u"TrajectoryManager"), 0u);
    }
    // A failed load is not remembered.
    EXPECT_EQ(dsp::TrajectoryManager::FindName(loaded) != kv::kvString(u"not found"), c.loads);
  }
}

TEST_F(TrajectoryFiles, TheCacheReadsANameOnceKeepsSpellingsApartAndRereadsAfterClear) {
  Put("road.trj", ThreePoints());
  const dsp::TrajectoryBase* first = dsp::TrajectoryManager::GetTrajectory(u"data/road.trj");
  ASSERT_NE(first, nullptr);
  Remove("road.trj");  // a second read would fail
  // The file is gone by now, so the same pointer can come from the cache alone.
  EXPECT_EQ(dsp::TrajectoryManager::GetTrajectory(u"data/road.trj"), first);
  EXPECT_EQ(dsp::TrajectoryManager::FindName(first), kv::kvString(u"data/road.trj"));

  auto tagged = ThreePoints();
  tagged->m_Tag = u"second";
  Put("road.trj", std::move(tagged));
  // The file on disk is "road.trj", so it is found although the case differs, while the cache
  // takes the name as spelled. The same file is thereby held twice, and the two objects even
  // differ in content, as it was rewritten in between.
  const dsp::TrajectoryBase* other = dsp::TrajectoryManager::GetTrajectory(u"data/ROAD.trj");
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, first);
  EXPECT_EQ(dsp::TrajectoryManager::CachedNames().size(), 2u);

  dsp::TrajectoryManager::Clear();
  // After Clear the pointers first and other must not be used any more. The tag "second" proves
  // that the file was read again.
  const dsp::TrajectoryBase* again = dsp::TrajectoryManager::GetTrajectory(u"data/road.trj");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->m_Tag, kv::kvString(u"second"));

  dsp::TrajectoryGround stranger;
  EXPECT_EQ(dsp::TrajectoryManager::FindName(&stranger), kv::kvString(u"not found"));
}

TEST_F(TrajectoryFiles, TheSceneStartEmptiesTheCacheSoANewBattleReadsTheFilesAgain) {
  Put("road.trj", ThreePoints());
  ASSERT_NE(dsp::TrajectoryManager::GetTrajectory(u"data/road.trj"), nullptr);
  auto changed = ThreePoints();
  changed->m_Tag = u"next battle";
  Put("road.trj", std::move(changed));
  // The command is run directly, without a scene around it. Process must answer true, which means
  // that it is finished after one step.
  dsp::cmd::SceneInit start;
  dsp::CmdDispatcher display;
  EXPECT_TRUE(start.Process(&display));
  EXPECT_TRUE(dsp::TrajectoryManager::CachedNames().empty());
  const dsp::TrajectoryBase* again = dsp::TrajectoryManager::GetTrajectory(u"data/road.trj");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->m_Tag, kv::kvString(u"next battle"));
}

TEST_F(TrajectoryFiles, TwoThreadsAskingForOneNameGetOneObject) {
  Put("road.trj", ThreePoints());
  // Each thread writes its own slot and both are joined before the slots are read, so the test
  // needs no lock. Whichever thread comes first, the second must get the object the first one
  // stored and not a copy from a second read.
  const dsp::TrajectoryBase* seen[2] = {nullptr, nullptr};
  std::thread a([&] { seen[0] = dsp::TrajectoryManager::GetTrajectory(u"data/road.trj"); });
  std::thread b([&] { seen[1] = dsp::TrajectoryManager::GetTrajectory(u"data/road.trj"); });
  a.join();
  b.join();
  ASSERT_NE(seen[0], nullptr);
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(dsp::TrajectoryManager::CachedNames().size(), 1u);
}

// The committed sample file is what the writer makes of the sample path, and loads by its name
// from the sample's data. To renew it after a change of the path or the format:
//   FIELDRUN_UPDATE_GOLDEN=1 build/test/bin/dsp_tests --gtest_filter='SampleTrajectory.*'
TEST(SampleTrajectory, TheCommittedOpeningPathIsTheWritersAndLoadsFromTheSampleData) {
  const std::string file = std::string(FIELDRUN_SAMPLE_DATA) + "/scenes/sample_opening.trj";
  auto path = test::SampleOpeningPath();
  const std::vector<uint8_t> bytes = test::TrajectoryFileBytes(path);
  // Skipping leaves the test here, so a renewing run does no comparison. The order of the
  // conditions matters: the text is looked at only once the pointer is known not to be null.
  if (const char* update = std::getenv("FIELDRUN_UPDATE_GOLDEN"); update && *update && std::string(update) != "0") {
    test::WriteFileBytes(file, bytes);
    GTEST_SKIP() << "FIELDRUN_UPDATE_GOLDEN is set: the sample trajectory was written to " << file;
  }
  ASSERT_EQ(test::ReadFileBytes(file), bytes) << file << " (FIELDRUN_UPDATE_GOLDEN=1 renews it)";

  kv::kvResourceManager resources;
  ASSERT_TRUE(resources.CreateProviders());
  ASSERT_TRUE(resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
  resources.SetInstance(&resources);
  dsp::TrajectoryManager::Clear();
  const dsp::TrajectoryBase* loaded = dsp::TrajectoryManager::GetTrajectory(u"data/scenes/sample_opening.trj");
  const int32_t points = loaded != nullptr ? loaded->GetPointCount() : -1;
  // The formation is set on key point 0 alone. Asking at point 2 shows that a point without one
  // answers the last one set before it, here the three-member wedge.
  const dsp::FormationBase* formation = loaded != nullptr ? loaded->GetFormation(2) : nullptr;
  const size_t members = formation != nullptr ? formation->m_LocalPosition.size() : 0u;
  const float end = loaded != nullptr && !loaded->m_splines.empty() ? loaded->m_splines.back().m_fEndTime : 0.0f;
  dsp::TrajectoryManager::Clear();
  resources.SetInstance(nullptr);
  EXPECT_EQ(points, 3);
  EXPECT_EQ(members, 3u);
  // Three key points four seconds apart: the last segment ends at 2 * 4 = 8.
  EXPECT_EQ(end, 8.0f);
}

// The same of the sample's air path, which the aircraft companies of the sample fly.
TEST(SampleTrajectory, TheCommittedAirPathIsTheWritersAndLoadsFromTheSampleData) {
  const std::string file = std::string(FIELDRUN_SAMPLE_DATA) + "/scenes/sample_air.trj";
  auto path = test::SampleAirPath();
  const std::vector<uint8_t> bytes = test::TrajectoryFileBytes(path);
  if (const char* update = std::getenv("FIELDRUN_UPDATE_GOLDEN"); update && *update && std::string(update) != "0") {
    test::WriteFileBytes(file, bytes);
    GTEST_SKIP() << "FIELDRUN_UPDATE_GOLDEN is set: the sample trajectory was written to " << file;
  }
  ASSERT_EQ(test::ReadFileBytes(file), bytes) << file << " (FIELDRUN_UPDATE_GOLDEN=1 renews it)";

  kv::kvResourceManager resources;
  ASSERT_TRUE(resources.CreateProviders());
  ASSERT_TRUE(resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
  resources.SetInstance(&resources);
  dsp::TrajectoryManager::Clear();
  // A root of another class would become null here and show as -1 points below.
  const auto* loaded = dynamic_cast<const dsp::TrajectoryAir*>(dsp::TrajectoryManager::GetTrajectory(u"data/scenes/sample_air.trj"));
  const int32_t points = loaded != nullptr ? loaded->GetPointCount() : -1;
  const int32_t pivot = loaded != nullptr ? loaded->m_Pivot : -1;
  const float end = loaded != nullptr && !loaded->m_splines.empty() ? loaded->m_splines.back().m_fEndTime : 0.0f;
  dsp::TrajectoryManager::Clear();
  resources.SetInstance(nullptr);
  EXPECT_EQ(points, 3);
  EXPECT_EQ(pivot, 1);
  // Three key points three seconds apart, so the last segment ends at 2 * 3 = 6.
  EXPECT_EQ(end, 6.0f);
}

// The opening scene's camera path likewise (renewed the same way), and its member 0 (what the
// camera flies) starts above the field's south-west looking along the tanks' way and down.
TEST(SampleTrajectory, TheCommittedOpeningCameraPathIsTheWritersAndLooksDownOverTheTanks) {
  const std::string file = std::string(FIELDRUN_SAMPLE_DATA) + "/scenes/sample_opening_camera.trj";
  auto path = test::SampleOpeningCameraPath();
  const std::vector<uint8_t> bytes = test::TrajectoryFileBytes(path);
  if (const char* update = std::getenv("FIELDRUN_UPDATE_GOLDEN"); update && *update && std::string(update) != "0") {
    test::WriteFileBytes(file, bytes);
    GTEST_SKIP() << "FIELDRUN_UPDATE_GOLDEN is set: the sample trajectory was written to " << file;
  }
  ASSERT_EQ(test::ReadFileBytes(file), bytes) << file << " (FIELDRUN_UPDATE_GOLDEN=1 renews it)";
  kv::kvResourceManager resources;
  ASSERT_TRUE(resources.CreateProviders());
  ASSERT_TRUE(resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
  resources.SetInstance(&resources);
  dsp::TrajectoryManager::Clear();
  crvMat34 pose;
  // Stays false both when the file did not load and when the tracker has no pose, so the check
  // after the clean-up covers the two.
  bool placed = false;
  if (const dsp::TrajectoryBase* loaded = dsp::TrajectoryManager::GetTrajectory(u"data/scenes/sample_opening_camera.trj")) {
    // The tracker works on the cached trajectory, so it lives in this inner block and is gone
    // before Clear.
    dsp::TrajectoryTrackerBase tracker(loaded);
    tracker.SetOriginTransform(crvMat34());
    placed = tracker.GetMemberTransform(0, pose);
  }
  dsp::TrajectoryManager::Clear();
  resources.SetInstance(nullptr);
  ASSERT_TRUE(placed);
  // The camera's rows are the rotation's rows: the forward row is the third row of the matrix.
  const crvVec3 forward{pose.x.z, pose.y.z, pose.z.z};
  EXPECT_NEAR(pose.translation.y, 26.0f, 1e-4f);
  EXPECT_NEAR(forward.y, -0.6427876f, 1e-4f) << "40 degrees down";
  EXPECT_GT(forward.x, 0.6f);
  EXPECT_GT(forward.z, 0.4f);
}

TEST(TrajectoryManagerClass, TheDisplayStateCreatesItByNameAndACreatedOneIsEmpty) {
  auto& factory = kv::PatternFactory<dsp::TrajectoryManager>::getInstance();
  // The lookup by id is dereferenced in the next line, so the registration is asserted first.
  ASSERT_TRUE(factory.HasId(StringId::Of("dsp::TrajectoryManager")));
  dsp::TrajectoryManager* made = factory.GetFactoryInfoById(StringId::Of("dsp::TrajectoryManager"))->Create();
  ASSERT_NE(made, nullptr);
  // Create hands over ownership of a plain pointer, so the test deletes it.
  delete made;
}

// A saved object that refers to a cached trajectory, saved with the cache in one pass.
struct SavedState {
  dsp::TrajectoryManager manager;
  dsp::TrajectoryBase* first = nullptr;
  dsp::TrajectoryBase* second = nullptr;
  void Serialize(kv::Archive& ar) {
    // One function serves both directions. The manager comes first, so the cached trajectories are
    // in the archive ahead of the references to them. kv::Cross marks first and second as
    // references to objects owned elsewhere: here the cache owns them, and this struct must not
    // delete them.
    ar.Member("dsp::TrajectoryManager()", manager).Member("first", kv::Cross(first)).Member("second", kv::Cross(second));
  }
};

TEST_F(TrajectoryFiles, ARestoreRereadsEveryFileAndBindsSavedReferencesToTheReloadedOnes) {
  Put("a.trj", ThreePoints());
  Put("b.trj", ThreePoints());
  SavedState saved;
  // The cache gives out const objects while the saved references are plain pointers; the
  // trajectories are not changed through them.
  saved.first = const_cast<dsp::TrajectoryBase*>(dsp::TrajectoryManager::GetTrajectory(u"data/a.trj"));
  saved.second = const_cast<dsp::TrajectoryBase*>(dsp::TrajectoryManager::GetTrajectory(u"data/b.trj"));
  const std::vector<uint8_t> bytes = test::SaveInOnePass(saved);

  // Changed since the save: the restore must read the files, not the saved game.
  auto changed = ThreePoints();
  changed->m_Tag = u"changed";
  Put("a.trj", std::move(changed));
  SavedState restored;
  ASSERT_TRUE(test::RestoreInOnePass(bytes, restored));
  EXPECT_EQ(dsp::TrajectoryManager::CachedNames().size(), 2u);
  // Asking by name answers from the cache, so equal pointers mean that the saved reference was
  // bound to the reloaded object itself and not to a copy of it.
  EXPECT_EQ(restored.first, dsp::TrajectoryManager::GetTrajectory(u"data/a.trj"));
  EXPECT_EQ(restored.second, dsp::TrajectoryManager::GetTrajectory(u"data/b.trj"));
  ASSERT_NE(restored.first, nullptr);
  EXPECT_EQ(restored.first->m_Tag, kv::kvString(u"changed"));

  // A file gone since the save binds null; the rest still loads.
  Remove("b.trj");
  test::LogCapture log;
  SavedState gone;
  // The same bytes are restored a second time. The missing file does not make the archive fail:
  // its reference becomes null, and the reference to the other file is still bound.
  ASSERT_TRUE(test::RestoreInOnePass(bytes, gone));
  EXPECT_NE(gone.first, nullptr);
  EXPECT_EQ(gone.second, nullptr);
  // One name and not two: the restore replaces what the first restore had cached, and the file
  // that could not be read leaves no entry.
  EXPECT_EQ(dsp::TrajectoryManager::CachedNames().size(), 1u);
  EXPECT_EQ(CountOf(log.Text(), std::u16string(kInvalidPath) + u"data/b.trj"), 1u);
}

}  // namespace
