// The playable zone's command through the dispatcher, in a 100 x 80 world on a flat ground 1 high:
// the border the back end builds and the scene entity keeps, the HUD's outline and minimap picture,
// the wait for the minimap, no HUD, no points, a null border, the zone dropped and brought back,
// and the command's saved form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Camera/CameraHandler.h"
#include "dsp/Commands/MissionCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Display/ZoneHud.h"
#include "dsp/Entities/MOBEntity.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/dsp/Display/SceneSkipFakes.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

using dsp::cmd::SetPlayableZone;

// Borders that count themselves; none while `refuse`.
int g_borders = 0;
// The constructor and destructor keep g_borders equal to the number of borders alive, so a test
// sees a leaked border as a count too high and a replaced one as a count that stays at 1.
class CountedBorder : public dsp::BaseController {
 public:
  CountedBorder() { ++g_borders; }
  ~CountedBorder() override { --g_borders; }
};
class BorderGraphics : public test::NullGraphics {
 public:
  // Records what the command passes and keeps no pointer to the new border, so deleting it falls
  // to whoever receives it. A refused call still counts in calls, and a null spline list is
  // recorded as 0 segments.
  dsp::BaseController* CreateGameBorderController(const std::vector<crvCubicSegment>* splines, const char16_t* texture,
                                                  float width, float length) override {
    segments = splines != nullptr ? splines->size() : 0;
    this->texture = texture != nullptr ? texture : u"";
    this->width = width;
    this->length = length;
    ++calls;
    return refuse ? nullptr : new CountedBorder();
  }
  bool refuse = false;
  int calls = 0;
  size_t segments = 0;
  std::u16string texture;
  float width = 0.0f;
  float length = 0.0f;
};

// Stands in for the HUD and keeps the last outline and picture it was given, so a test can compare
// them after a frame. Clearing empties both and is counted, which tells a real clear from fields
// that were never set.
class RecordingHud : public dsp::ZoneHud {
 public:
  void SetPlayableZone(const std::vector<crvVec3>& points) override { outline = points; }
  void ClearPlayableZone() override {
    outline.clear();
    picture.clear();
    ++clears;
  }
  // The request is counted before the minimap is checked, so refused requests show up in asked
  // too. False leaves the picture as it was and keeps the command waiting.
  bool SetMinimapZoneTexture(const std::u16string& name) override {
    ++asked;
    if (!hasMinimap) return false;
    picture = name;
    return true;
  }
  bool hasMinimap = true;
  std::vector<crvVec3> outline;
  std::u16string picture;
  int clears = 0;
  int asked = 0;
};

// Runs the command through a real dispatcher with a recording back end and HUD. SetUp registers
// the camera, which holds the world size, and an active back end before Make attaches the
// graphics.
class PlayableZoneSteps : public test::SceneFrames {
 protected:
  void SetUp() override {
    SceneFrames::SetUp();
    camera = new app::CameraHandler();
    kv::SubsystemRegistry::RegisterSubsystem(camera);
    camera->SetWorldSize(100, 80);
    graphics = new BorderGraphics();
    kv::SubsystemRegistry::RegisterSubsystem(graphics);
    graphics->SetState(kv::Subsystem::State::Active);
    Make();
  }
  // The entities and the dispatcher go first, since the scene entity holds the border; only then
  // must the count be 0. The subsystems are shut down afterwards, in the reverse of their
  // registration.
  void TearDown() override {
    m_dispatcher->DestroyEntities();
    m_dispatcher.reset();
    EXPECT_EQ(g_borders, 0) << "every border was deleted";
    kv::SubsystemRegistry::ShutdownSubsystem(graphics);
    kv::SubsystemRegistry::ShutdownSubsystem(camera);
    SceneFrames::TearDown();
  }
  void Make() {
    m_dispatcher = std::make_unique<dsp::CmdDispatcher>();
    m_dispatcher->AttachGraphics();
    m_dispatcher->SetZoneHeight([](float, float) { return 1.0f; });
    // The finder reads withHud on each call, so a test can take the HUD away after SetUp. It notes
    // the combatant even when it returns null.
    m_dispatcher->SetZoneHudFinder([this](int32_t combatant) -> dsp::ZoneHud* {
      asked.push_back(combatant);
      return withHud ? &hud : nullptr;
    });
  }
  // A 30 by 30 square well inside the map, so no side counts as a map edge. Combatant 1 is used
  // because a zone rebuilt by the scene names 0, and the two can then be told apart.
  static SetPlayableZone* Square() {
    auto* command = new SetPlayableZone();
    command->m_points = {{30.0f, 20.0f}, {60.0f, 20.0f}, {60.0f, 50.0f}, {30.0f, 50.0f}};
    command->m_minimap = u"data/GUI/zone.dds";
    command->m_combatantID = 1;
    return command;
  }
  void Frame() { m_dispatcher->Update(); }
  // Fetched anew on each call, because a test may put another dispatcher in place of the first.
  dsp::MOBEntity& Scene() { return *m_dispatcher->GetMOBEntity(); }

  app::CameraHandler* camera = nullptr;
  BorderGraphics* graphics = nullptr;
  std::unique_ptr<dsp::CmdDispatcher> m_dispatcher;
  RecordingHud hud;
  bool withHud = true;
  std::vector<int32_t> asked;
};

