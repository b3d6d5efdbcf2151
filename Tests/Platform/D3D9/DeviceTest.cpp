// The headless device: resources with real locks, states, draws through the executor, queries,
// front buffer, cursor, gamma, and loss and reset of both pools.
#include <cstring>

#include <gtest/gtest.h>

#include "platform/D3D9/D3D9Formats.h"
#include "platform/D3D9/D3D9States.h"
#include "tests/Platform/D3D9/D3D9TestDevice.h"

namespace {

using namespace platform::d3d9;
using tests::d3d9::D3D9DeviceTest;
using Kind = RecordingExecutor::Record::Kind;

// The pitch is in bytes per row of pixels, or per row of 4x4 blocks for the DXT formats.
struct PitchCase {
  Format format;
  uint32_t width;
  int32_t pitch;
};

// The widths are chosen so that the rounding shows: three R8G8B8 pixels take 9 bytes and become
// 12, five L8 pixels take 5 and become 8. The DXT rows count blocks: 8 pixels of DXT1 are two
// blocks of 8 bytes, 16 in all, and 6 pixels of DXT5 need two blocks of 16 bytes, 32 in all, since
// a partly used block is stored whole.
TEST_F(D3D9DeviceTest, LockedLevelsHaveTheFormatsPitchRoundedToFourBytes) {
  const PitchCase cases[] = {
      {Format::A8R8G8B8, 5, 20}, {Format::R8G8B8, 3, 12}, {Format::L8, 5, 8},
      {Format::R32F, 7, 28},     {Format::DXT1, 8, 16},   {Format::DXT5, 6, 32},
  };
  for (const PitchCase& c : cases) {
    // Names the format in a failure message, because all the cases share the same assertion lines.
    SCOPED_TRACE(FormatName(c.format));
    std::shared_ptr<Texture> texture;
    ASSERT_EQ(device->CreateTexture(c.width, 8, 1, 0, c.format, Pool::Managed, texture), Result::Ok);
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, locked, nullptr, 0), Result::Ok);
    EXPECT_EQ(locked.pitch, c.pitch);
    EXPECT_EQ(texture->UnlockRect(0), Result::Ok);
  }
}

TEST_F(D3D9DeviceTest, ALockHandsOutTheSurfacesOwnBytesAndRefusesASecondLock) {
  std::shared_ptr<Texture> texture;
  // A level count of 0 asks for the full chain down to 1x1: 8x4, 4x2, 2x1 and 1x1, hence the four
  // levels expected below. Height stops at 1 while width goes on halving.
  ASSERT_EQ(device->CreateTexture(8, 4, 0, 0, Format::A8R8G8B8, Pool::Managed, texture), Result::Ok);
  EXPECT_EQ(texture->GetLevelCount(), 4u);
  SurfaceDesc desc;
  ASSERT_EQ(texture->GetLevelDesc(2, desc), Result::Ok);
  EXPECT_EQ(desc.width, 2u);
  EXPECT_EQ(desc.height, 1u);

  // A rectangle is left, top, right, bottom, with right and bottom exclusive. This one starts at
  // column 2 of row 1.
  const Rect rect{2, 1, 4, 3};
  LockedRect locked;
  ASSERT_EQ(texture->LockRect(0, locked, &rect, 0), Result::Ok);
  const uint32_t red = 0xFFFF0000u;
  // The lock's pointer already stands at the rectangle's top left pixel, so the write needs no
  // offset of its own.
  std::memcpy(locked.bits, &red, 4);
  LockedRect again;
  // The level is still locked, so a further lock is refused whatever area it asks for.
  EXPECT_EQ(texture->LockRect(0, again, nullptr, 0), Result::InvalidCall);
  ASSERT_EQ(texture->UnlockRect(0), Result::Ok);

  const auto surface = texture->GetSurfaceLevel(0);
  uint32_t pixel = 0;
  // Finds the same pixel from the start of the surface: one row of 32 bytes plus two pixels of 4
  // bytes is offset 40. If the lock gave out a copy, or ignored the rectangle, the red value would
  // not be here.
  std::memcpy(&pixel, surface->Bytes().data() + 1 * surface->Pitch() + 2 * 4, 4);
  EXPECT_EQ(pixel, red);
  // The lock was released above, so there is nothing left to unlock and the call is an error, not
  // a harmless repeat.
  EXPECT_EQ(texture->UnlockRect(0), Result::InvalidCall);
}

TEST_F(D3D9DeviceTest, LocksOutsideTheSurfaceOrOfStaticDefaultTexturesAreRefused) {
  std::shared_ptr<Texture> managed, fixed, dynamic;
  ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, Format::DXT1, Pool::Managed, managed), Result::Ok);
  ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, Format::A8R8G8B8, Pool::Default, fixed), Result::Ok);
  ASSERT_EQ(device->CreateTexture(8, 8, 1, Usage::Dynamic, Format::A8R8G8B8, Pool::Default, dynamic), Result::Ok);
  LockedRect locked;
  // Aligned to the 4x4 blocks on every side, so the right edge at 12, past the width of 8, is the
  // only reason for a refusal.
  const Rect outside{4, 4, 12, 8};
  // Lies wholly inside the 8x8 texture, but its left edge 2 and right edge 6 cut through DXT1
  // blocks. A compressed block cannot be addressed in part.
  const Rect offBlock{2, 0, 6, 4};
  EXPECT_EQ(managed->LockRect(0, locked, &outside, 0), Result::InvalidCall);
  EXPECT_EQ(managed->LockRect(0, locked, &offBlock, 0), Result::InvalidCall);
  // A default-pool texture can be locked only if it was created with dynamic usage. The next line
  // takes the same size, format and pool with that usage and succeeds.
  EXPECT_EQ(fixed->LockRect(0, locked, nullptr, 0), Result::InvalidCall);
  EXPECT_EQ(dynamic->LockRect(0, locked, nullptr, 0), Result::Ok);
  EXPECT_TRUE(Logged("Surface::LockRect"));
}

