// The headless Direct3D 10 device over the Direct3D 9 layer's model: resources and their map rules,
// views, state objects lowered to render states, input layouts against a shader's signature,
// clears read back through staging, the multisample resolve, the four draws and live objects.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/D3D10/D3D10Device.h"
#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/D3D9States.h"
#include "platform/D3D9/RecordingExecutor.h"

namespace {

using namespace platform::d3d10;
namespace d3d9 = platform::d3d9;
using Kind = d3d9::RecordingExecutor::Record::Kind;

// Gives each test a fresh device whose work goes to a recording executor, and collects the layer's
// log records. Tests can therefore check three things: the returned result, what reached the
// executor, and how many records a refusal wrote.
class D3D10DeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    // The sink goes in before the device is made, so records written during its construction are
    // caught too. The lambda holds this fixture's address, which is why TearDown has to put the
    // earlier sink back.
    m_previousSink = d3d9::SetLogSink([this](std::string_view record) { log.emplace_back(record); });
    auto executor = std::make_unique<d3d9::RecordingExecutor>();
    // The raw pointer is taken before the move, since the device owns the executor from then on.
    // It is valid only as long as the device lives.
    recorder = executor.get();
    device = std::make_unique<Device>(std::move(executor));
  }
  void TearDown() override {
    // The device goes first, while the sink and the log vector still exist, so anything it logs on
    // destruction has somewhere to go.
    device.reset();
    d3d9::SetLogSink(m_previousSink);
  }

  // Searches every record since the last log.clear() for a substring; tests that look for one
  // message clear the log first.
  bool Logged(std::string_view part) const {
    for (const auto& record : log) {
      if (record.find(part) != std::string::npos) return true;
    }
    return false;
  }

  // Creates without initial data, so it does not suit Immutable textures. The check is an EXPECT
  // because a function that returns a value cannot use ASSERT; after a failure the caller may get
  // a null pointer.
  std::shared_ptr<Texture2D> MakeTexture(uint32_t width, uint32_t height, Usage usage, uint32_t bind, uint32_t cpu,
                                         uint32_t samples = 1, DxgiFormat format = DxgiFormat::R8G8B8A8_Unorm) {
    Texture2DDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = format;
    desc.usage = usage;
    desc.bindFlags = bind;
    desc.cpuAccessFlags = cpu;
    desc.sampleDesc.count = samples;
    std::shared_ptr<Texture2D> texture;
    EXPECT_EQ(device->CreateTexture2D(desc, nullptr, texture), d3d9::Result::Ok);
    return texture;
  }

  // What a staging copy of `texture` holds at (x, y), as R, G, B, A bytes.
  std::array<uint8_t, 4> ReadPixel(const std::shared_ptr<Texture2D>& texture, uint32_t x, uint32_t y) {
    const Texture2DDesc desc = texture->GetDesc();
    // The copy is single-sampled and uses the helper's default RGBA8 format, so the source must be
    // such a texture too. A multisampled target has to be resolved first.
    auto staging = MakeTexture(desc.width, desc.height, Usage::Staging, 0, CpuAccess::Read);
    EXPECT_EQ(device->CopyResource(*staging, *texture), d3d9::Result::Ok);
    MappedSubresource mapped;
    std::array<uint8_t, 4> rgba{};
    EXPECT_EQ(staging->Map(0, MapType::Read, 0, mapped), d3d9::Result::Ok);
    // Steps down by the pitch that Map reported rather than by width times 4, since rows may be
    // padded. Pixel (15, 7) lies at 7 * rowPitch + 60. The null test keeps a failed Map from
    // turning into a crash.
    if (mapped.data) std::memcpy(rgba.data(), static_cast<uint8_t*>(mapped.data) + y * mapped.rowPitch + x * 4, 4);
    staging->Unmap(0);
    return rgba;
  }

  std::unique_ptr<Device> device;
  d3d9::RecordingExecutor* recorder = nullptr;
  std::vector<std::string> log;

 private:
  d3d9::LogSink m_previousSink;
};

// One row of the map table: how the buffer is made, how it is mapped, and whether that map must
// succeed.
struct MapCase {
  const char* name;
  Usage usage;
  uint32_t bind;
  uint32_t cpu;
  MapType type;
  bool maps;
};

