// Weapon hits and explosions on screen, on a dispatcher with a back end that knows the effects'
// names: the graze that only shows and sounds, the force and damage of a hit, the health floor,
// the map entity's own radius and start delay, the damage states passed and those above 9, the
// explosion's delay and the ground it picks, and the commands without a display.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Hooks/AppHooks.h"
#include "app/Hooks/AppTime.h"
#include "app/Random/SingletonRandom.h"
#include "dsp/Camera/ExplosionCameraModifier.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/WeaponHitCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Movement/MapEntities.h"
#include "logic/Movement/MapEntitiesFileData.h"
#include "logic/Units/PrototypeSerializer.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/WeaponPrototype.h"
#include "tests/Support/LogCapture.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/dsp/Entities/DisplayDataFixture.h"
#include "tests/dsp/Units/GraphicsStepFixture.h"
#include "tests/engine/Core/FreshEngineTimer.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

// An item that notes its effects and damage and answers its damage states and radius.
class HitItem : public dsp::ActorController {
 public:
  static constexpr const char* kTypeName = "class HitItem";
  // The load in the save test makes its barn item through this registration. Without it the loaded
  // entity could not get a HitItem back and the cast there would give null.
  static void Register() { kv::PatternFactory<dsp::BaseController>::getInstance().Register<HitItem>("HitItem"); }
  // Packs a call into one number so that a whole sequence compares as a list: effect 30 with
  // parameter 1 becomes 301. This stays unambiguous while the parameter is a single digit; the
  // float argument is ignored.
  void PlayEffect(int32_t effect, int32_t param, float) override { effects.push_back(effect * 10 + param); }
  // The tests index a row by position: 0 to 2 the point, 3 the radius, 4 the force, 5 the damage.
  // The coordinates are copied, so a row stays valid after the caller's point is gone.
  void SetDamage(const crvVec3* point, float radius, float force, float damage) override {
    hits.push_back({point->x, point->y, point->z, radius, force, damage});
  }
  // Gives the same answer whatever value is asked about, so a test fixes both ends of a change
  // itself: state before the hit, stateFor after it.
  int32_t GetDamageLevelFor(float) override { return stateFor; }
  int32_t GetDamageLevel() override { return state; }
  float GetRadius() override { return 4.0f; }
  std::vector<int32_t> effects;
  std::vector<std::vector<float>> hits;
  int32_t state = 0;
  int32_t stateFor = 0;
};

// Effects by name; the ground stands at 2; global effects noted with their axes.
class HitGraphics : public test::NullGraphics {
 public:
  // A name missing from the map gives -1 and not an id, so a misspelt path in the preferences
  // shows up as a missing effect in the expected lists.
  int32_t FindEffect(const char16_t* name, int32_t) override {
    const auto found = ids.find(name);
    return found != ids.end() ? found->second : -1;
  }
  float GetHeight(float, float) override { return 2.0f; }
  // The ids pile up, but the place and axes hold just the latest effect. A test that compares two
  // explosions has to copy the first turn before the second one plays.
  void PlayGlobalEffect(int32_t effect, const crvVec3* at, const crvMat34* axes) override {
    played.push_back(effect);
    where = *at;
    turn = *axes;
  }
  // The names are the item paths of the preferences below. The barn's ids are ten times the item's
  // type (dead has type 3 and id 30), so an effect type passed on in place of the looked-up id
  // would change the recorded numbers.
  std::map<std::u16string, int32_t> ids{{u"vehicle", 1}, {u"body", 2}, {u"ground", 3}, {u"water", 4}, {u"armour", 5},
                                        {u"swamp", 7},   {u"hurt", 20}, {u"dead", 30},  {u"s3", 90},    {u"s4", 100}, {u"dmg", 13}};
  std::vector<int32_t> played;
  crvVec3 where;
  crvMat34 turn;
};

// The type attribute is the kind an effect is picked by, and the path is the name HitGraphics
// resolves to an id; a path renamed here must be renamed there too. Shell sets no damage values,
// and the shake test relies on its no-armour damage being 0.
constexpr const char* kPreferences = R"(<root><preferences>
  <prototypes>
    <weapons><weapon name="Shell"/></weapons>
    <units>
      <unit name="Rifleman"><unit_class>491777</unit_class><states><state name="Stand"/></states></unit>
      <unit name="Tank"><unit_class>10764338</unit_class><states><state name="Drive"/></states></unit>
    </units>
  </prototypes>
  <map_entities><items><item name="barn"/></items></map_entities>
  <effects>
    <units><unit prototype="Tank"><item path="dmg" type="13"/></unit></units>
    <weapons><weapon prototype="Shell"><item path="vehicle" type="1"/><item path="body" type="2"/>
      <item path="ground" type="3"/><item path="water" type="4"/><item path="armour" type="5"/><item path="swamp" type="7"/></weapon></weapons>
    <decorations><decoration prototype="barn"><item path="hurt" type="2"/><item path="dead" type="3"/>
      <item path="s3" type="9"/><item path="s4" type="10"/></decoration></decorations>
  </effects>