// Each call breaks a single rule, so that a refusal can be traced to it: a zero width, a width
// above the adapter's limit, a depth format for a managed texture, and a render target outside the
// default pool.
TEST_F(D3D9DeviceTest, CreationRefusesSizesFormatsAndLengthsTheAdapterLacks) {
  std::shared_ptr<Texture> texture;
  EXPECT_EQ(device->CreateTexture(0, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, texture), Result::InvalidCall);
  EXPECT_EQ(device->CreateTexture(8192, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, texture), Result::InvalidCall);
  EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, Format::D24S8, Pool::Managed, texture), Result::InvalidCall);
  EXPECT_EQ(device->CreateTexture(4, 4, 1, Usage::RenderTarget, Format::A8R8G8B8, Pool::Managed, texture),
            Result::InvalidCall);
  // A refused creation leaves the caller's pointer empty, so the one variable can serve all four
  // calls.
  EXPECT_EQ(texture, nullptr);
  std::shared_ptr<VertexBuffer> vertices;
  EXPECT_EQ(device->CreateVertexBuffer(0, 0, 0, Pool::Managed, vertices), Result::InvalidCall);
  std::shared_ptr<IndexBuffer> indices;
  // The length of 12 bytes is valid. What is refused is a color format where an index format
  // belongs.
  EXPECT_EQ(device->CreateIndexBuffer(12, 0, Format::A8R8G8B8, Pool::Managed, indices), Result::InvalidCall);
  EXPECT_TRUE(Logged("Device::CreateTexture: size 8192x4"));
}

TEST_F(D3D9DeviceTest, BufferLocksStayInsideTheBuffer) {
  std::shared_ptr<VertexBuffer> buffer;
  ASSERT_EQ(device->CreateVertexBuffer(64, Usage::WriteOnly, 0, Pool::Managed, buffer), Result::Ok);
  void* data = nullptr;
  // Bytes 60 to 67 would run past the 64-byte buffer. The refusal also leaves the output pointer
  // as it was, which the next line relies on.
  EXPECT_EQ(buffer->Lock(60, 8, &data, 0), Result::InvalidCall);
  EXPECT_EQ(data, nullptr);
  ASSERT_EQ(buffer->Lock(16, 16, &data, 0), Result::Ok);
  // The pointer handed out is the buffer's own storage moved on by the offset, not a separate
  // staging copy.
  EXPECT_EQ(data, buffer->Bytes().data() + 16);
  // Offset and size 0 stand for the whole buffer. The call fails because the range locked above
  // has not been unlocked yet.
  EXPECT_EQ(buffer->Lock(0, 0, &data, 0), Result::InvalidCall);
  EXPECT_EQ(buffer->Unlock(), Result::Ok);
}

TEST_F(D3D9DeviceTest, ANewDeviceHoldsTheDefaultStatesAndKeepsWhatItIsGiven) {
  EXPECT_EQ(device->GetRenderState(RenderState::CullMode), 3u);
  EXPECT_EQ(device->GetRenderState(RenderState::ZEnable), 1u);
  // States are stored as 32-bit integers, so a float state holds the bit pattern of the float and
  // not its rounded value.
  EXPECT_EQ(device->GetRenderState(RenderState::PointSizeMax), FloatBits(64.0f));
  EXPECT_EQ(device->GetSamplerState(257, SamplerState::AddressU), 1u);
  EXPECT_EQ(device->GetTextureStageState(0, StageState::ColorOp), 4u);
  // This default depends on the stage: stage 3 starts with coordinate set 3, so the stages cannot
  // all be filled with one constant.
  EXPECT_EQ(device->GetTextureStageState(3, StageState::TexCoordIndex), 3u);
  EXPECT_EQ(device->GetTransform(TransformState::World), MatrixIdentity());

  EXPECT_EQ(device->SetRenderState(RenderState::AlphaBlendEnable, 1), Result::Ok);
  EXPECT_EQ(device->SetSamplerState(258, SamplerState::MagFilter, 2), Result::Ok);
  EXPECT_EQ(device->SetTextureStageState(7, StageState::AlphaOp, 3), Result::Ok);
  // The count is one past the last valid state number, which makes it the smallest number that
  // must be refused.
  EXPECT_EQ(device->SetRenderState(kRenderStateCount, 1), Result::InvalidCall);
  // The valid sampler numbers are not one unbroken range: 16 is refused although 257 and 258 are
  // accepted above.
  EXPECT_EQ(device->SetSamplerState(16, SamplerState::MagFilter, 2), Result::InvalidCall);
  const Matrix view = MatrixTranslation(1, 2, 3);
  EXPECT_EQ(device->SetTransform(TransformState::View, view), Result::Ok);
  EXPECT_EQ(device->SetFVF(0x142), Result::Ok);

  // The values are read back only after all the setters have run, so a setter that wrote into
  // another table or slot would show up here.
  EXPECT_EQ(device->GetRenderState(RenderState::AlphaBlendEnable), 1u);
  EXPECT_EQ(device->GetSamplerState(258, SamplerState::MagFilter), 2u);
  EXPECT_EQ(device->GetTextureStageState(7, StageState::AlphaOp), 3u);
  EXPECT_EQ(device->GetTransform(TransformState::View), view);
  EXPECT_EQ(device->GetFVF(), 0x142u);
}

