// Camera objects of mission scripts: their keys from a Lua table, the tracking values of their
// moves, and script values that outlive the object.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>

#include "app/Camera/FancyBuzzingFactory.h"
#include "app/Camera/MOBCameraManeuver.h"
#include "app/Camera/TrackingModes.h"
#include "tests/Support/LogCapture.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/XWin/CLuaInitableObj.h"

namespace {

// The script tests share this fixture, which gives each of them its own Lua machine with the
// object functions opened in SetUp. A test makes a camera on the C++ side, Publish hands it to the
// script as a global, Run executes script lines on it, and the asserts read the camera's fields
// directly. Publish has to come before the first line that names the camera. The tests at the end
// need no script: they fill in a camera's tracking fields and call Resolve, or ask the factory for
// a movement.
class CameraObject : public ::testing::Test {
 protected:
  void SetUp() override { kv::CLuaInitableObj::OpenLua(m_lua.GetState()); }
  // Makes the object the script global "camera".
  void Publish(kv::CLuaInitableObj* object) {
    kv::CLuaInitableObj::PushLua(m_lua.GetState(), object);
    lua_setglobal(m_lua.GetState(), "camera");
  }
  bool Run(const char16_t* code) { return m_lua.ExecString(code); }

  kv::kvLuaMachine m_lua;
};

TEST_F(CameraObject, StartsAsAStaticCameraOnNoCompanyWithItsPreSpeed) {
  const app::MOBCameraManeuver camera;
  EXPECT_TRUE(camera.isStatic);
  EXPECT_EQ(camera.company, -1);
  EXPECT_EQ(camera.unitIdx, -1);
  EXPECT_EQ(camera.preSpeed, 1000000.0f);
}

TEST_F(CameraObject, InitObjectSetsTheFiveKeysAndLogsTheOthers) {
  // The constant may already be there when the tests are repeated in one process. A refused
  // registration therefore still passes as long as the name can be looked up.
  ASSERT_TRUE(kv::kvDataManager::RegisterNamedConstant(u"CAMERA_TEST_ATTACH", Variant::fromInt(2)) ||
              kv::kvDataManager::GetNamedConstant(u"CAMERA_TEST_ATTACH") != nullptr);
  app::MOBCameraManeuver camera;
  Publish(&camera);
  test::LogCapture log;
  // The attach string starts with '$', so it is read as the name of a constant and gives 2. The
  // unknown key zoom is logged and does not stop the five others from being applied.
  ASSERT_TRUE(Run(u"InitObject(camera, {preSpeed = 12.5, attach = '$CAMERA_TEST_ATTACH', "
                  u"dataFileName = 'cams/intro.trj', company = 5, unitIdx = 2, zoom = 3})"));
  EXPECT_EQ(camera.preSpeed, 12.5f);
  EXPECT_EQ(camera.attachType, 2);
  EXPECT_EQ(camera.dataFileName, u"cams/intro.trj");
  EXPECT_EQ(camera.company, 5);
  EXPECT_EQ(camera.unitIdx, 2);
  EXPECT_NE(log.Text().find(u"unknown parameter - 'zoom'"), std::u16string::npos);

  struct Case {
    const char16_t* code;
    int32_t attach;
  };
  // The same camera goes through all three calls. attachType is 2 from the call above, then has to
  // become 1, 2 and 1, so a call that applied nothing would fail here. Numbers, decimal strings
  // and hexadecimal strings are all accepted.
  for (const Case& c : {Case{u"camera.InitObject(camera, {attach = '0x1'})", 1}, Case{u"InitObject(camera, {attach = 2})", 2},
                        Case{u"InitObject(camera, {attach = '1'})", 1}}) {
    ASSERT_TRUE(Run(c.code));
    EXPECT_EQ(camera.attachType, c.attach) << kv::kvString(c.code).ToUtf8();
  }
}

TEST_F(CameraObject, InitObjectWithWrongArgumentsOrADeletedObjectAppliesNothing) {
  auto camera = std::make_unique<app::MOBCameraManeuver>();
  Publish(camera.get());
  test::LogCapture log;
  // Run still succeeds: wrong arguments are written to the log and do not raise a script error.
  ASSERT_TRUE(Run(u"InitObject(camera)"));
  ASSERT_TRUE(Run(u"InitObject({}, {company = 3})"));
  EXPECT_EQ(camera->company, -1);
  EXPECT_NE(log.Text().find(u"InitFromLUA - invalid parameters"), std::u16string::npos);
  // The value has to be kept while the object is alive, because the lines below test what it names
  // once the object is gone.
  ASSERT_TRUE(Run(u"kept = GetInitObj(camera)"));
  camera.reset();
  // An object made later may take the same address: the kept value still names nothing.
  auto other = std::make_unique<app::MOBCameraManeuver>();
  ASSERT_TRUE(Run(u"InitObject(kept, {company = 3})"));
  EXPECT_EQ(other->company, -1);
  EXPECT_NE(log.Text().find(u"InitFromLUA - object is not a CLuaInitableObj"), std::u16string::npos);
  ASSERT_TRUE(Run(u"assert(GetInitObj(kept) == nil)"));
  EXPECT_NE(log.Text().find(u"GetInitObj_lua - invalid parameters"), std::u16string::npos);
}

TEST(TrackingModes, AlgorithmAndSubTypeGiveAttachmentAndFollowing) {
  using M = app::FancyManeuver;
  struct Case {
    int32_t algorithm;
    int32_t sub;
    bool resolved;
    int32_t kind;     // attachKind after (7 = left as it was)
    int32_t follows;  // followFlags after (7 = left as it was)
  };
  // Sub type 3 of algorithm 2 and -1 of algorithm 3 fail and change nothing. Algorithm 1 takes any
  // of the sub types tried, -1 included. Algorithms 0, 4 and 9 succeed but also leave both fields
  // alone, so a true result does not mean that they were written.
  const Case cases[] = {
      {1, 0, true, M::kAttachMap, 0},  {1, 5, true, M::kAttachMap, 0},   {1, -1, true, M::kAttachMap, 0},
      {2, 0, true, M::kAttachUnit, 0}, {2, 1, true, M::kAttachUnit, 3},  {2, 2, true, M::kAttachWeapon, 3},
      {3, 0, true, M::kAttachUnit, 0}, {3, 1, true, M::kAttachUnit, 1},  {3, 2, true, M::kAttachWeapon, 1},
      {2, 3, false, 7, 7},             {3, -1, false, 7, 7},             {0, 1, true, 7, 7},
      {4, 2, true, 7, 7},              {9, 9, true, 7, 7},
  };
  for (const Case& c : cases) {
    app::MOBCameraManeuver camera;
    camera.algType = c.algorithm;
    camera.attachType = c.sub;
    // Resolve reads algType and attachType and writes these two, though not in every case, so each
    // round sets them first.
    camera.attachKind = 7;
    camera.followFlags = 7;
    EXPECT_EQ(app::TrackingModes::Resolve(camera), c.resolved) << c.algorithm << " " << c.sub;
    EXPECT_EQ(camera.attachKind, c.kind) << c.algorithm << " " << c.sub;
    EXPECT_EQ(camera.followFlags, c.follows) << c.algorithm << " " << c.sub;
  }
}

TEST(FancyBuzzingFactory, MakesNoMovementUntilTheCinematicCameraExists) {
  // A caller has to be ready for a null movement in each of these modes.
  for (int32_t mode : {1, 2, 3}) EXPECT_EQ(app::FancyBuzzingFactory::Create(mode, true), nullptr);
}

}  // namespace
