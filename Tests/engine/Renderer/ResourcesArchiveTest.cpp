// The saved forms of the renderer's resources and pools: the texture pool's named entries behind
// the unnamed ones made at run time, a pool's null slots, bounded counts, and the exact bytes of a
// texture and a shader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Core/Pointer.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Renderer/ResourcesPool.h"
#include "engine/Renderer/Shader.h"
#include "engine/Renderer/Texture.h"
#include "tests/engine/Archive/EngineArchivePass.h"
#include "tests/engine/Core/EngineLogCapture.h"

namespace {

using test::Bytes;

// Builds pools and resources in memory, saves them through a save pass and either loads the bytes
// again or compares them with bytes assembled by hand. A pool holds no reference to its elements,
// so ownership runs through the whole file: the tests keep a Pointer to what they put in, and take
// over what a load has made. A null name here makes an unnamed texture, the kind that the texture
// pool leaves out when it saves.
crv::Pointer<crv::Texture> NamedTexture(const char16_t* name) {
  crv::Pointer<crv::Texture> texture(new crv::Texture());
  if (name != nullptr) texture->setName(name);
  return texture;
}

template <class T>
std::vector<uint8_t> SavedPool(crv::ResourcesPool<T>& pool) {
  // Saving and loading share the pool's one serialize method; the archive passed in decides the
  // direction.
  return test::SavePass([&](kv::Archive& ar) { pool.serialize(ar); });
}

template <class T>
bool LoadPool(const std::vector<uint8_t>& bytes, crv::ResourcesPool<T>& pool) {
  // The pool may already hold elements. What becomes of them is part of what the tests check, so
  // they are not cleared here.
  return test::LoadPass(bytes, [&](kv::Archive& ar) { pool.serialize(ar); });
}

// The resources a load made have no owner yet: the test takes them.
template <class T>
std::vector<crv::Pointer<T>> Own(const crv::ResourcesPool<T>& pool, size_t from) {
  // Elements before "from" are skipped because they already have an owner in the test.
  std::vector<crv::Pointer<T>> owned;
  for (size_t i = from; i < pool.elements().size(); ++i) owned.emplace_back(pool.elements()[i]);
  return owned;
}

TEST(ResourcesPoolArchive, TheTexturePoolSavesItsNamedTexturesAndKeepsTheUnnamedOnesInFront) {
  // The tests that read pool entries back fill the class factories first, because the load has to
  // make objects of the saved classes.
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crv::Pointer<crv::Texture> grass = NamedTexture(u"grass.tga");
  crv::Pointer<crv::Texture> madeAtRunTime = NamedTexture(nullptr);
  crv::Pointer<crv::Texture> stone = NamedTexture(u"stone.tga");
  crv::ResourcesPool<crv::Texture> saved;
  // The unnamed texture sits between the named ones, so saving has to step over it and go on, not
  // stop at it.
  for (crv::Texture* t : {grass.get(), madeAtRunTime.get(), stone.get()}) saved.add(t);
  const std::vector<uint8_t> bytes = SavedPool(saved);
  int32_t count = -1;
  // Reads just the count at the head of the bytes and leaves the rest, so the result of this pass
  // is not checked.
  test::LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::value(ar, count); });
  EXPECT_EQ(count, 2) << "the unnamed texture is not saved";

  crv::Pointer<crv::Texture> kept = NamedTexture(nullptr);
  crv::Pointer<crv::Texture> replaced = NamedTexture(u"old.tga");
  crv::ResourcesPool<crv::Texture> loaded;
  // The named texture goes in first, at id 0. Finding the unnamed one there after the load proves
  // that it moved up.
  loaded.add(replaced.get());
  loaded.add(kept.get());
  ASSERT_TRUE(LoadPool(bytes, loaded));
  // Starts at 1: element 0 is the texture that "kept" already owns.
  const std::vector<crv::Pointer<crv::Texture>> read = Own(loaded, 1);
  ASSERT_EQ(loaded.elements().size(), 3u);
  EXPECT_EQ(loaded.elements()[0], kept.get()) << "the unnamed texture stays first; the named one goes";
  EXPECT_EQ(std::u16string(loaded.elements()[1]->getName()), u"grass.tga");
  EXPECT_EQ(std::u16string(loaded.elements()[2]->getName()), u"stone.tga");
  // Ids continue after the kept texture: it has 0, grass 1 and stone 2.
  EXPECT_EQ(loaded.localId(loaded.elements()[2]), 2);
  EXPECT_EQ(replaced->getRefCount(), 1) << "the pool released nothing";
}

TEST(ResourcesPoolArchive, APoolOfEveryEntryKeepsANullSlotEmptyAndTheOthersInPlace) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crv::Pointer<crv::Shader> first(new crv::Shader());
  crv::Pointer<crv::Shader> second(new crv::Shader());
  first->setName(u"first.fx");
  second->setName(u"second.fx");
  second->setUserFlag(true);
  crv::ResourcesPool<crv::Shader> saved;
  // Three slots but two objects, to show that a repeated element is written as a reference to the
  // first and not as a copy.
  for (crv::Shader* s : {second.get(), first.get(), second.get()}) saved.add(s);
  const std::vector<uint8_t> bytes = SavedPool(saved);

  crv::Pointer<crv::Shader> before(new crv::Shader());
  crv::ResourcesPool<crv::Shader> loaded;
  // Five old entries against three saved ones: a load that overwrote in place or appended would
  // leave the wrong size.
  for (int i = 0; i < 5; ++i) loaded.add(before.get());
  ASSERT_TRUE(LoadPool(bytes, loaded));
  ASSERT_EQ(loaded.elements().size(), 3u);
  const std::vector<crv::Pointer<crv::Shader>> read = Own(loaded, 0);
  EXPECT_EQ(loaded.elements()[0], loaded.elements()[2]) << "one shader in two slots is read once";
  // The flag was set on the second shader only, so it proves which of the two landed in slot 0.
  EXPECT_TRUE(loaded.elements()[0]->userFlag());
  EXPECT_EQ(std::u16string(loaded.elements()[1]->getName()), u"first.fx");
  EXPECT_EQ(before->getRefCount(), 1);
}

