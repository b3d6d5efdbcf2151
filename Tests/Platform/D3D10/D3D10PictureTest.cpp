// The Direct3D 10 shape drawn on the OpenGL executor, offscreen: a textured, alpha-blended quad
// drawn with an "fx_4_0" effect reads back through a staging texture as its twin drawn through
// the Direct3D 9 layer with "vs_3_0" shaders (whose quad sits half a pixel up and left, where
// Direct3D 9 puts pixel centres), within the golden pictures' tolerance.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/D3D10/D3D10Effect.h"
#include "platform/D3D10/D3DX10Texture.h"
#include "platform/D3D9/D3DXEffect.h"
#include "platform/D3D9/GL/GlContext.h"
#include "platform/D3D9/GL/GlExecutor.h"
#include "platform/D3D9/ImageCodec.h"
#include "tests/Platform/D3D9/GlTestDevice.h"

namespace {

namespace d3d9 = platform::d3d9;
namespace d3d10 = platform::d3d10;

// Draws small scenes on Direct3D 10 devices over offscreen OpenGL executors and checks the pixels
// that come back. A test makes its device with MakeTen or MakeBoundTen, binds its geometry and
// effect pass, draws, and hands the target to ReadThroughStaging, which returns 0xAARRGGBB pixels.
// BindTriangle does the binding for the scenes that need only positions, and it applies the pass,
// so a test that sets effect variables afterwards applies it again before drawing. The quad test
// compares with a picture drawn on the fixture's Direct3D 9 device; the others compare with
// colours known beforehand. Each test has a Direct3D 10 device of its own, so no bound state
// passes from one to the next.
constexpr int kTolerance = 8;            // per channel, as the golden pictures
// Of the 64 x 64 = 4096 pixels this allows 20.48, so 20 pixels may lie outside the tolerance and
// 21 fail.
constexpr double kOutlierShare = 0.005;  // of the pixels

// The pass sets blending, depth and culling itself, so one Apply prepares the whole draw.
// Positions are already in clip space and pass through unchanged, and the texel is multiplied by
// Tint before it is blended.
constexpr const char* kEffect10 = R"(
Texture2D Picture;
SamplerState PointClamp { Filter = MIN_MAG_MIP_POINT; AddressU = Clamp; AddressV = Clamp; };
cbuffer PerDraw { float4 Tint; };
BlendState Over {
  BlendEnable[0] = TRUE; SrcBlend = SRC_ALPHA; DestBlend = INV_SRC_ALPHA;
  SrcBlendAlpha = SRC_ALPHA; DestBlendAlpha = INV_SRC_ALPHA;  // the alpha Direct3D 9 blends without separate alpha
};
DepthStencilState NoDepth { DepthEnable = FALSE; DepthWriteMask = ZERO; };
RasterizerState NoCull { CullMode = NONE; };
struct VSOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; };
VSOut VS(float3 pos : POSITION, float2 uv : TEXCOORD0) {
  VSOut o;
  o.pos = float4(pos, 1);
  o.uv = uv;
  return o;
}
float4 PS(VSOut input) : SV_Target { return Picture.Sample(PointClamp, input.uv) * Tint; }
technique10 Quad {
  pass P0 {
    SetVertexShader(CompileShader(vs_4_0, VS()));
    SetGeometryShader(NULL);
    SetPixelShader(CompileShader(ps_4_0, PS()));
    SetBlendState(Over, float4(0, 0, 0, 0), 0xFFFFFFFF);
    SetDepthStencilState(NoDepth, 0);
    SetRasterizerState(NoCull);
  }
}
)";

// The same shaders and states in Direct3D 9 terms, with the same names for the texture, the tint
// and the technique. Point sampling on both sides picks one texel instead of mixing neighbours, so
// filtering adds no difference of its own.
constexpr const char* kEffect9 = R"(
texture Picture;
sampler2D PictureSampler = sampler_state { Texture = <Picture>; MinFilter = POINT; MagFilter = POINT; MipFilter = NONE;
                                           AddressU = CLAMP; AddressV = CLAMP; };
float4 Tint;
struct VSOut { float4 pos : POSITION; float2 uv : TEXCOORD0; };
VSOut VS(float3 pos : POSITION, float2 uv : TEXCOORD0) {
  VSOut o;
  o.pos = float4(pos, 1);
  o.uv = uv;
  return o;
}
float4 PS(float2 uv : TEXCOORD0) : COLOR { return tex2D(PictureSampler, uv) * Tint; }
technique Quad {
  pass P0 {
    VertexShader = compile vs_3_0 VS();
    PixelShader = compile ps_3_0 PS();
    AlphaBlendEnable = TRUE; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha;
    ZEnable = FALSE; CullMode = None;
  }
}
)";

// Fills with opaque white. The shaders are compiled into global variables and passed by name,
// where the other effects compile them inside the pass. The pass sets no blend, depth or
// rasteriser state, so the device's own stay in force, which the scissor test relies on.
constexpr const char* kSolid10 = R"(
float4 VS(float3 pos : POSITION) : SV_Position { return float4(pos, 1); }
float4 PS() : SV_Target { return float4(1, 1, 1, 1); }
VertexShader SolidVS = CompileShader(vs_4_0, VS());
PixelShader SolidPS = CompileShader(ps_4_0, PS());
technique10 Solid {
  pass P0 {
    SetVertexShader(SolidVS);
    SetPixelShader(SolidPS);
  }
}
)";

// Slot 0 gets red and slot 1 green, so swapped outputs, or one output written to both targets,
// would show.
constexpr const char* kTwoTargets10 = R"(
float4 VS(float3 pos : POSITION) : SV_Position { return float4(pos, 1); }
struct Colours { float4 first : SV_Target0; float4 second : SV_Target1; };
Colours PS() {
  Colours c;
  c.first = float4(1, 0, 0, 1);
  c.second = float4(0, 1, 0, 1);
  return c;
}
technique10 Both {
  pass P0 {
    SetVertexShader(CompileShader(vs_4_0, VS()));
    SetPixelShader(CompileShader(ps_4_0, PS()));
  }
}
)";

// The vertex colour goes to the pixel shader untouched, so the picture shows what the input layout
// made of the vertex bytes.
constexpr const char* kColoured10 = R"(
struct VSOut { float4 pos : SV_Position; float4 colour : COLOR0; };
VSOut VS(float3 pos : POSITION, float4 colour : COLOR0) {
  VSOut o;
  o.pos = float4(pos, 1);
  o.colour = colour;
  return o;
}
float4 PS(VSOut input) : SV_Target { return input.colour; }
technique10 Coloured {
  pass P0 {
    SetVertexShader(CompileShader(vs_4_0, VS()));
    SetPixelShader(CompileShader(ps_4_0, PS()));
  }
}
)";