TEST_F(D3D10DeviceTest, BuffersMapAsTheUsageAndCpuAccessAllow) {
  // The rows pin these rules: dynamic buffers take the discard and no-overwrite maps, but constant
  // buffers refuse no-overwrite; staging buffers take reads and writes that match their CPU
  // access, but no discard; default buffers do not map.
  const MapCase cases[] = {
      {"dynamic vertex write-discard", Usage::Dynamic, BindFlag::VertexBuffer, CpuAccess::Write, MapType::WriteDiscard,
       true},
      {"dynamic vertex no-overwrite", Usage::Dynamic, BindFlag::VertexBuffer, CpuAccess::Write,
       MapType::WriteNoOverwrite, true},
      {"dynamic constant no-overwrite", Usage::Dynamic, BindFlag::ConstantBuffer, CpuAccess::Write,
       MapType::WriteNoOverwrite, false},
      {"dynamic read", Usage::Dynamic, BindFlag::VertexBuffer, CpuAccess::Write, MapType::Read, false},
      {"dynamic plain write", Usage::Dynamic, BindFlag::VertexBuffer, CpuAccess::Write, MapType::Write, false},
      {"staging read", Usage::Staging, 0, CpuAccess::Read, MapType::Read, true},
      {"staging read without read access", Usage::Staging, 0, CpuAccess::Write, MapType::Read, false},
      {"staging read-write", Usage::Staging, 0, CpuAccess::Read | CpuAccess::Write, MapType::ReadWrite, true},
      {"staging write-discard", Usage::Staging, 0, CpuAccess::Write, MapType::WriteDiscard, false},
      {"default write-discard", Usage::Default, BindFlag::VertexBuffer, 0, MapType::WriteDiscard, false},
      {"default read", Usage::Default, BindFlag::VertexBuffer, 0, MapType::Read, false},
  };
  // Each buffer starts out filled with 7, so a successful map can be recognised by its contents as
  // well as by its pointer.
  const std::vector<uint8_t> bytes(64, 7);
  const SubresourceData initial{bytes.data(), 0};
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each row so that the record count below belongs to this row alone.
    log.clear();
    std::shared_ptr<Buffer> buffer;
    ASSERT_EQ(device->CreateBuffer(BufferDesc{64, c.usage, c.bind, c.cpu, 0}, &initial, buffer), d3d9::Result::Ok);
    void* data = nullptr;
    const d3d9::Result r = buffer->Map(c.type, 0, &data);
    EXPECT_EQ(d3d9::Succeeded(r), c.maps);
    EXPECT_EQ(data != nullptr, c.maps);
    // A refusal writes exactly one record and a success none, so a rule that logs twice, or fails
    // silently, is caught here.
    EXPECT_EQ(log.size(), c.maps ? 0u : 1u);
    if (c.maps) {
      // This also holds for the write-discard row: the model keeps the old bytes there, whereas
      // real Direct3D leaves them undefined after a discard.
      EXPECT_EQ(static_cast<uint8_t*>(data)[5], 7);
      void* again = nullptr;
      EXPECT_EQ(buffer->Map(c.type, 0, &again), d3d9::Result::InvalidCall) << "a second map while mapped";
      // One Unmap is enough, because the second Map was refused and took no hold on the buffer.
      buffer->Unmap();
    }
  }
}

// Every description here breaks one rule and is otherwise valid, so a refusal can be traced to
// that rule. The output pointers stay null throughout, and each refusal adds one record to the
// log.
TEST_F(D3D10DeviceTest, ResourcesRefuseUsagesThatContradictTheirBindingsAndAccess) {
  std::shared_ptr<Buffer> buffer;
  EXPECT_EQ(device->CreateBuffer(BufferDesc{0, Usage::Default, BindFlag::VertexBuffer, 0, 0}, nullptr, buffer),
            d3d9::Result::InvalidCall);
  EXPECT_EQ(device->CreateBuffer(BufferDesc{64, Usage::Immutable, BindFlag::VertexBuffer, 0, 0}, nullptr, buffer),
            d3d9::Result::InvalidCall)
      << "immutable without initial data";
  EXPECT_EQ(device->CreateBuffer(BufferDesc{64, Usage::Default, BindFlag::VertexBuffer, CpuAccess::Write, 0}, nullptr,
                                 buffer),
            d3d9::Result::InvalidCall);
  // A register is 16 bytes, and 20 is not a multiple of it; 16 or 32 would pass this rule.
  EXPECT_EQ(device->CreateBuffer(BufferDesc{20, Usage::Default, BindFlag::ConstantBuffer, 0, 0}, nullptr, buffer),
            d3d9::Result::InvalidCall)
      << "constant buffers hold whole registers";
  EXPECT_EQ(buffer, nullptr);

  Texture2DDesc desc;
  desc.width = desc.height = 8;
  desc.format = DxgiFormat::R8G8B8A8_Unorm;
  std::shared_ptr<Texture2D> texture;
  desc.usage = Usage::Staging;
  desc.bindFlags = BindFlag::ShaderResource;
  desc.cpuAccessFlags = CpuAccess::Read;
  EXPECT_EQ(device->CreateTexture2D(desc, nullptr, texture), d3d9::Result::InvalidCall) << "staging binds nothing";
  // Starts from a clean description, so the staging usage and read access of the case before
  // cannot be what is refused next.
  desc = {};
  desc.width = desc.height = 8;
  desc.format = DxgiFormat::R8G8B8A8_Unorm;
  desc.bindFlags = BindFlag::RenderTarget;
  desc.sampleDesc.count = 3;  // the configuration has 2, 4 and 8
  EXPECT_EQ(device->CreateTexture2D(desc, nullptr, texture), d3d9::Result::InvalidCall);
  desc.sampleDesc = {4, 1};  // one quality level only
  EXPECT_EQ(device->CreateTexture2D(desc, nullptr, texture), d3d9::Result::InvalidCall);
  // Back to one sample at quality 0, which leaves the unknown format as the only thing wrong.
  desc.sampleDesc = {1, 0};
  desc.format = static_cast<DxgiFormat>(999);
  EXPECT_EQ(device->CreateTexture2D(desc, nullptr, texture), d3d9::Result::InvalidCall);
  EXPECT_EQ(texture, nullptr);
  // Four buffer and four texture refusals, one record each.
  EXPECT_EQ(log.size(), 8u);
}

TEST_F(D3D10DeviceTest, MultisampleQualityLevelsComeFromTheConfiguration) {
  // Starts at a value the device would not report, so an output left unwritten shows up.
  uint32_t levels = 99;
  EXPECT_EQ(device->CheckMultisampleQualityLevels(DxgiFormat::R8G8B8A8_Unorm, 1, levels), d3d9::Result::Ok);
  EXPECT_EQ(levels, 1u);
  device->CheckMultisampleQualityLevels(DxgiFormat::R8G8B8A8_Unorm, 4, levels);
  // One level means that quality 0 is the only valid choice, which is why creating a texture with
  // count 4 and quality 1 is refused elsewhere.
  EXPECT_EQ(levels, 1u);
  device->CheckMultisampleQualityLevels(DxgiFormat::D24_Unorm_S8_Uint, 8, levels);
  EXPECT_EQ(levels, 1u);
  device->CheckMultisampleQualityLevels(DxgiFormat::R8G8B8A8_Unorm, 3, levels);
  // An unsupported sample count is reported as zero levels in the output.
  EXPECT_EQ(levels, 0u);
  device->CheckMultisampleQualityLevels(DxgiFormat::BC1_Unorm, 4, levels);
  EXPECT_EQ(levels, 0u) << "no target of a block format";
}

