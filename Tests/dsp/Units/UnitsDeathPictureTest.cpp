// Deaths drawn on the sample field (OpenGL, offscreen, skipped without a context except when
// CI=true): the sample tank's wreck model where the tank stood once the model has switched, a
// jumping tank's turret thrown off and drawn beside its hull (a wreck that stays as a map entity), and a dead soldier who lies and is
// no longer drawn after his fade. Each is found by its pixels: hiding the item changes the pixels
// near its screen position.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/Random/SingletonRandom.h"
#include "dsp/Commands/DestructionCommands.h"
#include "dsp/Commands/GameTweakables.h"
#include "logic/Units/Prototypes.h"
#include "tests/dsp/Units/UnitsPictureFixture.h"
#include "zorez/Data/kvDataManager.h"

namespace {

using test::kHalfPi;

class UnitsDeathPicture : public test::UnitsPictureTest {
 protected:
  void SetUp() override {
    test::UnitsPictureTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The prototypes the deaths read: the tank's size, the soldier's model.
    data.Initialize();
    data.SetResourceReader([](const kv::kvString&, std::string& bytes) {
      bytes = R"(<root><preferences><prototypes><units>
        <unit name="Tank"><width>3</width><height>6</height><model>data/Models/Sample/Tank/TankEntity.lua</model>
          <states><state name="Drive"/></states></unit>
        <unit name="Soldier"><model>data/Models/Sample/Soldier/SoldierEntity.lua</model>
          <states><state name="Stand"/></states></unit>
      </units></prototypes></preferences></root>)";
      return true;
    });
    ASSERT_TRUE(data.LoadRoot(u"prefs.xml"));
    data.SetInstance(&data);
    logic::ResetPrototypeStoreForTests();
    dsp::DisplayCommandVariables& v = dsp::GetDisplayCommandVariables();
    savedMoveGun = v.destroy_prob_of_move_gun;
    v.destroy_prob_of_move_gun = 1.0f;
  }
  void TearDown() override {
    dsp::GetDisplayCommandVariables().destroy_prob_of_move_gun = savedMoveGun;
    test::UnitsPictureTest::TearDown();
    logic::ResetPrototypeStoreForTests();
    data.SetInstance(nullptr);
  }
  static int32_t Prototype(const char16_t* name) {
    const logic::UnitPrototype* prototype = logic::GetUnitPrototype(name, false);
    return prototype != nullptr ? prototype->prototypeID : -1;
  }
  crvVec3 Screen(const crvVec3& world) {
    crvVec3 screen;
    graphics.GetScreenPosition(&screen, world.x, world.y, world.z);
    return screen;
  }
  // Pixels within 6 of the screen point that differ between the two frames.
  int Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const crvVec3& screen) {
    int changed = 0;
    for (float dy = -6.0f; dy <= 6.0f; dy += 1.0f) {
      for (float dx = -6.0f; dx <= 6.0f; dx += 1.0f) {
        const crvVec3 near{screen.x + dx, screen.y + dy, 0.0f};
        changed += At(a, near) != At(b, near) ? 1 : 0;
      }
    }
    return changed;
  }
  // The pixels near the item's point that hiding it changes.
  int Drawn(dsp::BaseController& item, const crvVec3& screen) {
    const std::vector<uint32_t> with = Frames(2);
    item.SetVisible(false);
    const std::vector<uint32_t> without = Frames(2);
    item.SetVisible(true);
    return Changed(with, without, screen);
  }
  // Frames of game time with the command stepped in each until it reaches the phase or ends.
  template <class Command>
  void RunUntil(Command& command, int32_t phase, int limit = 400) {
    for (int frame = 0; frame < limit && command.m_Phase < phase; ++frame) {
      crv::getEngineTimer()->update();
      if (command.Process(&dispatcher)) return;
    }
  }

  kv::kvDataManager data;
  float savedMoveGun = 0.0f;
};

TEST_F(UnitsDeathPicture, TheWreckModelStandsWhereTheTankStoodAfterTheSwitch) {
  dsp::BaseController* tank =
      Place(2, u"data/Models/Sample/Tank/TankEntity.lua", 7.5f, 8.0f, kHalfPi, Prototype(u"Tank"));
  ASSERT_NE(tank, nullptr);
  crvVec3 screen;
  tank->GetScreenPosition(&screen);
  const std::vector<uint32_t> intact = Frames(2);
  auto destroy = std::make_unique<dsp::cmd::DestroyByDamage>();
  destroy->m_zLogicalID = 2;
  destroy->m_Epicentre[0] = 7.5f;
  destroy->m_Epicentre[1] = 8.0f;
  RunUntil(*destroy, dsp::cmd::DestroyByDamage::kPhaseLast);
  ASSERT_EQ(destroy->m_Phase, dsp::cmd::DestroyByDamage::kPhaseLast) << "the wreck waits its 15 s";
  const std::vector<uint32_t> wreck = Frames(2);
  EXPECT_GT(Changed(intact, wreck, screen), 0) << "the model changed";
  EXPECT_GT(Drawn(*tank, screen), 0) << "and the wreck is drawn where the tank stood";
}

