// The OpenGL executor, headless on llvmpipe: what the device's draws put into pixels, read back.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/D3D9/D3D9Formats.h"
#include "platform/D3D9/D3DXMath.h"
#include "platform/D3D9/GL/ExecutorChoice.h"
#include "platform/D3D9/PixelConversion.h"
#include "platform/D3D9/RecordingExecutor.h"
#include "platform/Window/GlWindow.h"
#include "tests/Platform/D3D9/GlTestDevice.h"

namespace {

using namespace platform::d3d9;
using tests::d3d9::GlDeviceTest;
using tests::d3d9::Near;

// An 8 x 8 managed texture of four 4 x 4 quarters (one DXT block each): red, green on top, blue,
// white below.
std::shared_ptr<Texture> FourQuarters(Device& device, Format format = Format::A8R8G8B8) {
  // The helper returns a value, so it checks with EXPECT: gtest's ASSERT macros return without one
  // and compile only in void functions.
  std::shared_ptr<Texture> texture;
  EXPECT_EQ(device.CreateTexture(8, 8, 1, 0, format, Pool::Managed, texture), Result::Ok);
  RgbaImage image;
  image.width = image.height = 8;
  const uint32_t quarters[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  for (uint32_t y = 0; y < 8; ++y) {
    // Row-major quarter lookup: pixel (5, 2) gives 0 * 2 + 1 = 1, green, and (5, 6) gives 1 * 2 +
    // 1 = 3, white. Pixels are pushed row by row, so the image is top row first.
    for (uint32_t x = 0; x < 8; ++x) image.pixels.push_back(UnpackArgb(quarters[(y / 4) * 2 + x / 4]));
  }
  const std::vector<uint8_t> bytes = EncodePixels(image, format);
  LockedRect locked;
  EXPECT_EQ(texture->LockRect(0, locked, nullptr, 0), Result::Ok);
  // Block formats hold rows of 4 x 4 blocks.
  const uint32_t row = RowPitch(format, 8);
  for (uint32_t y = 0; y < RowCount(format, 8); ++y) {
    // The two sides step by different strides: the encoded bytes are packed at the format's row
    // size, while the locked memory uses the pitch the lock returned. One memcpy of the whole
    // image would shear it wherever the two differ.
    std::memcpy(static_cast<uint8_t*>(locked.bits) + y * static_cast<uint32_t>(locked.pitch), bytes.data() + y * row, row);
  }
  EXPECT_EQ(texture->UnlockRect(0), Result::Ok);
  return texture;
}

// A clear without rectangles fills the whole viewport; a second one with a rectangle then
// overwrites just its own part. Alpha is checked along with colour, so 0x80 must come back
// unchanged.
TEST_F(GlDeviceTest, ClearFillsTheViewportWithTheD3DColour) {
  ASSERT_EQ(device->Clear(0, nullptr, ClearFlags::Target | ClearFlags::ZBuffer, 0x80102030u, 1.0f, 0), Result::Ok);
  const Rect rect{8, 4, 16, 12};
  ASSERT_EQ(device->Clear(1, &rect, ClearFlags::Target, 0xFFFFFF00u, 1.0f, 0), Result::Ok);
  const auto pixels = ReadBackBuffer();
  EXPECT_EQ(At(pixels, 0, 0), 0x80102030u);
  EXPECT_EQ(At(pixels, 8, 4), 0xFFFFFF00u);
  // Right and bottom are exclusive: with the rectangle 8, 4, 16, 12 the last pixel filled is (15,
  // 11), and the two checks after it step one pixel over each edge.
  EXPECT_EQ(At(pixels, 15, 11), 0xFFFFFF00u);
  EXPECT_EQ(At(pixels, 16, 11), 0x80102030u);
  EXPECT_EQ(At(pixels, 15, 12), 0x80102030u);
}

// Draws keep to the scissor rectangle while the test is on; clears ignore it; setting the target
// makes it the whole target again; a rectangle off the target is refused.
TEST_F(GlDeviceTest, TheScissorTestKeepsDrawsInsideItsRectangle) {
  const Rect rect{4, 2, 12, 10};
  ASSERT_EQ(device->SetScissorRect(rect), Result::Ok);
  device->SetRenderState(RenderState::ScissorTestEnable, 1);
  // The scissor test is already on here, which is what lets the pixel at (0, 0) show that the
  // clear went past the rectangle.
  ASSERT_EQ(device->Clear(0, nullptr, ClearFlags::Target, 0xFF000000u, 1.0f, 0), Result::Ok);
  device->BeginScene();
  DrawQuad(0, 0, kSize, kSize, 0xFFFFFFFFu);
  device->EndScene();
  auto pixels = ReadBackBuffer();
  EXPECT_EQ(At(pixels, 0, 0), 0xFF000000u) << "the clear fills the whole target";
  EXPECT_EQ(At(pixels, 4, 2), 0xFFFFFFFFu);
  EXPECT_EQ(At(pixels, 11, 9), 0xFFFFFFFFu);
  EXPECT_EQ(At(pixels, 12, 9), 0xFF000000u);
  EXPECT_EQ(At(pixels, 11, 10), 0xFF000000u);
  EXPECT_EQ(At(pixels, 3, 5), 0xFF000000u);
  // One pixel wider than the target is already too much.
  EXPECT_EQ(device->SetScissorRect(Rect{0, 0, static_cast<int32_t>(kSize) + 1, 4}), Result::InvalidCall);
  // Left equals right, so this rectangle is empty, and that is refused as well.
  EXPECT_EQ(device->SetScissorRect(Rect{4, 4, 4, 8}), Result::InvalidCall);
  // A refused call leaves the rectangle set before it in place.
  EXPECT_EQ(device->GetScissorRect(), rect);
  // Setting the back buffer again, though it was already the target, is enough to bring the full
  // rectangle back.
  ASSERT_EQ(device->SetRenderTarget(0, device->GetBackBuffer()), Result::Ok);
  EXPECT_EQ(device->GetScissorRect(), (Rect{0, 0, static_cast<int32_t>(kSize), static_cast<int32_t>(kSize)}));
  device->SetRenderState(RenderState::ScissorTestEnable, 0);
}

TEST_F(GlDeviceTest, ATexturedQuadShowsEachQuarterInItsCornerTopRowFirst) {
  // The formats without an alpha channel are held to the same 0xFF alpha as the others, so they
  // must sample as opaque.
  for (const Format format : {Format::A8R8G8B8, Format::X8R8G8B8, Format::R5G6B5, Format::DXT1, Format::A4R4G4B4}) {
    SCOPED_TRACE(FormatName(format));
    const auto texture = FourQuarters(*device, format);
    // Cleared to zero, alpha included, so a pixel the quad missed cannot pass for one of the four
    // opaque colours, nor can the previous format's picture.
    device->Clear(0, nullptr, ClearFlags::Target, 0, 1.0f, 0);
    ASSERT_EQ(device->BeginScene(), Result::Ok);
    device->SetTexture(0, texture);
    device->SetSamplerState(0, SamplerState::MagFilter, 1);
    device->SetSamplerState(0, SamplerState::MinFilter, 1);
    // Eight texels across 64 pixels give eight pixels a texel and 32 a quarter, so the sampled
    // points, 8 and 56, lie well away from the borders between colours.
    DrawQuad(0, 0, kSize, kSize, 0xFFFFFFFFu);
    ASSERT_EQ(device->EndScene(), Result::Ok);
    const auto pixels = ReadBackBuffer();
    // DXT1 keeps 5-6-5 colour ends: allow their rounding.
    EXPECT_TRUE(Near(At(pixels, 8, 8), 0xFFFF0000u, 8)) << std::hex << At(pixels, 8, 8);
    EXPECT_TRUE(Near(At(pixels, 56, 8), 0xFF00FF00u, 8)) << std::hex << At(pixels, 56, 8);
    EXPECT_TRUE(Near(At(pixels, 8, 56), 0xFF0000FFu, 8)) << std::hex << At(pixels, 8, 56);
    EXPECT_TRUE(Near(At(pixels, 56, 56), 0xFFFFFFFFu, 8)) << std::hex << At(pixels, 56, 56);
  }
}

TEST_F(GlDeviceTest, PixelCentresSitOnWholeCoordinatesAsInDirect3D9) {
  device->Clear(0, nullptr, ClearFlags::Target, 0xFF000000u, 1.0f, 0);
  device->BeginScene();
  // Direct3D 9 covers exactly column 10 and row 20 with a span from 9.5 to 10.5 (19.5 to 20.5).
  DrawQuad(9.5f, 19.5f, 10.5f, 20.5f, 0xFFFFFFFFu);
  device->EndScene();
  const auto pixels = ReadBackBuffer();
  // OpenGL puts pixel centres at halves. Without a half-pixel correction the quad's edges would
  // run through the centres of columns 9 and 10, and the fill rule would pick between them. The
  // four neighbours catch a shift in any direction.
  EXPECT_EQ(At(pixels, 10, 20), 0xFFFFFFFFu);
  EXPECT_EQ(At(pixels, 9, 20), 0xFF000000u);
  EXPECT_EQ(At(pixels, 11, 20), 0xFF000000u);
  EXPECT_EQ(At(pixels, 10, 19), 0xFF000000u);
  EXPECT_EQ(At(pixels, 10, 21), 0xFF000000u);
}

// A point list is drawn at the point size of the render state, clamped to its bounds: the
// minimap's dots are such points, and a one-pixel point is all OpenGL draws without the state.
TEST_F(GlDeviceTest, PointsAreDrawnAtThePointSizeStateWithinItsBounds) {
  struct Case {
    // The size asked for and the upper bound in force. The second case asks for 8 but is bounded
    // to 4, so it must light 4 pixels in the row.
    float size, most;
    int32_t covered;  // pixels either side of the centre
  } const cases[] = {{8.0f, 64.0f, 4}, {8.0f, 4.0f, 2}, {1.0f, 64.0f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    device->Clear(0, nullptr, ClearFlags::Target, 0xFF000000u, 1.0f, 0);
    // Render states are 32-bit integers, so Direct3D takes float states as their bit pattern; a
    // plain conversion would turn 8.0f into the integer 8, a tiny denormal when read as a float.
    device->SetRenderState(RenderState::PointSize, std::bit_cast<uint32_t>(c.size));
    device->SetRenderState(RenderState::PointSizeMax, std::bit_cast<uint32_t>(c.most));
    device->BeginScene();
    const tests::d3d9::ScreenVertex point{32, 32, 0.1f, 1, 0xFFFFFFFFu, 0, 0};
    ASSERT_EQ(device->SetFVF(tests::d3d9::kScreenFvf), Result::Ok);
    device->DrawPrimitiveUP(PrimitiveType::PointList, 1, &point, sizeof(tests::d3d9::ScreenVertex));
    device->EndScene();
    const auto pixels = ReadBackBuffer();
    int32_t lit = 0;
    // Counts along the row through the centre instead of testing exact columns. The window of 32
    // pixels leaves room around the largest point, which is 8 wide.
    for (int32_t x = 16; x < 48; ++x) lit += At(pixels, x, 32) == 0xFFFFFFFFu ? 1 : 0;
    // Size 8 reaches 4 to either side, so 2 * 4 = 8 pixels; size 1 has no whole pixel to either
    // side and still lights the centre one.
    EXPECT_EQ(lit, c.covered == 0 ? 1 : 2 * c.covered);
  }
  // Both states go back to one pixel and a bound of 64.
  device->SetRenderState(RenderState::PointSize, std::bit_cast<uint32_t>(1.0f));
  device->SetRenderState(RenderState::PointSizeMax, std::bit_cast<uint32_t>(64.0f));
}

// One blend setting and its result. The factors and the operation are Direct3D's own enumeration
// values, handed to the render states as they are.
struct BlendCase {
  const char* name;
  uint32_t src, dst, op;
  uint32_t expected;  // over 0xFF204080 with 0x80FF8000 (alpha 128/255)
};

TEST_F(GlDeviceTest, EachBlendModeMixesTheQuadWithTheTargetAsDirect3DDoes) {
  const uint32_t target = 0xFF204080u, source = 0x80FF8000u;
  // Blends one channel: values are 0 to 255, factors 0 to 1, and the sum saturates at 255. For
  // source alpha over the target, alpha becomes 128 * 0.502 + 255 * 0.498, about 191. There is no
  // lower clamp, so results that subtract are written out by hand.
  const auto mix = [](uint32_t s, uint32_t d, float fs, float fd) {
    return static_cast<uint32_t>(std::min(255.0f, std::round(static_cast<float>(s) * fs + static_cast<float>(d) * fd)));
  };
  const auto argb = [](uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; };
  const float sa = 128.0f / 255.0f;
  // The literals come from channel arithmetic. Add: green 0x40 + 0x80 = 0xC0, while red 0x20 +
  // 0xFF saturates. Modulate: green 64 * 128 / 255 rounds to 0x20. Reverse subtract is target
  // minus source: alpha 0xFF - 0x80 = 0x7F, and red and green stop at 0. Min and max compare the
  // raw channels and ignore the factors. Alpha goes through the same equation as the colours.
  const BlendCase cases[] = {
      {"one zero", 2, 1, 1, source},
      {"src alpha, inverse src alpha", 5, 6, 1,
       argb(mix(0x80, 0xFF, sa, 1 - sa), mix(0xFF, 0x20, sa, 1 - sa), mix(0x80, 0x40, sa, 1 - sa), mix(0, 0x80, sa, 1 - sa))},
      {"add", 2, 2, 1, argb(0xFF, 0xFF, 0xC0, 0x80)},
      {"modulate (zero, src colour)", 1, 3, 1, argb(0x80, 0x20, 0x20, 0x00)},
      {"dest colour, zero", 9, 1, 1,
       argb(0x80, mix(0xFF, 0, 32.0f / 255.0f, 0), mix(0x80, 0, 64.0f / 255.0f, 0), 0)},
      {"reverse subtract", 2, 2, 3, argb(0x7F, 0, 0, 0x80)},
      {"min", 2, 2, 4, argb(0x80, 0x20, 0x40, 0x00)},
      {"max", 2, 2, 5, argb(0xFF, 0xFF, 0x80, 0x80)},
  };
  for (const BlendCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh target, since blending reads what is already there and would
    // otherwise mix in the previous result.
    device->Clear(0, nullptr, ClearFlags::Target, target, 1.0f, 0);
    device->BeginScene();
    // With no texture bound, the vertex colour alone is the blend source.
    device->SetTexture(0, nullptr);
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetRenderState(RenderState::SrcBlend, c.src);
    device->SetRenderState(RenderState::DestBlend, c.dst);
    device->SetRenderState(RenderState::BlendOp, c.op);
    DrawQuad(0, 0, kSize, kSize, source);
    device->EndScene();
    const auto pixels = ReadBackBuffer();
    // One step of tolerance covers the rounding of the blender against that of mix.
    EXPECT_TRUE(Near(At(pixels, 32, 32), c.expected, 1)) << std::hex << At(pixels, 32, 32) << " != " << c.expected;
  }
}

TEST_F(GlDeviceTest, TheAlphaTestDropsPixelsThatFailTheReference) {
  device->SetRenderState(RenderState::AlphaTestEnable, 1);
  device->SetRenderState(RenderState::AlphaRef, 0x80);
  struct Case {
    uint32_t func;
    // The quad's alpha is 0x40 against a reference of 0x80: greater-or-equal (7) drops it, less
    // (2) and always (8) let it through, and never (1) drops it.
    bool drawn;
  } const cases[] = {{7, false}, {2, true}, {8, true}, {1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.func);
    device->Clear(0, nullptr, ClearFlags::Target, 0xFF000000u, 1.0f, 0);
    device->SetRenderState(RenderState::AlphaFunc, c.func);
    device->BeginScene();
    DrawQuad(0, 0, kSize, kSize, 0x40FFFFFFu);
    device->EndScene();
    // A pixel that passes is written unblended, so it keeps its own alpha of 0x40.
    EXPECT_EQ(At(ReadBackBuffer(), 5, 5), c.drawn ? 0x40FFFFFFu : 0xFF000000u);
  }
}

TEST_F(GlDeviceTest, DepthTestCullingAndOcclusionCountFollowTheRenderStates) {
  device->Clear(0, nullptr, ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000u, 1.0f, 0);
  device->BeginScene();
  // Drawn first and nearer, at depth 0.25, so it fills the depth buffer that the green quad is
  // tested against.
  DrawQuad(0, 0, 32, 32, 0xFFFF0000u, 0.25f);
  std::shared_ptr<Query> query;
  ASSERT_EQ(device->CreateQuery(QueryType::Occlusion, &query), Result::Ok);
  // The query opens after the red quad, so the red pixels stay out of the count.
  device->IssueQuery(*query, IssueFlags::Begin);
  // Behind the red quad where they overlap: only the three quarters outside it pass.
  DrawQuad(16, 16, 48, 48, 0xFF00FF00u, 0.75f);
  device->IssueQuery(*query, IssueFlags::End);
  // Counter-clockwise on the screen: culled by the default cull mode.
  const tests::d3d9::ScreenVertex backFacing[3] = {{50, 50, 0.1f, 1, 0xFF0000FFu, 0, 0},
                                                   {50, 60, 0.1f, 1, 0xFF0000FFu, 0, 0},
                                                   {60, 50, 0.1f, 1, 0xFF0000FFu, 0, 0}};
  device->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, backFacing, sizeof(tests::d3d9::ScreenVertex));
  device->EndScene();
  uint32_t passed = 0;
  // The result has to be ready at the first request; the test does not poll.
  ASSERT_EQ(query->GetData(passed), Result::Ok);
  // 1024 pixels of the green quad less the 256 hidden behind the red one: 768.
  EXPECT_EQ(passed, 32u * 32u - 16u * 16u);
  const auto pixels = ReadBackBuffer();
  // Both quads cover (20, 20); the nearer red one stays although green came later.
  EXPECT_EQ(At(pixels, 20, 20), 0xFFFF0000u);
  EXPECT_EQ(At(pixels, 40, 40), 0xFF00FF00u);
  // (52, 52) lies inside the triangle, so black here means the triangle was not drawn.
  EXPECT_EQ(At(pixels, 52, 52), 0xFF000000u);

  // With culling off the very same vertices must show, which proves that the winding, and not the
  // depth or the position, hid them before.
  device->SetRenderState(RenderState::CullMode, 1);
  device->BeginScene();
  device->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, backFacing, sizeof(tests::d3d9::ScreenVertex));
  device->EndScene();
  EXPECT_EQ(At(ReadBackBuffer(), 52, 52), 0xFF0000FFu);
}

TEST_F(GlDeviceTest, TheStencilTestKeepsASecondQuadToWhereTheFirstWroteItsReference) {
  device->Clear(0, nullptr, ClearFlags::Target | ClearFlags::ZBuffer | ClearFlags::Stencil, 0xFF000000u, 1.0f, 0);
  // Depth testing is off, so the stencil alone decides where the second quad appears.
  device->SetRenderState(RenderState::ZEnable, 0);
  device->SetRenderState(RenderState::StencilEnable, 1);
  device->BeginScene();
  // Writes 1 where it draws, and draws nothing visible.
  device->SetRenderState(RenderState::StencilFunc, 8);
  // Replace: a pixel that passes stores the reference. The clear left 0 everywhere, so afterwards
  // the stencil is 1 inside the first quad and 0 outside it.
  device->SetRenderState(RenderState::StencilPass, 3);
  device->SetRenderState(RenderState::StencilRef, 1);
  device->SetRenderState(RenderState::ColorWriteEnable, 0);
  DrawQuad(0, 0, 32, 32, 0xFFFF0000u);
  // Only where the stencil holds 1.
  device->SetRenderState(RenderState::ColorWriteEnable, 0xF);
  // Equal, against the reference of 1 that is still set; the pass operation after it keeps the
  // stored value.
  device->SetRenderState(RenderState::StencilFunc, 3);
  device->SetRenderState(RenderState::StencilPass, 1);
  DrawQuad(16, 16, 48, 48, 0xFF00FF00u);
  device->EndScene();
  const auto pixels = ReadBackBuffer();
  // Three places tell the steps apart: (8, 8) lies in the first quad alone and stays black because
  // colour writes were off, (24, 24) lies in both, and (40, 40) lies in the second alone, where
  // the stencil is still 0.
  EXPECT_EQ(At(pixels, 8, 8), 0xFF000000u);
  EXPECT_EQ(At(pixels, 24, 24), 0xFF00FF00u);
  EXPECT_EQ(At(pixels, 40, 40), 0xFF000000u);
}

TEST_F(GlDeviceTest, TransformedIndexedBuffersDrawThroughWorldViewAndProjection) {
  struct Vertex {
    float x, y, z;
    uint32_t color;
  } const vertices[] = {{-1, 1, 0, 0xFFFFFF00u}, {1, 1, 0, 0xFFFFFF00u}, {-1, -1, 0, 0xFFFFFF00u}, {1, -1, 0, 0xFFFFFF00u}};
  std::shared_ptr<VertexBuffer> buffer;
  // Room for one vertex more than the quad has. The data is copied in behind that first slot,
  // which is never written.
  ASSERT_EQ(device->CreateVertexBuffer(sizeof(vertices) + sizeof(Vertex), 0, 0, Pool::Managed, buffer), Result::Ok);
  void* data = nullptr;
  ASSERT_EQ(buffer->Lock(0, 0, &data, 0), Result::Ok);
  std::memcpy(static_cast<uint8_t*>(data) + sizeof(Vertex), vertices, sizeof(vertices));
  buffer->Unlock();
  // Both triangles run clockwise on the screen, so the default cull mode keeps them.
  const uint16_t indices[] = {0, 1, 2, 2, 1, 3};
  std::shared_ptr<IndexBuffer> index;
  ASSERT_EQ(device->CreateIndexBuffer(sizeof(indices), 0, Format::Index16, Pool::Managed, index), Result::Ok);
  ASSERT_EQ(index->Lock(0, 0, &data, 0), Result::Ok);
  std::memcpy(data, indices, sizeof(indices));
  index->Unlock();
  // The unit square scaled to half the screen and moved right by a quarter of it.
  Matrix world = MatrixIdentity();
  world.m[0][0] = world.m[1][1] = 0.5f;
  // Direct3D multiplies row vectors, so the translation sits in the fourth row. x = -1..1 becomes
  // -0.5..0.5 and then 0..1, while y becomes -0.5..0.5.
  world.m[3][0] = 0.5f;
  device->SetTransform(TransformState::World, world);
  device->Clear(0, nullptr, ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000u, 1.0f, 0);
  device->BeginScene();
  device->SetFVF(Fvf::Xyz | Fvf::Diffuse);
  device->SetStreamSource(0, buffer, 0, sizeof(Vertex));
  device->SetIndices(index);
  // The base vertex of 1 skips the unwritten slot: index 0 reads record 1, the quad's first
  // corner. If the base were dropped, the triangles would use the slot that holds no vertex.
  ASSERT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 1, 0, 4, 0, 2), Result::Ok);
  device->EndScene();
  const auto pixels = ReadBackBuffer();
  // Covers x 32..64 (ndc 0..1) and y 16..48.
  EXPECT_EQ(At(pixels, 40, 20), 0xFFFFFF00u);
  EXPECT_EQ(At(pixels, 63, 47), 0xFFFFFF00u);
  EXPECT_EQ(At(pixels, 30, 20), 0xFF000000u);
  EXPECT_EQ(At(pixels, 40, 14), 0xFF000000u);
}