// The direction is a constant and not a vertex input, so one draw looks up one direction and the
// whole target takes a single colour.
constexpr const char* kCube10 = R"(
TextureCube Sky;
SamplerState PointClamp { Filter = MIN_MAG_MIP_POINT; AddressU = Clamp; AddressV = Clamp; AddressW = Clamp; };
cbuffer PerDraw { float3 Direction; };
float4 VS(float3 pos : POSITION) : SV_Position { return float4(pos, 1); }
float4 PS() : SV_Target { return Sky.Sample(PointClamp, Direction); }
technique10 Look {
  pass P0 {
    SetVertexShader(CompileShader(vs_4_0, VS()));
    SetPixelShader(CompileShader(ps_4_0, PS()));
  }
}
)";

// Each pixel samples the middle of the picture, so a single-texel texture fills the whole target
// with the value under test.
constexpr const char* kSampled10 = R"(
Texture2D Picture;
SamplerState PointClamp { Filter = MIN_MAG_MIP_POINT; AddressU = Clamp; AddressV = Clamp; };
float4 VS(float3 pos : POSITION) : SV_Position { return float4(pos, 1); }
float4 PS() : SV_Target { return Picture.Sample(PointClamp, float2(0.5, 0.5)); }
technique10 Sampled {
  pass P0 {
    SetVertexShader(CompileShader(vs_4_0, VS()));
    SetPixelShader(CompileShader(ps_4_0, PS()));
  }
}
)";

// Five packed floats, 20 bytes: the position at byte 0 and the texture coordinate at byte 12. The
// Direct3D 9 declaration and the Direct3D 10 layout both describe this order, so a change here has
// to be made in both.
struct Vertex {
  float x, y, z, u, v;
};

// A 4x4 picture of four colours (R, G, B, A bytes), alpha varying.
std::vector<uint8_t> Checker() {
  const uint8_t colours[4][4] = {{255, 32, 32, 255}, {32, 255, 32, 192}, {32, 32, 255, 128}, {240, 240, 16, 64}};
  std::vector<uint8_t> rgba;
  for (uint32_t y = 0; y < 4; ++y) {
    for (uint32_t x = 0; x < 4; ++x) {
      // Each colour fills a 2 x 2 block: x = 3, y = 1 gives index 1 + 2 * 0 = 1, the green one.
      const uint8_t* c = colours[(x / 2) + 2 * (y / 2)];
      rgba.insert(rgba.end(), c, c + 4);
    }
  }
  return rgba;
}

// The quad over the middle half of a 64-pixel target, its corners moved by `shift` pixels.
std::vector<Vertex> Quad(float shift) {
  // Clip space is 2 wide over 64 pixels, so one pixel is 0.03125 and a shift of -0.5 gives s =
  // -0.015625. It is added to x but taken from y, because y points up in clip space; a positive
  // shift therefore moves the quad right and down.
  const float s = 2.0f * shift / 64.0f;
  // Top left, top right, bottom left, bottom right: the order a triangle strip needs to make two
  // triangles of four corners. Unshifted, the quad covers pixels 16 to 47 in both directions, 8
  // pixels to a texel.
  return {{-0.5f + s, 0.5f - s, 0.5f, 0, 0},
          {0.5f + s, 0.5f - s, 0.5f, 1, 0},
          {-0.5f + s, -0.5f - s, 0.5f, 0, 1},
          {0.5f + s, -0.5f - s, 0.5f, 1, 1}};
}

class D3D10PictureTest : public tests::d3d9::GlDeviceTest {
 protected:
  // An R8G8B8A8 texture's level 0 copied into staging and read, as 0xAARRGGBB pixels.
  static std::vector<uint32_t> ReadThroughStaging(d3d10::Device& ten, const d3d10::Texture2D& texture) {
    // The copy starts from the texture's own description, so that size and format match as
    // CopyResource requires, and only what makes it readable by the CPU is changed.
    d3d10::Texture2DDesc desc = texture.GetDesc();
    desc.usage = d3d10::Usage::Staging;
    desc.bindFlags = 0;
    desc.cpuAccessFlags = d3d10::CpuAccess::Read;
    desc.sampleDesc = {};
    std::shared_ptr<d3d10::Texture2D> staging;
    EXPECT_EQ(ten.CreateTexture2D(desc, nullptr, staging), d3d9::Result::Ok);
    // The copy below dereferences the staging texture, so a failed creation ends here. The empty
    // vector then fails the caller's check of size or content.
    if (!staging) return {};
    EXPECT_EQ(ten.CopyResource(*staging, texture), d3d9::Result::Ok);
    d3d10::MappedSubresource mapped;
    EXPECT_EQ(staging->Map(0, d3d10::MapType::Read, 0, mapped), d3d9::Result::Ok);
    std::vector<uint32_t> pixels;
    // A mapping without data skips the loop and leaves the vector empty.
    for (uint32_t y = 0; y < desc.height && mapped.data; ++y) {
      for (uint32_t x = 0; x < desc.width; ++x) {
        const uint8_t* c = static_cast<const uint8_t*>(mapped.data) + y * mapped.rowPitch + x * 4;
        // The bytes lie in memory as R, G, B, A: 10 20 30 FF becomes 0xFF102030. Staying with this
        // order lets the tests compare directly with Direct3D 9 colours.
        pixels.push_back((uint32_t{c[3]} << 24) | (uint32_t{c[0]} << 16) | (uint32_t{c[1]} << 8) | c[2]);
      }
    }
    staging->Unmap(0);
    return pixels;
  }

  // A square R8G8B8A8 render target and its view (null with a failure when it cannot be made).
  struct Target {
    std::shared_ptr<d3d10::Texture2D> texture;
    std::shared_ptr<d3d10::RenderTargetView> view;
  };
  static Target MakeTarget(d3d10::Device& ten, uint32_t side) {
    d3d10::Texture2DDesc desc;
    desc.width = desc.height = side;
    desc.format = d3d10::DxgiFormat::R8G8B8A8_Unorm;
    desc.bindFlags = d3d10::BindFlag::RenderTarget;
    Target t;
    EXPECT_EQ(ten.CreateTexture2D(desc, nullptr, t.texture), d3d9::Result::Ok);
    // The view is made only from an existing texture, so a caller that finds the view set knows
    // that both are there.
    if (t.texture) {
      EXPECT_EQ(ten.CreateRenderTargetView(t.texture, nullptr, t.view), d3d9::Result::Ok);
    }
    return t;
  }