TEST_F(PlayableZoneSteps, AZoneIsBuiltKeptByTheSceneAndShownByTheHudInOneFrame) {
  Queue(Square());
  Frame();
  EXPECT_EQ(m_dispatcher->GetCommandCount(), 0u);
  EXPECT_EQ(asked, std::vector<int32_t>{1}) << "the HUD of the command's combatant";
  EXPECT_EQ(graphics->segments, 4u);
  EXPECT_EQ(graphics->texture, SetPlayableZone::kDefaultTexture);
  EXPECT_FLOAT_EQ(graphics->width, 1.5f);
  EXPECT_FLOAT_EQ(graphics->length, 10.0f);
  EXPECT_NE(Scene().GetPlayableZone(), nullptr);
  EXPECT_EQ(Scene().GetZoneParams().points.size(), 4u);
  EXPECT_EQ(Scene().GetZoneParams().minimap, u"data/GUI/zone.dds");
  // Each 30 long side gives 30 / 3 = 10 outline points, and four sides make 40.
  ASSERT_EQ(hud.outline.size(), 40u);
  EXPECT_FLOAT_EQ(hud.outline.front().y, 1.5f) << "0.5 above the ground";
  EXPECT_EQ(hud.picture, u"data/GUI/zone.dds");
  // A new zone replaces the border; no points remove it and clear the HUD.
  Queue(Square());
  Frame();
  // Two borders have been made by now, so a count of 1 shows that the first was deleted when the
  // second was stored.
  EXPECT_EQ(g_borders, 1);
  auto* none = new SetPlayableZone();
  none->m_combatantID = 1;
  Queue(none);
  Frame();
  EXPECT_EQ(g_borders, 0);
  EXPECT_EQ(Scene().GetPlayableZone(), nullptr);
  EXPECT_TRUE(Scene().GetZoneParams().points.empty());
  EXPECT_TRUE(hud.outline.empty());
  EXPECT_TRUE(hud.picture.empty());
  EXPECT_EQ(hud.clears, 1);
  EXPECT_EQ(graphics->calls, 2) << "no points build nothing";
}

TEST_F(PlayableZoneSteps, WithoutAMinimapTheCommandWaitsInPhase10AndAsksEveryFrame) {
  hud.hasMinimap = false;
  Queue(Square());
  Frame();
  Frame();
  Frame();
  EXPECT_EQ(m_dispatcher->GetCommandCount(), 1u);
  // The first frame builds the border and already asks for the minimap, so three frames give three
  // requests but one build.
  EXPECT_EQ(hud.asked, 3);
  EXPECT_EQ(graphics->calls, 1) << "built once";
  // Saved while it waits, it loads in phase 10 and ends once the minimap is there.
  auto loaded = std::make_unique<dsp::CmdDispatcher>();
  ASSERT_TRUE(test::SaveAndLoad(*m_dispatcher, *loaded));
  // The old scene's border has to be deleted before the loaded dispatcher takes over, or it would
  // still count in TearDown.
  m_dispatcher->DestroyEntities();
  m_dispatcher = std::move(loaded);
  // The graphics and the HUD finder are set again by hand on the loaded dispatcher. The zone
  // height is not needed, as a command in phase 10 has its building behind it.
  m_dispatcher->AttachGraphics();
  m_dispatcher->SetZoneHudFinder([this](int32_t) -> dsp::ZoneHud* { return &hud; });
  EXPECT_EQ(m_dispatcher->GetCommandCount(), 1u);
  hud.hasMinimap = true;
  Frame();
  EXPECT_EQ(m_dispatcher->GetCommandCount(), 0u);
  EXPECT_EQ(graphics->calls, 1) << "a loaded command in phase 10 builds nothing again";
  EXPECT_EQ(hud.picture, u"data/GUI/zone.dds");
}

TEST_F(PlayableZoneSteps, WithoutAHudTheBorderIsBuiltStoredAndTheCommandEnds) {
  withHud = false;
  Queue(Square());
  Frame();
  EXPECT_EQ(m_dispatcher->GetCommandCount(), 0u);
  EXPECT_NE(Scene().GetPlayableZone(), nullptr);
  // A back end that makes no border: stored as none, the parameters kept.
  graphics->refuse = true;
  Queue(Square());
  Frame();
  // The first square's border was stored before this, so null here and a count of 0 show that a
  // refused border still replaces and deletes the old one.
  EXPECT_EQ(Scene().GetPlayableZone(), nullptr);
  EXPECT_EQ(g_borders, 0);
  EXPECT_EQ(Scene().GetZoneParams().points.size(), 4u);
}

TEST_F(PlayableZoneSteps, AZoneTheHudDroppedComesBackFromTheScenesCopyForCombatant0) {
  Queue(Square());
  Frame();
  // Dropping deletes the border but leaves the scene's zone parameters, from which the null call
  // below brings the zone back.
  Scene().DropPlayableZone(nullptr);
  EXPECT_EQ(g_borders, 0);
  // Forgets the request for combatant 1 made by the first square, so that only the rebuilt
  // command's request is compared.
  asked.clear();
  Scene().SetPlayableZone(nullptr);
  Frame();
  EXPECT_EQ(asked, std::vector<int32_t>{0}) << "the rebuilt command names combatant 0";
  EXPECT_EQ(g_borders, 1);
  EXPECT_EQ(graphics->segments, 4u);
  EXPECT_EQ(Scene().GetZoneParams().minimap, u"data/GUI/zone.dds");
}

TEST_F(PlayableZoneSteps, APhaseOtherThan0And10EndsAtOnce) {
  SetPlayableZone* command = Square();
  // Phase 0 builds and phase 10 waits for the minimap; a command that starts at 3 does neither and
  // is removed in its first frame, without a call to the back end.
  command->m_Phase = 3;
  Queue(command);
  Frame();
  EXPECT_EQ(m_dispatcher->GetCommandCount(), 0u);
  EXPECT_EQ(graphics->calls, 0);
}

}  // namespace