TEST_F(GlDeviceTest, AnInstancedDrawDrawsEveryInstanceWithItsOwnInstanceData) {
  using namespace StreamFrequency;
  // One pretransformed quad over the whole target, its colour per instance; added together, both
  // instances' colours show.
  const float quad[] = {-0.5f, -0.5f, 0.0f, 1.0f, kSize - 0.5f, -0.5f, 0.0f, 1.0f,
                        -0.5f, kSize - 0.5f, 0.0f, 1.0f, kSize - 0.5f, kSize - 0.5f, 0.0f, 1.0f};
  // The two colours share no channel, so the sum tells which instances were drawn.
  const uint32_t colours[] = {0xFF400000u, 0xFF003000u};
  const uint16_t indices[] = {0, 1, 2, 2, 1, 3};
  std::shared_ptr<VertexBuffer> geometry, perInstance;
  std::shared_ptr<IndexBuffer> index;
  ASSERT_EQ(device->CreateVertexBuffer(sizeof(quad), 0, 0, Pool::Managed, geometry), Result::Ok);
  ASSERT_EQ(device->CreateVertexBuffer(sizeof(colours), 0, 0, Pool::Managed, perInstance), Result::Ok);
  ASSERT_EQ(device->CreateIndexBuffer(sizeof(indices), 0, Format::Index16, Pool::Managed, index), Result::Ok);
  void* data = nullptr;
  ASSERT_EQ(geometry->Lock(0, 0, &data, 0), Result::Ok);
  std::memcpy(data, quad, sizeof(quad));
  geometry->Unlock();
  ASSERT_EQ(perInstance->Lock(0, 0, &data, 0), Result::Ok);
  std::memcpy(data, colours, sizeof(colours));
  perInstance->Unlock();
  ASSERT_EQ(index->Lock(0, 0, &data, 0), Result::Ok);
  std::memcpy(data, indices, sizeof(indices));
  index->Unlock();
  // Stream 0 holds the position, four floats or 16 bytes a vertex, and stream 1 one 4-byte colour
  // a record. These sizes must match the strides given to SetStreamSource below.
  const VertexElement elements[] = {{0, 0, DeclType::Float4, 0, kDeclUsagePositionT, 0},
                                    {1, 0, DeclType::Color, 0, DeclUsage::Color, 0},
                                    kDeclarationEnd};
  std::shared_ptr<VertexDeclaration> declaration;
  ASSERT_EQ(device->CreateVertexDeclaration(elements, declaration), Result::Ok);

  device->Clear(0, nullptr, ClearFlags::Target, 0xFF000000u, 1.0f, 0);
  device->BeginScene();
  device->SetTexture(0, nullptr);
  // Both instances cover the same pixels at the same depth, so the depth test is kept out of the
  // sum.
  device->SetRenderState(RenderState::ZEnable, 0);
  device->SetRenderState(RenderState::AlphaBlendEnable, 1);
  device->SetRenderState(RenderState::SrcBlend, 2);
  device->SetRenderState(RenderState::DestBlend, 2);
  device->SetVertexDeclaration(declaration);
  device->SetStreamSource(0, geometry, 0, 16);
  device->SetStreamSource(1, perInstance, 0, 4);
  device->SetIndices(index);
  // The count of instances rides on the indexed stream; the other stream's value of 1 moves it on
  // by one record after each instance.
  ASSERT_EQ(device->SetStreamSourceFreq(0, IndexedData | 2), Result::Ok);
  ASSERT_EQ(device->SetStreamSourceFreq(1, InstanceData | 1), Result::Ok);
  // The primitive count is for one instance: two triangles here, drawn twice.
  ASSERT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 0, 2), Result::Ok);
  // The next plain draw reads its colour per vertex again (stream 1 now holds one colour a vertex).
  device->SetStreamSourceFreq(0, 1);
  device->SetStreamSourceFreq(1, 1);
  device->EndScene();
  const auto pixels = ReadBackBuffer();
  // 0x40 red from the first instance plus 0x30 green from the second. Either one missing would
  // leave its channel at 0.
  EXPECT_TRUE(Near(At(pixels, 10, 10), 0xFF403000u, 1)) << std::hex << At(pixels, 10, 10);
  // The opposite corner belongs to the quad's other triangle, so both triangles are seen to carry
  // the instance colour.
  EXPECT_TRUE(Near(At(pixels, kSize - 2, kSize - 2), 0xFF403000u, 1));

  // One instance is still an instanced draw: every vertex reads the first record (read per vertex,
  // the four vertices would want four colours of a buffer that holds two).
  device->Clear(0, nullptr, ClearFlags::Target, 0xFF000000u, 1.0f, 0);
  device->BeginScene();
  // The additive blend, the streams and the declaration are still set from the first part; only
  // the instance count changes.
  ASSERT_EQ(device->SetStreamSourceFreq(0, IndexedData | 1), Result::Ok);
  ASSERT_EQ(device->SetStreamSourceFreq(1, InstanceData | 1), Result::Ok);
  ASSERT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 0, 2), Result::Ok);
  device->SetStreamSourceFreq(0, 1);
  device->SetStreamSourceFreq(1, 1);
  device->EndScene();
  const auto single = ReadBackBuffer();
  EXPECT_TRUE(Near(At(single, 10, 10), 0xFF400000u, 1)) << std::hex << At(single, 10, 10);
  EXPECT_TRUE(Near(At(single, kSize - 2, kSize - 2), 0xFF400000u, 1)) << std::hex << At(single, kSize - 2, kSize - 2);
}