TEST_F(D3D9DeviceTest, AnIndexedDrawIsRecordedWithItsTypeCountsStreamsAndTarget) {
  std::shared_ptr<VertexBuffer> positions, uvs;
  std::shared_ptr<IndexBuffer> indices;
  // Both vertex buffers hold exactly five vertices, 12 bytes each for positions and 8 for
  // coordinates, and the index buffer holds six 16-bit indices. The draws below are measured
  // against these limits.
  ASSERT_EQ(device->CreateVertexBuffer(12 * 5, 0, 0, Pool::Managed, positions), Result::Ok);
  ASSERT_EQ(device->CreateVertexBuffer(8 * 5, 0, 0, Pool::Managed, uvs), Result::Ok);
  ASSERT_EQ(device->CreateIndexBuffer(6 * 2, 0, Format::Index16, Pool::Managed, indices), Result::Ok);
  const VertexElement elements[] = {{0, 0, DeclType::Float3, 0, DeclUsage::Position, 0},
                                    {1, 0, DeclType::Float2, 0, DeclUsage::TexCoord, 0},
                                    kDeclarationEnd};
  std::shared_ptr<VertexDeclaration> declaration;
  ASSERT_EQ(device->CreateVertexDeclaration(elements, declaration), Result::Ok);
  // The end marker closes the list given to the device and is not kept as an element, so three
  // entries yield two.
  EXPECT_EQ(declaration->GetElements().size(), 2u);

  device->SetVertexDeclaration(declaration);
  device->SetStreamSource(0, positions, 0, 12);
  device->SetStreamSource(1, uvs, 0, 8);
  device->SetIndices(indices);
  // The arguments are valid apart from the base vertex, which would be accepted too. The draw is
  // refused because no scene has begun.
  EXPECT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 0, 2), Result::InvalidCall);
  ASSERT_EQ(device->BeginScene(), Result::Ok);
  // Two triangles from index 3 need indices 3 to 8, and the buffer ends at index 5.
  EXPECT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 3, 2), Result::InvalidCall);
  // Base vertex 2 moves vertices 0 to 3 to 2 to 5, which takes six vertices where the buffers hold
  // five.
  EXPECT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 2, 0, 4, 0, 2), Result::InvalidCall);
  // With base vertex 1 the draw reads vertices 1 to 4, so it ends exactly at the last one. This is
  // the boundary case of the range check.
  ASSERT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 1, 0, 4, 0, 2), Result::Ok);
  ASSERT_EQ(device->EndScene(), Result::Ok);

  // Draws are checked before they reach the executor, so the three refused ones leave no record.
  ASSERT_EQ(recorder->Records().size(), 1u);
  const auto& record = recorder->Records()[0];
  ASSERT_EQ(record.kind, Kind::Draw);
  EXPECT_TRUE(record.draw.indexed);
  EXPECT_EQ(record.draw.type, PrimitiveType::TriangleList);
  EXPECT_EQ(record.draw.primitiveCount, 2u);
  EXPECT_EQ(record.draw.vertexCount, 4u);
  EXPECT_EQ(record.draw.baseVertex, 1);
  // The record refers to the bound objects by plain pointer. Such pointers may be compared only
  // while the test still holds the resources.
  EXPECT_EQ(record.draw.indices, indices.get());
  EXPECT_EQ(record.draw.declaration, declaration.get());
  EXPECT_EQ(record.draw.streams[0].buffer, positions.get());
  EXPECT_EQ(record.draw.streams[1].stride, 8u);
  // A stream that was never set is recorded with a null buffer, not left out, so the stream's
  // number remains its index.
  EXPECT_EQ(record.draw.streams[2].buffer, nullptr);
  // No render target was set, so the draw goes to the back buffer.
  EXPECT_EQ(record.target, device->GetBackBuffer().get());
  EXPECT_TRUE(Logged("Device::DrawIndexedPrimitive: the indices leave the index buffer"));
  EXPECT_TRUE(Logged("Device::DrawIndexedPrimitive: stream 0 holds no buffer or fewer vertices"));
}

// A setting combines a count in the low bits with flags that say whether the stream carries
// indexed geometry or data for each instance.
struct FrequencyCase {
  uint32_t stream;
  uint32_t setting;
  bool accepted;
};

TEST_F(D3D9DeviceTest, StreamFrequenciesTakeOnlyValidInstancingSettings) {
  using namespace StreamFrequency;
  // Stream 0 may carry the geometry flag with a count, and stream 1 the instance flag. Refused are
  // instance data on stream 0, a count of zero, both flags at once, a bare 0, a bare 3 without a
  // flag, and a stream number equal to the stream count.
  const FrequencyCase cases[] = {
      {0, IndexedData | 5, true},  {1, InstanceData | 1, true},  {0, 1, true},
      {0, InstanceData | 1, false}, {1, IndexedData | 0, false}, {1, IndexedData | InstanceData | 1, false},
      {1, 0, false},                {1, 3, false},               {kStreamCount, 1, false},
  };
  for (const FrequencyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stream << " " << std::hex << c.setting);
    EXPECT_EQ(device->SetStreamSourceFreq(c.stream, c.setting), c.accepted ? Result::Ok : Result::InvalidCall);
    // Only accepted settings are read back. One of the refused cases names a stream that does not
    // exist, so it has no value to ask for.
    if (c.accepted) {
      EXPECT_EQ(device->GetStreamSourceFreq(c.stream), c.setting);
    }
  }
  EXPECT_TRUE(Logged("Device::SetStreamSourceFreq: stream 1 cannot take the setting"));

  AdapterConfiguration refusing = DefaultAdapterConfiguration();
  refusing.refuseInstancing = true;
  // Replaces the fixture's device, so the settings made in the loop above do not carry over.
  MakeDevice(refusing);
  EXPECT_EQ(device->SetStreamSourceFreq(0, IndexedData | 2), Result::InvalidCall);
  EXPECT_EQ(device->SetStreamSourceFreq(1, InstanceData | 1), Result::InvalidCall);
  // A plain frequency of 1 is ordinary drawing and must work even on an adapter that refuses
  // instancing.
  EXPECT_EQ(device->SetStreamSourceFreq(0, 1), Result::Ok);
  EXPECT_EQ(device->GetStreamSourceFreq(0), 1u);
  EXPECT_TRUE(Logged("Device::SetStreamSourceFreq: this device draws no instances"));
}