  // What a position-only triangle's draw holds on to: its effect, layout and vertices.
  struct Triangle {
    // Null when the effect didn't compile, which callers can test. It is also the way to set
    // variables such as Picture or Direction after the binding.
    std::shared_ptr<d3d10::Effect> effect;
    std::shared_ptr<d3d10::InputLayout> layout;
    std::shared_ptr<d3d10::Buffer> vertices;
  };
  // The triangle of `positions` (three x, y, z) bound with `technique`'s first pass of `text` applied.
  static Triangle BindTriangle(d3d10::Device& ten, const char* text, const char* technique,
                               const std::array<float, 9>& positions) {
    Triangle t;
    std::string errors;
    EXPECT_EQ(d3d10::CreateEffectFromMemory(ten, text, "triangle10.fx", {}, nullptr, nullptr, t.effect, &errors),
              d3d9::Result::Ok)
        << errors;
    if (!t.effect) return t;
    // The input layout is checked against the vertex shader's signature, so the effect has to
    // exist and the pass be described before the layout can be made.
    d3d10::EffectPass pass = t.effect->GetTechniqueByName(technique).GetPassByIndex(0);
    d3d10::PassDesc passDesc;
    pass.GetDesc(passDesc);
    const d3d10::InputElementDesc element{"POSITION", 0, d3d10::DxgiFormat::R32G32B32_Float, 0, 0,
                                          d3d10::InputClass::PerVertex, 0};
    EXPECT_EQ(ten.CreateInputLayout(&element, 1, passDesc.inputSignature, t.layout), d3d9::Result::Ok);
    // The pitch is 0 because a buffer has no rows.
    const d3d10::SubresourceData vertexData{positions.data(), 0};
    // `positions` is a reference, and sizeof gives the size of the array behind it: nine floats,
    // 36 bytes. An immutable buffer can't be written later, so its data is passed at creation.
    EXPECT_EQ(ten.CreateBuffer({sizeof(positions), d3d10::Usage::Immutable, d3d10::BindFlag::VertexBuffer, 0, 0},
                               &vertexData, t.vertices),
              d3d9::Result::Ok);
    // Three floats of 4 bytes each per vertex, matching the single R32G32B32 element above.
    const uint32_t stride = 12, offset = 0;
    ten.IASetVertexBuffers(0, 1, &t.vertices, &stride, &offset);
    ten.IASetInputLayout(t.layout);
    ten.IASetPrimitiveTopology(d3d10::Topology::TriangleList);
    // Apply hands over the effect variables as they are now. A value set after this call reaches
    // the draw only through another Apply.
    EXPECT_EQ(pass.Apply(0), d3d9::Result::Ok);
    return t;
  }

  // A Direct3D 10 device on an offscreen OpenGL executor of its own; null when none starts.
  static std::unique_ptr<d3d10::Device> MakeTen() {
    std::string why;
    auto context = d3d9::gl::GlContext::CreateOffscreen(why);
    // The reason is recorded here without ending the test, since a fatal assertion can't be used
    // in a function that returns a value. The null then passes through the next two lines to the
    // caller, who asserts on it.
    if (!context) ADD_FAILURE() << why;
    auto executor = context ? d3d9::gl::GlExecutor::Create(std::move(context)) : nullptr;
    return executor ? std::make_unique<d3d10::Device>(std::move(executor)) : nullptr;
  }

  // A device of its own with a square target of `side` pixels bound as target 0 (no depth buffer).
  struct BoundTen {
    // Declared before the target so that it outlives it: members are destroyed in reverse order.
    std::unique_ptr<d3d10::Device> device;
    Target target;
  };
  static BoundTen MakeBoundTen(uint32_t side) {
    BoundTen bound{MakeTen(), {}};
    if (!bound.device) return bound;
    bound.target = MakeTarget(*bound.device, side);
    // With no view there is nothing to bind; the caller's check of target.view reports it.
    if (bound.target.view) {
      EXPECT_EQ(bound.device->OMSetRenderTargets(1, &bound.target.view, nullptr), d3d9::Result::Ok);
    }
    return bound;
  }