TEST_F(GlDeviceTest, ARenderTargetTextureIsReadBackAndSampledWithWhatWasDrawn) {
  std::shared_ptr<Texture> target;
  ASSERT_EQ(device->CreateTexture(16, 16, 1, Usage::RenderTarget, Format::A8R8G8B8, Pool::Default, target), Result::Ok);
  // Kept so that the back buffer can be made the target again further down.
  const auto backBuffer = device->GetRenderTarget(0);
  ASSERT_EQ(device->SetRenderTarget(0, target->GetSurfaceLevel(0)), Result::Ok);
  // The viewport is matched to the 16 x 16 texture.
  device->SetViewport(Viewport{0, 0, 16, 16, 0, 1});
  device->Clear(0, nullptr, ClearFlags::Target, 0xFF0000FFu, 1.0f, 0);
  device->BeginScene();
  DrawQuad(0, 0, 16, 8, 0xFFFF0000u);
  device->EndScene();
  const auto drawn = ReadTarget(*target->GetSurfaceLevel(0));
  // Red was drawn into rows 0 to 7. OpenGL counts framebuffer rows from the bottom, so a missing
  // flip would swap the two colours. The last argument is the row width, 16 here.
  EXPECT_EQ(At(drawn, 4, 2, 16), 0xFFFF0000u);
  EXPECT_EQ(At(drawn, 4, 12, 16), 0xFF0000FFu);

  // The texture has to stop being the target before it is sampled; reading a texture while drawing
  // into it is undefined in OpenGL.
  ASSERT_EQ(device->SetRenderTarget(0, backBuffer), Result::Ok);
  device->SetViewport(Viewport{0, 0, kSize, kSize, 0, 1});
  device->Clear(0, nullptr, ClearFlags::Target, 0, 1.0f, 0);
  device->BeginScene();
  device->SetTexture(0, target);
  DrawQuad(0, 0, kSize, kSize, 0xFFFFFFFFu);
  device->EndScene();
  const auto pixels = ReadBackBuffer();
  // Each texel covers 4 pixels, so screen row 8 shows texture row 2, red, and row 56 shows row 14,
  // blue. A picture flipped between drawing and sampling would fail here.
  EXPECT_EQ(At(pixels, 32, 8), 0xFFFF0000u);
  EXPECT_EQ(At(pixels, 32, 56), 0xFF0000FFu);
}

