/*
 * Sets up a forest whose trees, type preferences and random draws are all under the test's
 * control. SetUp serves the tree files, remembers the forest-wide settings, installs the
 * preferences lookup and creates the forest last; TearDown undoes this in the opposite direction.
 * The lookup is a plain function without an object, so it reaches the running test through a
 * static pointer, which allows one such test at a time. Tests describe types in the preferences
 * tree, plant trees through the forest and then look at a group's renderer.
 */
#pragma once
// A started engine serving two tree folders, preferences for them in a data tree of the test's
// own, a counting cosmetic generator and a forest. Main thread.
#include <memory>
#include <string>

#include "engine/Core/CosmeticRandom.h"
#include "engine/Vegetation/crvSpeedTreeForest.h"
#include "tests/engine/Vegetation/ForestFixture.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"

namespace test {

// Draws 0, 1000, 2000, ... (modulo 32768); Seed restarts at the seed.
class SteppingRandom final : public crv::CosmeticRandomSource {
 public:
  // Being alive is what makes this the installed source; the destructor leaves no source
  // installed, whatever was there before.
  SteppingRandom() { Install(this); }
  ~SteppingRandom() override { Install(nullptr); }
  int32_t Draw() override {
    // The counter itself is not wrapped, only the answer: after 32000 comes 33000 % 32768 = 232.
    const int32_t v = static_cast<int32_t>(m_next % 32768u);
    m_next += 1000;
    return v;
  }
  void Seed(uint32_t seed) override { m_next = seed; }

 private:
  uint32_t m_next = 0;
};

class ForestSceneTest : public ForestTest {
 protected:
  static constexpr const char* kOak = "data/models/USA01_Omaha/oak.spt";
  static constexpr const char* kBush = "data/models/USA01_Omaha/bush.spt";
  static constexpr const char* kPine = "data/trees/pine.spt";

  void SetUp() override {
    ForestTest::SetUp();
    Put(u"data/models/USA01_Omaha/oak.spt", TreeText("BranchLevels 2\nLeafLevels 2\nLeafCards 8\n"));
    Put(u"data/models/USA01_Omaha/bush.spt", TreeText("BranchLevels 1\nLeafLevels 1\nLeafCards 4\n"));
    Put(u"data/trees/pine.spt", TreeText("BranchLevels 1\n"));
    preferences = std::make_unique<kv::kvDMNode>(u"usa01_omaha");
    // The forest-wide settings outlive every forest: what a test changes is put back.
    m_clouds = crv::crvSpeedTreeForest::cloudsLayer();
    m_staticShadows = crv::crvSpeedTreeForest::staticShadowLayer();
    m_maxLod = crv::crvSpeedTreeForest::maxLod();
    m_instancing = crv::crvSpeedTreeForest::getInstancing();
    // Set before the lookup is installed, because Lookup uses this pointer without a null check.
    Tree() = this;
    crv::crvSpeedTreeForest::setPreferencesLookup(&Lookup);
    forest = std::make_unique<crv::crvSpeedTreeForest>();
  }
  void TearDown() override {
    // The forest goes first, while the lookup, the settings and the device it was made with are
    // still in place.
    forest.reset();
    crv::crvSpeedTreeForest::setInstancing(m_instancing);
    crv::crvSpeedTreeForest::setMaxLod(nullptr, m_maxLod);
    crv::crvSpeedTreeForest::setStaticShadowLayer(m_staticShadows);
    crv::crvSpeedTreeForest::setCloudsLayer(m_clouds);
    crv::crvSpeedTreeForest::setPreferencesLookup(nullptr);
    Tree() = nullptr;
    ForestTest::TearDown();
  }

  // A type entry under the folder's preferences; values as (name, number) or (name, text).
  kv::kvDMNode* Type(const char16_t* file) { return preferences->AddChild(new kv::kvDMNode(file)); }
  static void Set(kv::kvDMNode* type, const char16_t* name, float value) {
    type->AddChild(new kv::kvDMNode(name))->setValue(Variant::fromFloat(value));
  }
  static void SetText(kv::kvDMNode* type, const char16_t* name, const char16_t* text) {
    type->AddChild(new kv::kvDMNode(name))->setValue(Variant::fromWString(kv::kvString(text)));
  }

  int32_t Add(const char* path, float x, float z, float scale = 1.0f) {
    const float at[3] = {x, 0.0f, z};
    return forest->addTree(path, at, 0.0f, scale);
  }
  // The index is not checked: the group must already exist, so a tree has to be added first.
  CSpeedTreeForest& Renderer(size_t group) { return *forest->groups()[group]->renderer; }

  SteppingRandom random;
  std::unique_ptr<kv::kvDMNode> preferences;
  std::u16string lastLookup;
  std::unique_ptr<crv::crvSpeedTreeForest> forest;

 private:
  bool m_clouds = true, m_staticShadows = false, m_instancing = true;
  float m_maxLod = 1.0f;
  static ForestSceneTest*& Tree() {
    static ForestSceneTest* test = nullptr;
    return test;
  }
  static kv::kvDMNode* Lookup(std::u16string_view path) {
    // Every path asked for is recorded, also one that gets no answer. The comparison is exact and
    // in lower case, although the model folder is written "USA01_Omaha".
    Tree()->lastLookup = std::u16string(path);
    return path == u"/root/preferences/speedtrees/usa01_omaha" ? Tree()->preferences.get() : nullptr;
  }
};

}  // namespace test