TEST_F(D3D10DeviceTest, TexturesTakeTheirInitialDataAndMapLevelsOfStagingCopies) {
  Texture2DDesc desc;
  desc.width = 4;
  desc.height = 2;
  // Zero asks for the full chain: 4 x 2, 2 x 1 and 1 x 1, hence the three levels read back below.
  desc.mipLevels = 0;
  desc.format = DxgiFormat::R8G8B8A8_Unorm;
  desc.usage = Usage::Immutable;
  desc.bindFlags = BindFlag::ShaderResource;
  std::vector<uint8_t> level0(4 * 2 * 4), level1(2 * 1 * 4), level2(4);
  // Each byte of level 0 holds its own offset, so a value read back tells where it came from. The
  // smaller levels get one constant each to tell them apart.
  for (size_t i = 0; i < level0.size(); ++i) level0[i] = static_cast<uint8_t>(i);
  level1.assign(level1.size(), 0xAB);
  level2.assign(level2.size(), 0xCD);
  // Pitches are the level's width times 4 bytes: 16, 8 and 4. The array needs one entry per level,
  // in level order.
  const SubresourceData initial[] = {{level0.data(), 16}, {level1.data(), 8}, {level2.data(), 4}};
  std::shared_ptr<Texture2D> texture;
  ASSERT_EQ(device->CreateTexture2D(desc, initial, texture), d3d9::Result::Ok);
  EXPECT_EQ(texture->GetDesc().mipLevels, 3u);

  // The description is reused with mipLevels still 0, so the staging texture gets the same three
  // levels and the whole-resource copy matches level by level.
  desc.usage = Usage::Staging;
  desc.bindFlags = 0;
  desc.cpuAccessFlags = CpuAccess::Read;
  std::shared_ptr<Texture2D> staging;
  ASSERT_EQ(device->CreateTexture2D(desc, nullptr, staging), d3d9::Result::Ok);
  ASSERT_EQ(device->CopyResource(*staging, *texture), d3d9::Result::Ok);
  MappedSubresource mapped;
  ASSERT_EQ(staging->Map(0, MapType::Read, 0, mapped), d3d9::Result::Ok);
  // Byte 5 of the second row was at offset 16 + 5 = 21 in the source. Using the mapped pitch keeps
  // this right even if staging rows are padded.
  EXPECT_EQ(static_cast<uint8_t*>(mapped.data)[mapped.rowPitch + 5], 21);
  staging->Unmap(0);
  // The level index is the subresource number here, and each one is mapped and unmapped by itself.
  ASSERT_EQ(staging->Map(2, MapType::Read, 0, mapped), d3d9::Result::Ok);
  EXPECT_EQ(static_cast<uint8_t*>(mapped.data)[0], 0xCD);
  staging->Unmap(2);
  EXPECT_EQ(staging->Map(3, MapType::Read, 0, mapped), d3d9::Result::InvalidCall) << "past the last level";
  EXPECT_EQ(texture->Map(0, MapType::Read, 0, mapped), d3d9::Result::InvalidCall) << "immutable";
  EXPECT_EQ(device->CopyResource(*texture, *staging), d3d9::Result::InvalidCall) << "into an immutable texture";
}

TEST_F(D3D10DeviceTest, ViewsFitTheirTexturesBindingsFormatsAndLevels) {
  // The two textures differ only in the render-target binding, so the refused render-target view
  // of the second one can only come from that flag.
  const auto target = MakeTexture(8, 8, Usage::Default, BindFlag::RenderTarget | BindFlag::ShaderResource, 0);
  const auto plain = MakeTexture(8, 8, Usage::Default, BindFlag::ShaderResource, 0);
  std::shared_ptr<RenderTargetView> rtv;
  std::shared_ptr<ShaderResourceView> srv;
  std::shared_ptr<DepthStencilView> dsv;
  EXPECT_EQ(device->CreateRenderTargetView(target, nullptr, rtv), d3d9::Result::Ok);
  EXPECT_EQ(rtv->Format(), DxgiFormat::R8G8B8A8_Unorm);
  EXPECT_EQ(device->CreateShaderResourceView(target, nullptr, srv), d3d9::Result::Ok);
  EXPECT_EQ(device->CreateRenderTargetView(plain, nullptr, rtv), d3d9::Result::InvalidCall);
  // R32_Float is as wide as R8G8B8A8 but belongs to another format family; equal size is not
  // enough for a view.
  const ShaderResourceViewDesc otherFormat{DxgiFormat::R32_Float, 0, 1};
  EXPECT_EQ(device->CreateShaderResourceView(plain, &otherFormat, srv), d3d9::Result::InvalidCall);
  // Unknown stands for the texture's own format, so only the level range is at fault: level 1 of a
  // texture that has just level 0.
  const ShaderResourceViewDesc pastLevels{DxgiFormat::Unknown, 1, 1};
  EXPECT_EQ(device->CreateShaderResourceView(plain, &pastLevels, srv), d3d9::Result::InvalidCall);

  // The depth buffer made typeless, viewed as depth and read as R24_X8.
  const auto depth = MakeTexture(8, 8, Usage::Default, BindFlag::DepthStencil | BindFlag::ShaderResource, 0, 1,
                                 DxgiFormat::R24G8_Typeless);
  // A typeless resource has no format a view could take over, so both views name theirs. They read
  // the same 32-bit texels, one as depth with stencil and the other as the 24 depth bits alone.
  const DepthStencilViewDesc asDepth{DxgiFormat::D24_Unorm_S8_Uint, 0};
  const ShaderResourceViewDesc asColour{DxgiFormat::R24_Unorm_X8_Typeless, 0, 1};
  EXPECT_EQ(device->CreateDepthStencilView(depth, &asDepth, dsv), d3d9::Result::Ok);
  EXPECT_EQ(device->CreateShaderResourceView(depth, &asColour, srv), d3d9::Result::Ok);
  EXPECT_EQ(device->CreateDepthStencilView(target, nullptr, dsv), d3d9::Result::InvalidCall);
}