TEST_F(GlDeviceTest, PresentHandsTheDrawnPictureToTheFrontBufferCopy) {
  device->Clear(0, nullptr, ClearFlags::Target, 0xFF336699u, 1.0f, 0);
  ASSERT_EQ(device->Present(), Result::Ok);
  std::shared_ptr<Surface> copy;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(kSize, kSize, Format::A8R8G8B8, Pool::SystemMemory, copy), Result::Ok);
  ASSERT_EQ(device->GetFrontBufferData(*copy), Result::Ok);
  uint32_t pixel = 0;
  // Pixel (10, 10): ten rows down by the surface's pitch, then ten pixels of 4 bytes along.
  std::memcpy(&pixel, copy->Bytes().data() + 10 * copy->Pitch() + 10 * 4, 4);
  EXPECT_EQ(pixel, 0xFF336699u);
}

// Present keeps the shown frame on the graphics side: the next frame drawn into the back buffer
// does not reach the front buffer before its own Present, and a reset to another size shows black.
TEST_F(GlDeviceTest, TheFrontBufferKeepsThePresentedFrameWhileTheNextIsDrawn) {
  // Copies the front buffer into tightly packed pixels. The size is a parameter because the back
  // buffer shrinks to 32 later, and the copy is made to the same size.
  const auto front = [this](uint32_t size) {
    std::shared_ptr<Surface> copy;
    EXPECT_EQ(device->CreateOffscreenPlainSurface(size, size, Format::A8R8G8B8, Pool::SystemMemory, copy), Result::Ok);
    EXPECT_EQ(device->GetFrontBufferData(*copy), Result::Ok);
    std::vector<uint32_t> pixels(static_cast<size_t>(size) * size);
    // Copied by rows to leave out whatever the pitch adds past the pixels.
    for (uint32_t y = 0; y < size; ++y) std::memcpy(&pixels[y * size], copy->Bytes().data() + y * copy->Pitch(), size * 4);
    return pixels;
  };
  device->Clear(0, nullptr, ClearFlags::Target, 0xFF336699u, 1.0f, 0);
  ASSERT_EQ(device->Present(), Result::Ok);
  device->Clear(0, nullptr, ClearFlags::Target, 0xFF000000u, 1.0f, 0);
  device->BeginScene();
  DrawQuad(0, 0, 32, 16, 0xFFFF0000u);
  device->EndScene();
  // The red quad is drawn but not presented, so its place still shows the earlier frame.
  EXPECT_EQ(At(front(kSize), 4, 4), 0xFF336699u);
  ASSERT_EQ(device->Present(), Result::Ok);
  const auto shown = front(kSize);
  EXPECT_EQ(At(shown, 4, 4), 0xFFFF0000u);     // rows top first, as Direct3D keeps them
  EXPECT_EQ(At(shown, 4, 40), 0xFF000000u);
  EXPECT_EQ(At(shown, 40, 4), 0xFF000000u);

  PresentParameters parameters = device->GetPresentParameters();
  parameters.backBufferWidth = parameters.backBufferHeight = 32;
  ASSERT_EQ(device->Reset(parameters), Result::Ok);
  const auto reset = front(32);
  // Black here means all four bytes zero, alpha included, in each pixel.
  EXPECT_EQ(std::count(reset.begin(), reset.end(), 0u), static_cast<ptrdiff_t>(reset.size()));
  device->Clear(0, nullptr, ClearFlags::Target, 0xFF00FF00u, 1.0f, 0);
  ASSERT_EQ(device->Present(), Result::Ok);
  EXPECT_EQ(At(front(32), 31, 31, 32), 0xFF00FF00u);
}