  // The quad through the Direct3D 9 layer, as 0xAARRGGBB pixels.
  std::vector<uint32_t> DrawTwin() {
    std::shared_ptr<d3d9::Effect> effect;
    std::string errors;
    EXPECT_EQ(d3d9::CreateEffect(*device, kEffect9, "quad9.fx", {}, nullptr, nullptr, effect, &errors),
              d3d9::Result::Ok)
        << errors;
    if (!effect) return {};
    std::shared_ptr<d3d9::Texture> texture;
    EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, d3d9::Format::A8R8G8B8, d3d9::Pool::Managed, texture),
              d3d9::Result::Ok);
    d3d9::LockedRect locked;
    texture->LockRect(0, locked, nullptr, 0);
    const std::vector<uint8_t> rgba = Checker();
    for (size_t i = 0; i < 16; ++i) {
      // Checker gives bytes in the order R, G, B, A, while A8R8G8B8 is one 32-bit value with alpha
      // on top: 255, 32, 32, 255 becomes 0xFFFF2020.
      const uint32_t argb = (uint32_t{rgba[i * 4 + 3]} << 24) | (uint32_t{rgba[i * 4]} << 16) |
                            (uint32_t{rgba[i * 4 + 1]} << 8) | rgba[i * 4 + 2];
      // Texel i lies in row i / 4 and column i % 4: i = 6 goes to one pitch plus 8 bytes. The
      // pitch may be larger than the 16 bytes of a row.
      std::memcpy(static_cast<uint8_t*>(locked.bits) + (i / 4) * locked.pitch + (i % 4) * 4, &argb, 4);
    }
    texture->UnlockRect(0);
    effect->SetTechnique(effect->GetTechniqueByName("Quad"));
    effect->SetTexture(effect->GetParameterByName(0, "Picture"), texture);
    // The technique, the texture and the tint are set before BeginPass, which hands them to the
    // device. The tint has to equal the one in DrawTen, or the two pictures differ everywhere in
    // the quad.
    effect->SetVector(effect->GetParameterByName(0, "Tint"), d3d9::Vector4{1.0f, 0.9f, 0.8f, 1.0f});
    const d3d9::VertexElement elements[] = {{0, 0, d3d9::DeclType::Float3, 0, d3d9::DeclUsage::Position, 0},
                                            {0, 12, d3d9::DeclType::Float2, 0, d3d9::DeclUsage::TexCoord, 0},
                                            d3d9::kDeclarationEnd};
    std::shared_ptr<d3d9::VertexDeclaration> declaration;
    device->CreateVertexDeclaration(elements, declaration);
    // The alpha blend mixes this colour into the quad, so it has to be the same as DrawTen's
    // clear, both inside and outside the quad.
    device->Clear(0, nullptr, d3d9::ClearFlags::Target | d3d9::ClearFlags::ZBuffer, 0xFF336699u, 1.0f, 0);
    device->BeginScene();
    uint32_t passes = 0;
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    device->SetVertexDeclaration(declaration);
    // With the shift, each pixel centre meets the same point of the quad, and so the same texture
    // coordinate, as in DrawTen's unshifted one.
    const std::vector<Vertex> quad = Quad(-0.5f);
    // Direct3D 9 counts primitives, so the strip's four vertices are given as 2 here and as 4 in
    // DrawTen.
    EXPECT_EQ(device->DrawPrimitiveUP(d3d9::PrimitiveType::TriangleStrip, 2, quad.data(), sizeof(Vertex)),
              d3d9::Result::Ok);
    effect->EndPass();
    effect->End();
    device->EndScene();
    return ReadBackBuffer();
  }

  // The quad through the Direct3D 10 shape on an executor of its own, read through staging.
  std::vector<uint32_t> DrawTen(d3d10::Device& ten, uint32_t& draws) {
    std::shared_ptr<d3d10::Effect> effect;
    std::string errors;
    EXPECT_EQ(d3d10::CreateEffectFromMemory(ten, kEffect10, "quad10.fx", {}, nullptr, nullptr, effect, &errors),
              d3d9::Result::Ok)
        << errors;
    if (!effect) return {};
    d3d10::Texture2DDesc desc;
    desc.width = desc.height = 64;
    desc.format = d3d10::DxgiFormat::R8G8B8A8_Unorm;
    desc.bindFlags = d3d10::BindFlag::RenderTarget;
    std::shared_ptr<d3d10::Texture2D> target, picture;
    std::shared_ptr<d3d10::RenderTargetView> view;
    std::shared_ptr<d3d10::ShaderResourceView> pictureView;
    EXPECT_EQ(ten.CreateTexture2D(desc, nullptr, target), d3d9::Result::Ok);
    EXPECT_EQ(ten.CreateRenderTargetView(target, nullptr, view), d3d9::Result::Ok);
    const std::vector<uint8_t> rgba = Checker();
    // The pitch is one row of the picture: 4 texels of 4 bytes, 16.
    const d3d10::SubresourceData texels{rgba.data(), 16};
    // The picture takes over the target's format and then replaces its size, usage and binding.
    // Being immutable it needs its texels at creation, and it is only ever sampled.
    d3d10::Texture2DDesc pictureDesc = desc;
    pictureDesc.width = pictureDesc.height = 4;
    pictureDesc.usage = d3d10::Usage::Immutable;
    pictureDesc.bindFlags = d3d10::BindFlag::ShaderResource;
    EXPECT_EQ(ten.CreateTexture2D(pictureDesc, &texels, picture), d3d9::Result::Ok);
    EXPECT_EQ(ten.CreateShaderResourceView(picture, nullptr, pictureView), d3d9::Result::Ok);
    // Both variables are set before p0.Apply further down, so a single Apply is enough here.
    effect->GetVariableByName("Picture").AsShaderResource().SetResource(pictureView);
    effect->GetVariableByName("Tint").AsVector().SetFloatVector({1.0f, 0.9f, 0.8f, 1.0f});

    d3d10::PassDesc pass;
    d3d10::EffectPass p0 = effect->GetTechniqueByName("Quad").GetPassByIndex(0);
    p0.GetDesc(pass);
    // kAppendAligned places the texture coordinate straight after the three position floats, at
    // byte 12, where Vertex has its u.
    const d3d10::InputElementDesc elements[] = {
        {"POSITION", 0, d3d10::DxgiFormat::R32G32B32_Float, 0, 0, d3d10::InputClass::PerVertex, 0},
        {"TEXCOORD", 0, d3d10::DxgiFormat::R32G32_Float, 0, d3d10::kAppendAligned, d3d10::InputClass::PerVertex, 0}};
    std::shared_ptr<d3d10::InputLayout> layout;
    EXPECT_EQ(ten.CreateInputLayout(elements, 2, pass.inputSignature, layout), d3d9::Result::Ok);
    const std::vector<Vertex> quad = Quad(0.0f);
    const d3d10::SubresourceData vertexData{quad.data(), 0};
    std::shared_ptr<d3d10::Buffer> vertices;
    EXPECT_EQ(ten.CreateBuffer({static_cast<uint32_t>(quad.size() * sizeof(Vertex)), d3d10::Usage::Immutable,
                                d3d10::BindFlag::VertexBuffer, 0, 0},
                               &vertexData, vertices),
              d3d9::Result::Ok);

    ten.OMSetRenderTargets(1, &view, nullptr);
    // Written as bytes over 255 so that the stored values come out as 0x33, 0x66 and 0x99, the
    // colour DrawTwin clears to.
    ten.ClearRenderTargetView(*view, {0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1.0f});
    const uint32_t stride = sizeof(Vertex), offset = 0;
    ten.IASetVertexBuffers(0, 1, &vertices, &stride, &offset);
    ten.IASetInputLayout(layout);
    ten.IASetPrimitiveTopology(d3d10::Topology::TriangleStrip);
    EXPECT_EQ(p0.Apply(0), d3d9::Result::Ok);
    EXPECT_EQ(ten.Draw(4, 0), d3d9::Result::Ok);
    draws = 1;

    return ReadThroughStaging(ten, *target);
  }
};

