// The resource pools (local ids, the removal rule, nothing added while a scene is read), the
// named containers (one reference each, the first of a name wins) and the renderer's look-ups by
// name (".msd" and ".fx" tested as exact substrings, letters folded only for A-Z).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Main/SceneArchive.h"
#include "engine/Renderer/MetaShader.h"
#include "engine/Renderer/ResourcesContainer.h"
#include "engine/Renderer/ResourcesPool.h"
#include "engine/Renderer/AnimationTrack.h"
#include "tests/engine/Core/EngineLogCapture.h"
#include "tests/engine/Renderer/RendererFixture.h"
#include "zorez/Archive/Archive.h"

namespace {

using test::RendererTest;

// Three textures the test owns, named p, q and r.
struct ThreeTextures {
  // The member initialisers below run before this body, so the textures exist when they get their
  // names.
  ThreeTextures() {
    p->setName(u"p");
    q->setName(u"q");
    r->setName(u"r");
  }
  // Each Pointer holds one reference, so a count of 1 in the tests means that nobody but this
  // struct refers to the texture.
  crv::Pointer<crv::Texture> p{new crv::Texture()};
  crv::Pointer<crv::Texture> q{new crv::Texture()};
  crv::Pointer<crv::Texture> r{new crv::Texture()};
};

TEST(ResourcesPool, RemovingTheFirstOfThreeMovesTheLastIntoItsPlace) {
  ThreeTextures t;
  crv::ResourcesPool<crv::Texture> pool;
  for (crv::Texture* texture : {t.p.get(), t.q.get(), t.r.get()}) pool.add(texture);
  // The pool goes from p, q, r to r, q: r is moved into slot 0 and the end is cut off. The id of r
  // changes from 2 to 0, so an id must not be kept across a removal.
  pool.remove(t.p.get());
  EXPECT_EQ(pool.elements(), (std::vector<crv::Texture*>{t.r.get(), t.q.get()}));
  EXPECT_EQ(pool.localId(t.r.get()), 0);
  EXPECT_EQ(pool.localId(t.q.get()), 1);
  // Removing one that is not there changes nothing; removing the last needs no move.
  pool.remove(t.p.get());
  // In r, q the element q is the last one, so it is simply cut off and r keeps id 0.
  pool.remove(t.q.get());
  EXPECT_EQ(pool.elements(), (std::vector<crv::Texture*>{t.r.get()}));
  EXPECT_EQ(pool.countLive(), 1);
  EXPECT_EQ(t.p->getRefCount(), 1) << "a pool holds no reference";
}

TEST(ResourcesPool, AnIdOutsideThePoolIsNullAndOnePastTheEndIsLogged) {
  ThreeTextures t;
  crv::ResourcesPool<crv::Texture> pool;
  pool.add(t.p.get());
  test::EngineLogCapture log;
  EXPECT_EQ(pool.get(0), t.p.get());
  EXPECT_TRUE(log.Lines().empty());
  // With one element, id 1 is the first one past the end: the result is null and the failed
  // condition is logged as text.
  EXPECT_EQ(pool.get(1), nullptr);
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"(int)pool.size() > localID"}));
  log.Clear();
  // A negative id gives null as well, but leaves no line in the log.
  EXPECT_EQ(pool.get(-1), nullptr);
  EXPECT_TRUE(log.Lines().empty());
}

TEST(ResourcesContainer, AddingTheSameResourceTwiceKeepsOneEntryAndOneReference) {
  ThreeTextures t;
  crv::ResourcesContainer<crv::Texture> container;
  EXPECT_TRUE(container.add(t.p.get()));
  // A refused add must not take a reference: the count stays 2, one for the test and one for the
  // container.
  EXPECT_FALSE(container.add(t.p.get()));
  EXPECT_FALSE(container.add(nullptr));
  EXPECT_EQ(container.size(), 1u);
  EXPECT_EQ(t.p->getRefCount(), 2);
  EXPECT_TRUE(container.remove(t.p.get()));
  // The second removal finds nothing and must not release again, or the test's own reference would
  // be lost.
  EXPECT_FALSE(container.remove(t.p.get()));
  EXPECT_EQ(t.p->getRefCount(), 1);
}

TEST(ResourcesContainer, RemovingTheLastReferenceDestroysTheResourceOnceItsEntriesAreGone) {
  crv::ResourcesContainer<crv::AnimationTrack> container;
  // Held by a bare pointer, so that the container's reference is the only one.
  auto* track = new crv::AnimationTrack();
  container.add(track);
  EXPECT_TRUE(container.remove(track));
  EXPECT_EQ(container.size(), 0u);
  // The container held the only reference: the track is gone (the sanitizer sees any later use).
}

TEST(ResourcesContainer, TwoResourcesOfOneNameFindTheFirstRegistered) {
  crv::Pointer<crv::Texture> first(new crv::Texture());
  crv::Pointer<crv::Texture> second(new crv::Texture());
  first->setName(u"grass.dds");
  second->setName(u"grass.dds");
  crv::ResourcesContainer<crv::Texture> container;
  container.add(first.get());
  container.add(second.get());
  // Letters are folded in the comparison, so both textures match; the one added first is returned.
  EXPECT_EQ(container.findByName(u"GRASS.dds"), first.get());
  container.remove(first.get());
  // The second texture had its own entry all along and is found once the first has gone.
  EXPECT_EQ(container.findByName(u"grass.dds"), second.get());
}

