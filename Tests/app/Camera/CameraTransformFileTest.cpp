// Camera transform files: what the parser takes from the text, in any locale, and what the reader
// refuses.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/Camera/CameraTransformFile.h"
#include "tests/Support/DecimalCommaLocale.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "zorez/Resource/kvResourceManager.h"

namespace {

using app::CameraTransform;
using app::kIdentityCameraTransform;

// Parses camera poses from strings and then reads them from files below a temporary home. A pose
// is twelve floats with the nine rotation numbers first and the position at indices 9 to 11,
// although the text gives the position first. Numbers the text does not supply keep their start
// values, and a refused file leaves the caller's pose alone. The file tests reach their files
// through a resource manager that the fixture mounts and publishes as the instance while a test
// runs.
TEST(CameraTransformText, TwoWordsThenPositionThenRotationGiveRotationFirstThenPosition) {
  const CameraTransform t = app::ParseCameraTransform("XYZ camera 1.5 -2 3e1  0 1 0\n-1 0 0\t0 0 1");
  const CameraTransform expected = {0.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.5f, -2.0f, 30.0f};
  EXPECT_EQ(t, expected);
}

TEST(CameraTransformText, WhatTheTextDoesNotSupplyKeepsItsStartValue) {
  struct Case {
    const char* text;
    CameraTransform expected;
  };
  const CameraTransform positionOnly = {1, 0, 0, 0, 1, 0, 0, 0, 1, 4.0f, 5.0f, 6.0f};
  const CameraTransform partial = {0.5f, 0, 0, 0, 1, 0, 0, 0, 1, 4.0f, 5.0f, 6.0f};
  // Numbers read before the stop are kept: "0.5abc" still supplies 0.5 at index 0, but the 7 after
  // it is not used. nan and 1e99, which is beyond the float range, count as no number and end the
  // reading as well.
  const Case cases[] = {
      {"", kIdentityCameraTransform},
      {"XYZ", kIdentityCameraTransform},
      {"XYZ cam 4 5", {1, 0, 0, 0, 1, 0, 0, 0, 1, 4.0f, 5.0f, 0.0f}},
      {"XYZ cam 4 5 6", positionOnly},
      // Reading stops at the first token that is not a number, and at a number's end.
      {"XYZ cam 4 5 6 0.5 x 7", partial},
      {"XYZ cam 4 5 6 0.5abc 7", partial},
      {"XYZ cam 4 5 6 nan 7", positionOnly},
      {"XYZ cam 4 5 6 1e99 7", positionOnly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(app::ParseCameraTransform(c.text), c.expected);
  }
  // The text ends at its first NUL.
  constexpr char kWithNul[] = "XYZ cam 4 5 6\0 9 9";
  // The view is given its full length, so it includes the NUL and the digits behind it; a plain C
  // string would have ended before them.
  EXPECT_EQ(app::ParseCameraTransform(std::string_view(kWithNul, sizeof kWithNul - 1)), positionOnly);
}

TEST(CameraTransformText, NumbersReadWithADecimalPointUnderAGermanLocale) {
  test::DecimalCommaLocale german;
  const CameraTransform t = app::ParseCameraTransform("XYZ cam 1.25 2.5 3.75");
  EXPECT_EQ(t, (CameraTransform{1, 0, 0, 0, 1, 0, 0, 0, 1, 1.25f, 2.5f, 3.75f}));
  // Reading takes the 1 and stops at the comma, so index 9 is 1 and the 7 is not reached.
  EXPECT_EQ(app::ParseCameraTransform("XYZ cam 1,25 7").at(9), 1.0f) << "a decimal comma is not a decimal point";
}

TEST(CameraFileLayouts, KeyFilesAndClosingUpFilesReadTheirNumbersInTheCLocale) {
  test::DecimalCommaLocale comma;
  // true announces five numbers ahead of the keys: the origin 1 2 3 and the extras 4 5. A key is
  // two words, a position and nine rotation numbers; the block starting with "e f" has one number
  // and is dropped.
  const app::CameraKeysFile keys =
      app::ParseCameraKeys("1 2 3 4 5 a b 10 20 30 1 0 0 0 1 0 0 0 1 c d 11 21 31 0 1 0 1 0 0 0 0 1 e f 7", true);
  EXPECT_EQ(keys.origin, (crvVec3{1, 2, 3}));
  EXPECT_EQ(keys.extra[1], 5.0f);
  ASSERT_EQ(keys.keys.size(), 2u) << "a key whose numbers run out is dropped";
  EXPECT_EQ(keys.keys[1][9], 11.0f);
  EXPECT_EQ(keys.keys[1][1], 1.0f);
  EXPECT_EQ(app::ParseCameraKeys("a b 1.5 2 3 1 0 0 0 1 0 0 0 1", false).keys.at(0)[9], 1.5f);
  EXPECT_TRUE(app::ParseCameraKeys("1 2 3", true).keys.empty());
  // The first three numbers are the origin; the rest is laid out like a transform text, so its
  // position 0 10 -20.5 ends up behind the rotation.
  const app::CameraPoseFile pose = app::ParseCameraPose("4 5 6 XYZ cam 0 10 -20.5 0 0 1 0 1 0 1 0 0");
  EXPECT_EQ(pose.origin, (crvVec3{4, 5, 6}));
  EXPECT_EQ(pose.pose, (CameraTransform{0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 10, -20.5f}));
  EXPECT_EQ(app::ParseCameraPose("4 5").pose, app::kIdentityCameraTransform);
}

class CameraTransformFile : public test::TempHomeTest {
 protected:
  void SetUp() override {
    // The base class goes first because the mount below needs Home().
    TempHomeTest::SetUp();
    ASSERT_TRUE(m_resources.CreateProviders());
    ASSERT_TRUE(m_resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(Home())));
    m_resources.SetInstance(&m_resources);
  }
  void TearDown() override {
    // Withdrawn first, because the instance points at a fixture member that is destroyed after the
    // test.
    m_resources.SetInstance(nullptr);
    TempHomeTest::TearDown();
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before a test
  // reads it.
  void Write(const std::string& name, const std::string& text) { std::ofstream(Home() + "/" + name) << text; }

  kv::kvResourceManager m_resources;
};

TEST_F(CameraTransformFile, AFileInsideTheBoundIsReadThroughTheResourceManager) {
  Write("start.xyz", "XYZ cam 1 2 3");
  CameraTransform t = kIdentityCameraTransform;
  // The file was written as start.xyz; the request in capitals must still find it.
  ASSERT_TRUE(app::ReadCameraTransformFile(u"data/START.xyz", 64, t));
  EXPECT_EQ(t, (CameraTransform{1, 0, 0, 0, 1, 0, 0, 0, 1, 1.0f, 2.0f, 3.0f}));
}

TEST_F(CameraTransformFile, MissingLargeAndOutsideFilesAreRefusedWithTheRecordAndChangeNothing) {
  // 14 characters and 100 spaces make 114, above the bound of 64, although the pose itself would
  // parse.
  Write("big.xyz", "XYZ cam 1 2 3 " + std::string(100, ' '));
  Write("small.xyz", "XYZ cam 1 2 3");
  struct Case {
    const char16_t* path;
    uint32_t bound;
  };
  const std::string outside = Home() + "/small.xyz";
  // Kept in a named variable because the case table holds just a pointer into it.
  const kv::kvString outsideWide = kv::kvString::FromUtf8(outside);
  const Case cases[] = {
      {u"data/none.xyz", 1024}, {u"data/big.xyz", 64}, {u"data/../small.xyz", 1024}, {outsideWide.c_str(), 1024},
      {u"", 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kv::kvString(c.path).ToUtf8());
    test::LogCapture log;
    CameraTransform t = kIdentityCameraTransform;
    // 7 differs from both the identity and the files' contents, so a reset to the identity would
    // be noticed as well.
    t[0] = 7.0f;
    EXPECT_FALSE(app::ReadCameraTransformFile(c.path, c.bound, t));
    EXPECT_EQ(t[0], 7.0f);
    // The record quotes the path exactly as the caller passed it, including the empty one.
    EXPECT_NE(log.Text().find(u"failed to fill stringstream from file '" + std::u16string(c.path) + u"'"),
              std::u16string::npos);
  }
}

}  // namespace
