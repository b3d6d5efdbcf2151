// The sample package's effect descriptions, controller scripts and box dummy, run in the engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/Renderer.h"
#include "tests/engine/Scene/EffectsFixture.h"
#include "tests/engine/Renderer/MeshSets.h"

namespace test {
namespace {

// Copies the sample folder's Lua scripts into the fixture's in-memory files, has a new effects
// factory read them, and checks the resulting descriptions. SetUp has to fill Files() before it
// makes the factory, because descriptions are already counted before any is asked for by name. The
// effect cases then look at a description's first stage through FirstStage, while the box case
// makes a dummy through a controllers manager of its own on the same script machine.
class SampleEffectsDataTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    // Served under the names the engine asks for ("data/..."), read from the source tree.
    const std::filesystem::path root(FIELDRUN_SAMPLE_DATA);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".lua") continue;
      // Binary mode keeps the bytes as stored, with no translation of line ends.
      std::ifstream file(entry.path(), std::ios::binary);
      std::stringstream text;
      text << file.rdbuf();
      // generic_string separates with forward slashes on every platform, so the key matches the
      // names the engine asks for, such as data/Dummy/Box/Box_dummyEntity.lua.
      const std::string relative = std::filesystem::relative(entry.path(), root).generic_string();
      Files()[u"data/" + kv::kvString::FromUtf8(relative)] = text.str();
    }
    // The test's reader matches names exactly; the resource manager ignores letter case.
    Files()[crv::ItemControllersManager::kDefaultDummyModel] = Files()[u"data/Dummy/Box/Box_dummyEntity.lua"];
    // Replaces the factory from the base SetUp, which was made before these files were served.
    delete crvMain::pEffFactory;
    crvMain::pEffFactory = new crv::EffectsFactory(Vm());
    log.Clear();
  }
  const crv::EffectStage& FirstStage(const char16_t* name) {
    const int32_t id = Factory().findByName(name, false);
    // EXPECT, because gtest's ASSERT macros return without a value and this method returns a
    // reference.
    EXPECT_GE(id, 0);
    return Factory().getDescription(id)->stages.at(0);
  }
};

TEST_F(SampleEffectsDataTest, TheControllerScriptsMoveAndTurnTheirLists) {
  EXPECT_GE(Factory().descriptionCount(), 7u);
  // Taken before the loop, whose four lookups each add a description.
  const uint32_t before = static_cast<uint32_t>(Factory().descriptionCount());
  struct Case {
    const char16_t* name;
    int32_t actionType;
    int32_t attachTo;
  };
  const Case cases[] = {
      {crv::ItemController::kMoveRootScript, 3, crv::FN_ROOT},
      {crv::ItemController::kRotateRootScript, 4, crv::FN_ROOT},
      {crv::ItemController::kRotateWeapon0Script, 4, crv::FN_GUNTOWER0},
      {crv::ItemController::kRotateWeapon1Script, 4, crv::FN_GUNTOWER1},
  };
  for (const Case& c : cases) {
    const crv::EffectStage& stage = FirstStage(c.name);
    EXPECT_EQ(stage.actionType, c.actionType);
    EXPECT_EQ(stage.attachTo, c.attachTo);
  }
  // Loaded under their doubled-separator names, beside the folder's own entries.
  EXPECT_EQ(Factory().descriptionCount(), before + 4u);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SampleEffectsDataTest, TheMuzzleFlashHangsOnTheFirstFirePointOnce) {
  const crv::EffectStage& flash = FirstStage(u"data/SpecialEffects/descriptions/muzzle_flash.lua");
  EXPECT_EQ(flash.stageClass, crv::EffectStage::kParticleEffect);
  EXPECT_EQ(flash.attachTo, crv::FN_FIRE0);
  EXPECT_EQ(flash.groupID, 1);
}

TEST_F(SampleEffectsDataTest, TheBoxDummyIsAUnitCubeThatDummiesScale) {
  crv::ItemControllersManager manager(Vm());
  crv::ItemController* dummy = manager.createDummyItemController(2, 1, 4, 0xFF00FF00u, nullptr);
  ASSERT_NE(dummy, nullptr);
  const crv::GeometryBody* body = dummy->getItem()->roots().front()->geometryNodes().front()->getBody(0);
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(test::Positions(*body->vertices).size(), 8u);
  // Six faces of two triangles with three corners each, drawn from the 8 shared positions.
  EXPECT_EQ(test::Corners(*body->vertices).size(), 36u);
  // The sizes 2, 1 and 4 scale the corner (0.5, 1, 0.5) to (1, 1, 2).
  EXPECT_EQ(test::Positions(*body->vertices)[6], (crvVec3{1, 1, 2}));
  // The same object, not an equal one: the renderer keeps the mesh under a name made of its sizes
  // and colour.
  EXPECT_EQ(body->vertices.get(), crvMain::pRenderer->getVertices(u"vertsBoxDummy_2.000_1.000_4.000_0XFF00FF00"));
}

}  // namespace
}  // namespace test