TEST_F(D3D10DeviceTest, AClearReadsBackThroughStagingInRgbaOrder) {
  const auto target = MakeTexture(16, 8, Usage::Default, BindFlag::RenderTarget, 0);
  std::shared_ptr<RenderTargetView> view;
  ASSERT_EQ(device->CreateRenderTargetView(target, nullptr, view), d3d9::Result::Ok);
  device->ClearRenderTargetView(*view, {1.0f, 0.5f, 0.0f, 0.25f});
  // The last pixel of the 16 x 8 target is read, so a clear that stops short of the far corner
  // fails. Channels scale by 255 and round: 0.5 gives 127.5, stored as 128, and 0.25 gives 63.75,
  // stored as 64.
  const auto pixel = ReadPixel(target, 15, 7);
  EXPECT_EQ(pixel, (std::array<uint8_t, 4>{255, 128, 0, 64}));
  // Copying to staging and mapping it must not be recorded as further clears.
  EXPECT_EQ(recorder->CountOf(Kind::Clear), 1u);
}

TEST_F(D3D10DeviceTest, AFourSampleTargetResolvesIntoASingleSampleTexture) {
  const auto samples = MakeTexture(8, 8, Usage::Default, BindFlag::RenderTarget, 0, 4);
  const auto resolved = MakeTexture(8, 8, Usage::Default, BindFlag::ShaderResource, 0);
  std::shared_ptr<RenderTargetView> view;
  ASSERT_EQ(device->CreateRenderTargetView(samples, nullptr, view), d3d9::Result::Ok);
  // All samples get the same blue, so their average is that blue exactly and the check does not
  // depend on how samples are weighted.
  device->ClearRenderTargetView(*view, {0.0f, 0.0f, 1.0f, 1.0f});
  ASSERT_EQ(device->ResolveSubresource(*resolved, 0, *samples, 0, DxgiFormat::R8G8B8A8_Unorm), d3d9::Result::Ok);
  EXPECT_EQ(ReadPixel(resolved, 3, 3), (std::array<uint8_t, 4>{0, 0, 255, 255}));
  // Single-sample sources, other sizes and subresources past the last fail.
  EXPECT_EQ(device->ResolveSubresource(*samples, 0, *resolved, 0, DxgiFormat::R8G8B8A8_Unorm),
            d3d9::Result::InvalidCall);
  // Differs from the source in size alone; format and sample count would be accepted.
  const auto small = MakeTexture(4, 4, Usage::Default, BindFlag::ShaderResource, 0);
  EXPECT_EQ(device->ResolveSubresource(*small, 0, *samples, 0, DxgiFormat::R8G8B8A8_Unorm), d3d9::Result::InvalidCall);
  EXPECT_EQ(device->ResolveSubresource(*resolved, 1, *samples, 0, DxgiFormat::R8G8B8A8_Unorm),
            d3d9::Result::InvalidCall);
}

// Position, normal and texture coordinate packed in slot 0. Appending puts them at bytes 0, 12 and
// 24, so one vertex takes 32 bytes, the stride the draw tests use.
const InputElementDesc kQuadLayout[] = {
    {"POSITION", 0, DxgiFormat::R32G32B32_Float, 0, 0, InputClass::PerVertex, 0},
    {"NORMAL", 0, DxgiFormat::R32G32B32_Float, 0, kAppendAligned, InputClass::PerVertex, 0},
    {"TEXCOORD", 0, DxgiFormat::R32G32_Float, 0, kAppendAligned, InputClass::PerVertex, 0},
};
// The inputs a shader declares, matched to the layout by semantic name and index; the last number
// is the register.
const InputSignature kQuadSignature = {{"POSITION", 0, 0}, {"NORMAL", 0, 1}, {"TEXCOORD", 0, 2}};

TEST_F(D3D10DeviceTest, UpToFourRenderTargetsOfOneSizeAndSampleCountBindTogether) {
  std::vector<std::shared_ptr<RenderTargetView>> views(5);
  for (auto& view : views) {
    // The texture is a temporary, so from here on the view is what keeps it alive.
    ASSERT_EQ(device->CreateRenderTargetView(MakeTexture(8, 8, Usage::Default, BindFlag::RenderTarget, 0), nullptr, view),
              d3d9::Result::Ok);
  }
  ASSERT_EQ(device->OMSetRenderTargets(4, views.data(), nullptr), d3d9::Result::Ok);
  EXPECT_EQ(device->OMGetRenderTarget(3), views[3]);
  std::shared_ptr<RenderTargetView> other, samples;
  ASSERT_EQ(device->CreateRenderTargetView(MakeTexture(4, 4, Usage::Default, BindFlag::RenderTarget, 0), nullptr, other),
            d3d9::Result::Ok);
  ASSERT_EQ(
      device->CreateRenderTargetView(MakeTexture(8, 8, Usage::Default, BindFlag::RenderTarget, 0, 4), nullptr, samples),
      d3d9::Result::Ok);
  // Clears away whatever the valid calls wrote, so the count below covers just the three refusals.
  log.clear();
  EXPECT_EQ(device->OMSetRenderTargets(5, views.data(), nullptr), d3d9::Result::InvalidCall);
  // 8 x 8 beside 4 x 4, both single-sampled: only the size differs.
  const std::shared_ptr<RenderTargetView> unequal[] = {views[0], other};
  EXPECT_EQ(device->OMSetRenderTargets(2, unequal, nullptr), d3d9::Result::InvalidCall);
  // The null in the middle is allowed as such. It must not end the comparison early, or the
  // four-sample view in slot 2 would slip past the check against slot 0.
  const std::shared_ptr<RenderTargetView> mixed[] = {views[0], nullptr, samples};
  EXPECT_EQ(device->OMSetRenderTargets(3, mixed, nullptr), d3d9::Result::InvalidCall);
  EXPECT_EQ(log.size(), 3u);
  EXPECT_EQ(device->OMGetRenderTarget(3), views[3]) << "a refusal leaves the bound targets";
  ASSERT_EQ(device->OMSetRenderTargets(1, views.data(), nullptr), d3d9::Result::Ok);
  // Binding one target empties the slots after it, so the views bound earlier in slots 1 to 3 are
  // gone.
  EXPECT_EQ(device->OMGetRenderTarget(1), nullptr);
  // An index just past the last slot gives null instead of reading beyond the array.
  EXPECT_EQ(device->OMGetRenderTarget(kRenderTargetSlotCount), nullptr);
}