TEST_F(D3D9DeviceTest, AnInstancedDrawRecordsItsInstancesAndReadsEachInstanceElementOnce) {
  using namespace StreamFrequency;
  std::shared_ptr<VertexBuffer> geometry, perInstance;
  std::shared_ptr<IndexBuffer> indices;
  // The sizes decide the outcomes below: four vertices of 12 bytes, three instance records of 64
  // bytes (192 bytes), and six 32-bit indices for two triangles.
  ASSERT_EQ(device->CreateVertexBuffer(12 * 4, 0, 0, Pool::Managed, geometry), Result::Ok);
  ASSERT_EQ(device->CreateVertexBuffer(64 * 3, 0, 0, Pool::Managed, perInstance), Result::Ok);
  ASSERT_EQ(device->CreateIndexBuffer(6 * 4, 0, Format::Index32, Pool::Managed, indices), Result::Ok);
  const VertexElement elements[] = {{0, 0, DeclType::Float3, 0, DeclUsage::Position, 0},
                                    {1, 0, DeclType::Float4, 0, DeclUsage::TexCoord, 1},
                                    kDeclarationEnd};
  std::shared_ptr<VertexDeclaration> declaration;
  ASSERT_EQ(device->CreateVertexDeclaration(elements, declaration), Result::Ok);
  device->SetVertexDeclaration(declaration);
  device->SetStreamSource(0, geometry, 0, 12);
  device->SetStreamSource(1, perInstance, 0, 64);
  device->SetIndices(indices);
  // This setting stays in force for all the draws that follow. Only stream 0 changes between them,
  // and its count is the number of instances.
  ASSERT_EQ(device->SetStreamSourceFreq(1, InstanceData | 1), Result::Ok);
  ASSERT_EQ(device->BeginScene(), Result::Ok);
  // Four instances read four 64-byte records: the buffer holds three.
  ASSERT_EQ(device->SetStreamSourceFreq(0, IndexedData | 4), Result::Ok);
  // The fourth record would end at byte 256, beyond the 192 the buffer holds, so the check for an
  // instance stream goes by instances and not by vertices.
  EXPECT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 0, 2), Result::InvalidCall);
  EXPECT_TRUE(Logged("stream 1 holds no buffer or fewer vertices"));
  ASSERT_EQ(device->SetStreamSourceFreq(0, IndexedData | 3), Result::Ok);
  ASSERT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 0, 2), Result::Ok);
  // One instance is instanced as well: it reads one record, not one per vertex (the buffer holds
  // three records, the draw reads vertices 0 to 3 of the geometry).
  ASSERT_EQ(device->SetStreamSourceFreq(0, IndexedData | 1), Result::Ok);
  ASSERT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 4, 0, 2), Result::Ok);
  // Without the geometry stream's flag the instance stream is an ordinary vertex stream.
  ASSERT_EQ(device->SetStreamSourceFreq(0, 1), Result::Ok);
  // The draw is cut to three vertices and one triangle because stream 1 is now read once per
  // vertex: 3 times 64 is exactly 192 bytes. Four vertices would need 256 and be refused.
  ASSERT_EQ(device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 3, 0, 1), Result::Ok);
  ASSERT_EQ(device->EndScene(), Result::Ok);

  // The draw with four instances was refused and leaves no record, so index 0 is the draw with
  // three.
  ASSERT_EQ(recorder->Records().size(), 3u);
  const DrawCall& instanced = recorder->Records()[0].draw;
  EXPECT_EQ(instanced.instances, 3u);
  // The flag is recorded apart from the count, because a count of 1 occurs both with instancing
  // and without it, as the second and third records show.
  EXPECT_TRUE(instanced.instanced);
  EXPECT_EQ(instanced.streams[0].frequency, IndexedData | 3);
  EXPECT_EQ(instanced.streams[1].frequency, InstanceData | 1);
  EXPECT_EQ(recorder->Records()[1].draw.instances, 1u);
  EXPECT_TRUE(recorder->Records()[1].draw.instanced);
  EXPECT_EQ(recorder->Records()[2].draw.instances, 1u);
  EXPECT_FALSE(recorder->Records()[2].draw.instanced);

  // A lost device must first be regained before a reset can succeed.
  device->LoseDevice();
  device->RegainDevice();
  geometry.reset();
  perInstance.reset();
  indices.reset();
  declaration.reset();
  ASSERT_EQ(device->Reset(WindowedParameters()), Result::Ok);
  // The reset returns stream 1 from its instance setting to the default of 1.
  EXPECT_EQ(device->GetStreamSourceFreq(1), 1u);
}