</preferences></root>)";

class WeaponHitSteps : public test::GraphicsStepTest<HitGraphics> {
 protected:
  // The order matters: the display start reads the preferences, and the Shell prototype can be
  // looked up only once they are in. Its id is kept because the commands refer to their weapon by
  // id.
  void SetUp() override {
    StartDisplay(kPreferences);
    HitItem::Register();
    weapon = logic::GetWeaponPrototype(u"Shell")->prototypeID;
  }
  // SetItemController hands back the controller it replaces, and that one is deleted here. The new
  // item stays with the entity, so the returned pointer is for reading the records and must not be
  // deleted by the test.
  HitItem* AddUnit(int32_t id, const char16_t* prototype) {
    auto entity = std::make_unique<dsp::UnitEntity>();
    entity->m_companyID = 1;
    entity->m_prototypeID = UnitIndex(prototype);
    dsp::UnitEntity* stored = dispatcher->AddUnitEntity(std::move(entity), id);
    auto* item = new HitItem();
    delete stored->SetItemController(item);
    return item;
  }
  HitItem* AddBarn(int32_t id) { return AddDecoration<HitItem>(id, u"barn"); }
  // Builds a hit on the map point (3, 5). The epicentre has two map coordinates; the second one
  // comes out as z of the three-dimensional point, while y is filled from the ground height. A
  // test that needs another radius overwrites it afterwards.
  template <class Hit>
  std::unique_ptr<Hit> Filled(int32_t target, float destructiveness, float health, int32_t change) {
    auto made = std::make_unique<Hit>();
    Hit& hit = *made;
    hit.m_zLogicalID = target;
    hit.m_Epicentre[0] = 3.0f;
    hit.m_Epicentre[1] = 5.0f;
    hit.m_rWeaponRadius = 1.5f;
    hit.m_Destructiveness = destructiveness;
    hit.m_Health = health;
    hit.m_eLifeCycleChange = change;
    hit.m_zWeaponPrototype = weapon;
    return made;
  }

  int32_t weapon = -1;
};

TEST_F(WeaponHitSteps, AUnitHitShowsAtOnceWithItsForceAndDamageAndAGrazeOnlyShows) {
  struct Case {
    const char16_t* prototype;
    float destructiveness;
    float health;
    int32_t change;
    std::vector<int32_t> effects;  // effect x 10 + parameter
    std::vector<float> hit;        // force, damage; empty: no damage reaction
  };
  // The damage fits 50 x (1 - health): 25 at health 0.5, but 49.95 at health 0, because the health
  // is floored at 0.001. The force depends on the target as well: at destructiveness 0.5 the tank
  // gets 50 and the rifleman 30. A destructiveness of 0.005 is a graze: vehicle effect 1 with
  // parameter 0 is noted as 10 and nothing else follows. The last row has even less, yet it
  // reacts, because its life cycle change is not 0.
  const Case cases[] = {
      {u"Tank", 0.005f, 1.0f, 0, {10}, {}},
      {u"Rifleman", 0.5f, 0.5f, 0, {20}, {30.0f, 25.0f}},
      {u"Tank", 0.5f, 0.0f, 2, {10}, {50.0f, 49.95f}},
      {u"Tank", 0.0f, 1.0f, 1, {130, 10}, {0.0f, 0.0f}},  // the damaged unit effect first
  };
  // Each case gets a unit of its own under a fresh id, so its records start empty and no earlier
  // hit is counted.
  int32_t id = 1;
  for (const Case& c : cases) {
    HitItem* item = AddUnit(id, c.prototype);
    auto hit = Filled<dsp::cmd::WeaponHitUnit>(id, c.destructiveness, c.health, c.change);
    EXPECT_TRUE(Frame(hit)) << "no start delay for units";
    EXPECT_EQ(item->effects, c.effects);
    if (c.hit.empty()) {
      EXPECT_TRUE(item->hits.empty());
    } else {
      // The size is asserted and not just expected, since the lines below read the first row and
      // would run past the end of an empty list.
      ASSERT_EQ(item->hits.size(), 1u);
      EXPECT_EQ(item->hits[0][1], 2.0f) << "the epicentre on the ground";
      EXPECT_EQ(item->hits[0][3], 1.5f);
      EXPECT_FLOAT_EQ(item->hits[0][4], c.hit[0]);
      EXPECT_NEAR(item->hits[0][5], c.hit[1], 1e-4f);
    }
    ++id;
  }
  // A default command has the target -1, which no unit here carries, so it finishes at the first
  // call and does not wait for a unit to appear.
  EXPECT_TRUE(dsp::cmd::WeaponHitUnit().Process(dispatcher.get())) << "no unit";
}

