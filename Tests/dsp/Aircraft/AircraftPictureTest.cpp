// The sample's aircraft and paratrooper on the sample field, driven by their display commands and
// drawn by the Direct3D 9 renderer on an offscreen OpenGL context at 640 x 480: an aircraft flying
// its trajectory high over the field, and a trooper halfway down under his parachute. Each is
// drawn at its screen position (hiding it changes pixels within 6 of it), above the ground point
// below it. Without an OpenGL context the tests are skipped, except when CI=true.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dsp/Commands/AircraftCommands.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/ParatrooperCommand.h"
#include "dsp/Display/CrvInterfaceGraphic.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "dsp/Trajectories/Trajectory.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Units/Prototypes.h"
#include "tests/engine/dx9/ProgramFrameFixture.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

// The whole preferences document, with one state for each unit. The tests look up Aircraft and
// Rifleman by name through UnitIndex, so a renamed entry here must be renamed there too.
constexpr const char* kPreferences = R"(<root><preferences><prototypes><units>
  <unit name="Aircraft"><model>data/Models/Sample/Aircraft/AircraftEntity.lua</model><states><state name="Fly"/></states></unit>
  <unit name="Rifleman"><model>data/Models/Sample/Soldier/SoldierEntity.lua</model><states><state name="Stand"/></states></unit>
  <unit name="PARACHUTE"><model>data/Models/Sample/Parachute/ParachuteEntity.lua</model><states><state name="Open"/></states></unit>
</units></prototypes></preferences></root>)";

// Sets up real preferences, a real scene and the engine's graphics back end, so that a command can
// be stepped by hand and its result looked for in the rendered pixels.
class AircraftPicture : public test::ProgramFrameTest {
 protected:
  AircraftPicture() : ProgramFrameTest(platform::d3d9::DrawBackEnd::OpenGl) {}