TEST_F(D3D9DeviceTest, AClearedAndPresentedBackBufferReachesTheFrontBufferCopy) {
  ASSERT_EQ(device->Clear(0, nullptr, ClearFlags::Target | ClearFlags::ZBuffer, 0x00336699u, 1.0f, 0), Result::Ok);
  // Reaches past the 64x32 back buffer on the right and at the bottom, so that the clipping can be
  // seen. The recorded rectangle ends at 64 and 32.
  const Rect corner{60, 28, 80, 40};
  ASSERT_EQ(device->Clear(1, &corner, ClearFlags::Target, 0x00FF0000u, 1.0f, 0), Result::Ok);
  ASSERT_EQ(device->Present(), Result::Ok);
  EXPECT_EQ(recorder->CountOf(Kind::Clear), 2u);
  EXPECT_EQ(recorder->CountOf(Kind::Present), 1u);
  EXPECT_EQ(recorder->Records()[1].clear.rects[0], (Rect{60, 28, 64, 32}));

  std::shared_ptr<Surface> copy;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(64, 32, Format::A8R8G8B8, Pool::SystemMemory, copy), Result::Ok);
  ASSERT_EQ(device->GetFrontBufferData(*copy), Result::Ok);
  uint32_t first = 0, last = 0;
  std::memcpy(&first, copy->Bytes().data(), 4);
  // Reads column 63 of row 31, the last pixel, which lies in the corner cleared to red. The first
  // pixel lies outside it and keeps the color of the full clear.
  std::memcpy(&last, copy->Bytes().data() + 31 * copy->Pitch() + 63 * 4, 4);
  // The clear was given alpha 0, yet the copy reads 0xFF: the front buffer's pixels come out
  // opaque.
  EXPECT_EQ(first, 0xFF336699u);
  EXPECT_EQ(last, 0xFFFF0000u);

  std::shared_ptr<Surface> small;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(32, 32, Format::A8R8G8B8, Pool::SystemMemory, small), Result::Ok);
  // The destination must be as large as the front buffer. A 32x32 surface is refused, not filled
  // with a part of the picture.
  EXPECT_EQ(device->GetFrontBufferData(*small), Result::InvalidCall);
}

// The front buffer is what the last Present showed: what is drawn after it waits for the next
// one, and a reset swap chain shows black (opaque: the X8 back buffer has no alpha).
TEST_F(D3D9DeviceTest, TheFrontBufferKeepsThePresentedFrameUntilTheNextPresent) {
  PresentParameters parameters = WindowedParameters();
  parameters.backBufferFormat = Format::X8R8G8B8;
  MakeDevice(DefaultAdapterConfiguration(), parameters);
  std::shared_ptr<Surface> copy;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(64, 32, Format::A8R8G8B8, Pool::SystemMemory, copy), Result::Ok);
  // Fetches the front buffer anew on each call and returns the pixel in column 7 of row 5. It uses
  // EXPECT because the ASSERT macros return without a value, which a lambda that returns a pixel
  // does not allow.
  const auto front = [&] {
    EXPECT_EQ(device->GetFrontBufferData(*copy), Result::Ok);
    uint32_t pixel = 0;
    std::memcpy(&pixel, copy->Bytes().data() + 5 * copy->Pitch() + 7 * 4, 4);
    return pixel;
  };
  device->Clear(0, nullptr, ClearFlags::Target, 0x00336699u, 1.0f, 0);
  ASSERT_EQ(device->Present(), Result::Ok);
  // Draws red into the back buffer after the present. The front buffer must still show the earlier
  // color until the second present.
  device->Clear(0, nullptr, ClearFlags::Target, 0x00FF0000u, 1.0f, 0);
  EXPECT_EQ(front(), 0xFF336699u);
  ASSERT_EQ(device->Present(), Result::Ok);
  EXPECT_EQ(front(), 0xFFFF0000u);
  // The same parameters are used again, so the black picture comes from the reset itself and not
  // from a change of size or format.
  ASSERT_EQ(device->Reset(parameters), Result::Ok);
  EXPECT_EQ(front(), 0xFF000000u);
}

// An executor that keeps the shown picture itself: it hands out what it keeps and counts what
// it was asked for.
class FrontKeepingExecutor final : public DrawExecutor {
 public:
  void Clear(const DeviceCore&, const ClearCall&) override {}
  void Draw(const DeviceCore&, const DrawCall&) override {}
  void Present(const DeviceCore&, const Surface&) override { ++presents; }
  uint32_t OcclusionPixels(const DeviceCore&) override { return 0; }
  // Fails on purpose and counts the call, so a device that went this way for the front buffer
  // would be noticed by the count.
  bool ReadBack(const DeviceCore&, const Surface&, std::vector<uint8_t>&) override {
    ++readBacks;
    return false;
  }
  // Tells the device that the executor holds the shown picture, so the front buffer is fetched
  // through ReadFront instead of being copied at each present.
  bool KeepsFront() const override { return true; }
  bool ReadFront(const DeviceCore&, const Surface& backBuffer, std::vector<uint8_t>& bytes) override {
    ++frontReads;
    // Fills whole rows including their padding, as the byte count is pitch times height. The cast
    // comes before the multiplication so that it is done in size_t.
    bytes.assign(static_cast<size_t>(backBuffer.Pitch()) * backBuffer.GetDesc().height, 0x7F);
    return true;
  }
  int presents = 0, readBacks = 0, frontReads = 0;
};

