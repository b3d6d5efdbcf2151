// The forest of a scene: groups by folder with their preferences, ids, queries, felling, the
// engine events it answers, and its saved form across games and device loss.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Vegetation/CSpeedTreeWrapper.h"
#include "engine/Vegetation/FallEvalutor.h"
#include "engine/Vegetation/TreeInstance.h"
#include "tests/Support/LogCapture.h"
#include "tests/engine/Vegetation/ForestSceneFixture.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using Forest = crv::crvSpeedTreeForest;

// Trees are compared here through plain copies of their values, because a rebuild or a load
// replaces the groups and their instances. A TreeInstance or renderer pointer taken before such a
// step must not be followed after it.
class ForestTrees : public test::ForestSceneTest {
 protected:
  // Everything a tree of the forest shows, to compare a forest before and after a rebuild.
  struct TreeState {
    int32_t id;
    float position[3], rotation, scale, brightness;
    bool falling;
    // The floats are compared exactly, with no tolerance, so a rebuild has to bring back the same
    // values and not merely close ones.
    friend bool operator==(const TreeState&, const TreeState&) = default;
  };
  std::vector<TreeState> States(const std::vector<int32_t>& ids) {
    std::vector<TreeState> states;
    for (int32_t id : ids) {
      const TreeInstance* t = forest->findTree(id);
      if (t == nullptr) {
        // An absent id still gets an entry, so the list keeps one state for each id asked. The
        // brightness of -1 sets it apart from a standing tree, and a tree lost in a rebuild shows
        // up as a difference.
        states.push_back({id, {}, 0, 0, -1, false});
        continue;
      }
      states.push_back({id, {t->position[0], t->position[1], t->position[2]}, t->rotation, t->scale, t->brightness,
                        t->fallEvaluator != nullptr});
    }
    return states;
  }
  // The one felled instance of a group.
  TreeInstance* Felled(size_t group) {
    // The instances are walked one by one because a felled tree has left the id maps and findTree
    // no longer leads to it. What marks it is its fall evaluator. The first match is returned, so
    // a test should fell at most one tree in the group.
    CSpeedTreeForest& r = Renderer(group);
    for (int32_t i = 0; i < r.InstanceCount(); ++i) {
      if (r.Instance(i)->fallEvaluator != nullptr) return r.Instance(i);
    }
    return nullptr;
  }
  // These two stand in for the water distance that felling asks for: 50 is far enough for a tree
  // to burn, 0.5 counts as the water's edge, where it doesn't.
  static float FarFromWater(float, float) { return 50.0f; }
  static float AtWater(float, float) { return 0.5f; }
  // Saves the forest as a game does (an owned object in a binary archive) and reads it into a
  // new forest, which replaces the old one.
  bool SaveAndLoad() {
    kv::kvMemStream stream;
    {
      // The block ends the writing archive before the stream is read again.
      ArchiveHolder holder;
      if (!kv::SaveRoot(*holder.CreateBinary(), stream, *forest)) return false;
    }
    // The old forest goes before the new one is made, so the two are not alive together.
    // Everything taken from the old one, group references included, ends here.
    forest.reset();
    // Writing left the stream at its end, so without going back the load would find nothing to
    // read.
    stream.Seek(0, kv::kvSeekBegin);
    forest = std::make_unique<Forest>();
    ArchiveHolder holder;
    return kv::LoadRoot(*holder.CreateBinary(), stream, *forest);
  }
};

