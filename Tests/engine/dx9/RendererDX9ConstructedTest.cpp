// The Direct3D 9 renderer's constructed textures: ids, the texture each request makes, and the
// layers drawn into it (images, points and lines, the program's own fill), bounded as they come in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Archive/EngineRecords.h"
#include "engine/Renderer/TextureLayer.h"
#include "engine/Renderer/UpdatableTextureParams.h"
#include "engine/dx9/RenderFontDX9_System.h"
#include "engine/dx9/TextureDX9.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/D3DXFont.h"
#include "platform/D3D9/D3DXTexture.h"
#include "platform/D3D9/LogFont.h"
#include "tests/engine/dx9/RendererDX9LoadingFixture.h"

namespace {

namespace d3d = platform::d3d9;
using Record = d3d::RecordingExecutor::Record;

// The braces give every field its initial value, so a test sets only what it is about. The kinds
// used here are 0 an image file, 1 text, 2 points, 3 lines, 4 another constructed texture and 5
// the program's own fill. A line layer whose elementCount is left as it is draws nothing.
crv::TextureLayer Layer(int32_t kind) {
  crv::TextureLayer layer{};
  layer.kind = kind;
  return layer;
}

void SetText(crv::TextureLayer& layer, const std::u16string& text) {
  // The extra unit carries the terminator along. The copy checks no length, so the text with its
  // terminator must fit layer.text.
  std::memcpy(layer.text, text.c_str(), (text.size() + 1) * sizeof(char16_t));
}

// The request reads the layers where they are: keep them alive while it is used.
crv::UpdatableTextureParams Request(const std::vector<crv::TextureLayer>& layers, int32_t width = 32,
                                    int32_t height = 16) {
  crv::UpdatableTextureParams request;
  request.width = width;
  request.height = height;
  // data() of an empty vector need not be null, so "no layers" is passed as an explicit null
  // pointer with a count of 0.
  request.layers = layers.empty() ? nullptr : layers.data();
  request.layerCount = static_cast<int32_t>(layers.size());
  return request;
}

// Each test calls Start() first. Creating a texture only queues its drawn layers; Build then draws
// them, so a test can set up several textures and look at their draws together.
class RendererDX9Constructed : public test::RendererDX9Loading {
 protected:
  crv::TextureDX9& TextureOf(int32_t id) {
    // Nothing is checked here: the id must belong to an entry that still holds a texture, since
    // both the entry and its texture pointer are dereferenced.
    return static_cast<crv::TextureDX9&>(*Renderer().constructedTexture(id)->texture);
  }
  // Builds what is pending inside a scene, as the frame does; the draws it made.
  std::vector<Record> Build() {
    Device().BeginScene();
    // Cleared just before the build, so that draws recorded earlier do not count towards the
    // result.
    Executor().ClearRecords();
    Renderer().buildPendingTextures();
    Device().EndScene();
    // The records are copied out, so the returned draws stay valid when the executor's records are
    // cleared later.
    std::vector<Record> draws;
    for (const Record& record : Executor().Records()) {
      if (record.kind == Record::Kind::Draw) draws.push_back(record);
    }
    return draws;
  }
};

TEST_F(RendererDX9Constructed, IdsStartAt0AndACreationTakesTheFirstFreeEntry) {
  Start();
  crv::RendererDX9& renderer = Renderer();
  const std::vector<crv::TextureLayer> layers{Layer(3)};
  EXPECT_EQ(renderer.createUpdatableTexture(Request(layers)), 0);
  EXPECT_EQ(renderer.createUpdatableTexture(Request(layers)), 1);
  EXPECT_EQ(renderer.createUpdatableTexture(Request(layers)), 2);
  EXPECT_EQ(renderer.createUpdatableTexture(Request({})), 3) << "without layers: the free index, nothing made";
  EXPECT_EQ(renderer.constructedTextureCount(), 3u);

  // The address is kept to show that entry 1 still holds the same texture, both after another id
  // is removed and after its own layers are replaced.
  const crv::Texture* second = renderer.constructedTexture(1)->texture.get();
  renderer.removeUpdatableTexture(0);
  EXPECT_EQ(renderer.constructedTexture(1)->texture.get(), second) << "removal moves no other id";
  EXPECT_EQ(renderer.createUpdatableTexture(Request(layers)), 0);
  // Entry 0 has just been taken again and 1 and 2 are still in use, so the first free entry is 3.
  // The request without layers was given that index earlier but did not occupy it.
  EXPECT_EQ(renderer.createUpdatableTexture(Request(layers)), 3);

  // New layers for an existing id keep the texture.
  const std::vector<crv::TextureLayer> others{Layer(2), Layer(3)};
  // A request that names an existing id replaces the layer list (one layer becomes two) and
  // returns the same id.
  crv::UpdatableTextureParams again = Request(others);
  again.textureId = 1;
  EXPECT_EQ(renderer.createUpdatableTexture(again), 1);
  EXPECT_EQ(renderer.constructedTexture(1)->texture.get(), second);
  EXPECT_EQ(renderer.constructedTexture(1)->layers.size(), 2u);
  // A stale id makes a new texture at the first free entry.
  renderer.removeUpdatableTexture(2);
  // Ids 0 to 3 have been handed out, so 9 names no entry. The request is treated as a new one and
  // lands in entry 2, freed on the line before, not at index 9.
  again.textureId = 9;
  EXPECT_EQ(renderer.createUpdatableTexture(again), 2);
  EXPECT_NE(renderer.constructedTexture(2)->texture, nullptr);
}

TEST_F(RendererDX9Constructed, AProgramFilledTextureIsDynamicX8R8G8B8AndADrawnOneARenderTarget) {
  Start();
  crv::RendererDX9& renderer = Renderer();
  // The layer's kind decides the texture: kind 5 needs texels the program can lock and write,
  // while lines are drawn by the device and so need a render target.
  std::vector<crv::TextureLayer> filled{Layer(5)};
  crv::UpdatableTextureParams request = Request(filled, 8, 4);
  request.clearFirst = 1;
  request.fillColor = 0xFF102030u;
  const int32_t program = renderer.createUpdatableTexture(request);
  const std::vector<crv::TextureLayer> lines{Layer(3)};
  const int32_t drawn = renderer.createUpdatableTexture(Request(lines));
  ASSERT_EQ(program, 0);
  ASSERT_EQ(drawn, 1);

  const crv::rSpecCreated* dynamic = TextureOf(program).spec();
  ASSERT_NE(dynamic, nullptr);
  // The format numbers are Direct3D's own: 22 is X8R8G8B8 and 21, below, is A8R8G8B8.
  EXPECT_EQ(dynamic->format, 22);
  EXPECT_EQ(dynamic->usage, crv::rSpecCreated::kUsageDynamic);
  EXPECT_TRUE(dynamic->creatorFlag) << "the inverse of keepFlag";
  const crv::rSpecCreated* target = TextureOf(drawn).spec();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->format, 21);
  EXPECT_EQ(target->usage, crv::rSpecCreated::kUsageRenderTarget);
  EXPECT_EQ(target->mipLevels, 1u);

  // Named with their id, found by id only.
  EXPECT_EQ(TextureOf(program).getName(), std::u16string(u"updatedtexture_0.tmp"));
  EXPECT_EQ(renderer.findTextureByName(u"UpdatedTexture_0.tmp"), nullptr);

  // Filled at once with the colour.
  auto* texels = static_cast<d3d::Texture*>(TextureOf(program).getD3DTexture().get());
  // Build has not run in this test, so a colour found here was written by createUpdatableTexture
  // itself.
  d3d::LockedRect locked;
  ASSERT_EQ(texels->LockRect(0, locked, nullptr, d3d::LockFlags::ReadOnly), d3d::Result::Ok);
  EXPECT_EQ(static_cast<const uint32_t*>(locked.bits)[0], 0xFF102030u);
  texels->UnlockRect(0);
}

TEST_F(RendererDX9Constructed, AWholeImageLayerDrawsTheImageOneToOneAtTheDestinationCorner) {
  Start();
  std::shared_ptr<d3d::Texture> image;
  // The image's texels are never written, because only the geometry of the draw is checked. Its
  // size matters: 8 x 4 gives the quad's extent and the texture coordinates expected below.
  ASSERT_EQ(Device().CreateTexture(8, 4, 1, 0, d3d::Format::A8R8G8B8, d3d::Pool::SystemMemory, image), d3d::Result::Ok);
  std::vector<uint8_t> picture;
  ASSERT_EQ(d3d::SaveTextureToFileInMemory(d3d::ImageFileFormat::Tga, *image, picture), d3d::Result::Ok);
  test::LoadingFiles()[u"gui/icon.tga"] = picture;

  crv::TextureLayer whole = Layer(0);
  SetText(whole, u"gui/icon.tga");
  // The nine words are the source rectangle, the destination rectangle (left, top, right, bottom
  // each) and the colour. A source of -1 means the whole image, and a destination right and bottom
  // of -1 take the source's size: 5 + 8 = 13 and 6 + 4 = 10.
  const int32_t words[crv::TextureLayer::kElementWords] = {-1, -1, -1, -1, 5, 6, -1, -1, static_cast<int32_t>(0xFFFFFFFFu)};
  std::memcpy(whole.elements[0], words, sizeof words);
  const std::vector<crv::TextureLayer> layers{whole};
  const int32_t id = Renderer().createUpdatableTexture(Request(layers));
  ASSERT_EQ(id, 0);

  const std::vector<Record> draws = Build();
  ASSERT_EQ(draws.size(), 1u);
  const d3d::DrawCall& quad = draws[0].draw;
  EXPECT_EQ(quad.type, d3d::PrimitiveType::TriangleStrip);
  EXPECT_EQ(quad.primitiveCount, 2u);
  ASSERT_EQ(quad.userStride, 28u);
  ASSERT_EQ(quad.userVertices.size(), 4u * 28u);
  // Seven 4-byte values make the 28-byte stride. The colour is copied as if it were a float too,
  // so corner[4] of each vertex must not be read as a number.
  float corner[7 * 4];
  std::memcpy(corner, quad.userVertices.data(), sizeof corner);
  // (left, top), (right, top), (left, bottom), (right, bottom): x, y, z, rhw, colour, u, v.
  EXPECT_EQ(corner[0], 5.0f);
  EXPECT_EQ(corner[1], 6.0f);
  EXPECT_EQ(corner[7 * 3 + 0], 13.0f);
  EXPECT_EQ(corner[7 * 3 + 1], 10.0f);
  // Direct3D 9 has pixel centres at whole coordinates but texel centres at halves, so the
  // coordinates are moved by half a texel to map one texel to one pixel. For this image u runs
  // from 0.0625 to 1.0625, and v ends at 1.125.
  EXPECT_FLOAT_EQ(corner[5], 0.5f / 8.0f);
  EXPECT_FLOAT_EQ(corner[7 * 3 + 5], 1.0f + 0.5f / 8.0f);
  EXPECT_FLOAT_EQ(corner[7 * 3 + 6], 1.0f + 0.5f / 4.0f);
  EXPECT_EQ(draws[0].target, TextureOf(id).getD3DTexture() != nullptr
                                 ? static_cast<d3d::Texture*>(TextureOf(id).getD3DTexture().get())->GetSurfaceLevel(0).get()
                                 : nullptr);
  // The build must put back what it changed, or the rest of the frame would be drawn into the
  // constructed texture.
  EXPECT_EQ(Device().GetRenderTarget(0), Device().GetBackBuffer()) << "the screen is the target again";
  EXPECT_EQ(Device().GetTexture(0), nullptr);
}

TEST_F(RendererDX9Constructed, AMissingImageIsReportedAndTheOtherLayersStillDraw) {
  Start();
  crv::TextureLayer missing = Layer(0);
  SetText(missing, u"gui/none.tga");
  crv::TextureLayer lines = Layer(3);
  lines.elementCount = 2;
  const std::vector<crv::TextureLayer> layers{missing, lines};
  Renderer().createUpdatableTexture(Request(layers));
  // Cleared after the creation, so that the counts below cover the build's messages only.
  log.Clear();
  const std::vector<Record> draws = Build();
  EXPECT_EQ(Logged(u"could not read non POW2 Texture or No Such texture"), 1u);
  EXPECT_EQ(Logged(u"Texture <gui/none.tga> was not loaded"), 1u);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].draw.type, d3d::PrimitiveType::LineList);
  EXPECT_EQ(draws[0].draw.primitiveCount, 2u);
}

TEST_F(RendererDX9Constructed, ElementCountsAndTextsFromOutsideAreReadWithinTheirRecords) {
  Start();
  crv::TextureLayer points = Layer(2);
  // A count beyond the record's elements is cut to the 64 it can hold, and the negative count of
  // the lines below draws nothing. Without these bounds the build would read outside the layer.
  points.elementCount = 100000;
  points.value = 2500;
  crv::TextureLayer lines = Layer(3);
  lines.elementCount = -3;
  crv::TextureLayer image = Layer(0);
  // With every unit filled, the reader has to stop by itself. It takes 255 units, which the name
  // in the logged message shows.
  for (char16_t& unit : image.text) unit = u'a';  // no terminator
  const std::vector<crv::TextureLayer> layers{points, lines, image};
  Renderer().createUpdatableTexture(Request(layers));
  log.Clear();
  const std::vector<Record> draws = Build();
  ASSERT_EQ(draws.size(), 1u) << "the lines are none, the image is missing";
  EXPECT_EQ(draws[0].draw.type, d3d::PrimitiveType::PointList);
  EXPECT_EQ(draws[0].draw.primitiveCount, 64u);
  EXPECT_EQ(Logged(u"Texture <" + std::u16string(255, u'a') + u"> was not loaded"), 1u);
}

TEST_F(RendererDX9Constructed, ATextLayerIsDrawnByItsFontInTheFirstElementsRectangleAndColour) {
  Start();
  crv::RendererDX9& renderer = Renderer();
  d3d::LOGFONTW description{};
  description.lfHeight = 10;
  description.lfWeight = 400;
  // The description was zeroed above, so the units after the copied face name serve as its
  // terminator.
  std::copy(d3d::kFixedMetricFace.begin(), d3d::kFixedMetricFace.end(), description.lfFaceName);
  const int32_t fontId = renderer.getRenderFontID(description);
  ASSERT_GT(fontId, 0);
  auto& font = static_cast<crv::RendererDX9::renderFontDX9_System&>(*renderer.fontAt(fontId));

  crv::TextureLayer text = Layer(1);
  text.value = fontId;
  SetText(text, u"Sector 7");
  // For text only the destination rectangle (3, 4, 30, 14) and the colour show in the result; the
  // source words are left at 0.
  const int32_t words[crv::TextureLayer::kElementWords] = {0, 0, 0, 0, 3, 4, 30, 14, static_cast<int32_t>(0xFF102030u)};
  std::memcpy(text.elements[0], words, sizeof words);
  crv::TextureLayer unknownFont = text;
  unknownFont.value = 99;
  const std::vector<crv::TextureLayer> layers{text, unknownFont};
  renderer.createUpdatableTexture(Request(layers));
  Build();

  ASSERT_NE(font.font(), nullptr);
  // Text is checked on the font's own list of draws, not on the executor's records, which is why
  // Build's result is not used. Two layers were queued, and only the one with a known font id may
  // appear.
  ASSERT_EQ(font.font()->Draws().size(), 1u) << "an unknown font id draws nothing";
  const d3d::DrawnText& drawn = font.font()->Draws()[0];
  EXPECT_EQ(drawn.text, u"Sector 7");
  EXPECT_EQ(drawn.rect, (d3d::Rect{3, 4, 30, 14}));
  EXPECT_EQ(drawn.color, 0xFF102030u);
  EXPECT_EQ(drawn.format, 0u);
}

TEST_F(RendererDX9Constructed, AConstructedTextureLayerDrawsAnotherOnesTextureAndAnUnknownIdNothing) {
  Start();
  crv::RendererDX9& renderer = Renderer();
  const std::vector<crv::TextureLayer> lines{Layer(3)};
  const int32_t source = renderer.createUpdatableTexture(Request(lines, 16, 8));
  crv::TextureLayer copy = Layer(4);
  copy.value = source;
  // The source is the left 8 x 8 part of a 16 x 8 texture. The quad is therefore 8 wide, and its
  // right edge has u = 8/16 + 0.5/16 = 0.53125.
  const int32_t words[crv::TextureLayer::kElementWords] = {0, 0, 8, 8, 0, 0, -1, -1, -1};
  std::memcpy(copy.elements[0], words, sizeof words);
  crv::TextureLayer unknown = Layer(4);
  unknown.value = 77;
  const std::vector<crv::TextureLayer> layers{copy, unknown};
  renderer.createUpdatableTexture(Request(layers));
  log.Clear();
  const std::vector<Record> draws = Build();
  ASSERT_EQ(draws.size(), 1u) << "the source has no lines to draw; its copy is one quad";
  const d3d::DrawCall& quad = draws[0].draw;
  ASSERT_EQ(quad.userVertices.size(), 4u * 28u);
  float corner[7 * 4];
  std::memcpy(corner, quad.userVertices.data(), sizeof corner);
  EXPECT_EQ(corner[7 * 3 + 0], 8.0f) << "right = left + the source rectangle's width";
  EXPECT_EQ(corner[7 * 3 + 1], 8.0f);
  EXPECT_FLOAT_EQ(corner[7 * 3 + 5], 0.5f + 0.5f / 16.0f);
  EXPECT_EQ(Logged(u"could not read non POW2 Texture or No Such texture"), 1u);
}

TEST_F(RendererDX9Constructed, TheFrameBuildsWhatIsQueuedOnceAndADeviceResetQueuesItAgain) {
  Start();
  crv::RendererDX9& renderer = Renderer();
  crv::TextureLayer lines = Layer(3);
  lines.elementCount = 1;
  const std::vector<crv::TextureLayer> layers{lines};
  renderer.createUpdatableTexture(Request(layers));
  // Counts the line draws since the last call and then clears the records, so each call covers
  // just the frames in between. Other draws of the frame are left out by their primitive type.
  const auto lineDraws = [this] {
    size_t n = 0;
    for (const Record& record : Executor().Records()) {
      n += record.kind == Record::Kind::Draw && record.draw.type == d3d::PrimitiveType::LineList ? 1 : 0;
    }
    Executor().ClearRecords();
    return n;
  };
  Executor().ClearRecords();
  renderer.frame();
  EXPECT_EQ(lineDraws(), 1u);
  renderer.frame();
  EXPECT_EQ(lineDraws(), 0u) << "drawn only when queued";
  Device().LoseDevice();
  // This frame runs while the device is lost and the next one after it has come back. The count at
  // the end covers both, so the texture must be drawn exactly once across the recovery.
  renderer.frame();
  Device().RegainDevice();
  renderer.frame();
  ASSERT_FALSE(renderer.deviceNotReady());
  EXPECT_EQ(lineDraws(), 1u) << "the new device's texture is drawn again";
}

void Stripes(int32_t pitch, void* texels, void* user) {
  *static_cast<int32_t*>(user) = pitch;
  // Only the second texel is written, so that the first still shows the fill colour and proves
  // that the fill came before this call.
  static_cast<uint32_t*>(texels)[1] = 0xFFABCDEFu;
}

TEST_F(RendererDX9Constructed, TheEndLayerFillsThenHandsTheLockedTexelsToTheProgram) {
  Start();
  int32_t pitch = 0;
  crv::TextureLayer end = Layer(5);
  end.callback = &Stripes;
  // The layer holds the address of the local pitch, which must stay alive until the callback has
  // run.
  end.callbackData = &pitch;
  const std::vector<crv::TextureLayer> layers{end};
  crv::UpdatableTextureParams request = Request(layers, 4, 4);
  request.clearFirst = 1;
  request.fillColor = 0xFF00FF00u;
  const int32_t id = Renderer().createUpdatableTexture(request);
  Build();
  // Four texels of 4 bytes each make a row of 16 bytes.
  EXPECT_EQ(pitch, 16);
  auto* texels = static_cast<d3d::Texture*>(TextureOf(id).getD3DTexture().get());
  d3d::LockedRect locked;
  ASSERT_EQ(texels->LockRect(0, locked, nullptr, d3d::LockFlags::ReadOnly), d3d::Result::Ok);
  EXPECT_EQ(static_cast<const uint32_t*>(locked.bits)[0], 0xFF00FF00u);
  EXPECT_EQ(static_cast<const uint32_t*>(locked.bits)[1], 0xFFABCDEFu);
  texels->UnlockRect(0);
}

TEST_F(RendererDX9Constructed, DetachedTexturesLeaveThePoolAndComeBackOnce) {
  Start();
  crv::RendererDX9& renderer = Renderer();
  const std::vector<crv::TextureLayer> layers{Layer(3)};
  const int32_t id = renderer.createUpdatableTexture(Request(layers));
  crv::Texture* texture = renderer.constructedTexture(id)->texture.get();
  // Counts the occurrences instead of looking for one, so that a texture attached twice would show
  // as 2. The pointer is only compared, never followed.
  const auto inPool = [&] {
    int n = 0;
    for (crv::Texture* pooled : renderer.textureContainer().pool().elements()) n += pooled == texture ? 1 : 0;
    return n;
  };
  EXPECT_EQ(inPool(), 1);
  renderer.detachConstructedTextures();
  EXPECT_EQ(inPool(), 0);
  renderer.attachConstructedTextures();
  // The second call must find the texture already in the pool and leave it there once.
  renderer.attachConstructedTextures();
  EXPECT_EQ(inPool(), 1);
}

}  // namespace