TEST_F(D3D10DeviceTest, InputLayoutsBecomeDeclarationsAndMustHoldEveryShaderInput) {
  std::shared_ptr<InputLayout> layout;
  ASSERT_EQ(device->CreateInputLayout(kQuadLayout, 3, kQuadSignature, layout), d3d9::Result::Ok);
  const auto& elements = layout->CoreDeclaration()->GetElements();
  ASSERT_EQ(elements.size(), 3u);
  EXPECT_EQ(elements[0], (d3d9::VertexElement{0, 0, d3d9::DeclType::Float3, 0, d3d9::DeclUsage::Position, 0}));
  // The append marker has become a real offset: three floats of 4 bytes end at 12. The next
  // element starts at 24 in the same way.
  EXPECT_EQ(elements[1], (d3d9::VertexElement{0, 12, d3d9::DeclType::Float3, 0, d3d9::DeclUsage::Normal, 0}));
  EXPECT_EQ(elements[2], (d3d9::VertexElement{0, 24, d3d9::DeclType::Float2, 0, d3d9::DeclUsage::TexCoord, 0}));

  // The shader reads TEXCOORD0, which a layout of position and normal lacks.
  log.clear();
  EXPECT_EQ(device->CreateInputLayout(kQuadLayout, 2, kQuadSignature, layout), d3d9::Result::InvalidCall);
  // The variable held the valid layout from above, so this shows that a failed create resets its
  // output rather than leaving the old object there.
  EXPECT_EQ(layout, nullptr);
  EXPECT_TRUE(Logged("TEXCOORD0"));
  // System values are the device's own.
  const InputSignature withVertexId = {{"POSITION", 0, 0}, {"SV_VertexID", 0, 1}};
  // One element is enough although the signature has two entries, because SV_VertexID needs no
  // vertex data.
  EXPECT_EQ(device->CreateInputLayout(kQuadLayout, 1, withVertexId, layout), d3d9::Result::Ok);

  // In turn: a semantic the layer does not know, a block-compressed format, slot 16 when the last
  // is 15, and per-instance data in slot 0.
  const InputElementDesc bad[][1] = {
      {{"WEIRD", 0, DxgiFormat::R32_Float, 0, 0, InputClass::PerVertex, 0}},
      {{"POSITION", 0, DxgiFormat::BC1_Unorm, 0, 0, InputClass::PerVertex, 0}},
      {{"POSITION", 0, DxgiFormat::R32_Float, 16, 0, InputClass::PerVertex, 0}},
      {{"TEXCOORD", 1, DxgiFormat::R32_Float, 0, 0, InputClass::PerInstance, 1}},
  };
  for (const auto& element : bad) {
    SCOPED_TRACE(element[0].semanticName);
    // The empty signature asks for no inputs, so the refusal has to come from the element itself.
    EXPECT_EQ(device->CreateInputLayout(element, 1, {}, layout), d3d9::Result::InvalidCall);
  }
}

// Keeps shared ownership of all that a draw needs, so the objects outlive the set-up code. It is a
// plain holder, not a test fixture class.
struct DrawFixture {
  std::shared_ptr<Texture2D> target;
  std::shared_ptr<RenderTargetView> view;
  std::shared_ptr<Buffer> vertices, instances, indices;
  std::shared_ptr<InputLayout> layout;
  std::shared_ptr<VertexShader> vs;
  std::shared_ptr<PixelShader> ps;
};