TEST_F(GlDeviceTest, LossAndResetKeepManagedTexturesAndRemakeDefaultPoolOnes) {
  const auto managed = FourQuarters(*device);
  std::shared_ptr<Texture> dynamic;
  ASSERT_EQ(device->CreateTexture(2, 2, 1, Usage::Dynamic, Format::A8R8G8B8, Pool::Default, dynamic), Result::Ok);
  device->BeginScene();
  // Drawing with the texture makes the executor use it before the loss, although its content was
  // never filled in.
  device->SetTexture(0, dynamic);
  DrawQuad(0, 0, kSize, kSize, 0xFFFFFFFFu);
  device->EndScene();

  device->LoseDevice();
  EXPECT_EQ(device->Present(), Result::DeviceLost);
  // Direct3D 9 refuses a reset while default-pool resources are alive. The device's binding and
  // the local pointer both hold this texture, so both must let go before Reset.
  device->SetTexture(0, nullptr);
  dynamic.reset();
  device->RegainDevice();
  PresentParameters parameters = device->GetPresentParameters();
  ASSERT_EQ(device->Reset(parameters), Result::Ok);
  // Reset puts the render states back to their defaults, and lighting is on by default in
  // Direct3D.
  device->SetRenderState(RenderState::Lighting, 0);
  ASSERT_EQ(device->CreateTexture(2, 2, 1, Usage::Dynamic, Format::A8R8G8B8, Pool::Default, dynamic), Result::Ok);
  LockedRect locked;
  ASSERT_EQ(dynamic->LockRect(0, locked, nullptr, 0), Result::Ok);
  for (uint32_t y = 0; y < 2; ++y) {
    for (uint32_t x = 0; x < 2; ++x) {
      const uint32_t magenta = 0xFFFF00FFu;
      std::memcpy(static_cast<uint8_t*>(locked.bits) + y * static_cast<uint32_t>(locked.pitch) + x * 4, &magenta, 4);
    }
  }
  dynamic->UnlockRect(0);

  device->SetSamplerState(0, SamplerState::MagFilter, 1);
  device->Clear(0, nullptr, ClearFlags::Target, 0, 1.0f, 0);
  device->BeginScene();
  device->SetTexture(0, managed);
  // The managed texture is drawn without being filled again, so its pixels must have outlived the
  // loss. It is squeezed into the left half: (4, 4) is its red quarter and (28, 60) its white one.
  DrawQuad(0, 0, 32, kSize, 0xFFFFFFFFu);
  // The texture changes between two draws of one scene; each half must show the one bound at its
  // own draw.
  device->SetTexture(0, dynamic);
  DrawQuad(32, 0, kSize, kSize, 0xFFFFFFFFu);
  device->EndScene();
  const auto pixels = ReadBackBuffer();
  EXPECT_EQ(At(pixels, 4, 4), 0xFFFF0000u);
  EXPECT_EQ(At(pixels, 28, 60), 0xFFFFFFFFu);
  EXPECT_EQ(At(pixels, 40, 40), 0xFFFF00FFu);
  ASSERT_EQ(device->Present(), Result::Ok);
}