  void SetUp() override {
    ProgramFrameTest::SetUp();
    // A skip or fatal failure in the base SetUp ends only that function, so it has to be checked
    // here before the engine is used.
    if (IsSkipped() || HasFatalFailure()) return;
    data.Initialize();
    // The reader hands out the same document whatever name is asked for; prefs.xml below is no
    // real file.
    data.SetResourceReader([](const kv::kvString&, std::string& bytes) {
      bytes = kPreferences;
      return true;
    });
    ASSERT_TRUE(data.LoadRoot(u"prefs.xml"));
    data.SetInstance(&data);
    // Prototypes cached by an earlier test would carry the ids of other preferences, so the store
    // is emptied once the new data is in place, and again in TearDown.
    logic::ResetPrototypeStoreForTests();
    dsp::CmdQueue::getInstance()->Clear();
    ASSERT_TRUE(corvidEngInsertItemFromFile(u"data/scenes/sample_field.lua"));
    corvidEngInvokeEvent(18, 0, nullptr);
    corvidEngInvokeEvent(12, 0, nullptr);
    // Fixes the clock at ten frames a second, so ten steps are one second however long the drawing
    // takes.
    corvidEngSetTimeMode(10, 1.0f);
    graphics = new dsp::CrvInterfaceGraphic();
    // The back end must be registered and active before the dispatcher attaches; the assertion
    // below confirms that the dispatcher picked up this one.
    kv::SubsystemRegistry::RegisterSubsystem(graphics);
    graphics->SetState(kv::Subsystem::State::Active);
    dispatcher.AttachGraphics();
    ASSERT_EQ(dispatcher.GetGraphics(), graphics);
  }
  void TearDown() override {
    // Entities hold items of the back end, so they are destroyed while it is still attached. The
    // pointer is null when SetUp stopped early, hence the test before the shutdown.
    dispatcher.DestroyEntities();
    dispatcher.DetachGraphics();
    if (graphics != nullptr) kv::SubsystemRegistry::ShutdownSubsystem(graphics);
    dsp::CmdQueue::getInstance()->Clear();
    corvidEngSetTimeMode(0, 1.0f);
    logic::ResetPrototypeStoreForTests();
    data.SetInstance(nullptr);
    ProgramFrameTest::TearDown();
  }
  // The result is dereferenced unchecked: the name must be one listed in kPreferences.
  static int32_t UnitIndex(const char16_t* name) { return logic::GetUnitPrototype(name, false)->prototypeID; }
  // Advances the engine clock once per frame and expects the command to be still running after
  // each; a command that finishes within the given frames fails here.
  void Step(dsp::CmdBase& command, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      crv::getEngineTimer()->update();
      EXPECT_FALSE(command.Process(&dispatcher));
    }
  }
  // Reads one pixel of a row-major frame. Points off the screen give 0 in both frames of a
  // comparison, so they count as unchanged. The bounds are tested first because a negative
  // coordinate must not be cast to an unsigned index.
  uint32_t At(const std::vector<uint32_t>& frame, float x, float y) const {
    if (x < 0.0f || y < 0.0f || x >= kWidth || y >= kHeight || frame.size() != static_cast<size_t>(kWidth) * kHeight)
      return 0;
    return frame[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
  }
  // Pixels within 6 of the item's screen position that change when it is hidden.
  int DrawnAt(dsp::BaseController& item, crvVec3& screen) {
    // The clock of the command is not stepped between the two captures, so hiding the item is the
    // intended difference between them. The item is shown again before the pixels are compared.
    const std::vector<uint32_t> with = Frames(2);
    item.GetScreenPosition(&screen);
    EXPECT_GE(screen.x, 0.0f);
    EXPECT_LT(screen.x, static_cast<float>(kWidth));
    EXPECT_GE(screen.y, 0.0f);
    EXPECT_LT(screen.y, static_cast<float>(kHeight));
    item.SetVisible(false);
    const std::vector<uint32_t> without = Frames(2);
    item.SetVisible(true);
    int changed = 0;
    // A square of 13 by 13 pixels, so the result lies between 0 and 169.
    for (float dy = -6.0f; dy <= 6.0f; dy += 1.0f)
      for (float dx = -6.0f; dx <= 6.0f; dx += 1.0f)
        changed += At(with, screen.x + dx, screen.y + dy) != At(without, screen.x + dx, screen.y + dy) ? 1 : 0;
    return changed;
  }
  // The screen row of a world point.
  float ScreenRow(const crvVec3& at) {
    // Rows count downward, so a smaller result means higher on the screen.
    crvVec3 screen;
    graphics->GetScreenPosition(&screen, at.x, at.y, at.z);
    return screen.y;
  }

  kv::kvDataManager data;
  dsp::CrvInterfaceGraphic* graphics = nullptr;
  dsp::CmdDispatcher dispatcher;
};

