// Deaths on screen: a wreck's first damage level and its ends (a map entity, a taken id, the
// 15 s wait), a decoration's unit left as scenery, a soldier's push and his body's physics
// description, the simulation's limit of 50 bodies, the body's phases, units that vanish once
// their fades are done and a fade that loses its channel, and the body and fade saved and loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dsp/Commands/CmdBase.h"
#include "dsp/Commands/DestructionCommands.h"
#include "dsp/Entities/MapEntityData.h"
#include "dsp/Units/DestructionSteps.h"
#include "tests/dsp/Units/DestructionFixture.h"

namespace {

using test::WreckItem;

// Runs the destruction and fade commands frame by frame against the fixture's dispatcher and
// checks what they leave behind in units, items, back end and queue. A test adds a unit with a
// recording item, builds a command for its id and steps it through Frame, which moves the clock a
// quarter second before each step, so the durations come out as whole frames. Items set a flag
// when they are destroyed, because their own records cannot be read after that. The count of
// simulated bodies is static and shared by the tests; the fixture expects it back at 0 when a test
// ends.
class DestructionSteps : public test::DestructionTest {};

TEST_F(DestructionSteps, AWreckGetsItsFirstDamageLevelAfterTheDelayAndEndsAsAMapEntityOrAfter15s) {
  struct Case {
    int32_t mapEntity;
    float health;
    float level;
  };
  // The four rows with a map entity fit 100 - 50 x health with health capped at 1: 0 gives 100,
  // 0.5 gives 75, and both 1 and 3 give 50. The row without one gets 85 at the same health of 0.5.
  // The entity ids differ, so no row meets a taken one.
  const Case cases[] = {{-1, 0.5f, 85.0f}, {7, 1.0f, 50.0f}, {8, 0.0f, 100.0f}, {9, 0.5f, 75.0f}, {10, 3.0f, 50.0f}};
  int32_t id = 1;
  for (const Case& c : cases) {
    WreckItem* item = AddUnit(id, u"Tank");
    auto destroy = Killing<dsp::cmd::DestroyByDamage>(id, c.mapEntity, c.health);
    // Frame moves the clock before it steps the command, so the first step happens a quarter
    // second after the present time.
    const float start = Now() + 0.25f;
    EXPECT_FALSE(Frame(destroy));
    EXPECT_EQ(Unit(id)->m_companyID, -1) << "the unit left its company";
    // The item notes effect x 10 + parameter: 51 is the dust effect, id 5, with parameter 1, and
    // 30 is the death effect, id 3, with parameter 0. The order counts too.
    EXPECT_EQ(item->effects, (std::vector<int32_t>{51, 30})) << "the ground-run effect, then the death";
    int frames = 1;
    bool done = false;
    // The delay ends between two frames: 0.25 s after the effects is too early for the 0.4 s asked
    // below, 0.5 s is enough. The cap of 20 frames keeps a command that sets no damage from
    // hanging the test.
    while (item->damages.empty() && frames < 20) {
      done = Frame(destroy);
      ++frames;
    }
    EXPECT_EQ(done, c.mapEntity >= 0) << "a map-entity wreck is done when its model changes";
    EXPECT_GE(Now() - start, 0.4f) << "the damaged model waits for the delay after the effect";
    ASSERT_FALSE(item->damages.empty());
    EXPECT_FLOAT_EQ(item->damages[0], c.level);
    // The epicentre holds x and z, 3 and 5; the height of 2 between them comes from the back end's
    // ground.
    EXPECT_EQ(item->damagedAt, (crvVec3{3.0f, 2.0f, 5.0f})) << "the hit on the ground";
    if (c.mapEntity >= 0) {
      // The wreck is the map entity now; the unit is gone in the same step.
      EXPECT_EQ(Unit(id), nullptr);
      dsp::MapEntityData* record = dispatcher->GetMapEntity(c.mapEntity);
      ASSERT_NE(record, nullptr);
      // The very same item moves from the unit to the map entity, so removing the unit must not
      // delete it.
      EXPECT_EQ(record->m_pItemCtrl, item);
      EXPECT_EQ(record->m_prototypeID.m_id, 2);
      EXPECT_EQ(item->damages.size(), 1u);
    } else {
      // Both levels arrive in the one step that ended the loop above, since no frame has run in
      // between.
      EXPECT_EQ(item->damages, (std::vector<float>{85.0f, 99.9f})) << "then the last damage level";
      const float shown = Now();
      bool gone = false;
      // Only this branch hooks up the flag. Here the item dies while the local is still in scope;
      // an item handed to a map entity outlives it and would write through a dangling pointer.
      item->gone = &gone;
      EXPECT_GT(RunToEnd(destroy), 0);
      EXPECT_FLOAT_EQ(Now() - shown, 15.0f);
      EXPECT_TRUE(gone);
      EXPECT_EQ(Unit(id), nullptr);
    }
    ++id;
  }
}

TEST_F(DestructionSteps, AWreckWhoseMapEntityIdIsTakenGoesWithItsUnit) {
  auto* standing = new dsp::MapEntityData();
  auto* house = new WreckItem();
  standing->m_pItemCtrl = house;
  ASSERT_TRUE(dispatcher->AddMapEntity(standing, 7));
  WreckItem* item = AddUnit(1, u"Tank");
  bool gone = false;
  item->gone = &gone;
  auto destroy = Killing<dsp::cmd::DestroyByDamage>(1, 7, 1.0f);
  // Ten frames are 2.5 s, far below the 15 s a wreck without a map entity lies around, so the
  // refused hand-over must end the command by itself.
  EXPECT_GT(RunToEnd(destroy, 10), 0);
  EXPECT_TRUE(gone) << "the wreck went with its unit";
  EXPECT_EQ(Unit(1), nullptr);
  ASSERT_EQ(dispatcher->GetMapEntity(7), standing) << "the stored record stays";
  // The house keeps its own item: the refused wreck neither replaces it nor shares the record.
  EXPECT_EQ(standing->m_pItemCtrl, house);
  EXPECT_EQ(Logged(u"map entity 7 is stored already"), 1u);
}

TEST_F(DestructionSteps, TheBaseRemovesAtOnceAndADecorationsUnitStaysAsScenery) {
  bool gone = false;
  AddUnit(1, u"Tank")->gone = &gone;
  auto plain = Killing<dsp::cmd::DestroyBase>(1);
  // A single step is enough here: no effect, delay or damage level comes first.
  EXPECT_TRUE(Frame(plain));
  EXPECT_TRUE(gone);
  EXPECT_EQ(Unit(1), nullptr);

  WreckItem* scenery = AddUnit(2, u"Tank");
  scenery->gone = &gone;
  // The first tank's item has already set the flag, so it is cleared before the second item
  // reports through it.
  gone = false;
  auto uniq = Killing<dsp::cmd::DestroyUniqUnit>(2);
  EXPECT_GT(RunToEnd(uniq), 0);
  EXPECT_TRUE(gone) << "the controller goes to the back end";
  // The list has one entry though two units have gone: only the decoration's controller passed
  // through RemoveController, the base command's did not.
  EXPECT_EQ(graphics->kept, (std::vector<bool>{true})) << "its geometry stays in the scene";
  EXPECT_EQ(Unit(2), nullptr);
}

TEST_F(DestructionSteps, ASoldiersPushNeedsLength1AndACellWithoutTheNoPushFlag) {
  struct Case {
    float push[2];
    int32_t cell;
    bool kept;
  };
  // The length is compared inclusively: (0.6, -0.8) has length 1 and stays, 0.99 does not. The
  // flag is the single bit 0x400000, as 0x3FFFFF sets every bit below it and still passes. A cell
  // of -1 has that bit set as well, so it has to be recognised before the bit is tested.
  const Case cases[] = {
      {{1.0f, 0.0f}, 0, true},           {{0.99f, 0.0f}, 0, false},  {{0.6f, -0.8f}, 0, true},
      {{3.0f, 4.0f}, 0x400000, false},   {{3.0f, 4.0f}, 0x3FFFFF, true},
      {{3.0f, 4.0f}, -1, true},  // no battle map: nothing forbids the push
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dsp::steps::KeepsInfantryPush(c.push, c.cell), c.kept) << c.push[0] << " " << c.push[1] << " " << c.cell;
  }
  // The last ten characters, the length of "/model.mdl", are cut off and ".phs" is put in their
  // place. A path of ten characters or fewer gives an empty result.
  EXPECT_EQ(dsp::steps::BodyPhysicsPath(u"trj/soldier/model.mdl"), u"trj/soldier.phs");
  EXPECT_EQ(dsp::steps::BodyPhysicsPath(u"/model.mdl"), u"") << "ten characters leave no name";
  EXPECT_EQ(dsp::steps::BodyPhysicsPath(u"a.mdl"), u"");
}