TEST_F(WeaponHitSteps, AMapEntityHitWaitsTwoHundredMillisecondsUsesItsOwnRadiusAndClearsItsDeathFlags) {
  HitItem* barn = AddBarn(9);
  auto hit = Filled<dsp::cmd::WeaponHitME>(9, 0.5f, 0.0f, 2);
  // A negative radius asks for the target's own: the item answers 4, and the command stores that
  // in place of -1.
  hit->m_rWeaponRadius = -1.0f;
  hit->m_isDeadBody = true;
  EXPECT_FALSE(Frame(hit)) << "the start: effects now, damage after the delay";
  EXPECT_EQ(barn->effects, (std::vector<int32_t>{301, 300})) << "the death effect, parameter 1 then 0";
  // The flags are already changed after the first call, while the damage is still waiting for its
  // delay.
  EXPECT_EQ(dispatcher->GetMapEntity(9)->m_fortFlags, 5);
  EXPECT_TRUE(barn->hits.empty());
  EXPECT_TRUE(Frame(hit)) << "a quarter second later";
  ASSERT_EQ(barn->hits.size(), 1u);
  EXPECT_EQ(hit->m_rWeaponRadius, 4.0f) << "kept in the command";
  EXPECT_FLOAT_EQ(barn->hits[0][4], 50.0f);
  // For a dead body the damage is 50 plus 35 times the lost health. Health 0 is floored at 0.001,
  // so this is 50 + 0.999 x 35 = 84.965, where a living target would get 49.95.
  EXPECT_NEAR(barn->hits[0][5], 50.0f + 0.999f * 35.0f, 1e-4f) << "a dead body's scale";
}

TEST_F(WeaponHitSteps, DamageStatesPassedPlayTheirEffectsAndStatesAboveNineAreLogged) {
  HitItem* barn = AddBarn(9);
  // The hit takes the barn from state 3 to state 5, so the states left behind, 3 and 4, play their
  // effects. State 3 is kind 9 and state 4 is kind 10, an offset of 6; each plays with parameter 1
  // and then 0.
  barn->state = 3;
  barn->stateFor = 5;
  auto hit = Filled<dsp::cmd::WeaponHitME>(9, 0.005f, 0.5f, 0);
  EXPECT_FALSE(Frame(hit));
  EXPECT_EQ(barn->effects, (std::vector<int32_t>{901, 900, 1001, 1000})) << "kinds 9 and 10";
  EXPECT_EQ(hit->m_eLifeCycleChange, 4) << "so the damage reaction follows even for a graze";
  EXPECT_TRUE(Frame(hit));
  EXPECT_EQ(barn->hits.size(), 1u);

  test::LogCapture log;
  barn->effects.clear();
  // Now the states passed run from 8 up past 9. State 8 has no item in the barn's effects, and
  // those above 9 are logged and not looked up, so nothing plays and the answer is false.
  barn->state = 8;
  barn->stateFor = 12;
  EXPECT_FALSE(dsp::cmd::WeaponHitME::PlayDamageStateEffects(dispatcher.get(), barn, u"barn", 90.0f))
      << "state 8 has no effect";
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_NE(log.Lines()[0].find(u"dsp::WeaponHitME::Process: damage level is too large!!!"), std::u16string::npos);
  EXPECT_TRUE(barn->effects.empty());
  EXPECT_FALSE(dsp::cmd::WeaponHitME::PlayDamageStateEffects(dispatcher.get(), nullptr, u"barn", 90.0f));
}