TEST_F(D3D10DeviceTest, TheFourDrawsBecomeModelDrawsWithTheirInstanceCounts) {
  DrawFixture f;
  f.target = MakeTexture(16, 16, Usage::Default, BindFlag::RenderTarget, 0);
  ASSERT_EQ(device->CreateRenderTargetView(f.target, nullptr, f.view), d3d9::Result::Ok);
  // Four vertices of 8 floats are 128 bytes, the 4 * 32 given for the buffer. The values do not
  // matter, since the checks look at counts and bindings.
  const std::vector<float> quad(4 * 8, 0.5f);
  const SubresourceData vertexData{quad.data(), 0};
  ASSERT_EQ(
      device->CreateBuffer(BufferDesc{4 * 32, Usage::Immutable, BindFlag::VertexBuffer, 0, 0}, &vertexData, f.vertices),
      d3d9::Result::Ok);
  // Three instances of four floats, 16 bytes each. This size sets the limit that the instance
  // checks further down run into.
  const std::vector<float> offsets(3 * 4, 1.0f);
  const SubresourceData instanceData{offsets.data(), 0};
  ASSERT_EQ(device->CreateBuffer(BufferDesc{3 * 16, Usage::Immutable, BindFlag::VertexBuffer, 0, 0}, &instanceData,
                                 f.instances),
            d3d9::Result::Ok);
  // Two triangles sharing an edge: six 16-bit indices make 12 bytes, and the highest index, 3,
  // means four vertices are used.
  const uint16_t quadIndices[] = {0, 1, 2, 2, 1, 3};
  const SubresourceData indexData{quadIndices, 0};
  ASSERT_EQ(device->CreateBuffer(BufferDesc{12, Usage::Immutable, BindFlag::IndexBuffer, 0, 0}, &indexData, f.indices),
            d3d9::Result::Ok);
  std::vector<InputElementDesc> elements(std::begin(kQuadLayout), std::end(kQuadLayout));
  // Slot 1 advances once per instance. The shader's signature does not read TEXCOORD1, and the
  // layout may still carry it.
  elements.push_back({"TEXCOORD", 1, DxgiFormat::R32G32B32A32_Float, 1, 0, InputClass::PerInstance, 1});
  ASSERT_EQ(device->CreateInputLayout(elements.data(), 4, kQuadSignature, f.layout), d3d9::Result::Ok);
  ASSERT_EQ(device->CreateVertexShader(kQuadSignature, nullptr, f.vs), d3d9::Result::Ok);
  ASSERT_EQ(device->CreatePixelShader(f.ps), d3d9::Result::Ok);

  ASSERT_EQ(device->OMSetRenderTargets(1, &f.view, nullptr), d3d9::Result::Ok);
  const std::shared_ptr<Buffer> buffers[] = {f.vertices, f.instances};
  const uint32_t strides[] = {32, 16};
  const uint32_t zero[] = {0, 0};
  ASSERT_EQ(device->IASetVertexBuffers(0, 2, buffers, strides, zero), d3d9::Result::Ok);
  ASSERT_EQ(device->IASetIndexBuffer(f.indices, DxgiFormat::R16_Uint, 0), d3d9::Result::Ok);
  ASSERT_EQ(device->IASetInputLayout(f.layout), d3d9::Result::Ok);
  ASSERT_EQ(device->IASetPrimitiveTopology(Topology::TriangleList), d3d9::Result::Ok);

  // No effect pass applied: refused with one record (there is no fixed function).
  log.clear();
  // Everything except the shaders is bound at this point, so the missing shaders are the only
  // reason for the refusal.
  EXPECT_EQ(device->DrawIndexed(6, 0, 0), d3d9::Result::InvalidCall);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_TRUE(Logged("fixed function"));
  device->VSSetShader(f.vs);
  device->PSSetShader(f.ps);

  EXPECT_EQ(device->DrawIndexed(6, 0, 0), d3d9::Result::Ok);
  EXPECT_EQ(device->DrawIndexedInstanced(6, 3, 0, 0, 0), d3d9::Result::Ok);
  EXPECT_EQ(device->DrawInstanced(4, 3, 0, 0), d3d9::Result::Ok);
  device->IASetPrimitiveTopology(Topology::TriangleStrip);
  EXPECT_EQ(device->Draw(4, 0), d3d9::Result::Ok);
  // The pointers look into the recorder's own records, so they are checked before the later draws
  // add more.
  std::vector<const d3d9::DrawCall*> draws;
  for (const auto& record : recorder->Records()) {
    if (record.kind == Kind::Draw) draws.push_back(&record.draw);
  }
  ASSERT_EQ(draws.size(), 4u);
  // Six indices in a triangle list make 6 / 3 = 2 triangles.
  EXPECT_EQ(draws[0]->primitiveCount, 2u);
  EXPECT_EQ(draws[0]->vertexCount, 4u);
  EXPECT_EQ(draws[0]->instances, 1u);
  EXPECT_TRUE(draws[0]->instanced) << "the layout reads slot 1 per instance";
  EXPECT_EQ(draws[1]->instances, 3u);
  // The Direct3D 9 form of per-instance data: the flag combined with a step rate of 1, so the
  // stream moves on after every instance.
  EXPECT_EQ(draws[1]->streams[1].frequency, d3d9::StreamFrequency::InstanceData | 1u);
  EXPECT_EQ(draws[2]->instances, 3u);
  EXPECT_EQ(draws[2]->type, d3d9::PrimitiveType::TriangleList);
  EXPECT_EQ(draws[3]->type, d3d9::PrimitiveType::TriangleStrip);
  // A strip of four vertices gives 4 - 2 = 2 triangles, where a list would give only one.
  EXPECT_EQ(draws[3]->primitiveCount, 2u);
  EXPECT_EQ(draws[3]->target, f.target->CoreLevel(0).get());

  // A clear of another target between draws does not move the next draw's target.
  const auto other = MakeTexture(8, 8, Usage::Default, BindFlag::RenderTarget, 0);
  std::shared_ptr<RenderTargetView> otherView;
  ASSERT_EQ(device->CreateRenderTargetView(other, nullptr, otherView), d3d9::Result::Ok);
  // The 8 x 8 size differs from the bound target's 16 x 16, so a viewport left over from this
  // clear would show in the width check below.
  device->ClearRenderTargetView(*otherView, {0, 0, 0, 1});
  ASSERT_EQ(device->Draw(4, 0), d3d9::Result::Ok);
  EXPECT_EQ(recorder->Records().back().draw.target, f.target->CoreLevel(0).get());
  EXPECT_EQ(device->Core().GetViewport().width, 16u);

  // Reading past the buffers, past the slots or past the indices fails.
  EXPECT_EQ(device->Draw(5, 0), d3d9::Result::InvalidCall);
  device->IASetPrimitiveTopology(Topology::TriangleList);
  // Starting at index 3, six indices would run to index 8, while the buffer ends at 5.
  EXPECT_EQ(device->DrawIndexed(6, 3, 0), d3d9::Result::InvalidCall);
  EXPECT_EQ(device->DrawIndexedInstanced(6, 4, 0, 0, 0), d3d9::Result::InvalidCall) << "three instances of data";
  // A first instance past 0 reads the per-instance slot from that element on, within its buffer.
  EXPECT_EQ(device->DrawIndexedInstanced(6, 2, 0, 0, 1), d3d9::Result::Ok);
  // One instance of 16 bytes is skipped in slot 1. Slot 0 is read per vertex and stays at 0.
  EXPECT_EQ(recorder->Records().back().draw.streams[1].offset, 16u);
  EXPECT_EQ(recorder->Records().back().draw.streams[0].offset, 0u);
  // Instances 1 to 3 would be read and only 0 to 2 exist; the same count from instance 0 was
  // accepted above.
  EXPECT_EQ(device->DrawIndexedInstanced(6, 3, 0, 0, 1), d3d9::Result::InvalidCall) << "three instances of data";
  EXPECT_EQ(device->DrawInstanced(3, 1, 0, 4), d3d9::Result::InvalidCall);
  EXPECT_EQ(device->DrawIndexed(6, 0, 0), d3d9::Result::Ok);
  EXPECT_EQ(recorder->Records().back().draw.streams[1].offset, 0u) << "a later draw starts at instance 0 again";
  // Two buffers from slot 15 would need slot 16, one past the last.
  EXPECT_EQ(device->IASetVertexBuffers(15, 2, buffers, strides, zero), d3d9::Result::InvalidCall);
  // The index buffer was made without the vertex-buffer binding, so no vertex slot takes it.
  EXPECT_EQ(device->IASetVertexBuffers(0, 1, &f.indices, strides, zero), d3d9::Result::InvalidCall);
  // Four draws in the first group and three accepted ones after it; the refused draws never reach
  // the executor.
  EXPECT_EQ(recorder->CountOf(Kind::Draw), 7u);
}

