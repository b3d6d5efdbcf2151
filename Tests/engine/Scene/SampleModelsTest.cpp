// The sample's unit models (data/Models/Sample, written by scripts/make_sample_models.py) made by
// the headless engine from their entity scripts: meshes read from their vertices files, the node
// functions the display commands address, and the clips in list order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Facade/FacadeEngine.h"
#include "engine/Renderer/AnimationClips.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/Vertices.h"
#include "tests/engine/Scene/EffectsFixture.h"

namespace test {
namespace {

class SampleModelsTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    // The damage levels are made through the engine's facade.
    crv::facade::EnginePointer() = engine.get();
    // Served under the names the entity scripts ask for ("data/Models/Sample/..."), read from the
    // source tree.
    const std::filesystem::path root(FIELDRUN_SAMPLE_DATA);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "Models" / "Sample")) {
      if (!entry.is_regular_file()) continue;
      std::ifstream file(entry.path(), std::ios::binary);
      std::stringstream bytes;
      bytes << file.rdbuf();
      const std::string relative = std::filesystem::relative(entry.path(), root).generic_string();
      Files()[u"data/" + kv::kvString::FromUtf8(relative)] = bytes.str();
    }
    log.Clear();
  }
  void TearDown() override {
    manager.reset();
    crv::facade::EnginePointer() = nullptr;
    EffectsTest::TearDown();
  }

  // A controller of the fixture's manager, which owns it.
  crv::ItemController* Make(const char16_t* model) {
    if (manager == nullptr) manager = std::make_unique<crv::ItemControllersManager>(Vm());
    return manager->createItemController(model);
  }
  std::unique_ptr<crv::ItemControllersManager> manager;

  // The function codes 2..63 whose lists hold a node, in code order.
  static std::vector<uint32_t> Functions(const crv::Item& item) {
    std::vector<uint32_t> out;
    for (uint32_t fn = crv::FN_FIRERANGE; fn < crv::FN_TOTAL; ++fn)
      if (!item.functionNodes(fn).empty() && fn != crv::FN_ROOT) out.push_back(fn);
    return out;
  }

  static std::vector<std::u16string> Clips(const crv::Item& item) {
    std::vector<std::u16string> out;
    const crv::AnimationClips* clips = item.animator().clipTable();
    if (clips == nullptr) return out;
    for (const crv::r_AnimationDescription& clip : *clips) {
      const crv::AnimationSequenceTypeInfo* sequence = clip.sequence();
      out.push_back(sequence != nullptr && sequence->name ? *sequence->name : u"?");
    }
    return out;
  }

  // Triangles of every geometry body the item shows.
  static int32_t Triangles(const crv::Item& item) {
    int32_t total = 0;
    std::vector<const crv::Node1*> pending;
    for (const auto& root : item.roots()) pending.push_back(root.get());
    std::vector<const crv::GeometryNode*> seen;
    while (!pending.empty()) {
      const crv::Node1* node = pending.back();
      pending.pop_back();
      for (const auto& geometry : node->geometryNodes()) {
        if (std::find(seen.begin(), seen.end(), geometry.get()) != seen.end()) continue;
        seen.push_back(geometry.get());
        if (const crv::GeometryBody* body = geometry->getBody(0); body != nullptr && body->vertices)
          total += body->vertices->GetTrianglesQuantity();
      }
      for (const auto& child : node->children()) pending.push_back(child.get());
    }
    return total;
  }
};

TEST_F(SampleModelsTest, EveryModelIsMadeWithItsNodeFunctionsAndClips) {
  const std::vector<std::u16string> soldierClips = {u"stand",     u"idle",       u"run",       u"aim",
                                                    u"fire",      u"stand_down", u"fire_idle", u"death",
                                                    u"run_death", u"jump",       u"parachute_hang", u"landing"};
  const std::vector<std::u16string> gunClips = {u"stand", u"ready", u"aim", u"fire", u"reload", u"death"};
  std::vector<std::u16string> gunnerClips;
  for (const char16_t* gunner : {u"_0", u"_1"})
    for (const std::u16string& clip : gunClips) gunnerClips.push_back(clip + gunner);
  struct Case {
    const char16_t* model;
    std::vector<uint32_t> functions;
    std::vector<std::u16string> clips;
  };
  const Case cases[] = {
      {u"data/Models/Sample/Tank/TankEntity.lua",
       {crv::FN_GUNTOWER0, crv::FN_FIRE0, crv::FN_FIRE1, crv::FN_SIMPLEWHEEL, crv::FN_ROTATEGUN0},
       {}},
      {u"data/Models/Sample/Truck/TruckEntity.lua", {crv::FN_SIMPLEWHEEL, crv::FN_TURNWHEEL0, crv::FN_TURNWHEEL1}, {}},
      {u"data/Models/Sample/Gun/GunFullEntity.lua",
       {crv::FN_GUNTOWER0, crv::FN_FIRE0, crv::FN_SIMPLEWHEEL, crv::FN_ROTATEGUN0, crv::FN_GUNRECOILED0},
       gunClips},
      // Each of the two gunners plays the gun's clips from his own place: clip i + g x 6.
      {u"data/Models/Sample/Gun/Gun_gunner/Gun_gunnerEntity.lua", {crv::FN_FIRE0}, gunnerClips},
      {u"data/Models/Sample/Soldier/SoldierEntity.lua", {crv::FN_FIRE0}, soldierClips},
      {u"data/Models/Sample/Soldier1/Soldier1Entity.lua", {crv::FN_FIRE0}, soldierClips},
      {u"data/Models/Sample/Soldier2/Soldier2Entity.lua", {crv::FN_FIRE0}, soldierClips},
      {u"data/Models/Sample/Aircraft/AircraftEntity.lua", {crv::FN_ROTATEVEHICLE}, {u"propeller"}},
      {u"data/Models/Sample/Parachute/ParachuteEntity.lua", {}, {u"sway", u"collapse", u"open"}},
      {u"data/Models/Sample/Shell/ShellEntity.lua", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kv::kvString(c.model).ToUtf8());
    crv::ItemController* controller = Make(c.model);
    ASSERT_NE(controller, nullptr);
    const crv::Item& item = *controller->getItem();
    EXPECT_FALSE(item.functionNodes(crv::FN_ROOT).empty());
    EXPECT_EQ(Functions(item), c.functions);
    EXPECT_EQ(Clips(item), c.clips);
    // The meshes came from their files: a few hundred triangles, no dummy shapes.
    const int32_t triangles = Triangles(item);
    EXPECT_GE(triangles, 30);
    EXPECT_LE(triangles, 800);
  }
  for (const std::u16string& line : log.Lines()) ADD_FAILURE() << kv::kvString(line).ToUtf8();
}

TEST_F(SampleModelsTest, TheTankHasFourWheelsASideAndTwoMuzzles) {
  crv::ItemController* controller = Make(u"data/Models/Sample/Tank/TankEntity.lua");
  ASSERT_NE(controller, nullptr);
  const crv::Item& item = *controller->getItem();
  EXPECT_EQ(item.functionNodes(crv::FN_SIMPLEWHEEL).size(), 8u);
  EXPECT_EQ(item.functionNodes(crv::FN_FIRE0).size(), 1u);
  EXPECT_EQ(item.functionNodes(crv::FN_FIRE1).size(), 1u);
}

}  // namespace
}  // namespace test