TEST_F(UnitsDeathPicture, AThrownTurretIsDrawnBesideTheHull) {
  std::unique_ptr<dsp::cmd::DestroyWithVibration> destroy;
  dsp::BaseController* tank = nullptr;
  // The seed whose draws throw the turret.
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    tank = Place(2, u"data/Models/Sample/Tank/TankEntity.lua", 7.5f, 8.0f, kHalfPi, Prototype(u"Tank"));
    ASSERT_NE(tank, nullptr);
    app::SingletonRandom::Instance().Seed(seed);
    destroy = std::make_unique<dsp::cmd::DestroyWithVibration>();
    destroy->m_zLogicalID = 2;
    // A plain wreck shows its last model, without a turret, as soon as it lands; a map-entity
    // wreck keeps the turret where it fell.
    destroy->m_MapEntityLogicalID = 40;
    crv::getEngineTimer()->update();
    ASSERT_FALSE(destroy->Process(&dispatcher));
    if (destroy->m_bDropGun && destroy->m_bHaveGun) break;
    dispatcher.DestroyUnitEntity(2);
  }
  ASSERT_TRUE(destroy->m_bDropGun && destroy->m_bHaveGun);
  RunUntil(*destroy, dsp::cmd::DestroyByDamage::kPhaseDamage);
  ASSERT_GE(destroy->m_Phase, dsp::cmd::DestroyByDamage::kPhaseDamage) << "landed";
  ASSERT_NE(dispatcher.GetMapEntity(40), nullptr) << "the wreck is a map entity";
  crvMat34 turret;
  tank->GetNodeWorldTransformation(&turret, 6, 0);
  const crvVec3 hull = *tank->GetPosition();
  const float dx = turret.translation.x - hull.x;
  const float dz = turret.translation.z - hull.z;
  EXPECT_GT(std::sqrt(dx * dx + dz * dz), 1.4f) << "off the hull";
  const crvVec3 atTurret = Screen(turret.translation);
  const crvVec3 atHull = Screen(hull);
  EXPECT_GT(std::fabs(atTurret.x - atHull.x) + std::fabs(atTurret.y - atHull.y), 10.0f);
  EXPECT_GT(Drawn(*tank, atTurret), 0) << "the turret's pixels beside the hull";
}

TEST_F(UnitsDeathPicture, ADeadSoldierIsGoneAfterHisFade) {
  dsp::BaseController* soldier =
      Place(5, u"data/Models/Sample/Soldier/SoldierEntity.lua", 9.0f, 4.0f, 0.0f, Prototype(u"Soldier"));
  ASSERT_NE(soldier, nullptr);
  crvVec3 screen;
  soldier->GetScreenPosition(&screen);
  const std::vector<uint32_t> standing = Frames(2);
  soldier->SetVisible(false);
  const std::vector<uint32_t> empty = Frames(2);
  soldier->SetVisible(true);
  ASSERT_GT(Changed(standing, empty, screen), 0) << "the soldier is drawn";
  auto destroy = std::make_unique<dsp::cmd::DestroyInfantry>();
  destroy->m_zLogicalID = 5;
  crv::getEngineTimer()->update();
  ASSERT_TRUE(destroy->Process(&dispatcher));
  EXPECT_EQ(dispatcher.GetUnitEntity(5), nullptr) << "the body is the helper's now";
  uint32_t count = 0;
  std::unique_ptr<dsp::CmdBase> taken(dsp::CmdQueue::getInstance()->TakeAll(count));
  auto* body = dynamic_cast<dsp::cmd::pvt_InfantryDeathHelper*>(taken.get());
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(count, 1u);
  RunUntil(*body, 3);
  ASSERT_EQ(body->m_Phase, 3) << "lying, about to fade";
  EXPECT_GT(Changed(Frames(2), empty, screen), 0) << "the body lies there";
  for (int frame = 0; frame < 200; ++frame) {
    crv::getEngineTimer()->update();
    if (body->Process(&dispatcher)) break;
  }
  EXPECT_EQ(body->m_pItemController, nullptr) << "faded and removed";
  EXPECT_EQ(Changed(Frames(2), empty, screen), 0) << "nothing of him is drawn";
}

}  // namespace
