/*
 * Loads effect descriptions from Lua texts and checks how the factory parses, names, reloads and
 * plays them. findByName turns a path into an id, which is the description's place in the
 * factory's table, and the later calls take that id. Effects played at a position are held with
 * their play time, and update starts and releases them by the time it is given. Factory() reads
 * the engine's global pointer, so a test that puts a new factory there changes what the helpers
 * use.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Main/crvMain.h"
#include "engine/Scene/EffectsFactory.h"
#include "tests/engine/Scene/EffectsFixture.h"

namespace test {
namespace {

// The first stage sets many keys and the second few, so that the second shows the defaults. The
// stageNumber of -2.9 has a fraction to drop, and 4294967297 is 2^32 + 1, which does not fit in 32
// bits.
constexpr const char* kTwoStages =
    "effect_description = {"
    " { source_name = 'smoke', action_type = 0, class = 70, attach_to = 6, groupID = 2, width = 2.5,"
    "   life_time = 3, property = 4294967297, param1 = 'boom' },"
    " { action_type = 7, app_effect_type = 1, stageNumber = -2.9 } }";

using EffectsFactoryTest = EffectsTest;

TEST_F(EffectsFactoryTest, LoadsEveryDescriptionOfTheFolderInNameOrderAtStart) {
  Files()[u"data/SpecialEffects/descriptions/b.lua"] = "effect_description = {}";
  Files()[u"data/SpecialEffects/descriptions/a.lua"] = "effect_description = {}";
  Files()[u"data/SpecialEffects/descriptions/broken.lua"] = "x = 1";
  Files()[u"data/other/c.lua"] = "effect_description = {}";
  // The constructor does the loading, so the factory has to be built again once the files are in
  // place.
  delete crvMain::pEffFactory;
  crvMain::pEffFactory = new crv::EffectsFactory(Vm());

  // Two of the four files count: broken.lua sets no table and c.lua lies outside the folder. The
  // fixture lists names in reverse, so a.lua getting id 0 proves that the factory sorts.
  ASSERT_EQ(Factory().descriptionCount(), 2u);
  EXPECT_EQ(Factory().getDescription(0)->name, u"data/SpecialEffects/descriptions/a.lua");
  EXPECT_EQ(Factory().getDescription(1)->name, u"data/SpecialEffects/descriptions/b.lua");
  EXPECT_TRUE(Logged(u"Can't parse effect description from sourceName: 'data/SpecialEffects/descriptions/broken.lua'"));
}

TEST_F(EffectsFactoryTest, ReadsStageKeysWithTheirDefaults) {
  const int32_t id = Describe(u"fx/two.lua", kTwoStages);
  ASSERT_EQ(id, 0);
  const crv::EffectDescription* description = Factory().getDescription(id);
  ASSERT_EQ(description->stages.size(), 2u);
  const crv::EffectStage& first = description->stages[0];
  EXPECT_EQ(first.sourceName, "smoke");
  EXPECT_EQ(first.stageClass, 70);
  EXPECT_EQ(first.attachTo, 6);
  EXPECT_EQ(first.groupID, 2);
  EXPECT_FLOAT_EQ(first.width, 2.5f);
  EXPECT_FLOAT_EQ(first.lifeTime, 3.0f);
  EXPECT_FLOAT_EQ(first.dieTime, 1.0f);
  EXPECT_EQ(first.param1, u"boom");
  // This is not read from the file: -1 means that the name has not been resolved to a particle id
  // yet.
  EXPECT_EQ(first.particleEffectId, -1);
  const crv::EffectStage& second = description->stages[1];
  EXPECT_EQ(second.actionType, 7);
  EXPECT_EQ(second.appEffectType, 1);
  EXPECT_EQ(second.stageNumber, -2);  // toward zero
  EXPECT_EQ(second.groupID, -1);
  EXPECT_FLOAT_EQ(second.width, 0.1f);
  EXPECT_EQ(second.shaderParams, "pz_step.sdr");
  EXPECT_EQ(second.shaderName, "trails.msd");
  EXPECT_TRUE(second.sourceName.empty());
}

TEST_F(EffectsFactoryTest, NumbersOutsideTheIntegerRangeAreHeldToIt) {
  // 1e30 is far above INT32_MAX and -1e30 far below INT32_MIN, so both are held at the limit. In
  // Lua 0/0 is not a number, which becomes 0 here and not the -1 that a missing groupID gets.
  const int32_t id = Describe(u"fx/huge.lua", "effect_description = { { attach_to = 1e30, class = -1e30, groupID = 0/0 } }");
  const crv::EffectStage& stage = Factory().getDescription(id)->stages.at(0);
  EXPECT_EQ(stage.attachTo, INT32_MAX);
  EXPECT_EQ(stage.stageClass, INT32_MIN);
  EXPECT_EQ(stage.groupID, 0);
}

TEST_F(EffectsFactoryTest, StagesAreReadUntilTheFirstMissingIndex) {
  struct Case {
    const char* text;
    size_t stages;
  };
  // Reading starts at index 1. The first case has no index 1 and gives 0 stages; the second stops
  // at the missing 3, so index 4 is not reached; in the third the text at index 2 ends the list
  // after 1 stage. All three still load.
  const Case cases[] = {
      {"effect_description = { [2] = { action_type = 7 } }", 0},
      {"effect_description = { [1] = {}, [2] = {}, [4] = {} }", 2},
      {"effect_description = { {}, 'not a table', {} }", 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case needs a path of its own, since without a reload findByName returns the description
    // already stored under that name.
    const std::u16string path = u"fx/case" + std::u16string(1, static_cast<char16_t>(u'0' + n++)) + u".lua";
    const int32_t id = Describe(path, c.text);
    ASSERT_GE(id, 0) << c.text;
    EXPECT_EQ(Factory().getDescription(id)->stages.size(), c.stages) << c.text;
  }
}

TEST_F(EffectsFactoryTest, AFileThatSetsNoTableIsRefusedAndAddsNothing) {
  EXPECT_EQ(Describe(u"fx/none.lua", "effect_description = 5"), -1);
  EXPECT_EQ(Factory().findByName(u"fx/missing.lua", false), -1);
  EXPECT_EQ(Factory().descriptionCount(), 0u);
  EXPECT_EQ(CountLogged(u"Can't parse effect description from sourceName: 'fx/"), 2u);
}

TEST_F(EffectsFactoryTest, AReloadReplacesTheContentInPlace) {
  const int32_t id = Describe(u"fx/r.lua", kTwoStages);
  Factory().getDescription(id)->stages[0].particleEffectId = 3;
  // Fewer stages, and an empty text that keeps the stored one.
  Files()[u"fx/r.lua"] = "effect_description = { { source_name = '', class = 11 } }";
  EXPECT_EQ(Factory().findByName(u"fx/r.lua", false), id);
  EXPECT_EQ(Factory().getDescription(id)->stages.size(), 2u);  // no reload asked
  // The reload keeps the id, so ids handed out before still lead to this description, now with one
  // stage instead of two.
  EXPECT_EQ(Factory().findByName(u"fx/r.lua", true), id);
  const crv::EffectDescription* description = Factory().getDescription(id);
  ASSERT_EQ(description->stages.size(), 1u);
  EXPECT_EQ(description->stages[0].sourceName, "smoke");
  EXPECT_EQ(description->stages[0].stageClass, 11);
  EXPECT_EQ(description->stages[0].particleEffectId, -1);

  // A table without stages is still a table: the reload empties the stage list but keeps the
  // description, while a text that sets no table is refused on loading.
  Files()[u"fx/r.lua"] = "effect_description = {}";
  EXPECT_EQ(Factory().findByName(u"fx/r.lua", true), id);
  EXPECT_TRUE(Factory().getDescription(id)->stages.empty());
  EXPECT_EQ(Factory().descriptionCount(), 1u);
}

TEST_F(EffectsFactoryTest, NamesMatchIgnoringCaseButNotSeparators) {
  const int32_t id = Describe(u"fx/Stürm.lua", kTwoStages);
  EXPECT_EQ(Factory().findByName(u"FX/STÜRM.LUA", false), id);
  // Doubled separators read the same file but name another description.
  const int32_t doubled = Factory().findByName(u"fx//Stürm.lua", false);
  EXPECT_EQ(doubled, id + 1);
  EXPECT_EQ(Factory().descriptionCount(), 2u);
}

TEST_F(EffectsFactoryTest, ANameOverTheBufferIsRefusedNeverCut) {
  const std::u16string longName = u"fx/" + std::u16string(300, u'a') + u".lua";
  // The full name has 3 + 300 + 4 = 307 characters. The name cut to 255 is served as well, so a
  // factory that shortened names would find a file; the read count of 0 below shows that it did
  // not look.
  const std::u16string cut = longName.substr(0, 255);
  Files()[longName] = kTwoStages;
  Files()[cut] = kTwoStages;
  EXPECT_EQ(Factory().findByName(longName.c_str(), false), -1);
  EXPECT_TRUE(Logged(u"Can't parse effect description from sourceName: '" + longName + u"'"));
  EXPECT_EQ(Factory().descriptionCount(), 0u);
  EXPECT_EQ(Reads().count(cut), 0u);
  // 255 characters fit.
  EXPECT_EQ(Factory().findByName(cut.c_str(), false), 0);
}

TEST_F(EffectsFactoryTest, DescriptionsRunWithoutIoOrOs) {
  // type() returns the text 'nil' for a global that does not exist, so the source name tells which
  // of the four are absent.
  const int32_t id = Describe(u"fx/sandbox.lua",
                              "effect_description = { { source_name = type(io) .. ',' .. type(os) .. ',' .. type(dofile)"
                              " .. ',' .. type(loadfile) } }");
  ASSERT_GE(id, 0);
  EXPECT_EQ(Factory().getDescription(id)->stages.at(0).sourceName, "nil,nil,nil,nil");
}

TEST_F(EffectsFactoryTest, IdsOutsideTheTableAreLoggedAndMakeNothing) {
  EXPECT_EQ(Factory().getDescription(0), nullptr);
  EXPECT_TRUE(Logged(u"(size_t)ID <= effectDescriptions.size()-1"));
  EXPECT_FALSE(Factory().createEffect(4, false, nullptr, 0.0f, nullptr));
  EXPECT_EQ(Factory().playGlobalEffect(4, {}, nullptr, 1.0f), nullptr);
  // The two calls with id 4 log this text; getDescription has a wording of its own, with <= and
  // size()-1.
  EXPECT_EQ(CountLogged(u"(size_t)ID < effectDescriptions.size()"), 2u);
  EXPECT_EQ(Factory().playGlobalEffect(-1, {}, nullptr, 1.0f), nullptr);
  EXPECT_FALSE(Factory().attachParticleEffects(0, nullptr, 0));
}

TEST_F(EffectsFactoryTest, GlobalEffectsStartOnceAndLiveFifteenSeconds) {
  Factory().setAppEffectCallback(&Record);
  const int32_t id = Describe(u"fx/sound.lua", "effect_description = { { action_type = 7, param1 = 'bang' } }");
  struct Case {
    float playedAt;        // 0: the game time (0 here)
    float quietUntil;      // an update before the start
    float startsAt;
    float releasedAt;
  };
  // A play time of 0 stands for the game time, so the first case lives from 0 to 15. The second
  // lives from 10 to 10 + 15 = 25 and must still be quiet at 9.9.
  const Case cases[] = {{0.0f, -1.0f, 0.0f, 15.0f}, {10.0f, 9.9f, 10.0f, 25.0f}};
  for (const Case& c : cases) {
    Calls().clear();
    ASSERT_NE(Factory().playGlobalEffect(id, {1, 2, 3}, nullptr, c.playedAt), nullptr);
    Factory().update(c.quietUntil);
    EXPECT_TRUE(Calls().empty());
    Factory().update(c.startsAt);
    Factory().update(c.startsAt + 1.0f);
    ASSERT_EQ(Calls().size(), 1u) << c.playedAt;
    EXPECT_EQ(Calls()[0].param1, u"bang");
    EXPECT_EQ(Calls()[0].position, (crvVec3{1, 2, 3}));
    Factory().update(c.releasedAt - 0.01f);
    EXPECT_EQ(Factory().timedEffects().size(), 1u);
    Factory().update(c.releasedAt);
    EXPECT_TRUE(Factory().timedEffects().empty());
  }
  // Played 16 seconds in the past: released at the next frame without ever starting.
  Calls().clear();
  // -16 + 15 = -1 lies before the update at 0, so the lifetime is over before the effect could
  // start.
  Factory().playGlobalEffect(id, {}, nullptr, -16.0f);
  Factory().update(0.0f);
  EXPECT_TRUE(Factory().timedEffects().empty());
  EXPECT_TRUE(Calls().empty());
}

// The crater stage's script (class 74, like the physics files of classes 71-73) is no particle
// effect: it is neither played, resolved nor counted.
TEST_F(EffectsFactoryTest, ParticleIdsAreResolvedOnceAndRefreshedInPreloadMode) {
  const int32_t id = Describe(u"fx/p.lua",
                              "effect_description = { { source_name = 'fire' }, { source_name = 'ghost' }, {}, "
                              "{ class = 74, source_name = 'data/ShellHoles/crater.lua' } }");
  // The result is false, as 'ghost' is unknown and the third stage has no name, yet the two named
  // particle stages are played, by name this first time.
  EXPECT_FALSE(Factory().playParticleEffectsAt(id, {4, 5, 6}));
  ASSERT_EQ(particles->plays.size(), 2u);
  EXPECT_EQ(particles->plays[0].name, u"fire");
  EXPECT_EQ(Factory().getDescription(id)->stages[0].particleEffectId, 5);
  particles->plays.clear();
  Factory().playParticleEffectsAt(id, {4, 5, 6});
  EXPECT_EQ(particles->plays[0].id, 5);  // by id now

  // A stale id that the refresh must replace by looking the name up again. Preload mode goes on
  // and then off during the refresh, and the names asked for leave out the nameless stage and the
  // crater script.
  Factory().getDescription(id)->stages[0].particleEffectId = 9;
  Factory().refreshParticleEffectIds();
  EXPECT_EQ(Factory().getDescription(id)->stages[0].particleEffectId, 5);
  EXPECT_EQ(Factory().getDescription(id)->stages[1].particleEffectId, -1);
  EXPECT_EQ(Factory().getDescription(id)->stages[3].particleEffectId, -1);
  EXPECT_EQ(particles->preload, (std::vector<bool>{true, false}));
  for (const auto& play : particles->plays) EXPECT_NE(play.name, u"data/ShellHoles/crater.lua");
  EXPECT_EQ(particles->finds, (std::vector<std::u16string>{u"fire", u"ghost"}));

  const int32_t crater = Describe(u"fx/c.lua",
                                  "effect_description = { { class = 74, source_name = 'c.lua' }, "
                                  "{ class = 71, source_name = 'fluid.xml' } }");
  particles->plays.clear();
  EXPECT_TRUE(Factory().playParticleEffectsAt(crater, {0, 0, 0})) << "no particle stage is missing its name";
  EXPECT_TRUE(particles->plays.empty());
}

}  // namespace
}  // namespace test