TEST_F(D3D10PictureTest, AnFx4QuadReadsBackAsItsVs3TwinThroughDirect3D9) {
  const std::vector<uint32_t> twin = DrawTwin();
  // Both drawing functions return an empty vector when their effect can't be made. The two size
  // checks stop the test there, before the vectors are indexed.
  ASSERT_EQ(twin.size(), 64u * 64u);

  const std::unique_ptr<d3d10::Device> device10 = MakeTen();
  ASSERT_TRUE(device10);
  d3d10::Device& ten = *device10;
  uint32_t draws = 0;
  const std::vector<uint32_t> drawn = DrawTen(ten, draws);
  ASSERT_EQ(drawn.size(), twin.size());

  size_t outliers = 0;
  for (size_t i = 0; i < drawn.size(); ++i) {
    if (!tests::d3d9::Near(drawn[i], twin[i], kTolerance)) ++outliers;
  }
  EXPECT_LE(static_cast<double>(outliers), kOutlierShare * static_cast<double>(drawn.size()))
      << outliers << " pixels differ; at the middle " << std::hex << drawn[32 * 64 + 32] << " against "
      << twin[32 * 64 + 32];
  // The picture is the quad: the clear colour outside, a blended texel inside.
  EXPECT_TRUE(tests::d3d9::Near(drawn[4 * 64 + 4], 0xFF336699u, 1)) << std::hex << drawn[4 * 64 + 4];
  // Pixel 20, 20 lies in the first texel, 255, 32, 32 with full alpha, so the background doesn't
  // show through. The tint of 1, 0.9, 0.8 gives 255, 28.8 and 25.6, which is FF, 1D, 1A.
  EXPECT_TRUE(tests::d3d9::Near(drawn[20 * 64 + 20], 0xFFFF1D1Au, 2)) << std::hex << drawn[20 * 64 + 20];
  // Pixel 40, 40 lies in texel 3, 3, whose alpha is 64. Red becomes about 240 * 0.25 + 51 * 0.75 =
  // 98 against the background's 51, far outside the tolerance of 8.
  EXPECT_FALSE(tests::d3d9::Near(drawn[40 * 64 + 40], 0xFF336699u, 8)) << "the bottom right texel is blended";
  EXPECT_EQ(draws, 1u);
}

// Samples kept by OpenGL and averaged by the resolve: a triangle's slanted edge drawn into a
// 4-sample target reads back, once resolved, with pixels between the fill and the clear colour,
// where a single-sample target has only the two.
TEST_F(D3D10PictureTest, AFourSampleTargetResolvesItsSlantedEdgeIntoMixedPixels) {
  const std::unique_ptr<d3d10::Device> device10 = MakeTen();
  ASSERT_TRUE(device10);
  d3d10::Device& ten = *device10;
  // The lower left half of the target, its edge the diagonal.
  const std::array<float, 9> triangle{-1, 1, 0.5f, 1, -1, 0.5f, -1, -1, 0.5f};

  // The distinct red values of the target drawn with `samples` per pixel, read through a resolve
  // (several samples) or a copy (one) into staging.
  const auto reds = [&](uint32_t samples) {
    d3d10::Texture2DDesc desc;
    desc.width = desc.height = 16;
    desc.format = d3d10::DxgiFormat::R8G8B8A8_Unorm;
    desc.bindFlags = d3d10::BindFlag::RenderTarget;
    desc.sampleDesc.count = samples;
    std::shared_ptr<d3d10::Texture2D> target, single;
    std::shared_ptr<d3d10::RenderTargetView> view;
    EXPECT_EQ(ten.CreateTexture2D(desc, nullptr, target), d3d9::Result::Ok);
    EXPECT_EQ(ten.CreateRenderTargetView(target, nullptr, view), d3d9::Result::Ok);
    ten.OMSetRenderTargets(1, &view, nullptr);
    ten.ClearRenderTargetView(*view, {0, 0, 0, 1});
    const Triangle bound = BindTriangle(ten, kSolid10, "Solid", triangle);
    EXPECT_EQ(ten.Draw(3, 0), d3d9::Result::Ok);
    // The description is used again for the texture that takes the result: the same size and
    // format, but with one sample, as the target of a resolve must have.
    desc.sampleDesc.count = 1;
    desc.bindFlags = d3d10::BindFlag::ShaderResource;
    EXPECT_EQ(ten.CreateTexture2D(desc, nullptr, single), d3d9::Result::Ok);
    // A copy needs equal sample counts on both sides, so a target with several samples has to be
    // resolved, and only a single-sample one can be copied.
    if (samples > 1) {
      EXPECT_EQ(ten.ResolveSubresource(*single, 0, *target, 0, desc.format), d3d9::Result::Ok);
    } else {
      EXPECT_EQ(ten.CopyResource(*single, *target), d3d9::Result::Ok);
    }
    std::set<uint8_t> values;
    // Bits 16 to 23 hold red. The fill is white and the clear black, so one channel tells the
    // whole story, and the set keeps each value once.
    for (const uint32_t pixel : ReadThroughStaging(ten, *single)) values.insert(static_cast<uint8_t>(pixel >> 16));
    return values;
  };
  // With one sample a pixel is either covered or not, so nothing but black and white may appear.
  EXPECT_EQ(reds(1), (std::set<uint8_t>{0, 255}));
  const std::set<uint8_t> resolved = reds(4);
  // Full and empty pixels have to survive the resolve unchanged. A pixel on the diagonal with two
  // of its four samples covered averages to about 128, and such a value is the third one the next
  // check asks for.
  EXPECT_TRUE(resolved.contains(0) && resolved.contains(255));
  EXPECT_GT(resolved.size(), 2u) << "no pixel of the edge mixes its samples";
}

// Two render targets bound together take each its own output of one pixel shader; a clear of
// one view leaves the other.
TEST_F(D3D10PictureTest, APixelShadersTwoOutputsReachTheirTwoTargets) {
  const std::unique_ptr<d3d10::Device> device10 = MakeTen();
  ASSERT_TRUE(device10);
  d3d10::Device& ten = *device10;
  d3d10::Texture2DDesc desc;
  desc.width = desc.height = 8;
  desc.format = d3d10::DxgiFormat::R8G8B8A8_Unorm;
  desc.bindFlags = d3d10::BindFlag::RenderTarget;
  std::array<std::shared_ptr<d3d10::Texture2D>, 2> targets;
  std::array<std::shared_ptr<d3d10::RenderTargetView>, 2> views;
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_EQ(ten.CreateTexture2D(desc, nullptr, targets[i]), d3d9::Result::Ok);
    ASSERT_EQ(ten.CreateRenderTargetView(targets[i], nullptr, views[i]), d3d9::Result::Ok);
    // Blue is neither of the shader's outputs, so a target the draw missed would be noticed. The
    // clear takes the view itself and needs no binding, which comes only afterwards.
    ten.ClearRenderTargetView(*views[i], {0, 0, 1, 1});
  }
  ASSERT_EQ(ten.OMSetRenderTargets(2, views.data(), nullptr), d3d9::Result::Ok);
  // One triangle over the whole target.
  const Triangle bound = BindTriangle(ten, kTwoTargets10, "Both", {-1, -1, 0.5f, -1, 3, 0.5f, 3, -1, 0.5f});
  ASSERT_EQ(ten.Draw(3, 0), d3d9::Result::Ok);
  EXPECT_EQ(ReadThroughStaging(ten, *targets[0]), std::vector<uint32_t>(64, 0xFFFF0000u));
  EXPECT_EQ(ReadThroughStaging(ten, *targets[1]), std::vector<uint32_t>(64, 0xFF00FF00u));
  // White goes to the first view while both are still bound; the second must keep its green.
  ten.ClearRenderTargetView(*views[0], {1, 1, 1, 1});
  EXPECT_EQ(ReadThroughStaging(ten, *targets[1]), std::vector<uint32_t>(64, 0xFF00FF00u));
}

