// The content-editor item interface over items the engine's scripts build: names of priorities
// and texture slots, body edits, damage levels and placement on flat and sloped ground.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Facade/corvidEng.h"
#include "engine/Items/CItemInterface.h"
#include "engine/Renderer/GeometryBodyClothed.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Scene/DamagingItemLeveled.h"
#include "tests/engine/Items/ContentEditorFixture.h"

namespace {

using crv::CItemInterface;

// Adds nothing to the shared fixture but the suite's name. The placement fixture further down
// derives from it, so helpers such as MakeCrate, Run and Logged reach both suites, and a change
// here affects both.
class ItemInterfaceTest : public test::ContentEditorTest {};

// A leveled item "ruin" of two crate levels (up to 30 and 70 %) and an empty one (up to 100 %).
std::string LeveledScript() {
  // Each level's file sets and the loader clears "item": the leveled item is kept in a local.
  return "local ruin = CreateDamagingItemLeveled(3)\n"
         "ruin:SetName('ruin')\n"
         "ruin:setDamageState(0, 'crate_entity.lua', 30)\n"
         "ruin:setDamageState(1, 'crate_entity.lua', 70)\n"
         "ruin:setDamageNotVizibleState(2, 100)\n"
         "item = ruin\n";
}

TEST_F(ItemInterfaceTest, PriorityLevelsAreNamedByTheTableAndOutOfRangeLevelsAreInvalid) {
  // No item is given: the counts and the name tables answer without one.
  CItemInterface items(nullptr);
  EXPECT_EQ(items.getRenderPriorityLevelsCount(), 18);
  EXPECT_EQ(items.getTextureSlotsCount(), 26);
  struct Case {
    int32_t level;
    const char* name;
    const char* identifier;
  };
  // Valid levels run from 0 to 17, one less than the count of 18, so both ends and the first level
  // beyond each end are tried. In these cases the name is the identifier without its EN_PRIOR_
  // prefix, except for level 17, where the two are the same.
  for (const Case& c : {Case{0, "BEFORE_DEFAULT", "EN_PRIOR_BEFORE_DEFAULT"}, Case{4, "DEFAULT", "EN_PRIOR_DEFAULT"},
                        Case{15, "SELECTION_NODEINNER_2", "EN_PRIOR_SELECTION_NODEINNER_2"},
                        Case{17, "EN_PRIOR_BLENDED_ITEMS", "EN_PRIOR_BLENDED_ITEMS"}, Case{18, "INVALID NAME", "INVALID NAME"},
                        Case{-1, "INVALID NAME", "INVALID NAME"}}) {
    SCOPED_TRACE(c.level);
    // Cleared each round, or the message logged for 18 would also satisfy the check for -1.
    log.Clear();
    EXPECT_STREQ(items.getRenderPriorityLevelName(c.level), c.name);
    EXPECT_STREQ(items.getRenderPriorityLevelIdentifier(c.level), c.identifier);
    // Both getters have run by now, so a match shows that at least one of them logged; for levels
    // 0 to 17 neither may. The text is compared letter for letter as the engine logs it.
    EXPECT_EQ(Logged(u"invalid rendeer priority level"), c.level < 0 || c.level > 17);
  }
}

TEST_F(ItemInterfaceTest, BodiesAnswerTheirMaterialAndAnOutOfRangePriorityIsLoggedAndStillSet) {
  const crv::Pointer<crv::Item> item = MakeCrate("");
  ASSERT_TRUE(item);
  // The interface works on a plain pointer. Declared after the owning pointer, it is destroyed
  // before it.
  CItemInterface items(item.get());
  EXPECT_EQ(std::u16string(items.getName()), u"crate");
  ASSERT_EQ(items.getGeometryNodesCount(), 1);
  crv::GeometryNode* gnode = items.getGeometryNode(0);
  EXPECT_EQ(items.getGeometryNode(1), nullptr);
  EXPECT_EQ(std::u16string(items.getGeometryNodeName(gnode)), u"crate_geo");
  ASSERT_EQ(items.getBodiesCount(gnode), 2);
  crv::GeometryBody* body = items.getBody(gnode, 0);
  // The distance is stored per place in the node's list, not in the body, which is why it is
  // addressed by node and index.
  EXPECT_FLOAT_EQ(items.getBodyDistance(gnode, 1), 400.0f);
  items.setBodyDistance(gnode, 1, 250.0f);
  EXPECT_FLOAT_EQ(items.getBodyDistance(gnode, 1), 250.0f);
  EXPECT_EQ(std::u16string(items.getVerticesName(body)), u"crate_mesh");
  EXPECT_EQ(std::u16string(items.getShaderParametersSetName(body)), u"crate_mat");
  EXPECT_EQ(std::u16string(items.getTextureNameBySlotName(body, u"DIFFUSE")), u"crate.dds");
  EXPECT_EQ(std::u16string(items.getTextureNameBySlotName(body, u"GLOSS")), u"crate_gloss.dds");
  // Slot names are exact: the wrong case means no slot (26), which holds nothing.
  EXPECT_EQ(items.getTextureNameBySlotName(body, u"Gloss"), nullptr);
  // With 26 slots the last index is 25, so 26 is the first that holds nothing; it is also what an
  // unknown slot name resolves to.
  EXPECT_EQ(items.getTextureName(body, 26), nullptr);
  // Set by name and read back by number: NORMALMAP has to be slot 16, so reordering the slot table
  // breaks this check.
  items.setTexture(body, u"NORMALMAP", u"crate_n.dds");
  EXPECT_EQ(std::u16string(items.getTextureName(body, 16)), u"crate_n.dds");
  EXPECT_FLOAT_EQ(items.getGlossValue(body), 0.5f);
  items.setGlossValue(body, 0.25f);
  // Reads the body's own field, so a setter and getter that merely agreed with each other would
  // not pass.
  EXPECT_FLOAT_EQ(body->glossValue, 0.25f);

  log.Clear();
  // The level is not clamped: 25 lies beyond 17, is reported, and is stored all the same. Callers
  // that need a valid level have to check it themselves.
  items.setBodyRenderPriorityLevel(body, 25);
  EXPECT_TRUE(Logged(u"CItemInterface::setBodyRenderPriorityLevel: invalid rendeer priority level"));
  EXPECT_EQ(items.getBodyRenderPriorityLevel(body), 25);

  log.Clear();
  // A null node or body is answered with 0 or null, and the log line names the argument that was
  // missing. The two names differ, so one cleared log serves both checks.
  EXPECT_EQ(items.getBodiesCount(nullptr), 0);
  EXPECT_TRUE(Logged(u"gnode"));
  EXPECT_EQ(items.getBodyName(nullptr), nullptr);
  EXPECT_TRUE(Logged(u"gbody"));
}

TEST_F(ItemInterfaceTest, TheNodeTreeIsWalkedByIndexAndOutOfRangeIndicesAnswerNothing) {
  const crv::Pointer<crv::Item> item = MakeCrate("");
  CItemInterface items(item.get());
  ASSERT_EQ(items.getRootNodesCount(), 1);
  crv::Node1* root = items.getRootNode(0);
  EXPECT_EQ(items.getRootNode(1), nullptr);
  EXPECT_EQ(std::u16string(items.getNodeName(root)), u"crate_root");
  ASSERT_EQ(items.getChildrenCount(root), 1);
  EXPECT_EQ(std::u16string(items.getNodeName(items.getChild(root, 0))), u"lid");
  EXPECT_EQ(items.getChild(root, 1), nullptr);
  EXPECT_EQ(items.getNodeGeometriesCount(root), 1);
  // The walk through the tree and the item's flat list lead to the same object, not to two copies
  // of it.
  EXPECT_EQ(items.getNodeGeometry(root, 0), items.getGeometryNode(0));
  EXPECT_EQ(items.getNodeGeometry(root, 5), nullptr);
  EXPECT_EQ(items.getVariantsCount(), 1);
  EXPECT_EQ(items.getVariant(), 0);
}

TEST_F(ItemInterfaceTest, ADuplicatedBodyKeepsItsKindMaterialAndDistanceAndFollowsTheSource) {
  // The suffix picks the script variant: the empty one builds plain bodies, "Clothed" builds
  // GeometryBodyClothed ones. Duplicating has to keep that class.
  for (const char* suffix : {"", "Clothed"}) {
    SCOPED_TRACE(suffix);
    const crv::Pointer<crv::Item> item = MakeCrate(suffix);
    ASSERT_TRUE(item);
    CItemInterface items(item.get());
    crv::GeometryNode* gnode = items.getGeometryNode(0);
    crv::GeometryBody* source = items.getBody(gnode, 0);
    // Held by pointer because its index moves from 1 to 2 once the copy is inserted.
    crv::GeometryBody* far = items.getBody(gnode, 1);
    items.duplicateBody(gnode, 0);
    ASSERT_EQ(items.getBodiesCount(gnode), 3);
    crv::GeometryBody* copy = items.getBody(gnode, 1);
    EXPECT_NE(copy, source);
    // Checked in both directions: a clothed source gives a clothed copy, and a plain source must
    // not.
    EXPECT_EQ(dynamic_cast<crv::GeometryBodyClothed*>(copy) != nullptr, std::string(suffix) == "Clothed");
    // Vertices and parameters are shared with the source, not cloned, so a change made inside
    // either shared object shows on both bodies.
    EXPECT_EQ(copy->vertices.get(), source->vertices.get());
    EXPECT_EQ(copy->parameters.get(), source->parameters.get());
    EXPECT_FLOAT_EQ(copy->glossValue, 0.5f);
    // The copy goes directly behind its source and takes its distance: 100, 400 becomes 100, 100,
    // 400. The far body moves up one place together with its 400.
    EXPECT_FLOAT_EQ(items.getBodyDistance(gnode, 1), 100.0f);
    EXPECT_EQ(items.getBody(gnode, 2), far);
    EXPECT_FLOAT_EQ(items.getBodyDistance(gnode, 2), 400.0f);
    items.removeBody(gnode, 1);
    EXPECT_EQ(items.getBodiesCount(gnode), 2);
    // Drops the script's reference to this round's crate before the next round builds its own.
    Run("item = nil");
  }
}

TEST_F(ItemInterfaceTest, AnItemWithoutLevelsHasNoLevelsAndSumsNothingOverThem) {
  const crv::Pointer<crv::Item> item = MakeCrate("");
  CItemInterface items(item.get());
  EXPECT_EQ(items.getDamageLevelsCount(), 0);
  EXPECT_EQ(items.getDamageLevel(), 0);
  EXPECT_EQ(items.getLevelItemName(0), nullptr);
  EXPECT_EQ(items.getPercentsMax(0), 0.0f);
  // Without levels there is nothing to select: the call is ignored and the current level stays 0.
  items.selectDamageLevel(1);
  EXPECT_EQ(items.getDamageLevel(), 0);
  EXPECT_EQ(items.getTexturesMemoryAllLevels(), 0u);
  EXPECT_EQ(items.getVerticesMemoryAllLevels(), 0u);
  EXPECT_EQ(items.getBodiesCount(items.getGeometryNode(0)), 2) << "nothing of the item changed";
}

TEST_F(ItemInterfaceTest, SummingOverAllLevelsSelectsEachAndRestoresTheCurrentLevel) {
  // The level file has to be in place before the script runs, because its setDamageState calls
  // refer to it by this name.
  Files()[u"crate_entity.lua"] = CrateScript("");
  Run(LeveledScript().c_str());
  const crv::Pointer<crv::Item> item = ScriptItem();
  auto* leveled = dynamic_cast<crv::DamagingItemLeveled*>(item.get());
  ASSERT_NE(leveled, nullptr);
  CItemInterface items(item.get());
  // The empty level counts too: two crate levels and the one without an item.
  ASSERT_EQ(items.getDamageLevelsCount(), 3);
  ASSERT_NE(items.getLevelItemName(0), nullptr);
  EXPECT_EQ(std::u16string(items.getLevelItemName(0)), u"crate");
  // Level 1 is chosen because it is neither the first nor the last. A sum that left the item on 0
  // or on 2 after its walk would be caught below.
  items.selectDamageLevel(1);
  EXPECT_EQ(items.getDamageLevel(), 1);
  EXPECT_FLOAT_EQ(items.getPercentsMax(1), 70.0f);
  const int32_t before = items.getDamageLevel();
  // The headless back end keeps no device memory: the sums are 0, the level comes back.
  EXPECT_EQ(items.getTexturesMemoryAllLevels(), 0u);
  EXPECT_EQ(items.getDamageLevel(), before);
  EXPECT_EQ(items.getVerticesMemoryAllLevels(), 0u);
  EXPECT_EQ(items.getDamageLevel(), before);
  // 60 keeps the limits rising: 30 for level 0, 60 for level 1 and 100 for level 2.
  items.setPercentsMax(1, 60.0f);
  EXPECT_FLOAT_EQ(items.getPercentsMax(1), 60.0f);
}

// ---- Placement ----

class ItemPlacementTest : public ItemInterfaceTest {
 protected:
  // Sets the engine's camera from a position and a forward axis. Up is fixed to the world's y
  // axis, so forward has to be level and of unit length for a proper rotation. The side axis is up
  // cross forward: looking along +z gives +x, looking along +x gives -z.
  void Camera(const crvVec3& position, const crvVec3& forward) {
    crvMat34 camera;
    camera.z = forward;
    camera.y = {0.0f, 1.0f, 0.0f};
    camera.x = camera.y.cross(forward);
    camera.translation = position;
    corvidEngSetCameraTransformation(camera);
  }
  crvMat34 CameraNow() {
    crvMat34 camera;
    corvidEngGetCameraTransformation(camera);
    return camera;
  }
};

TEST_F(ItemPlacementTest, MovesFollowTheViewOnTheGroundAndTurnsStepTenDegrees) {
  for (const float slope : {0.0f, 0.5f}) {
    SCOPED_TRACE(slope);
    // The ground has to be in place before the moves, which take the item's height and tilt from
    // it.
    crvMain::pSceneManager->setHeightMap(Ground(slope));
    const crv::Pointer<crv::Item> item = MakeCrate("");
    CItemInterface items(item.get());
    crvMat34 start;
    start.translation = {100.0f, 0.0f, 100.0f};
    item->setTransform(start);
    Camera({100.0f, 50.0f, 50.0f}, {0.0f, 0.0f, 1.0f});  // looking along +z
    // A move and the world offset it should cause with the camera looking along +z: one unit along
    // z for forward and backward, one along x for the sides.
    struct Step {
      void (CItemInterface::*move)();
      float dx, dz;
    };
    float x = 100.0f, z = 100.0f;
    // The second step to the right keeps the path from ending where it began: x goes 100, 99, 100,
    // 101 while z returns to 100.
    for (const Step& step : {Step{&CItemInterface::moveForward, 0.0f, 1.0f}, Step{&CItemInterface::moveBackward, 0.0f, -1.0f},
                             Step{&CItemInterface::moveLeft, -1.0f, 0.0f}, Step{&CItemInterface::moveRight, 1.0f, 0.0f},
                             Step{&CItemInterface::moveRight, 1.0f, 0.0f}}) {
      (items.*step.move)();
      x += step.dx;
      z += step.dz;
      const crvVec3 at = item->getTransform().translation;
      EXPECT_NEAR(at.x, x, 1e-4f);
      EXPECT_NEAR(at.z, z, 1e-4f);
      EXPECT_NEAR(at.y, corvidEngGetPointMapHeight_Ext(x, z), 1e-3f) << "on the ground";
    }
    // On the slope the up axis follows the ground normal.
    const crvVec3 up = item->getTransform().y;
    crvVec3 normal;
    corvidEngGetPointMapNormal(normal, x, z);
    // A dot product of 1 needs the same direction and unit length, so the up axis is checked for
    // scale as well.
    EXPECT_NEAR(up.dot(normal), 1.0f, 1e-3f);

    const crvVec3 forwardBefore = item->getTransform().z;
    items.turnPlus();
    const crvVec3 forwardAfter = item->getTransform().z;
    // Divided by both lengths, so the result is the cosine of the turn whatever the scale of the
    // axes. The expected angle, 0.17453294 radians, is ten degrees, with a cosine of about 0.985.
    const float cosine = forwardBefore.dot(forwardAfter) /
                         std::sqrt(forwardBefore.dot(forwardBefore) * forwardAfter.dot(forwardAfter));
    // On the slope the ground alignment tilts the turned heading a little.
    EXPECT_NEAR(cosine, std::cos(0.17453294f), slope == 0.0f ? 1e-5f : 5e-3f);
    // The opposite turn brings the heading back, on the slope too, where each turn is followed by
    // a new alignment with the ground.
    items.turnMinus();
    EXPECT_NEAR(item->getTransform().z.dot(forwardBefore), 1.0f, 1e-3f);
    Run("item = nil");
  }
}

TEST_F(ItemPlacementTest, LookAtItemTurnsTheCameraWhereItStandsTowardTheItem) {
  const crv::Pointer<crv::Item> item = MakeCrate("");
  CItemInterface items(item.get());
  crvMat34 place;
  place.translation = {130.0f, 0.0f, 140.0f};
  item->setTransform(place);
  Camera({100.0f, 40.0f, 100.0f}, {1.0f, 0.0f, 0.0f});
  items.lookAtItem();
  const crvMat34 camera = CameraNow();
  // Compared exactly: the camera is turned in place, so its position may not even be rounded.
  EXPECT_EQ(camera.translation, (crvVec3{100.0f, 40.0f, 100.0f}));
  // Item minus camera is (30, -40, 40), with a length of about 64.03, which gives a direction of
  // about (0.469, -0.625, 0.625).
  const crvVec3 d = crvVec3{30.0f, -40.0f, 40.0f} * (1.0f / std::sqrt(30.0f * 30.0f + 40.0f * 40.0f + 40.0f * 40.0f));
  EXPECT_NEAR(camera.z.x, d.x, 1e-5f);
  EXPECT_NEAR(camera.z.y, d.y, 1e-5f);
  EXPECT_NEAR(camera.z.z, d.z, 1e-5f);
  EXPECT_NEAR(camera.x.y, 0.0f, 1e-6f) << "the side axis stays level";
  // A level side axis alone would also fit a camera hanging upside down; this rules that out.
  EXPECT_GT(camera.y.y, 0.0f);
  // The full distance in space, about 64.03, not the 50 that the ground plan alone would give.
  EXPECT_NEAR(items.getDistanceFromCamera(), std::sqrt(30.0f * 30.0f + 40.0f * 40.0f + 40.0f * 40.0f), 1e-3f);
}

}  // namespace