TEST_F(WeaponHitSteps, AnExplosionShowsAtTheSecondCallWithARandomTurnAboutTheVertical) {
  dsp::cmd::WeaponExplosion explosion;
  explosion.m_zWeaponPrototype = weapon;
  explosion.m_Epicentre[0] = 3.0f;
  explosion.m_Epicentre[1] = 5.0f;
  EXPECT_FALSE(Frame(explosion)) << "the first call registers the camera shake";
  EXPECT_TRUE(graphics->played.empty());
  EXPECT_TRUE(Frame(explosion));
  // No battle grid here: water or ground by the engine's water level.
  const bool water = corvidEngGetWaterLevel() >= corvidEngGetPointMapHeight_Ext(3.0f, 5.0f);
  // The test does not control the engine's water level, so it works out the expected kind from the
  // same two heights: water is effect 4, ground effect 3.
  EXPECT_EQ(graphics->played, std::vector<int32_t>{water ? 4 : 3});
  EXPECT_EQ(graphics->where.x, 3.0f);
  EXPECT_EQ(graphics->where.z, 5.0f);
  // A copy, because the second explosion below overwrites the recorded axes.
  const crvMat34 m = graphics->turn;
  // Together these checks describe a pure turn about the vertical: x is (c, 0, s) with c² + s² =
  // 1, y keeps its vertical part of 1, and z is (-s, 0, c). Only the angle is left to chance.
  EXPECT_EQ(m.x.y, 0.0f);
  EXPECT_EQ(m.y.y, 1.0f);
  EXPECT_NEAR(m.x.x * m.x.x + m.x.z * m.x.z, 1.0f, 1e-5f);
  EXPECT_EQ(m.z.x, -m.x.z);
  EXPECT_EQ(m.z.z, m.x.x);

  // A vehicle hit waits its delay and picks kind 5; another explosion turns another way.
  dsp::cmd::WeaponExplosion armour;
  armour.m_zWeaponPrototype = weapon;
  armour.m_HitMode = 1;
  // Frames are a quarter second apart, so the calls come at 0, 250 and 500 ms after the start; the
  // third is the first one past 400.
  armour.m_DelayTime = 400;
  EXPECT_FALSE(Frame(armour));
  EXPECT_FALSE(Frame(armour));
  EXPECT_TRUE(Frame(armour));
  EXPECT_EQ(graphics->played.back(), 5);
  EXPECT_NE(graphics->turn.x.x, m.x.x);
}

TEST_F(WeaponHitSteps, AnExplosionTellsTheShakeOfItsPointGroundTimeAndNoArmourDamageWhenThereIsOne) {
  // This one has to run before the modifier is created below, as it covers the case where there is
  // no one to tell.
  dsp::cmd::WeaponExplosion unheard;
  unheard.m_zWeaponPrototype = weapon;
  EXPECT_FALSE(Frame(unheard)) << "no shake modifier: nobody is told";

  auto mortar = std::make_unique<logic::UnitWeaponInfo>();
  mortar->name = u"WeaponHitSteps mortar";
  // Slot 6 holds the damage against targets without armour, which decides whether the shake is
  // told. The shell further down, with 0 there, is not reported.
  mortar->direct_damage[6] = 420;  // direct_damage_np
  mortar->direct_damage[0] = 1;
  const logic::UnitWeaponInfo* registered = logic::RegisterWeaponPrototype(std::move(mortar));
  ASSERT_NE(registered, nullptr);
  app::ExplosionCameraModifier* shake = app::ExplosionCameraModifier::Create(false);
  dsp::cmd::WeaponExplosion explosion;
  explosion.m_zWeaponPrototype = registered->prototypeID;
  explosion.m_Epicentre[0] = 3.0f;
  explosion.m_Epicentre[1] = 5.0f;
  explosion.m_DelayTime = 500;
  EXPECT_FALSE(Frame(explosion));
  ASSERT_EQ(shake->GetExplosions().size(), 1u);
  const app::ExplosionCameraModifier::Explosion& told = shake->GetExplosions().front();
  EXPECT_EQ(told.x, 3.0f);
  EXPECT_EQ(told.y, 5.0f);
  EXPECT_EQ(told.height, 2.0f) << "the back end's ground";
  // The shake gets the moment the explosion goes off and not the moment it was ordered: the
  // command's own start time in seconds, here now plus the 500 ms delay.
  EXPECT_EQ(told.time, explosion.m_fTimeToStart);
  EXPECT_FLOAT_EQ(told.time, GetTimeSeconds(false) + 0.5f);
  // At 250 of 500 ms the command is still waiting, and this second call must not report it again.
  EXPECT_FALSE(Frame(explosion));
  EXPECT_EQ(shake->GetExplosions().size(), 1u) << "told once";

  // The shell's no-armour damage (0) is below the threshold.
  dsp::cmd::WeaponExplosion weak;
  weak.m_zWeaponPrototype = weapon;
  EXPECT_FALSE(Frame(weak));
  EXPECT_EQ(shake->GetExplosions().size(), 1u);
  // The modifier is shared state outside the fixture, so it is released here; otherwise explosions
  // in later tests would still report to it.
  app::ExplosionCameraModifier::Release();
}