TEST_F(RendererTest, AMaterialDescriptionIsFoundByItsNameInAnyCaseOfLatinLetters) {
  crv::Pointer<crv::MetaShader> water(new crv::MetaShader());
  water->setName(u"water.msd");
  renderer->metaShaders().add(water.get());
  EXPECT_EQ(renderer->getShaderByName(u"Water.MSD"), nullptr) << "\".msd\" is an exact substring test";
  // The container itself folds letters, so the same spelling is found here. The look-up above
  // stops earlier, at the ".msd" test.
  EXPECT_EQ(renderer->metaShaders().findByName(u"Water.MSD"), water.get());
  // The lower-case ".msd" passes the substring test, and the folded comparison then matches
  // "WATER".
  EXPECT_EQ(renderer->getShaderByName(u"WATER.msd"), water.get());
}

TEST_F(RendererTest, TheShaderLookUpTestsMsdBeforeFxAndBothCaseSensitively) {
  crv::Pointer<crv::MetaShader> material(new crv::MetaShader());
  // The name contains both ".fx" and ".msd", so finding it below shows that ".msd" is tested first
  // and leads to the materials.
  material->setName(u"x.fx.msd");
  renderer->metaShaders().add(material.get());
  crv::Shader* rock = renderer->loadShaderFromFile(u"rock.fx");
  crv::Shader* effectOfMaterialName = renderer->loadShaderFromFile(u"y.fx");
  ASSERT_NE(rock, nullptr);
  ASSERT_NE(effectOfMaterialName, nullptr);
  EXPECT_EQ(renderer->getShaderByName(u"rock.fx"), rock);
  // "rock.FX" contains neither substring, so the result is null although the effect exists under
  // that name in lower case.
  EXPECT_EQ(renderer->getShaderByName(u"rock.FX"), nullptr);
  EXPECT_EQ(renderer->getShaderByName(u"x.fx.msd"), material.get());
  EXPECT_EQ(renderer->getShaderByName(u"rock"), nullptr);
  EXPECT_EQ(renderer->getShaderByName(nullptr), nullptr);
  // A loaded effect is pooled while it lives and registered by name.
  EXPECT_EQ(renderer->countEffects(), 2);
  EXPECT_EQ(renderer->loadShaderFromFile(u"ROCK.fx"), rock) << "loading a known effect again shares it";
}

TEST_F(RendererTest, ClearRenderListsEmptiesEveryContainerAndHoldNamedResourcesRegistersThePooledAgain) {
  crv::Shader* effect = renderer->loadShaderFromFile(u"kept.fx");
  // Keeps the effect alive when clearRenderLists drops the container's reference; without it the
  // effect would die and leave the pool.
  const crv::Pointer<crv::Shader> held(effect);
  crv::Pointer<crv::Texture> texture(new crv::Texture());
  texture->setName(u"t.dds");
  // Pool and container are filled separately: the pool lists the texture without a reference, the
  // container finds it by name and holds one.
  renderer->addTextureToPool(texture.get());
  renderer->addTextureToContainer(texture.get());
  renderer->clearRenderLists();
  EXPECT_EQ(renderer->findEffectByName(u"kept.fx"), nullptr);
  EXPECT_EQ(renderer->findTextureByName(u"t.dds"), nullptr);
  // Clearing the containers leaves the pool alone, and that is what the next call rebuilds the
  // names from.
  EXPECT_EQ(renderer->countEffects(), 1);
  renderer->holdNamedResources();
  EXPECT_EQ(renderer->findEffectByName(u"kept.fx"), effect);
  EXPECT_EQ(renderer->findTextureByName(u"t.dds"), texture.get());
  renderer->removeTextureFromPool(texture.get());
  EXPECT_EQ(renderer->countTextures(), 0);
}

TEST_F(RendererTest, NothingEntersAPoolWhileTheEngineReadsAScene) {
  std::string bytes;
  // The scene is saved before the hook is set, so the hook is there for the reading.
  ASSERT_TRUE(crv::writeScene(*engine, bytes));
  crv::Pointer<crv::AnimationTrack> madeWhileLoading;
  crv::Pointer<crv::Texture> texture(new crv::Texture());
  bool ran = false;
  // The hook runs inside the renderer's own serialize, in the middle of readScene, which is the
  // moment when the pools take nothing in.
  renderer->onSerialize = [&](kv::Archive& ar) {
    if (!ar.IsLoading()) return;
    ran = true;
    // The Pointer keeps this track alive, so an empty pool below means that it was never entered
    // and not that it has died.
    madeWhileLoading = new crv::AnimationTrack();
    renderer->addTextureToPool(texture.get());
  };
  ASSERT_TRUE(crv::readScene(*engine, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  // Without this check the two that follow would also pass if the hook had never run.
  ASSERT_TRUE(ran);
  EXPECT_TRUE(renderer->liveTracks().empty());
  EXPECT_EQ(renderer->countTextures(), 0);
  // Outside a load the same calls pool.
  crv::Pointer<crv::AnimationTrack> madeAfter(new crv::AnimationTrack());
  renderer->addTextureToPool(texture.get());
  // Only the later track is listed: the one made during the load is not entered afterwards.
  EXPECT_EQ(renderer->liveTracks(), (std::vector<crv::AnimationTrack*>{madeAfter.get()}));
  EXPECT_EQ(renderer->countTextures(), 1);
  renderer->removeTextureFromPool(texture.get());
}

}  // namespace