// A view's clear covers the whole view whatever depth buffer the last draw or clear left bound:
// after a 16 x 16 target's depth clear, a 64 x 64 target's clear reaches its far corner too.
TEST_F(D3D10PictureTest, AViewsClearCoversTheWholeViewPastASmallerBoundDepthBuffer) {
  const std::unique_ptr<d3d10::Device> device10 = MakeTen();
  ASSERT_TRUE(device10);
  d3d10::Device& ten = *device10;
  // Makes the three square textures, which differ only in side, format and binding. A failure is
  // recorded and leaves the pointer null for the check below.
  const auto make = [&](uint32_t side, d3d10::DxgiFormat format, uint32_t bind) {
    d3d10::Texture2DDesc desc;
    desc.width = desc.height = side;
    desc.format = format;
    desc.bindFlags = bind;
    std::shared_ptr<d3d10::Texture2D> texture;
    EXPECT_EQ(ten.CreateTexture2D(desc, nullptr, texture), d3d9::Result::Ok);
    return texture;
  };
  const auto small = make(16, d3d10::DxgiFormat::R8G8B8A8_Unorm, d3d10::BindFlag::RenderTarget);
  const auto depth = make(16, d3d10::DxgiFormat::D24_Unorm_S8_Uint, d3d10::BindFlag::DepthStencil);
  const auto large = make(64, d3d10::DxgiFormat::R8G8B8A8_Unorm, d3d10::BindFlag::RenderTarget);
  ASSERT_TRUE(small && depth && large);
  std::shared_ptr<d3d10::RenderTargetView> smallView, largeView;
  std::shared_ptr<d3d10::DepthStencilView> depthView;
  ASSERT_EQ(ten.CreateRenderTargetView(small, nullptr, smallView), d3d9::Result::Ok);
  ASSERT_EQ(ten.CreateRenderTargetView(large, nullptr, largeView), d3d9::Result::Ok);
  ASSERT_EQ(ten.CreateDepthStencilView(depth, nullptr, depthView), d3d9::Result::Ok);
  ten.OMSetRenderTargets(1, &smallView, depthView);
  // This clear puts the 16 x 16 depth buffer to use just before the larger view is cleared, which
  // is the situation the test is about.
  ten.ClearDepthStencilView(*depthView, d3d10::ClearFlag::Depth, 1.0f, 0);
  // The large view is never bound as a target, so its clear has to work out its own extent.
  ten.ClearRenderTargetView(*largeView, {0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1.0f});
  const std::vector<uint32_t> pixels = ReadThroughStaging(ten, *large);
  ASSERT_EQ(pixels.size(), 64u * 64u);
  // The first two texels lie inside the 16 x 16 area the small depth buffer covers. The other two,
  // at 40, 20 and 63, 63, lie beyond it and would keep their old content if the clear were cut to
  // it.
  for (const size_t i : {size_t{0}, size_t{15 * 64 + 15}, size_t{20 * 64 + 40}, size_t{63 * 64 + 63}}) {
    EXPECT_EQ(pixels[i], 0xFF336699u) << "texel " << i % 64 << ", " << i / 64;
  }
}

// A texture of one or two channels samples the channels it lacks as 0 and its alpha as 1 (R8 does
// not repeat its red in green and blue, the float formats fill nothing with 1).
TEST_F(D3D10PictureTest, TheChannelsAFormatLacksSampleAsZeroAndItsAlphaAsOne) {
  struct Case {
    d3d10::DxgiFormat format;
    std::vector<uint8_t> texel;
    uint32_t expected;  // 0xAARRGGBB
  };
  // Gives the values' bytes in memory order, as a texture upload expects them. The braced list in
  // the loop requires all arguments of one call to have the same type.
  const auto bytes = [](auto... values) {
    std::vector<uint8_t> out;
    for (const auto value : {values...}) {
      const auto* b = reinterpret_cast<const uint8_t*>(&value);
      out.insert(out.end(), b, b + sizeof(value));
    }
    return out;
  };
  const uint16_t halfOfHalf = 0x3800, quarterOfHalf = 0x3400;  // 0.5 and 0.25 as 16-bit floats
  const Case cases[] = {
      {d3d10::DxgiFormat::R8_Unorm, {0x80}, 0xFF800000u},
      {d3d10::DxgiFormat::R16_Float, bytes(halfOfHalf), 0xFF800000u},
      {d3d10::DxgiFormat::R32_Float, bytes(0.5f), 0xFF800000u},
      {d3d10::DxgiFormat::R16G16_Float, bytes(halfOfHalf, quarterOfHalf), 0xFF804000u},
      {d3d10::DxgiFormat::R32G32_Float, bytes(0.5f, 0.25f), 0xFF804000u},
  };
  const std::unique_ptr<d3d10::Device> device10 = MakeTen();
  ASSERT_TRUE(device10);
  d3d10::Device& ten = *device10;
  const Target target = MakeTarget(ten, 8);
  ASSERT_TRUE(target.view);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<uint32_t>(c.format));
    d3d10::Texture2DDesc desc;
    desc.width = desc.height = 1;
    desc.mipLevels = 1;
    desc.format = c.format;
    desc.usage = d3d10::Usage::Immutable;
    desc.bindFlags = d3d10::BindFlag::ShaderResource;
    // With a height of 1 the texel's size is also the row pitch, from 1 byte for R8 to 8 bytes for
    // R32G32.
    const d3d10::SubresourceData texel{c.texel.data(), static_cast<uint32_t>(c.texel.size())};
    std::shared_ptr<d3d10::Texture2D> picture;
    std::shared_ptr<d3d10::ShaderResourceView> pictureView;
    ASSERT_EQ(ten.CreateTexture2D(desc, &texel, picture), d3d9::Result::Ok);
    ASSERT_EQ(ten.CreateShaderResourceView(picture, nullptr, pictureView), d3d9::Result::Ok);
    ten.OMSetRenderTargets(1, &target.view, nullptr);
    // This clear matches no expected colour, and its alpha is 0. A draw that wrote nothing, or
    // left alpha alone, therefore can't pass.
    ten.ClearRenderTargetView(*target.view, {0.2f, 0.4f, 0.6f, 0.0f});
    // One triangle over the whole target.
    const Triangle drawn = BindTriangle(ten, kSampled10, "Sampled", {-1, -1, 0.5f, -1, 3, 0.5f, 3, -1, 0.5f});
    ASSERT_TRUE(drawn.effect);
    // The picture is set after BindTriangle has applied the pass, hence the second Apply on the
    // next line.
    drawn.effect->GetVariableByName("Picture").AsShaderResource().SetResource(pictureView);
    ASSERT_EQ(drawn.effect->GetTechniqueByName("Sampled").GetPassByIndex(0).Apply(0), d3d9::Result::Ok);
    ASSERT_EQ(ten.Draw(3, 0), d3d9::Result::Ok);
    const std::vector<uint32_t> pixels = ReadThroughStaging(ten, *target.texture);
    ASSERT_EQ(pixels.size(), 64u);
    for (const int shift : {24, 16, 8, 0}) {
      // The shift binds tighter than the mask: 0xFF804000 >> 16 & 0xFF is 0x80. Pixel 27 is column
      // 3 of row 3, well inside the target.
      const int got = static_cast<int>(pixels[27] >> shift & 0xFFu);
      const int wanted = static_cast<int>(c.expected >> shift & 0xFFu);
      // 0.5 * 255 is 127.5 and may be stored as 127 or 128, so a difference of one step is
      // allowed.
      EXPECT_NEAR(got, wanted, 1) << "channel at bit " << shift << " of " << std::hex << pixels[27];
    }
  }
}

// Vertex colours of four bytes read as R8G8B8A8_UNORM: red, green, blue and alpha in memory
// order, each 0 to 1 (the materials' and the interface's COLOR inputs).
TEST_F(D3D10PictureTest, VertexColoursOfFourUnsignedNormalisedBytesDrawInTheirColour) {
  const BoundTen bound = MakeBoundTen(8);
  ASSERT_TRUE(bound.device && bound.target.view);
  d3d10::Device& ten = *bound.device;
  const Target& target = bound.target;
  ten.ClearRenderTargetView(*target.view, {0, 0, 0, 1});
  // BindTriangle describes a position only, so this test builds its effect, layout and vertex
  // buffer itself.
  std::shared_ptr<d3d10::Effect> effect;
  std::string errors;
  ASSERT_EQ(d3d10::CreateEffectFromMemory(ten, kColoured10, "coloured10.fx", {}, nullptr, nullptr, effect, &errors),
            d3d9::Result::Ok)
      << errors;
  d3d10::EffectPass pass = effect->GetTechniqueByName("Coloured").GetPassByIndex(0);
  d3d10::PassDesc passDesc;
  pass.GetDesc(passDesc);
  // The colour starts at byte 12, behind the three position floats, as in ColouredVertex below.
  const d3d10::InputElementDesc elements[] = {
      {"POSITION", 0, d3d10::DxgiFormat::R32G32B32_Float, 0, 0, d3d10::InputClass::PerVertex, 0},
      {"COLOR", 0, d3d10::DxgiFormat::R8G8B8A8_Unorm, 0, 12, d3d10::InputClass::PerVertex, 0}};
  std::shared_ptr<d3d10::InputLayout> layout;
  ASSERT_EQ(ten.CreateInputLayout(elements, 2, passDesc.inputSignature, layout), d3d9::Result::Ok);
  // Twelve bytes of position and four of colour, so the stride is 16.
  struct ColouredVertex {
    float x, y, z;
    uint8_t rgba[4];
  };
  // One triangle over the whole target, every corner the same colour.
  const ColouredVertex corners[] = {{-1, -1, 0.5f, {0xF0, 0x40, 0x10, 0xFF}},
                                    {-1, 3, 0.5f, {0xF0, 0x40, 0x10, 0xFF}},
                                    {3, -1, 0.5f, {0xF0, 0x40, 0x10, 0xFF}}};
  const d3d10::SubresourceData vertexData{corners, 0};
  std::shared_ptr<d3d10::Buffer> vertices;
  ASSERT_EQ(ten.CreateBuffer({sizeof(corners), d3d10::Usage::Immutable, d3d10::BindFlag::VertexBuffer, 0, 0}, &vertexData,
                             vertices),
            d3d9::Result::Ok);
  const uint32_t stride = sizeof(ColouredVertex), offset = 0;
  ten.IASetVertexBuffers(0, 1, &vertices, &stride, &offset);
  ten.IASetInputLayout(layout);
  ten.IASetPrimitiveTopology(d3d10::Topology::TriangleList);
  ASSERT_EQ(pass.Apply(0), d3d9::Result::Ok);
  ASSERT_EQ(ten.Draw(3, 0), d3d9::Result::Ok);
  // Red, green and blue all differ, so an exchange of red and blue would read as 0xFF1040F0. The
  // bytes are expected back unchanged, without a tolerance.
  EXPECT_EQ(ReadThroughStaging(ten, *target.texture), std::vector<uint32_t>(64, 0xFFF04010u));
}

// A cube map loaded from a DDS file is sampled by direction: each axis finds its own face (the
// sky is drawn this way).
TEST_F(D3D10PictureTest, ACubeMapFromAFileShowsTheFaceEachDirectionPointsAt) {
  const std::unique_ptr<d3d10::Device> device10 = MakeTen();
  ASSERT_TRUE(device10);
  d3d10::Device& ten = *device10;
  // Faces in the file's order +X, -X, +Y, -Y, +Z, -Z, as 0xAARRGGBB.
  const uint32_t faces[6] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFFFF00FFu, 0xFF00FFFFu};
  auto cube = d3d9::MakeImage(4, 4, 1, 6, d3d9::Format::A8R8G8B8);
  ASSERT_TRUE(cube);
  for (uint32_t face = 0; face < 6; ++face) {
    std::vector<uint8_t>& texels = cube->At(face, 0);
    // Copying the whole 32-bit value keeps the A8R8G8B8 layout. The loop's condition stops before
    // a write could pass the end of the texels.
    for (size_t i = 0; i + 4 <= texels.size(); i += 4) std::memcpy(texels.data() + i, &faces[face], 4);
  }
  // The image is turned into DDS bytes and loaded from them, so the order of the faces has to
  // survive both the writing and the loading.
  const std::vector<uint8_t> file = d3d9::WriteDds(*cube);
  std::shared_ptr<d3d10::Texture2D> sky;
  ASSERT_EQ(d3d10::CreateTextureFromMemory(ten, std::span<const uint8_t>(file), nullptr, sky), d3d9::Result::Ok);
  std::shared_ptr<d3d10::ShaderResourceView> skyView;
  ASSERT_EQ(ten.CreateShaderResourceView(sky, nullptr, skyView), d3d9::Result::Ok);

  d3d10::Texture2DDesc desc;
  desc.width = desc.height = 8;
  desc.format = d3d10::DxgiFormat::R8G8B8A8_Unorm;
  desc.bindFlags = d3d10::BindFlag::RenderTarget;
  std::shared_ptr<d3d10::Texture2D> target;
  std::shared_ptr<d3d10::RenderTargetView> view;
  ASSERT_EQ(ten.CreateTexture2D(desc, nullptr, target), d3d9::Result::Ok);
  ASSERT_EQ(ten.CreateRenderTargetView(target, nullptr, view), d3d9::Result::Ok);
  ten.OMSetRenderTargets(1, &view, nullptr);
  // In the same order as `faces`, so one index picks both the direction and the colour it should
  // find.
  const float directions[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (uint32_t face = 0; face < 6; ++face) {
    SCOPED_TRACE(testing::Message() << "face " << face);
    // Transparent black is none of the face colours, so neither an empty draw nor the previous
    // face's picture can pass.
    ten.ClearRenderTargetView(*view, {0, 0, 0, 0});
    const Triangle bound = BindTriangle(ten, kCube10, "Look", {-1, -1, 0.5f, -1, 3, 0.5f, 3, -1, 0.5f});
    ASSERT_TRUE(bound.effect);
    bound.effect->GetVariableByName("Sky").AsShaderResource().SetResource(skyView);
    // The shader's Direction has three components, so the fourth value plays no part.
    bound.effect->GetVariableByName("Direction").AsVector().SetFloatVector(
        {directions[face][0], directions[face][1], directions[face][2], 0.0f});
    // Sky and Direction were set after BindTriangle's own Apply, so the pass is applied again to
    // bring them into the draw.
    ASSERT_EQ(bound.effect->GetTechniqueByName("Look").GetPassByIndex(0).Apply(0), d3d9::Result::Ok);
    ASSERT_EQ(ten.Draw(3, 0), d3d9::Result::Ok);
    EXPECT_EQ(ReadThroughStaging(ten, *target), std::vector<uint32_t>(64, faces[face]));
  }
}

}  // namespace

// The scissor rectangles in render-target pixels (top-left origin, right and bottom exclusive):
// with the rasteriser's test on, a triangle over the whole target writes only inside the first
// rectangle cut to the target; nothing with none set or an empty one; everywhere with the test off.
TEST_F(D3D10PictureTest, ADrawKeepsToTheFirstScissorRectangleWhileTheRasteriserEnablesTheTest) {
  const BoundTen bound = MakeBoundTen(8);
  ASSERT_TRUE(bound.device && bound.target.view);
  d3d10::Device& ten = *bound.device;
  const Target& target = bound.target;
  d3d10::RasterizerDesc on;
  // Culling is off in both states, since the second is copied from the first. The scissor test is
  // then the only thing that differs between them.
  on.cullMode = d3d10::CullMode::None;
  on.scissorEnable = true;
  d3d10::RasterizerDesc off = on;
  off.scissorEnable = false;
  std::shared_ptr<d3d10::RasterizerState> scissored, plain;
  ASSERT_EQ(ten.CreateRasterizerState(on, scissored), d3d9::Result::Ok);
  ASSERT_EQ(ten.CreateRasterizerState(off, plain), d3d9::Result::Ok);
  // Bound once for all cases: the loop changes only the rasteriser state and the rectangles, and
  // draws the same triangle each time.
  const Triangle triangle = BindTriangle(ten, kSolid10, "Solid", {-1, -1, 0.5f, -1, 3, 0.5f, 3, -1, 0.5f});
  ASSERT_TRUE(triangle.effect);
  using R = d3d10::ScissorRect;
  struct Case {
    const char* what;
    bool test;
    // Handed over as they stand, also past the target's edges. `drawn` is the result worked out by
    // hand: 6, 5, 20, 30 cut to the 8 x 8 target leaves 6, 5, 8, 8.
    std::vector<R> rects;
    R drawn;  // the pixels written
  };
  const Case cases[] = {
      {"a rectangle inside", true, {{2, 1, 5, 4}}, {2, 1, 5, 4}},
      {"a rectangle past the target's corner", true, {{6, 5, 20, 30}}, {6, 5, 8, 8}},
      {"a rectangle before the target's origin", true, {{-4, -2, 3, 2}}, {0, 0, 3, 2}},
      {"the first of two", true, {{0, 6, 8, 8}, {0, 0, 8, 4}}, {0, 6, 8, 8}},
      {"an empty rectangle", true, {{3, 3, 3, 6}}, {}},
      {"none set", true, {}, {}},
      {"the test off", false, {{2, 1, 5, 4}}, {0, 0, 8, 8}},
  };
  // Each case after one drawn otherwise: the rectangle is lowered again when it changes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Wipes out the white of the case before, so that each picture shows one draw alone.
    ten.ClearRenderTargetView(*target.view, {0, 0, 0, 1});
    ten.RSSetState(c.test ? scissored : plain);
    // An empty list passes a count of 0, which takes away the rectangles of the earlier case.
    ten.RSSetScissorRects(static_cast<uint32_t>(c.rects.size()), c.rects.data());
    ASSERT_EQ(ten.Draw(3, 0), d3d9::Result::Ok);
    const std::vector<uint32_t> pixels = ReadThroughStaging(ten, *target.texture);
    ASSERT_EQ(pixels.size(), 64u);
    for (int32_t y = 0; y < 8; ++y) {
      for (int32_t x = 0; x < 8; ++x) {
        // Left and top belong to the rectangle, right and bottom don't: 2, 1, 5, 4 covers columns
        // 2 to 4 and rows 1 to 3. An empty `drawn` contains no pixel, so the whole target has to
        // stay black.
        const bool inside = x >= c.drawn.left && x < c.drawn.right && y >= c.drawn.top && y < c.drawn.bottom;
        EXPECT_EQ(pixels[static_cast<size_t>(y * 8 + x)], inside ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
      }
    }
  }
}