TEST_F(WeaponHitSteps, ClonesAreDefaultAndWithoutADisplayTheyFinishAtOnce) {
  dsp::cmd::WeaponHitME changed;
  changed.m_zLogicalID = 7;
  changed.m_Health = 0.2f;
  changed.m_isDeadBody = true;
  // Clone gives a new command of the same class with default values, not a copy: the target 7, the
  // health 0.2 and the dead body mark set above are all gone. The caller owns the result.
  std::unique_ptr<dsp::CmdBase> clone(changed.Clone());
  auto* hit = dynamic_cast<dsp::cmd::WeaponHitME*>(clone.get());
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->m_zLogicalID, -1);
  EXPECT_EQ(hit->m_Health, 1.0f);
  EXPECT_EQ(hit->m_Destructiveness, 0.5f);
  EXPECT_FALSE(hit->m_isDeadBody);
  EXPECT_EQ(hit->GetStartDelay(), 200);
  EXPECT_EQ(dsp::cmd::WeaponHitUnit().GetStartDelay(), 0);
  // The smallest dispatcher that is not a display one. The commands get a valid pointer but find
  // no display behind it, and must finish just as they do for null.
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

// The prototype store goes first, as in a saved game: the weapon is saved as a reference to it.
struct Root {
  dsp::CmdDispatcher* dispatcher;
  // The same body serves saving and loading, so both passes visit the store and the dispatcher in
  // the same order.
  void Serialize(kv::Archive& ar) {
    logic::SerializePrototypeStore(ar);
    dispatcher->Serialize(ar);
  }
};

TEST_F(WeaponHitSteps, AHitAndAnExplosionSavedDuringTheirDelaysGoOnAfterLoading) {
  AddBarn(9);
  auto hit = Filled<dsp::cmd::WeaponHitME>(9, 0.5f, 0.5f, 1);
  auto* explosion = new dsp::cmd::WeaponExplosion();
  explosion->m_zWeaponPrototype = weapon;
  explosion->m_HitMode = 1;
  explosion->m_DelayTime = 600;
  // The queue takes over both commands, hence the release here and the bare new above.
  dsp::CmdQueue::getInstance()->PushLocked(hit.release());
  dsp::CmdQueue::getInstance()->PushLocked(explosion);
  // This first run starts both commands: the barn's start effects play and the delays of 200 and
  // 600 ms begin. Everything after the load is counted from here.
  crv::getEngineTimer()->update();
  dispatcher->ProcessCommands();
  ASSERT_EQ(dispatcher->GetCommandCount(), 2u) << "both wait";
  kv::kvMemStream stream;
  {
    ArchiveHolder holder;
    Root root{dispatcher.get()};
    ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, root));
  }
  dsp::CmdDispatcher loaded;
  {
    // The stream still stands at the end of what was written; without going back the load would
    // find no data.
    stream.Seek(0, kv::kvSeekBegin);
    ArchiveHolder holder;
    Root root{&loaded};
    ASSERT_TRUE(kv::LoadRoot(*holder.CreateBinary(), stream, root));
  }
  ASSERT_EQ(loaded.GetCommandCount(), 2u);
  loaded.AttachGraphics();
  // This is a new item made by the load, not the one added at the top, so its lists start empty
  // and whatever they hold was done by the loaded command.
  auto* barn = dynamic_cast<HitItem*>(loaded.GetMapEntity(9)->m_pItemCtrl);
  ASSERT_NE(barn, nullptr);
  crv::getEngineTimer()->update();
  loaded.ProcessCommands();
  EXPECT_EQ(loaded.GetCommandCount(), 1u) << "the hit's 200 ms are over";
  ASSERT_EQ(barn->hits.size(), 1u);
  EXPECT_TRUE(barn->effects.empty()) << "its start effects played before the save";
  // Health 0.5 on a living target gives 50 x 0.5 = 25, so the values of the hit came through the
  // save.
  EXPECT_FLOAT_EQ(barn->hits[0][5], 25.0f);
  crv::getEngineTimer()->update();
  loaded.ProcessCommands();
  // 500 ms after the first run the explosion still waits; the next update brings it to 750 ms,
  // past its 600.
  EXPECT_EQ(loaded.GetCommandCount(), 1u);
  crv::getEngineTimer()->update();
  loaded.ProcessCommands();
  EXPECT_EQ(loaded.GetCommandCount(), 0u) << "600 ms after its first run";
  // Hit mode 1 picks kind 5, and the single entry shows that the explosion played once, on the
  // loaded side.
  EXPECT_EQ(graphics->played, std::vector<int32_t>{5});
}

}  // namespace
