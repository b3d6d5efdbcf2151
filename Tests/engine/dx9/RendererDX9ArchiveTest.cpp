// The saved form of the Direct3D 9 renderer on the headless device: its registries and shared
// values come back and it draws on; textures nothing uses are released before it is stored; an
// older record drops the updatable textures it held, a current one keeps them; vertex sets keep
// the device's primitive type.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Core/EngineStartUpValues.h"
#include "engine/Core/Pointer.h"
#include "engine/Main/SceneArchive.h"
#include "engine/Main/crvMain.h"
#include "engine/dx9/ClassRegistrationsDX9.h"
#include "engine/dx9/RendererDX9.h"
#include "engine/dx9/TextureDX9.h"
#include "engine/dx9/VerticesDX9.h"
#include "tests/engine/Archive/EngineArchivePass.h"
#include "tests/engine/dx9/RendererDX9LoadingFixture.h"

namespace {

class RendererDX9Archive : public test::RendererDX9Loading {
 protected:
  void SetUp() override {
    test::RendererDX9Loading::SetUp();
    // As the program does: the back end's classes are found by their names.
    ASSERT_TRUE(crv::RegisterDX9Classes());
  }
  // The whole engine as the scene file holds it: a load marks the engine as reading a scene, so
  // the resources it makes wait for their slots in the pools.
  std::vector<uint8_t> Saved() {
    std::string bytes;
    EXPECT_TRUE(crv::writeScene(*engine, bytes));
    return {bytes.begin(), bytes.end()};
  }
  bool Load(const std::vector<uint8_t>& bytes) { return crv::readScene(*engine, bytes.data(), bytes.size()); }
  // The renderer's part alone (the scene's timer and scene manager aside), with the engine-wide
  // root transforms its cameras refer to.
  std::vector<uint8_t> RendererOnly() {
    return test::SavePass([&](kv::Archive& ar) {
      crv::archive::identified(ar, Renderer());
      crv::archive::identifiedConstant(ar, crv::kIdentityTransform);
      crv::archive::identifiedConstant(ar, crv::kIdentityMat34);
    });
  }
  // A registered texture of that name, held by the test.
  crv::Pointer<crv::Texture> Texture(const char16_t* name) {
    crv::Pointer<crv::Texture> texture(new crv::TextureDX9());
    texture->setName(name);
    return texture;
  }
  bool Registered(const std::u16string& name) {
    return Renderer().textureContainer().findByName(name.c_str()) != nullptr;
  }
  bool Pooled(const std::u16string& name) {
    const auto& slots = Renderer().textureContainer().pool().elements();
    return std::any_of(slots.begin(), slots.end(), [&](const crv::Texture* t) {
      return t != nullptr && t->getName() != nullptr && name == t->getName();
    });
  }
  // The same record marked as written by version 1 of the renderer (its own node and the base
  // part's "BaseClass" node, the first two nodes of version 2).
  static std::vector<uint8_t> AsVersion1(std::vector<uint8_t> bytes) {
    int marked = 0;
    for (size_t i = 0; i + 4 <= bytes.size() && marked < 2; ++i) {
      const bool node = bytes[i] == test::Bytes::kValue || bytes[i] == test::Bytes::kBase;
      if (node && bytes[i + 2] == 2 && bytes[i + 3] == 0) {
        bytes[i + 2] = 1;
        ++marked;
      }
    }
    EXPECT_EQ(marked, 2);
    return bytes;
  }
};

TEST_F(RendererDX9Archive, UnusedTexturesAreReleasedBeforeTheRendererIsStored) {
  Start();
  crv::Pointer<crv::Texture> used = Texture(u"textures/used.dds");
  crv::Texture* unused = Texture(u"textures/unused.dds").get();
  ASSERT_TRUE(Registered(u"textures/unused.dds"));
  (void)unused;
  Saved();
  EXPECT_FALSE(Registered(u"textures/unused.dds"));
  EXPECT_FALSE(Pooled(u"textures/unused.dds")) << "it died and left the pool";
  EXPECT_TRUE(Registered(u"textures/used.dds"));
}

TEST_F(RendererDX9Archive, AVersion1RecordDropsUpdatableTexturesAndAVersion2RecordKeepsThem) {
  Start();
  crv::Pointer<crv::Texture> updatable = Texture(u"updatedtexture_3");
  crv::Pointer<crv::Texture> wall = Texture(u"textures/wall.dds");
  Renderer().setClearColor(0xFF112233u);
  const std::vector<uint8_t> bytes = Saved();

  ASSERT_TRUE(Load(bytes));
  EXPECT_TRUE(Registered(u"updatedtexture_3"));
  EXPECT_TRUE(Pooled(u"updatedtexture_3"));
  EXPECT_TRUE(Registered(u"textures/wall.dds"));
  EXPECT_EQ(Renderer().clearColor(), 0xFF112233u);

  ASSERT_TRUE(Load(AsVersion1(bytes)));
  EXPECT_FALSE(Registered(u"updatedtexture_3"));
  EXPECT_FALSE(Pooled(u"updatedtexture_3"));
  EXPECT_TRUE(Registered(u"textures/wall.dds"));
  EXPECT_TRUE(Pooled(u"textures/wall.dds"));
  EXPECT_EQ(Renderer().clearColor(), 0xFF112233u);
}

TEST_F(RendererDX9Archive, ALoadedRendererSavesTheSameBytesAndDrawsOn) {
  Start();
  Renderer().setCloudShift(0.25f, 0.5f);
  Renderer().setScreenshotsFormat(2);
  const std::vector<uint8_t> bytes = Saved();
  const std::vector<uint8_t> renderer = RendererOnly();
  Renderer().setCloudShift(0.0f, 0.0f);
  Renderer().setScreenshotsFormat(0);
  ASSERT_TRUE(Load(bytes));
  EXPECT_EQ(Renderer().cloudShiftVec()[1], 0.5f);
  EXPECT_EQ(Renderer().screenshotFormat(), 2);
  EXPECT_EQ(RendererOnly(), renderer);
  const size_t frames = events.codes.size();
  Renderer().frame();
  Renderer().frame();
  EXPECT_GT(events.codes.size(), frames) << "the frames ran their passes";
}

TEST_F(RendererDX9Archive, AVertexSetKeepsTheDevicesPrimitiveType) {
  Start();
  crv::Pointer<crv::VerticesDX9> saved(new crv::VerticesDX9());
  saved->create(3, 1, crv::VertexStreams::kPosition1);
  saved->setPrimitiveType(crv::Vertices::kTriangleFan);
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) { saved->serialize(ar); });
  crv::Pointer<crv::VerticesDX9> loaded(new crv::VerticesDX9());
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { loaded->serialize(ar); }));
  EXPECT_EQ(loaded->d3dPrimitiveType(), crv::Vertices::kTriangleFan);
  EXPECT_EQ(loaded->GetVerticesQuantity(), 3);
  loaded->UpdateDirty();
  EXPECT_NE(loaded->deviceBuffer(crv::VertexStreams::Stream::Positions, 0), nullptr) << "uploaded again";
}

}  // namespace