TEST_F(DestructionSteps, ASoldiersBodyIsThrownWhenPushedAndHasAPhysicsDescription) {
  struct Case {
    const char16_t* prototype;
    float push[2];
    bool thrown;
  };
  // The Stub's path "trj/a.mdl" has nine characters, so no description can be derived from it
  // however strong the push is. The Soldier's leads to soldier.phs, which the fixture puts in its
  // folder.
  const Case cases[] = {
      {u"Soldier", {3.0f, 4.0f}, true},
      {u"Soldier", {0.9f, 0.0f}, false},  // too weak: no push at all
      {u"Stub", {3.0f, 4.0f}, false},     // a model path too short for a physics description
  };
  int32_t id = 1;
  for (const Case& c : cases) {
    graphics->inserted.clear();
    graphics->forces.clear();
    WreckItem* item = AddUnit(id, c.prototype);
    auto destroy = Killing<dsp::cmd::DestroyInfantry>(id);
    destroy->m_ForceVector[0] = c.push[0];
    destroy->m_ForceVector[1] = c.push[1];
    EXPECT_TRUE(Frame(destroy));
    EXPECT_EQ(Unit(id), nullptr);
    // The taken commands are owned by this row. The body is deleted when the row ends and leaves
    // the count, so the next row starts from 0 again.
    auto queued = Queued();
    ASSERT_EQ(queued.size(), 1u);
    auto* body = dynamic_cast<dsp::cmd::pvt_InfantryDeathHelper*>(queued[0].get());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->m_pItemController, item) << "the body keeps the soldier's item";
    EXPECT_EQ(body->m_bItemInPhysic, c.thrown);
    EXPECT_EQ(dsp::cmd::pvt_InfantryDeathHelper::s_PhysicInstancesCount, c.thrown ? 1 : 0);
    if (c.thrown) {
      EXPECT_EQ(graphics->inserted, (std::vector<std::string>{"trj/soldier.phs"}));
      // The map push (3, 4) becomes x and z of the force. Its length is 5, so the upward part,
      // which is only checked as a range, stays at about 10 or less.
      ASSERT_EQ(graphics->forces.size(), 1u);
      EXPECT_EQ(graphics->forces[0].x, 3.0f);
      EXPECT_EQ(graphics->forces[0].z, 4.0f);
      EXPECT_GE(graphics->forces[0].y, 0.0f);
      EXPECT_LT(graphics->forces[0].y, 10.001f) << "upward at most about twice the push";
    } else {
      EXPECT_TRUE(graphics->inserted.empty());
    }
    ++id;
  }
}

