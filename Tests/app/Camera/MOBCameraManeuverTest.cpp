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
  ASSERT_TRUE(kv::kvDataManager::RegisterNamedConstant(u"CAMERA_TEST_ATTACH", Variant::fromInt(2)) ||
              kv::kvDataManager::GetNamedConstant(u"CAMERA_TEST_ATTACH") != nullptr);
  app::MOBCameraManeuver camera;
  Publish(&camera);
  test::LogCapture log;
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
  ASSERT_TRUE(Run(u"InitObject(camera)"));
  ASSERT_TRUE(Run(u"InitObject({}, {company = 3})"));
  EXPECT_EQ(camera->company, -1);
  EXPECT_NE(log.Text().find(u"InitFromLUA - invalid parameters"), std::u16string::npos);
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

TEST(TrackingModes, TheNineCasesOfModeAndAttachingType) {
  struct Case {
    int32_t mode;
    int32_t attach;
    int32_t first;
    int32_t second;
  };
  const Case cases[] = {
      {1, 0, 3, 0}, {1, 1, 3, 0}, {1, 2, 3, 0}, {2, 0, 1, 0}, {2, 1, 1, 3},
      {2, 2, 2, 3}, {3, 0, 1, 0}, {3, 1, 1, 1}, {3, 2, 2, 1},
  };
  for (const Case& c : cases) {
    app::MOBCameraManeuver camera;
    camera.algType = c.mode;
    camera.attachType = c.attach;
    EXPECT_TRUE(app::TrackingModes::Resolve(camera));
    EXPECT_EQ(camera.trackingFirst, c.first) << c.mode << " " << c.attach;
    EXPECT_EQ(camera.trackingSecond, c.second) << c.mode << " " << c.attach;
  }
  for (const auto& [mode, attach] : {std::pair{0, 0}, std::pair{4, 1}, std::pair{2, 3}, std::pair{3, -1}}) {
    app::MOBCameraManeuver camera;
    camera.algType = mode;
    camera.attachType = attach;
    camera.trackingFirst = 7;
    EXPECT_FALSE(app::TrackingModes::Resolve(camera));
    EXPECT_EQ(camera.trackingFirst, 7);
  }
}

TEST(FancyBuzzingFactory, MakesNoMovementUntilTheCinematicCameraExists) {
  for (int32_t mode : {1, 2, 3}) EXPECT_EQ(app::FancyBuzzingFactory::Create(mode, true), nullptr);
}

}  // namespace