TEST_F(D3D9DeviceTest, PresentReadsNothingBackTheFrontBufferIsReadOnlyWhenAskedFor) {
  Direct3D9 d3d(DefaultAdapterConfiguration());
  auto executor = std::make_unique<FrontKeepingExecutor>();
  // Taken before the pointer is moved into the device. Moving a unique_ptr does not move the
  // object, so the reference stays valid for as long as the device keeps its executor.
  FrontKeepingExecutor& keeper = *executor;
  ASSERT_EQ(d3d.CreateDevice(0, 0, WindowedParameters(), device, std::move(executor)), Result::Ok);
  // Several frames are shown so that a read for each present would appear in the counts as 3.
  for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(device->Present(), Result::Ok);
  EXPECT_EQ(keeper.presents, 3);
  EXPECT_EQ(keeper.readBacks, 0);
  EXPECT_EQ(keeper.frontReads, 0);
  std::shared_ptr<Surface> copy;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(64, 32, Format::A8R8G8B8, Pool::SystemMemory, copy), Result::Ok);
  ASSERT_EQ(device->GetFrontBufferData(*copy), Result::Ok);
  // One request causes one read, however many frames were presented before it.
  EXPECT_EQ(keeper.frontReads, 1);
  EXPECT_EQ(keeper.readBacks, 0);
  uint32_t pixel = 0;
  std::memcpy(&pixel, copy->Bytes().data() + 31 * copy->Pitch() + 63 * 4, 4);
  EXPECT_EQ(pixel, 0xFF7F7F7Fu);  // the desktop's X8R8G8B8 back buffer: opaque
}

TEST_F(D3D9DeviceTest, AnOcclusionQueryAnswersThePixelCountTheExecutorWasGiven) {
  std::shared_ptr<Query> query;
  ASSERT_EQ(device->CreateQuery(QueryType::Occlusion, &query), Result::Ok);
  uint32_t pixels = 99;
  // A query that was never issued has no result to wait for, so this is an error and not the "not
  // yet" answer given below.
  EXPECT_EQ(query->GetData(pixels), Result::InvalidCall);
  recorder->SetOcclusionPixels(1234);
  device->IssueQuery(*query, IssueFlags::Begin);
  // Between begin and end the query is running. False means that the result is not ready, and
  // callers that poll must tell it from a failure.
  EXPECT_EQ(query->GetData(pixels), Result::False);
  device->IssueQuery(*query, IssueFlags::End);
  ASSERT_EQ(query->GetData(pixels), Result::Ok);
  EXPECT_EQ(pixels, 1234u);
}

TEST_F(D3D9DeviceTest, CursorAndGammaRampKeepWhatTheyAreGiven) {
  std::shared_ptr<Surface> image;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(32, 32, Format::A8R8G8B8, Pool::Scratch, image), Result::Ok);
  // Marks the image before it is given to the cursor, so that the pixel check below shows that the
  // cursor took its content from this surface.
  image->MutableBytes()[0] = 0x7F;
  ASSERT_EQ(device->SetCursorProperties(3, 4, *image), Result::Ok);
  // The hot spot must lie inside the 32-pixel image. The refused call changes nothing, as the hot
  // spot read below is still 3.
  EXPECT_EQ(device->SetCursorProperties(40, 4, *image), Result::InvalidCall);
  device->SetCursorPosition(10, 20);
  // The return value is the visibility before the call. The cursor starts hidden, so the first
  // call answers false and the second true.
  EXPECT_FALSE(device->ShowCursor(true));
  EXPECT_TRUE(device->ShowCursor(true));
  const CursorState& cursor = device->GetCursorState();
  EXPECT_EQ(cursor.hotSpotX, 3u);
  EXPECT_EQ(cursor.width, 32u);
  EXPECT_EQ(cursor.pixels[0], 0x7Fu);
  EXPECT_EQ(cursor.x, 10);

  // Before any ramp is set, the last entry is already at full intensity.
  EXPECT_EQ(device->GetGammaRamp().red[255], 0xFFFF);
  GammaRamp ramp;
  ramp.green[128] = 4000;
  device->SetGammaRamp(ramp);
  EXPECT_EQ(device->GetGammaRamp().green[128], 4000);
}