TEST_F(DestructionSteps, The51stBodyStaysOutOfTheSimulation) {
  // The bodies must stay alive here, because deleting one lowers the count and would make room for
  // the 51st.
  std::vector<std::unique_ptr<dsp::CmdBase>> bodies;
  for (int32_t id = 1; id <= 51; ++id) {
    AddUnit(id, u"Soldier");
    auto destroy = Killing<dsp::cmd::DestroyInfantry>(id);
    destroy->m_ForceVector[0] = 2.0f;
    EXPECT_TRUE(Frame(destroy));
    for (auto& body : Queued()) bodies.push_back(std::move(body));
  }
  ASSERT_EQ(bodies.size(), 51u);
  EXPECT_EQ(dsp::cmd::pvt_InfantryDeathHelper::s_PhysicInstancesCount, 50);
  EXPECT_EQ(graphics->inserted.size(), 50u);
  EXPECT_FALSE(dynamic_cast<dsp::cmd::pvt_InfantryDeathHelper&>(*bodies.back()).m_bItemInPhysic);
  // The first body is one of the 50 simulated ones. The last one never entered the count and must
  // not lower it when it goes, or the fixture would find -1 at the end.
  bodies.erase(bodies.begin());
  EXPECT_EQ(dsp::cmd::pvt_InfantryDeathHelper::s_PhysicInstancesCount, 49) << "a body deleted leaves the count";
}