TEST_F(GlDeviceTest, MirrorsOfReleasedResourcesGoAtPresent) {
  {
    // The inner scope drops the local reference, and SetTexture with null drops the device's, so
    // nothing in the test holds the texture once the scope ends.
    const auto texture = FourQuarters(*device);
    device->BeginScene();
    device->SetTexture(0, texture);
    DrawQuad(0, 0, kSize, kSize, 0xFFFFFFFFu);
    device->EndScene();
    device->SetTexture(0, nullptr);
  }
  // Counted after the release but before Present: the mirror of the released texture is still
  // among them, and the next Present takes away exactly that one.
  const size_t before = gl->MirroredCount();
  ASSERT_EQ(device->Present(), Result::Ok);
  EXPECT_EQ(gl->MirroredCount(), before - 1);
}

TEST(DrawBackEndTest, TheRecorderIsTheDefaultAndOpenGlFallsBackToItWithOneRecord) {
  EXPECT_NE(dynamic_cast<RecordingExecutor*>(MakeDrawExecutor(DrawBackEnd::Recorder).get()), nullptr);
  std::vector<std::string> log;
  // The sink copies each record into a string, as a string_view need not outlive the call. It also
  // refers to the local log, so it must not stay installed after this test.
  const LogSink previous = SetLogSink([&log](std::string_view record) { log.emplace_back(record); });
  const auto executor = MakeDrawExecutor(DrawBackEnd::OpenGl);
  // Put back before the first ASSERT, which would return early on failure and leave a sink
  // pointing at a dead vector.
  SetLogSink(previous);
  ASSERT_NE(executor, nullptr);
  // Whether OpenGL can start depends on the machine, so both outcomes pass: a fallback must log
  // exactly one record, a working executor none.
  if (dynamic_cast<RecordingExecutor*>(executor.get())) {
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("drawing goes to the recorder"), std::string::npos);
  } else {
    EXPECT_TRUE(log.empty());
  }
}

TEST(GlWindowTest, WithoutADisplayNoWindowIsMadeAndTheReasonSaysSo) {
  // The display variables of the session, put back afterwards.
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    // The value is copied before unsetenv, which may invalidate the pointer getenv returned. A
    // variable that was not set is not saved and so stays unset afterwards.
    if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
    unsetenv(name);
  }
  std::string why;
  // EXPECT throughout, so that a failure still reaches the loop that restores the environment.
  EXPECT_FALSE(platform::DisplayAvailable());
  EXPECT_EQ(platform::GlWindow::Create("test", 64, 64, why), nullptr);
  EXPECT_EQ(why, "no display");
  for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace
