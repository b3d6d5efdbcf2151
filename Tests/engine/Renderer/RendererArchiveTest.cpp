// The saved forms of the renderer's resources and state on the headless renderer: in-memory vertex
// sets keep their sets and refuse counts
// that disagree, tracks refuse frame counts their buffers do not hold, parameter sets and material
// descriptions share their resources, the sun keeps its disc and flares, and the renderer reads the
// clear colour of an older record in either of its stored kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Core/EngineStartUpValues.h"
#include "engine/Core/Pointer.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Main/SceneArchive.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/MetaShader.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Renderer/Texture.h"
#include "engine/Renderer/Vertices.h"
#include "engine/Renderer/AnimationTrack.h"
#include "engine/Renderer/tB_Sun.h"
#include "tests/engine/Archive/EngineArchivePass.h"
#include "tests/engine/Renderer/EngineFilesFixture.h"

namespace {

using crv::Pointer;
using crv::Vertices;

template <class T>
std::vector<uint8_t> Saved(T& object) {
  return test::SavePass([&](kv::Archive& ar) { object.serialize(ar); });
}
template <class T>
bool Load(const std::vector<uint8_t>& bytes, T& object) {
  return test::LoadPass(bytes, [&](kv::Archive& ar) { object.serialize(ar); });
}

// Where a tagged 32-bit integer of that value stands (its tag), from `from`; npos when absent.
size_t FindTaggedInt(const std::vector<uint8_t>& bytes, uint32_t value, size_t from = 0) {
  for (size_t i = from; i + 8 <= bytes.size(); ++i) {
    uint32_t v = 0;
    std::memcpy(&v, &bytes[i + 4], 4);
    if (bytes[i] == test::Bytes::kInt && bytes[i + 2] == 4 && bytes[i + 3] == 0 && v == value) return i;
  }
  return std::string::npos;
}

class RendererArchiveTest : public test::EngineFilesTest {
 protected:
  void SetUp() override {
    test::EngineFilesTest::SetUp();
    ASSERT_TRUE(crv::RegisterEngineClasses());
    // A loaded renderer asks for its static shadows again: the state saved asks already, so that
    // a save after the load gives the same bytes.
    Renderer().refreshStaticShadows();
  }
  crv::Renderer& Renderer() { return *crvMain::pRenderer; }
};

// ---- Vertex sets.

Pointer<Vertices> InMemoryQuad() {
  Pointer<Vertices> v(new Vertices());
  v->create(4, 2, crv::VertexStreams::kPosition1 | crv::VertexStreams::kUV1 | crv::VertexStreams::kColor1);
  for (int i = 0; i < 4; ++i) {
    v->editPosition(0)[i] = crvVec3{static_cast<float>(i), 1.0f, 2.0f};
    v->editUV(0)[i] = crvVec2{0.5f, static_cast<float>(i)};
    v->editColor(0)[i] = 0xFF000000u + static_cast<uint32_t>(i);
  }
  v->editTriangle(0)[0] = {0, 1, 2};
  v->editTriangle(0)[1] = {2, 1, 3};
  v->setUsedTriangles(1);
  v->setPrimitiveType(Vertices::kTriangleStrip);
  v->addClothParams(3, 1);
  return v;
}

TEST_F(RendererArchiveTest, AnInMemoryVertexSetKeepsItsSetsCountsAndClothRecords) {
  Pointer<Vertices> saved = InMemoryQuad();
  const std::vector<uint8_t> bytes = Saved(*saved);
  Pointer<Vertices> loaded(new Vertices());
  ASSERT_TRUE(Load(bytes, *loaded));
  EXPECT_EQ(loaded->GetVerticesQuantity(), 4);
  EXPECT_EQ(loaded->GetTrianglesQuantity(), 2);
  EXPECT_EQ(loaded->getUsedTriangles(), 1);
  EXPECT_EQ(loaded->getPrimitiveType(), Vertices::kTriangleStrip);
  EXPECT_EQ(loaded->streamFormat(), saved->streamFormat());
  EXPECT_TRUE(loaded->isSetDirty(crv::VertexStreams::Stream::Positions, 0));
  EXPECT_TRUE(std::equal(saved->getPosition(0), saved->getPosition(0) + 4, loaded->getPosition(0)));
  EXPECT_TRUE(std::equal(saved->getUV(0), saved->getUV(0) + 4, loaded->getUV(0)));
  EXPECT_TRUE(std::equal(saved->getColor(0), saved->getColor(0) + 4, loaded->getColor(0)));
  EXPECT_TRUE(std::equal(saved->getTriangle(0), saved->getTriangle(0) + 2, loaded->getTriangle(0)));
  ASSERT_EQ(loaded->clothParams().size(), 1u);
  EXPECT_EQ(loaded->clothParams()[0].first, 3u);
  EXPECT_EQ(Saved(*loaded), bytes);
}

// A hand-made record whose first position set claims `claimed` elements over a buffer of
// `stored`, with `quantity` vertices.
std::vector<uint8_t> PositionSetRecord(int32_t quantity, int32_t claimed, uint32_t stored) {
  Pointer<Vertices> shape(new Vertices());
  return test::SavePass([&](kv::Archive& ar) {
    crv::archive::baseClass<crv::Resource>(ar, *shape);
    bool no = false;
    crv::archive::value(ar, no);
    crv::archive::value(ar, no);
    int32_t primitive = Vertices::kTriangleList;
    crv::archive::enumMember(ar, primitive);
    int32_t counts[4] = {quantity, 1, quantity, 1};
    for (int32_t& c : counts) crv::archive::value(ar, c);
    int sets = 0;
    kv::Detail::ValueNode(ar, &sets, nullptr, [&] {
      uint32_t one = 1;
      ar.Unnamed(one);
      kv::Detail::ValueNode(ar, &one, nullptr, [&] {
        crv::archive::value(ar, claimed);
        std::unique_ptr<crvVec3[]> elements(stored != 0 ? new crvVec3[stored] : nullptr);
        uint32_t n = stored;
        crv::archive::buffer(ar, elements, n);
      });
    });
  });
}

TEST_F(RendererArchiveTest, AVertexSetWhoseCountsDisagreeFailsAndLeavesNoSets) {
  struct Case {
    const char* what;
    int32_t quantity;
    int32_t claimed;
    uint32_t stored;
    bool loads;
  };
  const Case cases[] = {
      {"all agree", 3, 3, 3, true},
      {"count above the buffer", 3, 4, 3, false},
      {"count below the buffer", 3, 2, 3, false},
      {"negative count", 3, -1, 3, false},
      {"set shorter than the quantity", 4, 3, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pointer<Vertices> loaded = InMemoryQuad();
    // The rest of the record is missing: a good set stops at the next stream instead.
    const bool ok = Load(PositionSetRecord(c.quantity, c.claimed, c.stored), *loaded);
    EXPECT_FALSE(ok);
    if (c.loads) continue;
    EXPECT_EQ(loaded->positionSets(), 0u);
    EXPECT_EQ(loaded->GetVerticesQuantity(), 0);
  }
}

// ---- Animation tracks.

Pointer<crv::AnimationTrack> Track() {
  Pointer<crv::AnimationTrack> track(new crv::AnimationTrack());
  for (int i = 0; i < 3; ++i) track->AddTranslatingKey(0.04f * static_cast<float>(i), static_cast<float>(i), 0, 0);
  track->SetAnimationSequenceInfo(0, true, 0.0f, 0.08f, "walk");
  track->finalize(u"walk.atr", 0.0f);
  crvMat34 world;
  world.translation = crvVec3{9, 8, 7};
  track->storeWorldTransformation(1, world);
  track->setFileName(u"anims/walk.atr");
  return track;
}

TEST_F(RendererArchiveTest, ATrackKeepsItsFramesRootOffsetsAndSequences) {
  Pointer<crv::AnimationTrack> saved = Track();
  const std::vector<uint8_t> bytes = Saved(*saved);
  Pointer<crv::AnimationTrack> loaded(new crv::AnimationTrack());
  ASSERT_TRUE(Load(bytes, *loaded));
  EXPECT_EQ(loaded->keysN(), 3);
  EXPECT_TRUE(loaded->isDiscretized());
  EXPECT_EQ(loaded->getFramesPerSecond(), saved->getFramesPerSecond());
  EXPECT_EQ(loaded->getFileName(), u"anims/walk.atr");
  ASSERT_NE(loaded->getLocalTransformation(2), nullptr);
  EXPECT_EQ(loaded->getLocalTransformation(2)->translation.x, 2.0f);
  ASSERT_NE(loaded->getWorldTransformation(1), nullptr);
  EXPECT_EQ(loaded->getWorldTransformation(1)->translation.y, 8.0f);
  EXPECT_EQ(loaded->sequenceInfos(), saved->sequenceInfos());
  EXPECT_EQ(Saved(*loaded), bytes);
}

TEST_F(RendererArchiveTest, ATrackWhoseFrameOrRootCountDisagreesWithItsBufferFails) {
  const std::vector<uint8_t> good = Saved(*Track());
  // The tagged 3s: the frame count, its buffer's count, the root offset count, its buffer's count.
  for (const char* what : {"frame count", "root offset count"}) {
    SCOPED_TRACE(what);
    std::vector<uint8_t> bytes = good;
    size_t at = FindTaggedInt(bytes, 3);
    if (std::string(what) == "root offset count") at = FindTaggedInt(bytes, 3, FindTaggedInt(bytes, 3, at + 8) + 8);
    ASSERT_NE(at, std::string::npos);
    bytes[at + 4] = 2;
    Pointer<crv::AnimationTrack> loaded = Track();
    EXPECT_FALSE(Load(bytes, *loaded));
    EXPECT_EQ(loaded->keysN(), 0);
    EXPECT_EQ(loaded->getLocalTransformation(0), nullptr);
    EXPECT_FALSE(loaded->hasWorldTransformations());
  }
}

// ---- Parameter sets and material descriptions.

TEST_F(RendererArchiveTest, AParameterSetKeepsItsStageTexturesAndConstantsAndAMaterialItsTable) {
  Pointer<crv::Texture> rock(new crv::Texture());
  rock->setName(u"rock.dds");
  Pointer<crv::ShaderParametersSet> set(new crv::ShaderParametersSet());
  set->assignTexture(rock.get(), 0);
  set->assignTexture(rock.get(), 25);
  set->setColorVector(0.5f, 0.25f, 1.0f, 1.0f);
  set->resizeConstants(2);
  set->constants()[1] = {1, 2, 3, 4};
  Pointer<crv::Shader> plain(new crv::Shader());
  plain->setName(u"plain.fx");
  Pointer<crv::MetaShader> material(new crv::MetaShader());
  material->SetSpecialRenderShader(plain.get(), 3, 1);

  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) {
    set->serialize(ar);
    material->serialize(ar);
  });
  Pointer<crv::ShaderParametersSet> loadedSet(new crv::ShaderParametersSet());
  Pointer<crv::MetaShader> loadedMaterial(new crv::MetaShader());
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) {
    loadedSet->serialize(ar);
    loadedMaterial->serialize(ar);
  }));
  crv::Texture* texture = loadedSet->getTexture(0);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(loadedSet->getTexture(25), texture) << "one texture for both stages";
  EXPECT_EQ(loadedSet->getTexture(1), nullptr);
  EXPECT_EQ(std::u16string(texture->getName()), u"rock.dds");
  EXPECT_EQ(loadedSet->stageTexture(25), u"rock.dds");
  EXPECT_EQ(loadedSet->colorVector(), set->colorVector());
  EXPECT_EQ(loadedSet->constants(), set->constants());
  crv::Shader* shader = loadedMaterial->getShaderFor(3, 1);
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(loadedMaterial->getShaderFor(3, 3), shader);
  EXPECT_EQ(loadedMaterial->getShaderFor(3, 0), nullptr);
  EXPECT_EQ(std::u16string(shader->getName()), u"plain.fx");
}