TEST_F(AircraftPicture, TheAircraftIsDrawnInTheSkyWhereItsFlightPutsIt) {
  // Level at 25 along +x, 10 units a second, through the target at 1 s.
  dsp::TrajectoryAir path;
  path.m_bMoveOnTerrain = false;
  // Three points at x = -10, 0 and 10, timed at 0, 1 and 2 seconds.
  for (int i = 0; i < 3; ++i) {
    path.m_points.emplace_back();
    path.m_points.back().m_T = {-10.0f + 10.0f * static_cast<float>(i), 25.0f, 0.0f};
    path.m_points.back().m_fTime = static_cast<float>(i);
  }
  path.m_points[0].m_formation = std::make_unique<dsp::FormationBase>();
  path.m_points[0].m_formation->m_LocalPosition = {{0.0f, 0.0f, 0.0f}};
  // The pivot is the point at one second, which the flight lays over its target. Points, formation
  // and pivot are filled in before the segments are built.
  path.m_Pivot = 1;
  path.BuildSegments();
  dsp::CmdAircraft2 flight(&path, 0, {20.0f, 0.0f, 20.0f}, 1.0f, 0.0f, UnitIndex(u"Aircraft"), 7, 1, -1, 1.0f, 64.0f,
                           64.0f);
  LookAt({20.0f, 12.0f, -20.0f}, {20.0f, 18.0f, 20.0f});
  // Ten frames of a tenth of a second bring the flight to its pivot, so x is 0 on the path and 20
  // in the world.
  Step(flight, 10);
  dsp::UnitEntity* entity = dispatcher.GetUnitEntity(7);
  ASSERT_NE(entity, nullptr);
  dsp::BaseController* item = entity->GetItemController();
  ASSERT_NE(item, nullptr);
  const crvVec3 at = *item->GetPosition();
  EXPECT_NEAR(at.x, 20.0f, 0.5f);
  EXPECT_GT(at.y, 20.0f) << "high over the field";
  crvVec3 screen;
  EXPECT_GT(DrawnAt(*item, screen), 0) << "nothing of the aircraft at " << screen.x << ", " << screen.y;
  EXPECT_LT(screen.y, ScreenRow({at.x, 0.0f, at.z})) << "above the ground below it";
  // The entity is removed by hand, so the flight's own flag for destroying the unit is cleared
  // before the flight goes out of scope.
  dispatcher.DestroyUnitEntity(7);
  flight.m_destroyUnit = false;
}

TEST_F(AircraftPicture, HalfwayDownTheTrooperHangsUnderHisParachuteAboveTheGround) {
  // The plane, 30 above the landing point (20, 20).
  dsp::ItemCreateInfo info;
  info.m_szModel = u"data/Models/Sample/Aircraft/AircraftEntity.lua";
  info.m_nLandOrientation = 2;
  info.m_transform.translation = {20.0f, 30.0f, 20.0f};
  dsp::BaseController* planeItem = graphics->CreateItem(&info);
  ASSERT_NE(planeItem, nullptr);
  planeItem->SetTransform(&info.m_transform);
  dsp::UnitEntity* plane = dispatcher.AddUnitEntity(std::make_unique<dsp::UnitEntity>(), 50);
  plane->SetItemController(planeItem);
  // The plane only supplies the height of the jump; hidden, it cannot add pixels of its own to the
  // comparison.
  planeItem->SetVisible(false);

  dsp::Paratrooper trooper;
  trooper.m_zLogicalID = 8;
  trooper.m_zLogicalCompanyID = 1;
  trooper.m_zPrototypeID = UnitIndex(u"Rifleman");
  trooper.m_fPos[0] = 20.0f;
  trooper.m_fPos[1] = 20.0f;
  trooper.m_nPlaneID = 50;
  // The fall lasts 2000 ms, so the ten steps below, one second in all, cover half of it.
  trooper.m_nFallDuration = 2000;
  trooper.m_fHeightFactor = 1.0f;
  LookAt({20.0f, 8.0f, 5.0f}, {20.0f, 12.0f, 20.0f});
  Step(trooper, 10);
  dsp::UnitEntity* entity = dispatcher.GetUnitEntity(8);
  ASSERT_NE(entity, nullptr);
  dsp::BaseController* pair = entity->GetItemController();
  ASSERT_NE(dynamic_cast<dsp::MultiUnitController*>(pair), nullptr) << "still under his parachute";
  const crvVec3 at = *pair->GetPosition();
  // From 30 to 0 in two seconds is 15 units a second, or 1.5 a frame; the tolerance of 1.6 allows
  // for one frame more or less.
  EXPECT_NEAR(at.y, 15.0f, 1.6f) << "halfway down from 30";
  crvVec3 screen;
  EXPECT_GT(DrawnAt(*pair, screen), 0) << "nothing of the trooper and his parachute at " << screen.x << ", "
                                       << screen.y;
  EXPECT_LT(screen.y, ScreenRow({at.x, 0.0f, at.z})) << "above the ground below him";
}

}  // namespace