// Follows state objects through three stages: created from a description, bound and read back
// unchanged, then written into the Direct3D 9 device's states by a draw. The last stage happens
// only at a draw, so the core states are read after one.
TEST_F(D3D10DeviceTest, StateObjectsAreReadBackAndLoweredAsRenderAndSamplerStates) {
  BlendDesc blend;
  blend.blendEnable[0] = true;
  blend.srcBlend = Blend::SrcAlpha;
  blend.destBlend = Blend::InvSrcAlpha;
  // The three low bits are red, green and blue, so alpha is not written.
  blend.renderTargetWriteMask[0] = 0x7;
  RasterizerDesc raster;
  raster.cullMode = CullMode::None;
  // Direct3D 10 gives the bias in whole depth steps. With 24-bit depth there are 2^24 = 16777216
  // of them, so a quarter of that must come out as 0.25.
  raster.depthBias = 16777216 / 4;
  DepthStencilDesc depth;
  depth.depthWriteAll = false;
  depth.depthFunc = Comparison::LessEqual;
  SamplerDesc sampler;
  sampler.filter = Filter::MinMagMipPoint;
  sampler.addressU = AddressMode::Wrap;
  std::shared_ptr<BlendState> blendState;
  std::shared_ptr<RasterizerState> rasterState;
  std::shared_ptr<DepthStencilState> depthState;
  std::shared_ptr<SamplerState> samplerState;
  ASSERT_EQ(device->CreateBlendState(blend, blendState), d3d9::Result::Ok);
  ASSERT_EQ(device->CreateRasterizerState(raster, rasterState), d3d9::Result::Ok);
  ASSERT_EQ(device->CreateDepthStencilState(depth, depthState), d3d9::Result::Ok);
  ASSERT_EQ(device->CreateSamplerState(sampler, samplerState), d3d9::Result::Ok);
  SamplerDesc tooMuch;
  // One above the limit of 16; the other fields keep their defaults.
  tooMuch.maxAnisotropy = 17;
  std::shared_ptr<SamplerState> refused;
  EXPECT_EQ(device->CreateSamplerState(tooMuch, refused), d3d9::Result::InvalidCall);

  device->OMSetBlendState(blendState, {1, 1, 1, 1}, 0xFFFFFFFFu);
  device->RSSetState(rasterState);
  device->OMSetDepthStencilState(depthState, 3);
  // Slot 2 rather than 0, so the later checks can tell the set slot from an unset one.
  ASSERT_EQ(device->PSSetSamplers(2, 1, &samplerState), d3d9::Result::Ok);
  EXPECT_EQ(device->PSSetSamplers(16, 1, &samplerState), d3d9::Result::InvalidCall);
  EXPECT_EQ(device->OMGetBlendState()->GetDesc(), blend);
  EXPECT_EQ(device->RSGetState()->GetDesc(), raster);
  EXPECT_EQ(device->OMGetDepthStencilState()->GetDesc(), depth);
  EXPECT_EQ(device->PSGetSampler(2), samplerState);

  // A draw lowers them.
  DrawFixture f;
  f.target = MakeTexture(8, 8, Usage::Default, BindFlag::RenderTarget, 0);
  // Results are not checked in this set-up; a failure in it would surface at the ASSERT on the
  // draw.
  device->CreateRenderTargetView(f.target, nullptr, f.view);
  device->OMSetRenderTargets(1, &f.view, nullptr);
  const std::vector<float> triangle(3 * 8, 0.0f);
  const SubresourceData data{triangle.data(), 0};
  device->CreateBuffer(BufferDesc{3 * 32, Usage::Immutable, BindFlag::VertexBuffer, 0, 0}, &data, f.vertices);
  const uint32_t stride = 32, offset = 0;
  device->IASetVertexBuffers(0, 1, &f.vertices, &stride, &offset);
  device->CreateInputLayout(kQuadLayout, 3, kQuadSignature, f.layout);
  device->IASetInputLayout(f.layout);
  device->IASetPrimitiveTopology(Topology::TriangleList);
  device->CreateVertexShader(kQuadSignature, nullptr, f.vs);
  device->CreatePixelShader(f.ps);
  device->VSSetShader(f.vs);
  device->PSSetShader(f.ps);
  ASSERT_EQ(device->Draw(3, 0), d3d9::Result::Ok);
  namespace RS = d3d9::RenderState;
  namespace SS = d3d9::SamplerState;
  auto& core = device->Core();
  EXPECT_EQ(core.GetRenderState(RS::AlphaBlendEnable), 1u);
  EXPECT_EQ(core.GetRenderState(RS::SrcBlend), 5u);
  EXPECT_EQ(core.GetRenderState(RS::DestBlend), 6u);
  EXPECT_EQ(core.GetRenderState(RS::ColorWriteEnable), 7u);
  EXPECT_EQ(core.GetRenderState(RS::CullMode), 1u);
  // Render states are 32-bit words, so a float is stored as its bit pattern and has to be compared
  // in that form.
  EXPECT_EQ(core.GetRenderState(RS::DepthBias), d3d9::FloatBits(0.25f));
  EXPECT_EQ(core.GetRenderState(RS::ZWriteEnable), 0u);
  EXPECT_EQ(core.GetRenderState(RS::ZFunc), 4u);
  EXPECT_EQ(core.GetRenderState(RS::StencilRef), 3u);
  EXPECT_EQ(core.GetRenderState(RS::AlphaTestEnable), 0u) << "no alpha test";
  EXPECT_EQ(core.GetSamplerState(2, SS::MinFilter), 1u);
  EXPECT_EQ(core.GetSamplerState(2, SS::AddressU), 1u);
  EXPECT_EQ(core.GetSamplerState(0, SS::MinFilter), 2u) << "unset slots take the default sampler";

  // Null state objects put the defaults back (back faces culled, clockwise front faces).
  device->RSSetState(nullptr);
  // Binding null changes nothing in the core states by itself; this second draw carries the
  // defaults down.
  ASSERT_EQ(device->Draw(3, 0), d3d9::Result::Ok);
  EXPECT_EQ(core.GetRenderState(RS::CullMode), 3u);
}