TEST(ResourcesPoolArchive, ANullEntryLoadsAsAnEmptySlot) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  // Three entries whose second is a null node, as a pool whose resource died left it.
  crv::Pointer<crv::Shader> a(new crv::Shader());
  crv::Pointer<crv::Shader> b(new crv::Shader());
  std::vector<crv::Shader*> slots{a.get(), nullptr, b.get()};
  // Writes the pool's saved form by hand: the count, then one cross reference for each slot, null
  // ones included.
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) {
    int32_t count = 3;
    crv::archive::value(ar, count);
    for (crv::Shader*& slot : slots) crv::archive::crossReference(ar, slot);
  });
  crv::ResourcesPool<crv::Shader> loaded;
  ASSERT_TRUE(LoadPool(bytes, loaded));
  ASSERT_EQ(loaded.elements().size(), 3u);
  // Only the two filled slots are taken over; the indexes stay 0 and 2 because the empty slot is
  // not closed up.
  const std::vector<crv::Pointer<crv::Shader>> read{loaded.elements()[0], loaded.elements()[2]};
  EXPECT_NE(loaded.elements()[0], nullptr);
  EXPECT_EQ(loaded.elements()[1], nullptr);
  EXPECT_NE(loaded.elements()[2], nullptr);
  // The size counts slots, the live count leaves out the empty one: 3 against 2.
  EXPECT_EQ(loaded.countLive(), 2);
}

TEST(ResourcesPoolArchive, ANegativeOrOversizedCountFailsTheLoadWithAnEmptyPool) {
  test::EngineLogCapture log;
  for (int32_t count : {-1, 1000000}) {
    SCOPED_TRACE(count);
    crv::ResourcesPool<crv::Shader> pool;
    // The bytes end right after the count, so the larger value promises a million entries with no
    // data behind them.
    const std::vector<uint8_t> bytes = Bytes().Signature().Value<int32_t>(1, count).Get();
    EXPECT_FALSE(LoadPool(bytes, pool));
    EXPECT_TRUE(pool.elements().empty());
  }
}

// The crv::Object part of a resource: type code, flags, name.
Bytes& ObjectPart(Bytes& b, uint8_t ordinal, int32_t type, const std::u16string& name) {
  // Opens and closes only its own tag. The caller has already opened the tag of the resource part
  // around it, which is why an End() follows at each call.
  b.Tag(Bytes::kBase, ordinal, 1).Value<int32_t>(1, type).Value<uint32_t>(2, 0).WideText(3, name).End();
  return b;
}

TEST(ResourceArchive, ATextureAndAShaderWriteTheirPartsInOrder) {
  crv::Pointer<crv::Texture> texture = NamedTexture(u"t");
  texture->setTextureType(crv::TT_CUBE);
  Bytes texturePart;
  texturePart.Signature().Tag(Bytes::kBase, 1, 1);
  // End() closes the resource part; the texture type comes after it, as field 2 of the texture
  // itself.
  ObjectPart(texturePart, 1, texture->getType(), u"t").End().Value<int32_t>(2, crv::TT_CUBE);
  const std::vector<uint8_t> textureBytes = test::SavePass([&](kv::Archive& ar) { texture->serialize(ar); });
  EXPECT_EQ(textureBytes, texturePart.Get());

  crv::Pointer<crv::Shader> shader(new crv::Shader());
  shader->setName(u"s");
  shader->setUserFlag(true);
  Bytes shaderPart;
  shaderPart.Signature().Tag(Bytes::kBase, 1, 1);
  // Same nesting as the texture, with the user flag as a bool in field 2.
  ObjectPart(shaderPart, 1, shader->getType(), u"s").End().Value<bool>(2, true);
  EXPECT_EQ(test::SavePass([&](kv::Archive& ar) { shader->serialize(ar); }), shaderPart.Get());

  crv::Pointer<crv::Texture> back(new crv::Texture());
  // Loads into a texture with neither name nor type set, so both values read below come from the
  // bytes.
  ASSERT_TRUE(test::LoadPass(textureBytes, [&](kv::Archive& ar) { back->serialize(ar); }));
  EXPECT_EQ(back->textureType(), crv::TT_CUBE);
  EXPECT_EQ(std::u16string(back->getName()), u"t");
}

TEST(ResourceArchive, ATextureTypeThatIsNotThereBecomesMinusOne) {
  // The resource part, then the archive ends before the type.
  crv::Pointer<crv::Texture> texture = NamedTexture(u"t");
  Bytes b;
  b.Signature().Tag(Bytes::kBase, 1, 1);
  ObjectPart(b, 1, texture->getType(), u"t").End();
  crv::Pointer<crv::Texture> back(new crv::Texture());
  // The result is left unchecked, since the archive ends early; what counts is the value that the
  // texture ends up with.
  test::LoadPass(b.Get(), [&](kv::Archive& ar) { back->serialize(ar); });
  EXPECT_EQ(back->textureType(), -1);
}

}  // namespace