// ---- The sun and the renderer.

// The renderer as the scene file holds it: inside the whole engine, so that a load marks the
// engine as reading a scene and the renderer's cameras find the engine-wide root transforms.
std::vector<uint8_t> SavedRenderer(crv::Renderer&) {
  std::string bytes;
  EXPECT_TRUE(crv::writeScene(*crvMain::current, bytes));
  return {bytes.begin(), bytes.end()};
}
bool LoadRenderer(const std::vector<uint8_t>& bytes, crv::Renderer&) {
  return crv::readScene(*crvMain::current, bytes.data(), bytes.size());
}
// The renderer's part alone (the scene's timer and scene manager aside), with the engine-wide
// root transforms its cameras refer to.
std::vector<uint8_t> RendererOnly(crv::Renderer& renderer) {
  return test::SavePass([&](kv::Archive& ar) {
    crv::archive::identified(ar, renderer);
    crv::archive::identifiedConstant(ar, crv::kIdentityTransform);
    crv::archive::identifiedConstant(ar, crv::kIdentityMat34);
  });
}

TEST_F(RendererArchiveTest, TheSunKeepsItsFlaresAndDiscPacksItsColourAndMakesItsOccluder) {
  const float colour[4] = {1.0f, 0.5f, 0.25f, 1.0f};
  Renderer().addSun(u"sun.dds", 300.0f, colour[0], colour[1], colour[2], 40.0f);
  Renderer().addLens(u"lens1.dds", 0.5f, 20.0f, 1.0f, 1.0f, 1.0f);
  ASSERT_NE(Renderer().getSun().discNode(), nullptr);
  const std::vector<uint8_t> bytes = SavedRenderer(Renderer());
  const std::vector<uint8_t> renderer = RendererOnly(Renderer());

  Renderer().getSun().clear();
  ASSERT_TRUE(LoadRenderer(bytes, Renderer()));
  const crv::tB_Sun& sun = Renderer().getSun();
  ASSERT_NE(sun.discNode(), nullptr);
  EXPECT_NE(sun.occluderNode(), nullptr);
  EXPECT_EQ(sun.size(), 300.0f);
  EXPECT_FLOAT_EQ(sun.horizonFactor(), 0.4f);
  ASSERT_EQ(sun.flares().size(), 1u);
  EXPECT_EQ(sun.flares()[0].texture, u"lens1.dds");
  const crv::GeometryBody* body = sun.discNode()->getBody(0);
  ASSERT_NE(body, nullptr);
  ASSERT_NE(body->vertices, nullptr);
  EXPECT_EQ(body->vertices->getColor(0)[3], sun.packedColour());
  EXPECT_EQ(sun.packedColour(), 0xFFFF7F3Fu);
  EXPECT_EQ(RendererOnly(Renderer()), renderer);
}

TEST_F(RendererArchiveTest, AFlareNameThatFillsItsFieldEndsAtTheFieldsLastCharacter) {
  Renderer().addLens(std::u16string(127, u'a').c_str(), 0.5f, 20.0f, 1.0f, 1.0f, 1.0f);
  std::vector<uint8_t> bytes = SavedRenderer(Renderer());
  // The name's 128th character is its zero: the field's items are its count (ordinal 1) and the
  // characters (ordinals 2-129), each a tagged 16-bit value; the last 'a' is item 128.
  const std::vector<uint8_t> a = {test::Bytes::kInt, 128, 2, 0, 'a', 0};
  const auto last = std::search(bytes.begin(), bytes.end(), a.begin(), a.end());
  ASSERT_NE(last, bytes.end());
  ASSERT_EQ(*(last + 6), test::Bytes::kInt);
  *(last + 10) = 'b';  // the zero becomes a character
  ASSERT_TRUE(LoadRenderer(bytes, Renderer()));
  ASSERT_EQ(Renderer().getSun().flares().size(), 1u);
  EXPECT_EQ(Renderer().getSun().flares()[0].texture, std::u16string(127, u'a'));
}

TEST_F(RendererArchiveTest, TheRendererKeepsItsSettingsAndAnOlderRecordReadsEitherClearColour) {
  Renderer().setClearColor(0x80402010u);
  Renderer().setScreenshotsFormat(3);
  Renderer().setPseudoFogStart(1234.0f);
  const std::vector<uint8_t> bytes = SavedRenderer(Renderer());
  const std::vector<uint8_t> renderer = RendererOnly(Renderer());
  Renderer().setClearColor(0);
  Renderer().setScreenshotsFormat(0);
  Renderer().setPseudoFogStart(0);
  ASSERT_TRUE(LoadRenderer(bytes, Renderer()));
  EXPECT_EQ(Renderer().clearColor(), 0x80402010u);
  EXPECT_EQ(Renderer().screenshotFormat(), 3);
  EXPECT_EQ(Renderer().pseudoFogStart(), 1234.0f);
  EXPECT_EQ(Renderer().getCurrentCamera(), Renderer().getMainCamera());
  EXPECT_EQ(RendererOnly(Renderer()), renderer);

  // Version 1: the renderer's node (the node that holds the clear colour) says 1. The bytes are
  // walked item by item: the scene saved before the renderer holds times and counts that differ
  // from run to run, and a byte search could take one of them for a tag.
  std::vector<uint8_t> older = bytes;
  const std::optional<std::vector<test::ArchiveTag>> tags = test::WalkTags(older);
  ASSERT_TRUE(tags.has_value());
  const std::optional<test::ArchiveTag> clear = test::FindTaggedInt(*tags, older, 0x80402010u);
  ASSERT_TRUE(clear.has_value());
  ASSERT_GE(clear->parent, 0);
  const test::ArchiveTag& node = (*tags)[static_cast<size_t>(clear->parent)];
  ASSERT_EQ(node.kind, test::Bytes::kValue);
  ASSERT_EQ(node.width, 2);
  older[node.offset + 2] = 1;
  Renderer().setClearColor(0);
  ASSERT_TRUE(LoadRenderer(older, Renderer()));
  EXPECT_EQ(Renderer().clearColor(), 0x80402010u) << "an integer is kept as it is";

  // The same record with the clear colour as a colour value (red 0.5, green 0.25, blue 1, alpha 1).
  const size_t at = clear->offset;
  const uint8_t ordinal = older[at + 1];
  test::Bytes colour;
  colour.Tag(test::Bytes::kValue, ordinal, 1)
      .Value<float>(1, 0.5f)
      .Value<float>(2, 0.25f)
      .Value<float>(3, 1.0f)
      .Value<float>(4, 1.0f)
      .End();
  std::vector<uint8_t> asColour(older.begin(), older.begin() + static_cast<std::ptrdiff_t>(at));
  asColour.insert(asColour.end(), colour.Get().begin(), colour.Get().end());
  asColour.insert(asColour.end(), older.begin() + static_cast<std::ptrdiff_t>(at + 8), older.end());
  ASSERT_TRUE(LoadRenderer(asColour, Renderer()));
  EXPECT_EQ(Renderer().clearColor(), 0xFF7F3FFFu);
  EXPECT_EQ(Renderer().screenshotFormat(), 3) << "the fields after it are read in place";
}

}  // namespace
