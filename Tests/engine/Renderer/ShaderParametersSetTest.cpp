// Shader parameter sets: stages held by reference, filled by name, named into the renderer.
#include <gtest/gtest.h>

#include <string>

#include "engine/Renderer/ShaderParametersSet.h"
#include "tests/engine/Core/EngineLogCapture.h"
#include "tests/engine/Renderer/ShaderVariantFixture.h"

namespace {

using crv::Pointer;
using crv::ShaderParametersSet;
using test::CountingTexture;

using ShaderParametersSetTest = test::ShaderVariantTest;

TEST_F(ShaderParametersSetTest, ANewSetHasNoTexturesAWhiteMultiplierAndNoConstants) {
  Pointer<ShaderParametersSet> set(new ShaderParametersSet());
  for (int32_t stage = 0; stage < ShaderParametersSet::kStages; ++stage) EXPECT_EQ(set->getTexture(stage), nullptr);
  EXPECT_EQ(set->colorVector(), (crvQuat{1.0f, 1.0f, 1.0f, 1.0f}));
  EXPECT_TRUE(set->constants().empty());
  EXPECT_EQ(set->getType(), crv::CRV_SHADERPARAMETERSSET);
}

// A set takes one reference for each stage it fills. The test's own pointer counts as one, so a
// stage holding the texture brings the count to two.
TEST_F(ShaderParametersSetTest, StagesHoldOneReferenceEachAndReleaseThemOnce) {
  const int32_t live = CountingTexture::Live();
  Pointer<crv::Texture> a(new CountingTexture());
  Pointer<crv::Texture> b(new CountingTexture());
  {
    Pointer<ShaderParametersSet> set(new ShaderParametersSet());
    set->assignTexture(a.get(), 0);
    set->assignTexture(a.get(), 0);
    EXPECT_EQ(a->getRefCount(), 2) << "the same texture again changes nothing";
    set->assignTexture(nullptr, 0);
    EXPECT_EQ(set->getTexture(0), a.get()) << "a null texture is ignored";
    // Replacing the texture of a stage releases the old one: a falls from 2 to 1, the test's own
    // pointer, while b rises to 2.
    set->assignTexture(b.get(), 0);
    EXPECT_EQ(a->getRefCount(), 1);
    // Stage 25 is the last valid one; the refusal test below starts at 26.
    set->assignTexture(a.get(), 25);
    EXPECT_EQ(set->getTexture(25), a.get());
    EXPECT_EQ(b->getRefCount(), 2);
  }
  // The set is gone here and has released stages 0 and 25, so each texture is back to the single
  // reference of its local pointer.
  EXPECT_EQ(a->getRefCount(), 1);
  EXPECT_EQ(b->getRefCount(), 1);
  // The local pointers go before the count is compared, so a reference left behind by the set
  // would keep a texture alive and show up in Live().
  a = nullptr;
  b = nullptr;
  EXPECT_EQ(CountingTexture::Live(), live);
}

TEST_F(ShaderParametersSetTest, ALoadedTextureIsTakenByNameAndAnotherIsLoadedFromItsFile) {
  Pointer<crv::Texture> known(new CountingTexture());
  known->setName(u"grass.dds");
  renderer->addTextureToContainer(known.get());
  Pointer<ShaderParametersSet> set(new ShaderParametersSet());
  set->setTextureByName(u"GRASS.dds", 3);
  // The stored name is in lower case and the request in mixed case, so the container lookup
  // ignores case. It comes before any file load, which is why the fixture has recorded no request
  // yet.
  EXPECT_EQ(set->getTexture(3), known.get());
  EXPECT_TRUE(loading->loads.empty());
  set->setTextureByName(u"rock.dds", 4);
  set->setCubeTextureByName(u"sky.dds", 17);
  ASSERT_EQ(loading->loads.size(), 2u);
  EXPECT_EQ(loading->loads[0], (std::pair<std::u16string, int32_t>{u"rock.dds", crv::TT_2D}));
  EXPECT_EQ(loading->loads[1], (std::pair<std::u16string, int32_t>{u"sky.dds", crv::TT_CUBE}));
  ASSERT_NE(set->getTexture(17), nullptr);
  // The fixture gives the texture the type it was asked for, so this shows that the cube request
  // reached the loader as a cube.
  EXPECT_EQ(set->getTexture(17)->textureType(), crv::TT_CUBE);
}

TEST_F(ShaderParametersSetTest, TheScriptsSetTextureLoadsA2DTextureUnlessTheKindIsCube) {
  Pointer<ShaderParametersSet> set(new ShaderParametersSet());
  set->SetTexture("bark.dds", 0, 0);
  set->SetTexture("env.dds", 17, 1);
  // Kind 2 falls back to 2D just as 0 does; of the kinds tried here, 1 alone gives a cube.
  set->SetTexture("other.dds", 1, 2);
  ASSERT_EQ(loading->loads.size(), 3u);
  EXPECT_EQ(loading->loads[0].second, crv::TT_2D);
  EXPECT_EQ(loading->loads[1].second, crv::TT_CUBE);
  EXPECT_EQ(loading->loads[2].second, crv::TT_2D);
  // The plain texture field keeps the name of stage 0: the later calls for stages 17 and 1 leave
  // it alone.
  EXPECT_EQ(set->texture, u"bark.dds");
  EXPECT_EQ(set->stageTexture(17), u"env.dds");
}

TEST_F(ShaderParametersSetTest, StagesOutsideTheTableAndOverlongNamesAreRefusedWithALog) {
  Pointer<ShaderParametersSet> set(new ShaderParametersSet());
  Pointer<crv::Texture> a(new CountingTexture());
  test::EngineLogCapture log;
  // One below the table, the first index past its end and one far outside.
  for (const int32_t stage : {-1, 26, 1000}) {
    set->SetTexture("bark.dds", stage, 0);
    set->setTextureByName(u"bark.dds", stage);
    set->assignTexture(a.get(), stage);
    EXPECT_EQ(set->getTexture(stage), nullptr);
  }
  const std::string longest(255, 'x');
  set->SetTexture(longest.c_str(), 2, 0);
  EXPECT_NE(set->getTexture(2), nullptr) << "255 characters still fit";
  const std::string tooLong(256, 'x');
  set->SetTexture(tooLong.c_str(), 3, 0);
  set->setTextureByName(std::u16string(256, u'x').c_str(), 3);
  EXPECT_EQ(set->getTexture(3), nullptr);
  // Eleven lines fit three for each of the three bad stages (9) and one for each of the two
  // overlong names (2); the name of 255 characters adds none.
  EXPECT_EQ(log.Lines().size(), 11u);
  // The one load is that of the 255-character name, so a bad stage or an overlong name is turned
  // away before a file is requested, and a refused assignment takes no reference.
  EXPECT_EQ(loading->loads.size(), 1u);
  EXPECT_EQ(a->getRefCount(), 1);
}

TEST_F(ShaderParametersSetTest, RenamingASetTwiceLeavesItInTheContainerOnce) {
  Pointer<ShaderParametersSet> set(new ShaderParametersSet());
  const size_t before = renderer->shaderParametersSets().size();
  set->setName(u"Water.sps");
  set->setName(u"lake.sps");
  // The first name adds the set to the container and the second moves that same entry. The old
  // name must stop finding it, or two names would lead to one set.
  EXPECT_EQ(renderer->shaderParametersSets().size(), before + 1);
  EXPECT_EQ(renderer->getShaderParametersSet(u"lake.sps"), set.get());
  EXPECT_EQ(renderer->getShaderParametersSet(u"water.sps"), nullptr);
}

}  // namespace