TEST_F(ForestTrees, ThePartsEdgeCases) {
  // The cases run in order, each on a new forest and new preferences. Settings held by the class
  // itself, such as instancing and the greatest level of detail, outlast the forest, so a case
  // that changes one has to put it back.
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  const std::vector<Case> cases = {
      {"a path without folder gives an empty folder that reads no preferences",
       [this] {
         auto& t = *this;
         // The id 0 means that no tree was added, though a group with an empty folder name is made
         // all the same.
         EXPECT_EQ(t.Add("oak.spt", 0, 0), 0);
         // A failed ASSERT inside a lambda returns from that lambda alone, so the remaining cases
         // still run.
         ASSERT_EQ(t.forest->groups().size(), 1u);
         EXPECT_EQ(t.forest->groups()[0]->folder, "");
         EXPECT_TRUE(t.forest->groups()[0]->types.empty());
         EXPECT_TRUE(t.lastLookup.empty());
       }},
      {"the USA01_Omaha preferences come from the lower-case node",
       [this] {
         auto& t = *this;
         // Preferences are set before the first tree of a folder is added, since it is that call
         // which looks them up for the new group.
         test::ForestSceneTest::Set(t.Type(u"oak.spt"), u"HeightOffset", 2.5f);
         const int32_t id = t.Add(kOak, 1, 1);
         EXPECT_EQ(t.lastLookup, u"/root/preferences/speedtrees/usa01_omaha");
         ASSERT_NE(t.forest->findTree(id), nullptr);
         EXPECT_FLOAT_EQ(t.forest->findTree(id)->position[1], 2.5f);
       }},
      {"two types differing in case: the first wins",
       [this] {
         auto& t = *this;
         test::ForestSceneTest::Set(t.Type(u"Oak.spt"), u"size", 3.0f);
         test::ForestSceneTest::Set(t.Type(u"OAK.SPT"), u"size", 7.0f);
         t.Add(kOak, 0, 0);
         // Both spellings fall together under one key. The size stays 3 and not 7, so a later
         // duplicate doesn't overwrite the first.
         EXPECT_EQ(t.forest->groups()[0]->types.size(), 1u);
         EXPECT_FLOAT_EQ(t.forest->groups()[0]->getTypeParams("oak.spt").size, 3.0f);
       }},
      {"a size of 0 reads 0.2",
       [this] {
         auto& t = *this;
         test::ForestSceneTest::Set(t.Type(u"oak.spt"), u"size", 0.0f);
         // A negative size is treated like 0 and also becomes 0.2, so no type ends up with a size
         // that would make its trees vanish or turn inside out.
         test::ForestSceneTest::Set(t.Type(u"bush.spt"), u"size", -4.0f);
         t.Add(kOak, 0, 0);
         EXPECT_FLOAT_EQ(t.forest->groups()[0]->getTypeParams("oak.spt").size, 0.2f);
         EXPECT_FLOAT_EQ(t.forest->groups()[0]->getTypeParams("bush.spt").size, 0.2f);
       }},
      {"scale 0 with variance 10 on size 1.0: 0.9 to 1.1, written back, and the same tree again",
       [this] {
         auto& t = *this;
         kv::kvDMNode* oak = t.Type(u"oak.spt");
         test::ForestSceneTest::Set(oak, u"size", 1.0f);
         test::ForestSceneTest::Set(oak, u"SizeVariance", 10.0f);
         for (uint32_t seed : {0u, 16000u, 32767u}) {
           t.random.Seed(seed);
           // A scale of 0 asks addTree to choose one, and the choice comes back through the
           // reference. With size 1.0 and a variance of 10 percent it lies between 0.9 and 1.1.
           float scale = 0.0f;
           const float at[3] = {3, 0, 4};
           const int32_t first = t.forest->addTree(kOak, at, 0.5f, scale);
           EXPECT_GE(scale, 0.9f);
           EXPECT_LE(scale, 1.1f);
           // The chosen scale is not 0, so handing it back draws no new one. A caller that stores
           // it gets the same tree again, down to its world matrix.
           float again = scale;
           const int32_t second = t.forest->addTree(kOak, at, 0.5f, again);
           EXPECT_EQ(again, scale);
           const TreeInstance* a = t.forest->findTree(first);
           const TreeInstance* b = t.forest->findTree(second);
           ASSERT_TRUE(a != nullptr && b != nullptr);
           EXPECT_EQ(a->scale, b->scale);
           EXPECT_TRUE(std::equal(a->world, a->world + 16, b->world));
         }
       }},
      {"a tree file missing from its folder gives 0, 0, 0",
       [this] {
         auto& t = *this;
         // The 7 is there to show that the list is replaced and not added to. Each of the three
         // trees asked for gets its own 0, so the answers still line up with the requests.
         std::vector<int32_t> ids = {7};
         t.forest->addTrees("data/models/USA01_Omaha/elm.spt", {{}, {}, {}}, &ids);
         EXPECT_EQ(ids, (std::vector<int32_t>{0, 0, 0}));
         EXPECT_TRUE(t.Recorded("error loading spt data/models/USA01_Omaha/elm.spt"));
         EXPECT_EQ(t.forest->groups().size(), 1u) << "the group made for the folder stays";
       }},
      {"felled trees are not in getTreesInBox",
       [this] {
         auto& t = *this;
         std::vector<int32_t> ids;
         t.forest->addTrees(kOak, {{1, 0, 1, 0, 1}, {2, 0, 2, 0, 1}, {3, 0, 3, 0, 1}}, &ids);
         ASSERT_EQ(ids, (std::vector<int32_t>{1, 2, 3}));
         Forest::FallReport report;
         const float east[3] = {1, 0, 0};
         // Felling takes the tree out of the queries but not out of the renderer, so the instance
         // count and the number of trees found differ from here on.
         EXPECT_TRUE(t.forest->fellTree(2, east, false, report));
         std::vector<int32_t> found;
         const float lo[3] = {-10, -10, -10}, hi[3] = {10, 10, 10};
         t.forest->getTreesInBox(lo, hi, found);
         EXPECT_EQ(found, (std::vector<int32_t>{1, 3}));
         EXPECT_EQ(t.Renderer(0).InstanceCount(), 3) << "the felled tree is still drawn";
       }},
      {"setInstancing with the same value does nothing; with the other it rebuilds and keeps every id",
       [this] {
         auto& t = *this;
         const int32_t a = t.Add(kOak, 1, 1), b = t.Add(kPine, 5, 5, 2.0f);
         // The renderer's address serves as its identity: if it is unchanged after setInstancing,
         // nothing was rebuilt. It must not be followed once the other value is set, because the
         // rebuild makes new groups.
         const CSpeedTreeForest* before = &t.Renderer(0);
         const bool on = Forest::getInstancing();
         Forest::setInstancing(on);
         EXPECT_EQ(&t.Renderer(0), before);
         const auto states = t.States({a, b});
         Forest::setInstancing(!on);
         EXPECT_FALSE(t.forest->hasSnapshot());
         EXPECT_EQ(t.States({a, b}), states);
         // Two trees took ids 1 and 2. The rebuild gives them back their own ids and doesn't draw
         // new ones, so the next is still 3.
         EXPECT_EQ(t.forest->nextId(), 3);
         // The setting belongs to the class and not to this forest, so it is put back for the
         // cases and tests that follow.
         Forest::setInstancing(on);
       }},
      {"setMaxLod with the forest makes every renderer choose its levels again",
       [this] {
         auto& t = *this;
         t.Add(kOak, 1, 1);
         t.Add(kPine, 2, 2);
         std::vector<int32_t> found;
         const float lo[3] = {-10, -10, -10}, hi[3] = {10, 10, 10};
         t.forest->getTreesInBox(lo, hi, found);  // builds both cull engines
         // The cull engines have to be up to date first, otherwise finding them dirty after
         // setMaxLod would prove nothing.
         ASSERT_FALSE(t.Renderer(0).CullEngineDirty());
         Forest::setMaxLod(t.forest.get(), 0.5f);
         EXPECT_TRUE(t.Renderer(0).CullEngineDirty());
         EXPECT_TRUE(t.Renderer(1).CullEngineDirty());
       }},
      {"setMaxLod before any forest only stores",
       [this] {
         auto& t = *this;
         t.forest.reset();
         Forest::setMaxLod(Forest::current(), 0.6f);
         EXPECT_FLOAT_EQ(Forest::maxLod(), 0.6f);
         // A null forest is accepted and the value is still stored. This leaves 1.0 behind for
         // whatever runs next.
         Forest::setMaxLod(nullptr, 1.0f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    forest = std::make_unique<Forest>();
    // An empty node drops the types set by the case before. The recorded lookup is cleared as
    // well, because the first case checks that none took place.
    preferences = std::make_unique<kv::kvDMNode>(u"usa01_omaha");
    lastLookup.clear();
    c.run();
  }
}

TEST_F(ForestTrees, IdsAddressTreesUntilTheyAreRemovedAndAnAbsentIdAnswersNothing) {
  test::ForestSceneTest::Set(Type(u"oak.spt"), u"HeightOffset", 1.0f);
  const int32_t oak = Add(kOak, 2, 3, 2.0f);
  const int32_t pine = Add(kPine, 8, 8);
  // The pine lies in another folder than the oak, so it opens a second group, and the forest logs
  // that.
  EXPECT_TRUE(Recorded("using more than one forest: data/trees/"));
  // The footprint is the diagonal of the tree's box on the ground times its scale: a box from -1
  // to 1 is 2 wide each way, sqrt(4 + 4) = sqrt(8), and the scale of 2 makes about 5.66.
  EXPECT_NEAR(forest->getTreeFootprint(oak), std::sqrt(8.0f) * 2.0f, 1e-5);
  float lo[3] = {9, 9, 9}, hi[3] = {9, 9, 9};
  // Unlike the footprint, the bounds are those of the tree's type. A caller who wants them in the
  // world has to apply the scale and the position. The 9s show that the call really wrote its
  // answers.
  forest->getTreeBounds(oak, lo, hi);
  EXPECT_EQ(lo[0], -1.0f);
  EXPECT_EQ(hi[1], 6.0f) << "neither scaled nor moved";
  forest->setTreeBrightness(pine, 0.25f);
  EXPECT_EQ(forest->getTreeBrightness(pine), 0.25f);
  const float to[3] = {4, 0, 4};
  // The height offset is added to the height passed in, 0 + 1 = 1, and not to the height the tree
  // already has, so repeated moves don't lift it step by step.
  forest->moveTree(oak, to, 1.0f, 3.0f);
  EXPECT_FLOAT_EQ(forest->findTree(oak)->position[1], 1.0f) << "the type's height offset is added";
  forest->removeTree(oak);
  EXPECT_EQ(forest->findTree(oak), nullptr);
  // Removing takes the instance out of the renderer too, where felling leaves it there to be
  // drawn.
  EXPECT_EQ(Renderer(0).InstanceCount(), 0);
  // Every query and change on an id that is not there.
  float untouched[3] = {9, 9, 9};
  // An absent id leaves the caller's arrays as they were, so they need a value beforehand. The
  // brightness and footprint queries answer 0 instead.
  forest->getTreeBounds(oak, untouched, untouched);
  EXPECT_EQ(untouched[0], 9.0f);
  EXPECT_EQ(forest->getTreeBrightness(99), 0.0f);
  EXPECT_EQ(forest->getTreeFootprint(99), 0.0f);
  forest->moveTree(99, to, 0, 1);
  forest->removeTree(99);
  EXPECT_EQ(forest->treeCount(), 1u);
}

TEST_F(ForestTrees, AFelledTreeReportsItsEffectsAndFireOffsetsAndLeavesTheIdMaps) {
  kv::kvDMNode* oak = Type(u"oak.spt");
  test::ForestSceneTest::Set(oak, u"size", 0.4f);
  test::ForestSceneTest::SetText(oak, u"Leaves", u"leaves_fx");
  test::ForestSceneTest::SetText(oak, u"FireEffect", u"fire_fx");
  test::ForestSceneTest::SetText(oak, u"SoundEffect", u"crash_snd");
  kv::kvDMNode* emitters = oak->AddChild(new kv::kvDMNode(u"FireEmitters"));
  // Both emitters carry the same name and both count, in the order they were added.
  test::ForestSceneTest::Set(emitters, u"e", 1.0f);
  test::ForestSceneTest::Set(emitters, u"e", 3.0f);
  const int32_t id = Add(kOak, 5, 6, 0.8f);
  // The distance is set before the felling because fellTree decides about the fire from it.
  Renderer(0).CullEngine().SetWaterDistance(&FarFromWater);
  Forest::FallReport report;
  const float east[3] = {1, 0, 0};
  ASSERT_TRUE(forest->fellTree(id, east, true, report));
  EXPECT_EQ(report.leavesEffect, u"leaves_fx");
  EXPECT_EQ(report.soundEffect, u"crash_snd");
  EXPECT_EQ(report.fireEffect, u"fire_fx");
  ASSERT_EQ(report.fireEmitterOffsets.size(), 2u);
  // The offsets grow with the tree: scale 0.8 on a type size of 0.4 is a factor of 2, so the
  // emitters at 1 and 3 are reported at 2 and 6.
  EXPECT_FLOAT_EQ(report.fireEmitterOffsets[0], 2.0f);
  EXPECT_FLOAT_EQ(report.fireEmitterOffsets[1], 6.0f);
  EXPECT_EQ(report.position[0], 5.0f);
  EXPECT_EQ(forest->findTree(id), nullptr);
  ASSERT_NE(Felled(0), nullptr);
  // A value above 0 means that the falling tree darkens as time goes on; 0 stands for one that
  // keeps its brightness.
  EXPECT_GT(Felled(0)->fallEvaluator->InvDarkenTime(), 0.0f);
  // Felling it again changes nothing and writes nothing.
  Forest::FallReport second;
  // The text is a marker: a refused felling must leave the report alone, so a caller has to look
  // at the return value before using it.
  second.leavesEffect = u"untouched";
  EXPECT_FALSE(forest->fellTree(id, east, true, second));
  EXPECT_EQ(second.leavesEffect, u"untouched");
  EXPECT_EQ(Renderer(0).FallingCount(), 1u);
}

TEST_F(ForestTrees, ATreeAtTheWatersEdgeReportsNoFireAndNeverDarkens) {
  kv::kvDMNode* oak = Type(u"oak.spt");
  test::ForestSceneTest::SetText(oak, u"FireEffect", u"fire_fx");
  test::ForestSceneTest::Set(oak->AddChild(new kv::kvDMNode(u"FireEmitters")), u"e", 1.0f);
  const int32_t id = Add(kOak, 0, 0);
  // The type names a fire effect and has an emitter, so the empty report below comes from the
  // water distance alone.
  Renderer(0).CullEngine().SetWaterDistance(&AtWater);
  Forest::FallReport report;
  const float north[3] = {0, 0, 1};
  ASSERT_TRUE(forest->fellTree(id, north, true, report));
  EXPECT_TRUE(report.fireEffect.empty());
  EXPECT_TRUE(report.fireEmitterOffsets.empty());
  TreeInstance* felled = Felled(0);
  ASSERT_NE(felled, nullptr);
  EXPECT_EQ(felled->fallEvaluator->InvDarkenTime(), 0.0f);
  // UpdateFall takes a point in game time, not a step. A hundred seconds ahead the brightness is
  // still 1, so the 0 is handled as no darkening and not divided by.
  felled->UpdateFall(corvidEngGetGameTime() + 100.0f);
  EXPECT_EQ(felled->brightness, 1.0f);
}

TEST_F(ForestTrees, EngineEventsRebuildAcrossDeviceLossAndReloadEffectsOnTheirSwitches) {
  const int32_t a = Add(kOak, 1, 1), b = Add(kBush, 2, 2);
  Renderer(0).CullEngine().SetWaterDistance(&FarFromWater);
  Forest::FallReport report;
  const float east[3] = {1, 0, 0};
  forest->fellTree(b, east, true, report);
  // The evaluator is copied by value, because the instance that owns it goes with its group when
  // the device is lost.
  const FallEvalutor before = *Felled(0)->fallEvaluator;
  const auto states = States({a});
  // Two losses in a row write one snapshot; the reset rebuilds from it.
  forest->handleEvent(crv::EngineEvent::kDeviceLost, 0, nullptr);
  ASSERT_TRUE(forest->hasSnapshot());
  EXPECT_TRUE(forest->groups().empty());
  // The groups are already gone at this second event. Writing another snapshot now would replace
  // the good one with an empty forest, and the reset would bring back no trees.
  forest->handleEvent(crv::EngineEvent::kDeviceDestroyed, 0, nullptr);
  crv::DeviceEventData data{device.get(), nullptr};
  forest->handleEvent(crv::EngineEvent::kDeviceReset, 0, &data);
  EXPECT_FALSE(forest->hasSnapshot());
  EXPECT_EQ(States({a}), states);
  const TreeInstance* felled = Felled(0);
  ASSERT_NE(felled, nullptr) << "the fall goes on";
  EXPECT_EQ(felled->fallEvaluator->Keyframes().size(), before.Keyframes().size());
  EXPECT_EQ(felled->fallEvaluator->StartTime(), before.StartTime());
  EXPECT_EQ(felled->fallEvaluator->InvDarkenTime(), before.InvDarkenTime());
  // A second creation without a snapshot does nothing.
  forest->handleEvent(crv::EngineEvent::kDeviceCreated, 0, &data);
  // The two are the standing oak and the felled bush. Building again from nothing, or twice from
  // one snapshot, would change this count.
  EXPECT_EQ(Renderer(0).InstanceCount(), 2);
  // The shadow switch reloads the effects only when it changes.
  const bool shadows = Forest::staticShadowLayer();
  // The value sent with the event becomes the static shadow layer setting. The first call turns it
  // over and the second turns it back, which also leaves the class-wide setting as the test found
  // it.
  forest->handleEvent(10, shadows ? 0 : 1, nullptr);
  EXPECT_EQ(Forest::staticShadowLayer(), !shadows);
  forest->handleEvent(10, shadows ? 1 : 0, nullptr);
  EXPECT_EQ(Forest::staticShadowLayer(), shadows);
}

TEST_F(ForestTrees, TheFrameMoveEventAdvancesTheWindOfEveryGroupWithTreesToTheGameTime) {
  Add(kOak, 1, 1);
  crv::Timer& timer = *crv::getEngineTimer();
  timer.reset();
  // A fixed frame rate makes the game time depend on the number of updates and not on how fast the
  // test runs.
  timer.setFixedFrameRate(4);
  for (int i = 0; i < 12; ++i) timer.update();
  const float now = corvidEngGetGameTime();
  ASSERT_GT(now, 0.0f);
  // A renderer of the same trees advanced directly to the game time is what the event gives.
  const auto reference = MakeRenderer("data/models/USA01_Omaha");
  reference->AdvanceWind(now);
  // The two must differ before the event. If they were equal already, the match after it would not
  // show that the event moved the wind.
  ASSERT_NE(reference->SelfShadowMotion(), Renderer(0).SelfShadowMotion());
  // The event goes through the engine and not straight to handleEvent, so this also checks that
  // the forest is registered to receive it.
  corvidEngInvokeEvent(crv::EngineEvent::kFrameMove, 0, nullptr);
  EXPECT_EQ(Renderer(0).SelfShadowMotion(), reference->SelfShadowMotion());
  // Hidden forests stand still.
  const std::array<float, 2> still = Renderer(0).SelfShadowMotion();
  Forest::setForestsShown(false);
  // Time has to move on while the forests are hidden, or the wind would stand still for lack of
  // time and the check would pass without the switch.
  timer.update();
  corvidEngInvokeEvent(crv::EngineEvent::kFrameMove, 0, nullptr);
  Forest::setForestsShown(true);
  EXPECT_EQ(Renderer(0).SelfShadowMotion(), still);
  // The timer is shared by the engine, so the fixed rate is taken off again for later tests.
  timer.reset();
  timer.setFixedFrameRate(0);
}

TEST_F(ForestTrees, ASavedForestLoadsWithItsIdsItsFallAndNewIdsAboveTheLoadedOnes) {
  test::ForestSceneTest::Set(Type(u"oak.spt"), u"HeightOffset", 0.5f);
  std::vector<int32_t> ids;
  forest->addTrees(kOak, {{1, 0, 1, 0.3f, 1.5f}, {4, 0, 4, 0, 1}}, &ids);
  const int32_t pine = Add(kPine, 7, 7, 2.0f);
  Renderer(0).CullEngine().SetWaterDistance(&FarFromWater);
  Forest::FallReport report;
  const float east[3] = {1, 0, 0};
  forest->fellTree(ids[1], east, true, report);
  // The fall is copied before the save, since SaveAndLoad destroys the forest that owns it. The
  // felled tree is left out of the states below because its id no longer finds it.
  const FallEvalutor fall = *Felled(0)->fallEvaluator;
  const auto states = States({ids[0], pine});
  ASSERT_TRUE(SaveAndLoad());
  ASSERT_EQ(forest->groups().size(), 2u);
  EXPECT_EQ(States({ids[0], pine}), states);
  EXPECT_EQ(forest->findTree(ids[1]), nullptr) << "the felled tree stays out of the id maps";
  const TreeInstance* felled = Felled(0);
  ASSERT_NE(felled, nullptr);
  // The loaded fall is sampled at three moments and must give the same rotation and brightness
  // exactly, which shows more than equal key counts would.
  for (float t : {0.3f, 1.0f, 15.0f}) {
    float r1[9], r2[9], b1 = 1, b2 = 1;
    fall.Evaluate(fall.StartTime() + t, r1, b1);
    felled->fallEvaluator->Evaluate(fall.StartTime() + t, r2, b2);
    EXPECT_TRUE(std::equal(r1, r1 + 9, r2)) << t;
    EXPECT_EQ(b1, b2) << t;
  }
  // The id counter has to go on above the loaded ids; starting again at 1 would give a new tree
  // the id of a saved one.
  EXPECT_GT(Add(kPine, 9, 9), pine);
  // The type's height offset is known again.
  const float to[3] = {2, 0, 2};
  forest->moveTree(ids[0], to, 0, 1);
  EXPECT_FLOAT_EQ(forest->findTree(ids[0])->position[1], 0.5f);
}

TEST_F(ForestTrees, AnEmptyForestKeepsNextIdOneAndAHandleWithoutItsGroupFailsTheLoad) {
  ASSERT_TRUE(SaveAndLoad());
  EXPECT_EQ(forest->nextId(), 1);
  EXPECT_TRUE(forest->groups().empty());
  // A forest whose id map was written with a group the archive does not hold.
  Add(kOak, 1, 1);
  kv::kvMemStream stream;
  {
    ArchiveHolder holder;
    // The simple form is used so that the bytes can be changed by position.
    ASSERT_TRUE(kv::SaveRoot(*holder.CreateSimple(), stream, *forest));
  }
  std::vector<uint8_t> bytes = stream.ToBytes();
  // The simple form begins with the group count: with none, the handles' cross references name
  // nothing that was read.
  ASSERT_GE(bytes.size(), 4u);
  ASSERT_EQ(bytes[0], 1u);
  // The count is 1 with its lowest byte first, so clearing that one byte makes it 0 while the id
  // map further on still refers to the group.
  bytes[0] = 0;
  Forest other;
  ArchiveHolder holder;
  kv::kvMemStream broken(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  EXPECT_FALSE(kv::LoadRoot(*holder.CreateSimple(), broken, other));
  EXPECT_EQ(other.treeCount(), 0u) << "no id map holds a null group";
}

// A saved forest (the fuzz reproducer) whose handle map names a group stored after it: the handle
// was read into a list that is gone when the forest's load returns, and the archive filled it in
// at the end of the pass (a write into freed memory). The handle stays null and fails the load, in
// either archive kind.
TEST_F(ForestTrees, AHandleThatNamesAGroupStoredLaterFailsTheLoadWithoutWaitingForIt) {
  std::ifstream in(std::string(FIELDRUN_FOREST_ARCHIVE_SEEDS) + "/handle_names_a_group_read_later.bin", std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A seed file that could not be opened reads as no bytes. An empty archive would fail to load as
  // well, so without this check the test could pass having tried nothing.
  ASSERT_GT(bytes.size(), 1u);
  for (bool simple : {false, true}) {
    SCOPED_TRACE(simple ? "simple" : "binary");
    // Each archive kind starts from its own copy of the seed, so the first pass can't affect the
    // second.
    std::vector<uint8_t> copy = bytes;
    test::LogCapture log;
    Forest other;
    ArchiveHolder holder;
    kv::kvMemStream stream(copy.data(), static_cast<uint32_t>(copy.size()), false);
    kv::Archive* archive = simple ? holder.CreateSimple() : holder.CreateBinary();
    EXPECT_FALSE(kv::LoadRoot(*archive, stream, other));
    EXPECT_EQ(other.treeCount(), 0u);
  }
}

// A saved forest whose group list holds an entry that names nothing (the fuzz reproducer's bytes, in
// the simple form) is a failed load, and the queries that ask every group answer nothing.
TEST_F(ForestTrees, AGroupEntryThatNamesNothingFailsTheLoadAndTheQueriesAnswerNothing) {
  std::vector<uint8_t> bytes = {1, 0, 0, 0, 1, 0, 0, 0, 4, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 1, 1, 0};
  test::LogCapture log;
  Forest other;
  ArchiveHolder holder;
  kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  EXPECT_FALSE(kv::LoadRoot(*holder.CreateSimple(), stream, other));
  // The message shows that the load failed at the empty group entry and not earlier on some other
  // fault in the bytes.
  EXPECT_NE(log.Text().find(u"a group of the forest names no trees"), std::u16string::npos);
  EXPECT_TRUE(other.groups().empty());
  std::vector<int32_t> ids;
  // The box is wide enough to take in any tree of a usual scene, so an empty answer means there
  // are no trees and not that they lie outside. The query also has to get through the group list
  // left by the failed load without meeting a null group.
  const float lo[3] = {-1e6f, -1e6f, -1e6f}, hi[3] = {1e6f, 1e6f, 1e6f};
  other.getTreesInBox(lo, hi, ids);
  EXPECT_TRUE(ids.empty());
}

}  // namespace