TEST_F(DestructionSteps, ABodyMovesFrom5To15sThenLies25sAndFades10s) {
  for (const float moving : {-1.0f, 0.5f}) {
    auto* item = new WreckItem();
    bool gone = false;
    std::vector<float> fades;
    item->gone = &gone;
    item->fades = &fades;
    graphics->moving = moving;
    graphics->kept.clear();
    // The body takes its start time in whole milliseconds, while the game clock runs in seconds.
    auto body = std::make_unique<dsp::cmd::pvt_InfantryDeathHelper>(item, static_cast<int32_t>(Now() * 1000.0f));
    // The body is built by hand instead of by a soldier's death, so the flag and the count are
    // raised together, as leaving the simulation takes both back.
    body->m_bItemInPhysic = true;
    ++dsp::cmd::pvt_InfantryDeathHelper::s_PhysicInstancesCount;
    const float start = Now();
    while (body->m_Phase == 1) ASSERT_FALSE(Frame(body));
    EXPECT_FLOAT_EQ(Now() - start, moving > 0.001f ? 15.0f : 5.0f) << "a body still moving waits up to 15 s";
    EXPECT_FALSE(body->m_bItemInPhysic);
    EXPECT_EQ(dsp::cmd::pvt_InfantryDeathHelper::s_PhysicInstancesCount, 0);
    const float lying = Now();
    while (body->m_Phase == 2) ASSERT_FALSE(Frame(body));
    EXPECT_FLOAT_EQ(Now() - lying, 25.0f);
    EXPECT_TRUE(fades.empty());
    const float fading = Now();
    const int frames = RunToEnd(body);
    EXPECT_FLOAT_EQ(Now() - fading, 10.0f);
    EXPECT_EQ(frames, 40);
    // Of the 40 frames the last one removes the item without setting a transparency. The first
    // shows 1 - 0.25 / 10 = 0.975, the 39th 1 - 9.75 / 10 = 0.025.
    ASSERT_EQ(fades.size(), 39u);
    EXPECT_FLOAT_EQ(fades.front(), 0.975f);
    EXPECT_NEAR(fades.back(), 0.025f, 1e-6f);
    EXPECT_TRUE(gone);
    EXPECT_EQ(graphics->kept, (std::vector<bool>{false})) << "the body leaves no geometry";
    // The back end has deleted the item by now, so the body must drop its pointer.
    EXPECT_EQ(body->m_pItemController, nullptr);
  }
  // One removal for each of the two passes; this counter is not cleared between them.
  EXPECT_EQ(graphics->takenOut, 2);
}

TEST_F(DestructionSteps, DisappearWaitsForAFadeOnChannel6) {
  AddUnit(1, u"Tank");
  bool thirdGone = false;
  AddUnit(3, u"Tank")->gone = &thirdGone;
  auto fade = std::make_unique<dsp::cmd::FluentlyShowHide>();
  fade->m_unitID = 1;
  fade->m_bShow = false;
  // The fade takes channel 6 of the unit in its first step, so it has to run before Disappear
  // looks at the unit.
  EXPECT_FALSE(Frame(fade));
  auto gone = std::make_unique<dsp::cmd::Disappear>();
  gone->m_listDisappearingUnits = {1, 2, 3};
  EXPECT_FALSE(Frame(gone));
  EXPECT_EQ(gone->m_listDisappearingUnits, (std::vector<int32_t>{1})) << "2 has no entity, 3 had no fade";
  EXPECT_TRUE(thirdGone);
  ASSERT_NE(Unit(1), nullptr);
  int frames = 0;
  // Disappear is stepped with Process directly, so that only the fade's Frame moves the clock. The
  // loop body is skipped in the frame that ends the fade, which leaves the freed channel to the
  // check after the loop.
  while (!Frame(fade)) {
    EXPECT_FALSE(gone->Process(dispatcher.get())) << "the fade still holds channel 6";
    ++frames;
  }
  EXPECT_EQ(frames, 4) << "the rest of the second and the frame that ends it";
  EXPECT_TRUE(gone->Process(dispatcher.get()));
  EXPECT_EQ(Unit(1), nullptr);
}