TEST_F(D3D9DeviceTest, LossKillsDefaultPoolResourcesUntilTheResetAndManagedOnesSurvive) {
  std::shared_ptr<Texture> managed, dynamic;
  std::shared_ptr<VertexBuffer> buffer;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, managed), Result::Ok);
  ASSERT_EQ(device->CreateTexture(4, 4, 1, Usage::Dynamic, Format::A8R8G8B8, Pool::Default, dynamic), Result::Ok);
  ASSERT_EQ(device->CreateVertexBuffer(32, Usage::Dynamic, 0, Pool::Default, buffer), Result::Ok);
  // A recognizable byte in the managed texture, looked for again after the reset. The dynamic
  // resources get none, as they do not outlive the loss.
  managed->GetSurfaceLevel(0)->MutableBytes()[5] = 42;
  // Differs from the default of 3, so the check after the reset can tell a restored default from a
  // value that was never touched.
  device->SetRenderState(RenderState::CullMode, 1);

  device->LoseDevice();
  EXPECT_EQ(device->TestCooperativeLevel(), Result::DeviceLost);
  EXPECT_EQ(device->Present(), Result::DeviceLost);
  // While the device is lost a reset cannot succeed. It becomes possible only once the state has
  // moved on to DeviceNotReset.
  EXPECT_EQ(device->Reset(WindowedParameters()), Result::DeviceLost);
  LockedRect locked;
  EXPECT_EQ(dynamic->LockRect(0, locked, nullptr, 0), Result::DeviceLost);
  EXPECT_TRUE(dynamic->IsLost());
  void* data = nullptr;
  EXPECT_EQ(buffer->Lock(0, 0, &data, 0), Result::DeviceLost);
  // Managed resources keep their bytes apart from the device and can be locked even while it is
  // lost.
  EXPECT_EQ(managed->LockRect(0, locked, nullptr, 0), Result::Ok);
  managed->UnlockRect(0);
  std::shared_ptr<Texture> another;
  EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Default, another), Result::InvalidCall);

  device->RegainDevice();
  EXPECT_EQ(device->TestCooperativeLevel(), Result::DeviceNotReset);
  // The texture and the buffer in the default pool are still held by the test. They are dead since
  // the loss, but they block the reset until the last reference is gone.
  EXPECT_EQ(device->Reset(WindowedParameters()), Result::InvalidCall);
  EXPECT_TRUE(Logged("Device::Reset: 2 default-pool resources are still alive"));
  dynamic.reset();
  buffer.reset();
  // Makes one reset fail although all conditions are met. The device then stays in DeviceNotReset,
  // so a caller can simply try again.
  device->FailNextResets(1);
  EXPECT_EQ(device->Reset(WindowedParameters()), Result::DeviceLost);
  EXPECT_EQ(device->TestCooperativeLevel(), Result::DeviceNotReset);
  PresentParameters bigger = WindowedParameters();
  bigger.backBufferWidth = 128;
  ASSERT_EQ(device->Reset(bigger), Result::Ok);

  EXPECT_EQ(device->TestCooperativeLevel(), Result::Ok);
  // A successful reset puts the render states back to their defaults, so a program has to set its
  // own again.
  EXPECT_EQ(device->GetRenderState(RenderState::CullMode), 3u);
  EXPECT_EQ(device->GetBackBuffer()->GetDesc().width, 128u);
  // The viewport follows the new back buffer from 64 to 128 pixels without being set.
  EXPECT_EQ(device->GetViewport().width, 128u);
  EXPECT_EQ(managed->GetSurfaceLevel(0)->Bytes()[5], 42);
  EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Default, another), Result::Ok);
}

TEST_F(D3D9DeviceTest, DrawsOfALostDeviceDoNothing) {
  // Vertex format, scene and vertices are all in order here, so the empty record list is due to
  // the loss alone.
  device->SetFVF(0x2);
  device->LoseDevice();
  ASSERT_EQ(device->BeginScene(), Result::Ok);
  const float vertices[9] = {};
  // The nine floats are three vertices of 12 bytes, one triangle. Success is reported although
  // nothing is drawn, so a frame loop learns of the loss from Present or TestCooperativeLevel and
  // not from its draws.
  EXPECT_EQ(device->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, vertices, 12), Result::Ok);
  EXPECT_EQ(device->Clear(0, nullptr, ClearFlags::Target, 0, 1.0f, 0), Result::Ok);
  EXPECT_TRUE(recorder->Records().empty());
}

TEST_F(D3D9DeviceTest, AMultisampleTargetResolvesIntoASingleSampleSurfaceOfItsSizeAndFormat) {
  std::shared_ptr<Surface> samples, single, small, alsoSamples;
  ASSERT_EQ(device->CreateRenderTarget(8, 8, Format::A8R8G8B8, MultisampleType::Samples4, false, samples), Result::Ok);
  ASSERT_EQ(device->CreateRenderTarget(8, 8, Format::A8R8G8B8, MultisampleType::None, false, single), Result::Ok);
  ASSERT_EQ(device->CreateRenderTarget(4, 4, Format::A8R8G8B8, MultisampleType::None, false, small), Result::Ok);
  ASSERT_EQ(device->CreateRenderTarget(8, 8, Format::A8R8G8B8, MultisampleType::Samples4, false, alsoSamples),
            Result::Ok);
  // Makes the source differ in its first byte, so that the comparison after the resolve has
  // something to find.
  samples->MutableBytes()[0] = 0x7F;
  EXPECT_EQ(device->ResolveRenderTarget(*samples, *single), Result::Ok);
  // The comparison covers size as well as content, so a surface with four samples stores as many
  // bytes here as a single-sample one.
  EXPECT_EQ(single->Bytes(), samples->Bytes());
  // A single-sample source, another size, a multisample destination: refused with a record each.
  log.clear();
  EXPECT_EQ(device->ResolveRenderTarget(*single, *samples), Result::InvalidCall);
  EXPECT_EQ(device->ResolveRenderTarget(*samples, *small), Result::InvalidCall);
  EXPECT_EQ(device->ResolveRenderTarget(*samples, *alsoSamples), Result::InvalidCall);
  // The log was emptied just before these calls, so the count of 3 belongs to them alone and shows
  // that no refusal went unrecorded.
  EXPECT_EQ(log.size(), 3u);
  device->LoseDevice();
  // The same pair of surfaces resolved without error above, so only the loss can be the cause.
  EXPECT_EQ(device->ResolveRenderTarget(*samples, *single), Result::DeviceLost);
}