// The scissor rectangles are kept as set (16 at most) and read back as many as there is room for;
// setting none empties them.
TEST_F(D3D10DeviceTest, ScissorRectanglesAreKeptAndReadBack) {
  uint32_t count = 5;
  // The count goes in as the room available and comes back as the number kept, so a null array can
  // be used to ask for the number alone.
  device->RSGetScissorRects(count, nullptr);
  EXPECT_EQ(count, 0u) << "a new device keeps none";
  std::vector<ScissorRect> many(20);
  // Every rectangle is different, for example {3, 6, 6, 11} for i = 3, so one stored in the wrong
  // slot would be noticed.
  for (int32_t i = 0; i < 20; ++i) many[static_cast<size_t>(i)] = {i, 2 * i, i + 3, 2 * i + 5};
  device->RSSetScissorRects(20, many.data());
  std::array<ScissorRect, 2> two{};
  count = 2;
  device->RSGetScissorRects(count, two.data());
  // The count is the full 16 kept although only two were copied: a caller with too little room
  // learns how much to provide.
  EXPECT_EQ(count, kScissorRectSlotCount);
  EXPECT_EQ(two[0], many[0]);
  EXPECT_EQ(two[1], many[1]);
  std::array<ScissorRect, kScissorRectSlotCount + 2> all{};
  // A marker in the last of 18 places. Sixteen rectangles are kept, so a read that trusts the
  // array's size would overwrite it.
  all.back() = {7, 7, 8, 8};
  count = static_cast<uint32_t>(all.size());
  device->RSGetScissorRects(count, all.data());
  EXPECT_EQ(count, kScissorRectSlotCount);
  EXPECT_EQ(all[kScissorRectSlotCount - 1], many[kScissorRectSlotCount - 1]);
  EXPECT_EQ(all.back(), (ScissorRect{7, 7, 8, 8})) << "past the kept ones nothing is written";
  // The pointer is valid but the count is 0, and the count decides.
  device->RSSetScissorRects(0, many.data());
  count = 1;
  device->RSGetScissorRects(count, two.data());
  EXPECT_EQ(count, 0u);
}

TEST_F(D3D10DeviceTest, NoObjectOutlivesItsLastOwner) {
  EXPECT_EQ(device->LiveObjectCount(), 0);
  {
    const auto texture = MakeTexture(8, 8, Usage::Default, BindFlag::RenderTarget | BindFlag::ShaderResource, 0);
    std::shared_ptr<RenderTargetView> rtv;
    std::shared_ptr<ShaderResourceView> srv;
    device->CreateRenderTargetView(texture, nullptr, rtv);
    device->CreateShaderResourceView(texture, nullptr, srv);
    std::shared_ptr<BlendState> blend;
    device->CreateBlendState(BlendDesc{}, blend);
    std::shared_ptr<InputLayout> layout;
    device->CreateInputLayout(kQuadLayout, 3, kQuadSignature, layout);
    device->OMSetRenderTargets(1, &rtv, nullptr);
    device->PSSetShaderResources(0, 1, &srv);
    device->OMSetBlendState(blend, {1, 1, 1, 1}, ~0u);
    device->IASetInputLayout(layout);
    // The texture, its two views, the blend state and the layout.
    EXPECT_EQ(device->LiveObjectCount(), 5);
  }
  // The local pointers are gone and the device's bindings hold the rest. The texture is bound
  // nowhere itself; it lives through its views, so the count is still five.
  EXPECT_EQ(device->LiveObjectCount(), 5) << "bound objects stay alive";
  const std::shared_ptr<ShaderResourceView> none;
  // Each binding has to be undone by its own call. One left out would keep its object alive, and a
  // view left bound would keep the texture as well.
  device->OMSetRenderTargets(0, nullptr, nullptr);
  device->PSSetShaderResources(0, 1, &none);
  device->OMSetBlendState(nullptr, {1, 1, 1, 1}, ~0u);
  device->IASetInputLayout(nullptr);
  EXPECT_EQ(device->LiveObjectCount(), 0);
}

}  // namespace