TEST_F(DestructionSteps, AFadeOverOneSecondAndAnInterruptedFadeReleasesAndEnds) {
  WreckItem* item = AddUnit(1, u"Tank");
  auto out = std::make_unique<dsp::cmd::FluentlyShowHide>();
  out->m_unitID = 1;
  out->m_bShow = false;
  EXPECT_EQ(RunToEnd(out), 7) << "a second, then the frame that ends it";
  // Six values for seven frames: full at the start, a quarter less each frame, 0 at one second and
  // 0 once more in the frame after. The seventh only releases the channel and ends.
  EXPECT_EQ(item->alphas, (std::vector<float>{1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f}));
  EXPECT_EQ(Unit(1)->Get(6), nullptr) << "released";

  auto at = std::make_unique<dsp::cmd::FluentlyShowHide>();
  at->m_unitID = 1;
  // Without prolonging, the full value is set in the first step, yet the command is not done and
  // still holds the channel, which the next fade then takes from it.
  at->m_bProlonged = false;
  item->alphas.clear();
  EXPECT_FALSE(Frame(at));
  EXPECT_EQ(item->alphas, (std::vector<float>{1.0f})) << "shown at once";
  auto next = std::make_unique<dsp::cmd::FluentlyShowHide>();
  next->m_unitID = 1;
  next->m_bShow = false;
  EXPECT_FALSE(Frame(next));
  EXPECT_EQ(at->m_nPhase, dsp::cmd::FluentlyShowHide::kPhaseInterrupted);
  item->alphas.clear();
  EXPECT_TRUE(at->Process(dispatcher.get()));
  EXPECT_TRUE(item->alphas.empty()) << "an interrupted fade shows nothing more";
  EXPECT_EQ(Unit(1)->Get(6), next.get()) << "and leaves the channel to its holder";

  dispatcher->DestroyUnitEntity(1);
  EXPECT_TRUE(next->Process(dispatcher.get())) << "a unit gone ends the fade";
}

TEST_F(DestructionSteps, ABodySavedLyingEnds25sAfterItsSavedTimeAndAFadeKeepsItsFields) {
  auto body = std::make_unique<dsp::cmd::pvt_InfantryDeathHelper>(new WreckItem(), 1000);
  body->m_Phase = 2;
  // A count of 3 matches no real bodies; it only marks the value that has to travel through the
  // archive. It is set to 0 before the load, so the 3 found afterwards can only come from the
  // saved bytes.
  dsp::cmd::pvt_InfantryDeathHelper::s_PhysicInstancesCount = 3;
  const std::vector<uint8_t> bytes = test::SaveInOnePass(body);
  dsp::cmd::pvt_InfantryDeathHelper::s_PhysicInstancesCount = 0;
  std::unique_ptr<dsp::cmd::pvt_InfantryDeathHelper> loaded;
  ASSERT_TRUE(test::RestoreInOnePass(bytes, loaded));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(dsp::cmd::pvt_InfantryDeathHelper::s_PhysicInstancesCount, 3) << "the count comes with the body";
  dsp::cmd::pvt_InfantryDeathHelper::s_PhysicInstancesCount = 0;
  EXPECT_EQ(loaded->m_Phase, 2);
  EXPECT_EQ(loaded->m_InitialTime, 1000);
  ASSERT_NE(dynamic_cast<WreckItem*>(loaded->m_pItemController), nullptr);
  while (loaded->m_Phase == 2) ASSERT_FALSE(Frame(loaded));
  // The start time is 1000 ms and lying lasts 25 s, so the phase ends at game time 26 whenever the
  // body was loaded.
  EXPECT_FLOAT_EQ(Now(), 26.0f);

  auto fade = std::make_unique<dsp::cmd::FluentlyShowHide>();
  fade->m_unitID = 4;
  fade->m_nPhase = 1;
  fade->m_fStartTime = 2.5f;
  // Both flags get the opposite of their defaults, which show the unit and fade over time, so a
  // field left out of the archive would be noticed.
  fade->m_bShow = false;
  fade->m_bProlonged = false;
  std::unique_ptr<dsp::cmd::FluentlyShowHide> back;
  ASSERT_TRUE(test::RestoreInOnePass(test::SaveInOnePass(fade), back));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_unitID, 4);
  EXPECT_EQ(back->m_nPhase, 1);
  EXPECT_EQ(back->m_fStartTime, 2.5f);
  EXPECT_FALSE(back->m_bShow);
  EXPECT_FALSE(back->m_bProlonged);
}

}  // namespace