TEST(D3D9AdapterTest, AnswersFormatsModesAndMultisampleTypesFromItsConfiguration) {
  AdapterConfiguration c = DefaultAdapterConfiguration();
  // Two modes share the X8R8G8B8 format and the third has another, so that counting and
  // enumeration must filter by format.
  c.displayModes = {{800, 600, 60, Format::X8R8G8B8}, {1024, 768, 85, Format::X8R8G8B8}, {640, 480, 60, Format::R5G6B5}};
  c.vertexTextureFormats = {Format::R32F};
  c.multisampleTypes = {{MultisampleType::None, 1}, {MultisampleType::NonMaskable, 3}};
  c.adapter.pixelShaderVersion = 0xFFFF0200u;
  c.adapter.vendorId = 0x10DE;
  c.textureCaps = TextureCaps::Pow2 | TextureCaps::NonPow2Conditional;
  Direct3D9 d3d(c);

  EXPECT_EQ(d3d.GetAdapterModeCount(0, Format::X8R8G8B8), 2u);
  DisplayMode mode;
  ASSERT_EQ(d3d.EnumAdapterModes(0, Format::X8R8G8B8, 1, mode), Result::Ok);
  EXPECT_EQ(mode, (DisplayMode{1024, 768, 85, Format::X8R8G8B8}));
  // The index counts within the format asked for. Index 2 is out of range here although the
  // configuration lists three modes.
  EXPECT_EQ(d3d.EnumAdapterModes(0, Format::X8R8G8B8, 2, mode), Result::InvalidCall);
  // The last argument asks for use as a vertex texture, which is answered from the list set above.
  // R32F is in that list, and the wider float format in the next call is not.
  EXPECT_EQ(d3d.CheckDeviceFormat(0, Format::X8R8G8B8, 0, ResourceType::Texture, Format::R32F, true), Result::Ok);
  EXPECT_EQ(d3d.CheckDeviceFormat(0, Format::X8R8G8B8, 0, ResourceType::Texture, Format::A32B32G32R32F, true),
            Result::NotAvailable);
  EXPECT_EQ(d3d.CheckDeviceFormat(0, Format::X8R8G8B8, Usage::DepthStencil, ResourceType::Surface, Format::D24S8),
            Result::Ok);
  uint32_t quality = 0;
  EXPECT_EQ(d3d.CheckDeviceMultiSampleType(0, Format::X8R8G8B8, true, MultisampleType::NonMaskable, &quality), Result::Ok);
  // The quality count comes from the configured entry for this type. A type without an entry is
  // NotAvailable.
  EXPECT_EQ(quality, 3u);
  EXPECT_EQ(d3d.CheckDeviceMultiSampleType(0, Format::X8R8G8B8, true, MultisampleType::Samples4, &quality),
            Result::NotAvailable);

  DeviceCaps caps;
  ASSERT_EQ(d3d.GetDeviceCaps(0, caps), Result::Ok);
  EXPECT_EQ(caps.pixelShaderVersion, 0xFFFF0200u);
  EXPECT_EQ(caps.textureCaps, TextureCaps::Pow2 | TextureCaps::NonPow2Conditional);
  AdapterIdentifier id;
  ASSERT_EQ(d3d.GetAdapterIdentifier(0, id), Result::Ok);
  EXPECT_EQ(id.vendorId, 0x10DEu);
  EXPECT_TRUE(id.standIn);
}

TEST(D3D9AdapterTest, CapsAndIdentifierAnswerFromTheAdapterTheEngineStartChecks) {
  const platform::GraphicsAdapterInfo adapter = platform::QueryGraphicsAdapter();
  Direct3D9 d3d(DefaultAdapterConfiguration());
  DeviceCaps caps;
  ASSERT_EQ(d3d.GetDeviceCaps(0, caps), Result::Ok);
  // Compared with what the platform reports and not with a constant, so that the device and the
  // engine's own start check cannot disagree about the adapter.
  EXPECT_EQ(caps.pixelShaderVersion, adapter.pixelShaderVersion);
  EXPECT_EQ(caps.textureCaps, 0u) << "a default adapter takes textures of any size";
  AdapterIdentifier id;
  ASSERT_EQ(d3d.GetAdapterIdentifier(0, id), Result::Ok);
  EXPECT_EQ(id.vendorId, adapter.vendorId);
  EXPECT_EQ(id.videoMemoryBytes, adapter.videoMemoryBytes);
  EXPECT_TRUE(id.standIn);
  EXPECT_EQ(d3d.GetAdapterCount(), 1u);
  // There is one adapter, number 0, so number 1 is the first that must be refused.
  EXPECT_EQ(d3d.GetDeviceCaps(1, caps), Result::NotAvailable);
}

TEST(D3D9AdapterTest, DeviceCreationFailsAsOftenAsTheConfigurationSaysAndForUnlistedModes) {
  // Silences the messages of the refusals expected here. The call returns the sink used before,
  // which is put back at the end because the sink is shared by the whole process.
  const auto sink = SetLogSink([](std::string_view) {});
  AdapterConfiguration c = DefaultAdapterConfiguration();
  c.failingCreations = 1;
  Direct3D9 d3d(c);
  std::unique_ptr<Device> device;
  PresentParameters p;
  // Uses up the single configured failure, so the later calls on the same object are judged by
  // their parameters.
  EXPECT_EQ(d3d.CreateDevice(0, 0, p, device), Result::NotAvailable);
  EXPECT_EQ(device, nullptr);
  p.windowed = false;
  // In full screen the size must match a listed display mode. 1000x700 is not listed, while
  // 1024x768 below is.
  p.backBufferWidth = 1000;
  p.backBufferHeight = 700;
  EXPECT_EQ(d3d.CreateDevice(0, 0, p, device), Result::InvalidCall);
  p.backBufferWidth = 1024;
  p.backBufferHeight = 768;
  EXPECT_EQ(d3d.CreateDevice(0, CreateFlags::Multithreaded, p, device), Result::Ok);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->GetBackBuffer()->GetDesc().width, 1024u);
  SetLogSink(sink);
}

}  // namespace
