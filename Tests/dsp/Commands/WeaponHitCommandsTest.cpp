// The weapon hit display commands against a recording display.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dsp/Commands/CmdDispatcherBase.h"
#include "dsp/Commands/WeaponHitCommands.h"
#include "tests/Support/LogCapture.h"

namespace {

// A dispatcher whose display records what the commands ask of it; the clock is set by the test.
class FakeDisplay : public dsp::CmdDispatcherBase, public dsp::WeaponHitDisplay {
 public:
  void DestroyEntities() override {}
  void AttachGraphics() override {}
  bool IsEmpty() const override { return true; }
  // Step hands the command back to its own Show, with this object in the role of the display.
  // Whatever Show then asks for lands in the vectors below, where the tests read it.
  bool Step(dsp::cmd::WeaponHitUnit& command) override { return command.Show(*this); }
  bool Step(dsp::cmd::WeaponHitME& command) override { return command.Show(*this); }
  bool Step(dsp::cmd::WeaponExplosion& command) override { return command.Show(*this); }

  // The delayed commands measure time by this value in seconds, so a test moves time on by
  // assigning to clock.
  double GetStepTimeSeconds() override { return clock; }
  float GetLandscapeHeight(float, float) override { return 2.0f; }
  int32_t GetGridCellFlags(float, float) override { return cellFlags; }
  float GetWaterLevel() override { return 0.0f; }
  // The answer encodes the question: kind 5 comes back as effect 105, so an entry in played can be
  // traced to the kind that was asked for. Decorations below use 200 instead, which keeps the two
  // sources apart.
  int32_t GetWeaponEffect(int32_t, int32_t kind) override {
    effectKinds.push_back(kind);
    return 100 + kind;
  }
  int32_t GetDecorationEffect(const std::string&, int32_t kind) override { return 200 + kind; }
  void PlayWeaponSound(int32_t, const char* event, const float*) override { sounds.push_back(event); }
  // Ground, unit and map entity effects share one list, so played shows their order but not which
  // call made an entry.
  void PlayGroundEffect(int32_t effect, const float*, float, float) override { played.push_back(effect); }
  void NotifyExplosionCamera(int32_t, const float*, float) override {}

  bool HasUnitEntity(int32_t) override { return true; }
  bool IsInfantryUnit(int32_t) override { return false; }
  void HitUnit(int32_t, const float*, float, float amount, float level) override { hits.push_back({amount, level}); }
  void PlayUnitEffect(int32_t, int32_t effect) override { played.push_back(effect); }
  void PlayUnitMappedEffect(int32_t, int32_t kind) override { played.push_back(kind); }
  void SetUnitSoundFlags(int32_t, uint32_t, bool) override {}

  bool HasMapEntity(int32_t) override { return true; }
  // This radius is the value a hit falls back on when its own weapon radius is negative.
  float GetMapEntityRadius(int32_t) override { return 4.0f; }
  std::string GetMapEntityModel(int32_t) override { return "house"; }
  void HitMapEntity(int32_t, const float*, float radius, float amount, float level) override {
    hits.push_back({amount, level});
    hitRadius = radius;
  }
  void PlayMapEntityEffect(int32_t, int32_t effect, int32_t, float) override { played.push_back(effect); }
  // The current stage and the stage for the new level are set separately, so a test can choose how
  // many stages a hit passes through.
  int32_t GetMapEntityDamageStage(int32_t) override { return stage; }
  int32_t GetMapEntityStageForLevel(int32_t, float) override { return stageForLevel; }
  void ClearMapEntityFlags(int32_t, uint32_t) override {}

  struct Hit {
    float amount;
    float level;
  };
  double clock = 10.0;
  int32_t cellFlags = 0;
  int32_t stage = 0;
  int32_t stageForLevel = 0;
  float hitRadius = 0.0f;
  std::vector<int32_t> effectKinds;
  std::vector<int32_t> played;
  std::vector<std::string> sounds;
  std::vector<Hit> hits;
};

// Each row gives the hit's input and the one HitUnit call it should cause. A health of 1.2 gives
// level 0 and not a negative one, and a destructiveness of 0.005 causes no HitUnit call.
TEST(WeaponHitUnitCommand, DeformsByDestructivenessAndHealthOrOnlySoundsForAGraze) {
  struct Case {
    float destructiveness, health;
    int32_t change;
    float amount, level;
    size_t hits;
  } cases[] = {
      {0.5f, 0.0f, 0, 30.0f, 49.95f, 1},
      {0.5f, 1.2f, 2, 50.0f, 0.0f, 1},
      {0.005f, 1.0f, 0, 0.0f, 0.0f, 0},  // sound and effect only
  };
  for (const Case& c : cases) {
    // A fresh display for each row keeps the hits and sounds of one case out of the next.
    FakeDisplay display;
    dsp::cmd::WeaponHitUnit hit;
    hit.m_Destructiveness = c.destructiveness;
    hit.m_Health = c.health;
    hit.m_eLifeCycleChange = c.change;
    EXPECT_TRUE(hit.Process(&display));
    ASSERT_EQ(display.hits.size(), c.hits);
    // The sound is checked before the early continue, so it is required of the graze too.
    EXPECT_EQ(display.sounds, std::vector<std::string>{"hit_vehicle"});
    // With no hit recorded there is no element 0 to read.
    if (c.hits == 0) continue;
    EXPECT_FLOAT_EQ(display.hits[0].amount, c.amount);
    EXPECT_FLOAT_EQ(display.hits[0].level, c.level);
  }
}

TEST(WeaponHitMECommand, ShowsTwoHundredMillisecondsAfterItsFirstRunWithTheDeadBodyScale) {
  FakeDisplay display;
  dsp::cmd::WeaponHitME hit;
  hit.m_isDeadBody = true;
  hit.m_Health = 0.5f;
  // A negative weapon radius makes the command ask the map entity for its radius, which the
  // display gives as 4.
  hit.m_rWeaponRadius = -1.0f;
  EXPECT_FALSE(hit.Process(&display));  // first run: start hook, delay begins
  // The delay counts from the first run at 10.0 and not from construction: at 10.1 just 100 of the
  // 200 milliseconds have passed, so the command is still unfinished and has hit nothing.
  display.clock = 10.1;
  EXPECT_FALSE(hit.Process(&display));
  EXPECT_TRUE(display.hits.empty());
  display.clock = 10.2;
  EXPECT_TRUE(hit.Process(&display));
  ASSERT_EQ(display.hits.size(), 1u);
  // The level of 67.5 belongs to a dead body at health 0.5, so a change to the dead body scale
  // shows up here.
  EXPECT_FLOAT_EQ(display.hits[0].level, 67.5f);
  EXPECT_EQ(display.hitRadius, 4.0f);  // the entity's own radius
}

TEST(WeaponHitMECommand, NewDamageStagesPlayTheirEffectsAndStagesAboveNineAreLogged) {
  FakeDisplay display;
  display.stage = 1;
  display.stageForLevel = 3;
  dsp::cmd::WeaponHitME hit;
  // OnStart is called directly, which tests the start hook without the delay or the hit that
  // follows it.
  hit.OnStart(display);
  // Going from stage 1 to stage 3 plays the stage being left and those before the target, each
  // effect twice. The kind is the stage plus 6: stage 1 asks for kind 7, which the display answers
  // with 207, and stage 2 gives 208.
  EXPECT_EQ(display.played, (std::vector<int32_t>{207, 207, 208, 208}));  // stages 1 and 2
  EXPECT_EQ(hit.m_eLifeCycleChange, 4);

  test::LogCapture log;
  // The list is emptied so that back() below belongs to the second command.
  display.played.clear();
  display.stageForLevel = 12;
  dsp::cmd::WeaponHitME deep;
  deep.OnStart(display);
  // Stage 12 is several steps too high, yet the message comes once for the whole command and not
  // once per stage.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find(u"dsp::WeaponHitME::Process: damage level is too large!!!"), std::u16string::npos);
  // By the same numbering, stage 8 asks for kind 14, which comes back as 214.
  EXPECT_EQ(display.played.back(), 214);  // stage 8, the last one played
}

TEST(WeaponExplosionCommand, ShowsAfterItsDelayAndAHitModeIsSilentKindFive) {
  FakeDisplay display;
  dsp::cmd::WeaponExplosion explosion;
  // The delay is in milliseconds while the clock is in seconds: from the first run at 10.0, the
  // 250 milliseconds at 10.25 are too few, and 10.3 completes the 300.
  explosion.m_DelayTime = 300;
  explosion.m_HitMode = 1;
  EXPECT_FALSE(explosion.Process(&display));
  display.clock = 10.25;
  EXPECT_FALSE(explosion.Process(&display));
  display.clock = 10.3;
  EXPECT_TRUE(explosion.Process(&display));
  EXPECT_EQ(display.effectKinds, std::vector<int32_t>{5});
  EXPECT_EQ(display.played, std::vector<int32_t>{105});
  EXPECT_TRUE(display.sounds.empty());

  FakeDisplay water;
  // This cell flag makes the explosion a water one, which asks for kind 4 and sounds as
  // "hit_water", although no hit mode is set.
  water.cellFlags = 0x8000;
  dsp::cmd::WeaponExplosion splash;
  EXPECT_FALSE(splash.Process(&water));
  // The clock has not moved, so without a delay set the second run already shows the explosion.
  // The first run still answers false, because it just starts the wait.
  EXPECT_TRUE(splash.Process(&water));
  EXPECT_EQ(water.effectKinds, std::vector<int32_t>{4});
  EXPECT_EQ(water.sounds, std::vector<std::string>{"hit_water"});
}

TEST(WeaponHitCommands, ClonesHaveTheConstructedValues) {
  // Unlike the scene commands, these clones do not carry over what was set: the copy holds the
  // constructor's values. Each field is therefore changed first, so that a plain copy would fail
  // the checks below.
  dsp::cmd::WeaponHitME changed;
  changed.m_zLogicalID = 7;
  changed.m_Health = 0.2f;
  changed.m_isDeadBody = true;
  changed.m_Bucket = 1;
  std::unique_ptr<dsp::CmdBase> clone(changed.Clone());
  auto* hit = dynamic_cast<dsp::cmd::WeaponHitME*>(clone.get());
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->m_zLogicalID, -1);
  EXPECT_EQ(hit->m_Health, 1.0f);
  EXPECT_EQ(hit->m_Destructiveness, 0.5f);
  EXPECT_FALSE(hit->m_isDeadBody);
  EXPECT_EQ(hit->m_Bucket, 0);

  dsp::cmd::WeaponExplosion explosion;
  explosion.m_Phase = 2;
  std::unique_ptr<dsp::CmdBase> again(explosion.Clone());
  EXPECT_EQ(dynamic_cast<dsp::cmd::WeaponExplosion&>(*again).m_Phase, 0u);
}

TEST(WeaponHitCommands, WithoutADisplayTheyFinishAtOnce) {
  // Plain is a dispatcher but not a WeaponHitDisplay, so the commands find nothing to show
  // themselves on. Even the two with a delay must then answer true on the first run; a false would
  // leave them waiting with no display to finish on.
  struct Plain : dsp::CmdDispatcherBase {
    void DestroyEntities() override {}
    void AttachGraphics() override {}
    bool IsEmpty() const override { return true; }
  } plain;
  EXPECT_TRUE(dsp::cmd::WeaponHitUnit().Process(&plain));
  EXPECT_TRUE(dsp::cmd::WeaponHitME().Process(&plain));
  EXPECT_TRUE(dsp::cmd::WeaponExplosion().Process(&plain));
  EXPECT_TRUE(dsp::cmd::WeaponHit().Process(&plain));
  EXPECT_TRUE(dsp::cmd::WeaponHitUnit().Process(nullptr)) << "a logic run without a display";
  EXPECT_TRUE(dsp::cmd::WeaponExplosion().Process(nullptr));
}

}  // namespace
