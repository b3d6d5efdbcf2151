// The forest on Direct3D 10: the input layouts of each tree geometry kind with and without
// instancing and of the billboards, the state objects behind the cull codes, one instanced draw per
// level of detail (the recorder counts them), the drawing side the back end hands a forest group
// (buffers, effect, layouts, states and draws behind crv::ForestDrawing), and the effects with their defines and includes read
// beside them through the engine file system.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "engine/Facade/FacadeEngine.h"
#include "engine/Core/EngineBackEnd.h"
#include "engine/dx10/ForestDrawDX10.h"
#include "engine/dx10/ForestDrawingDX10.h"
#include "engine/dx10/ForestEffectDX10.h"
#include "engine/dx10/ForestLayoutsDX10.h"
#include "engine/dx10/ForestStatesDX10.h"
#include "engine/Vegetation/CSpeedTreeWrapper.h"
#include "engine/Vegetation/TreeInstance.h"
#include "platform/D3D10/D3D10Device.h"
#include "tests/engine/dx10/RecordedDeviceDX10.h"
#include "tests/engine/Vegetation/ForestCamera.h"
#include "tests/engine/Vegetation/ForestFixture.h"
#include "tests/engine/dx10/ResourcesDX10Fixture.h"

namespace {

namespace d3d9 = platform::d3d9;
namespace d3d10 = platform::d3d10;
using crv::ForestGeometryKind;
using d3d10::DxgiFormat;

// The vertex stream's only element, a float3 in slot 0. The layout tests check what
// ForestGeometryLayout adds after it, and the draw test binds a 12-byte vertex buffer to match.
const d3d10::InputElementDesc kPosition{"POSITION", 0, DxgiFormat::R32G32B32_Float, 0, 0, d3d10::InputClass::PerVertex,
                                        0};

// The instance record takes five consecutive texture coordinates, starting at an index that
// depends on the kind: branches and leaf cards use TEXCOORD4 to 8, fronds 3 to 7, leaf meshes 5 to
// 9. The effects must declare the same indices, or the input layout cannot be made against their
// signature.
TEST(ForestLayoutsDX10, EachKindTakesFiveInstanceCoordinatesOnlyWithInstancing) {
  struct Case {
    ForestGeometryKind kind;
    uint32_t first;
  };
  for (const Case& c : {Case{ForestGeometryKind::Branches, 4}, Case{ForestGeometryKind::Fronds, 3},
                        Case{ForestGeometryKind::LeafCards, 4}, Case{ForestGeometryKind::LeafMeshes, 5}}) {
    SCOPED_TRACE(c.first);
    // Without instancing the result is just the vertex elements passed in.
    EXPECT_EQ(crv::ForestGeometryLayout(c.kind, {kPosition}, false).size(), 1u);
    const std::vector<d3d10::InputElementDesc> layout = crv::ForestGeometryLayout(c.kind, {kPosition}, true);
    ASSERT_EQ(layout.size(), 6u);
    EXPECT_EQ(layout[0].semanticName, "POSITION");
    // Four float3 at 0, 12, 24 and 36, then a float4 at 48 that ends at byte 64. That is the
    // record size the draw tests count instances by.
    const uint32_t offsets[] = {0, 12, 24, 36, 48};
    for (uint32_t i = 0; i < 5; ++i) {
      const d3d10::InputElementDesc& e = layout[1 + i];
      EXPECT_EQ(e.semanticName, "TEXCOORD");
      EXPECT_EQ(e.semanticIndex, c.first + i);
      EXPECT_EQ(e.format, i < 4 ? DxgiFormat::R32G32B32_Float : DxgiFormat::R32G32B32A32_Float);
      // Slot 1 with a step rate of 1 moves on by one record per instance, while slot 0 moves on
      // per vertex.
      EXPECT_EQ(e.inputSlot, 1u);
      EXPECT_EQ(e.alignedByteOffset, offsets[i]);
      EXPECT_EQ(e.inputSlotClass, d3d10::InputClass::PerInstance);
      EXPECT_EQ(e.instanceDataStepRate, 1u);
    }
  }
}

// The flag shrinks the third element from a float4 to a float3, so the last one moves up by four
// bytes: 32 + 16 = 48 without it, 32 + 12 = 44 with it.
TEST(ForestLayoutsDX10, TheTwoBillboardLayoutsDifferInTheirSecondCoordinate) {
  for (const bool second : {false, true}) {
    const std::vector<d3d10::InputElementDesc> layout = crv::ForestBillboardLayout(second);
    ASSERT_EQ(layout.size(), 4u);
    EXPECT_EQ(layout[0].semanticName, "POSITION");
    EXPECT_EQ(layout[0].format, DxgiFormat::R32G32B32A32_Float);
    EXPECT_EQ(layout[1].alignedByteOffset, 16u);
    EXPECT_EQ(layout[2].alignedByteOffset, 32u);
    EXPECT_EQ(layout[2].format, second ? DxgiFormat::R32G32B32_Float : DxgiFormat::R32G32B32A32_Float);
    EXPECT_EQ(layout[3].semanticIndex, 2u);
    EXPECT_EQ(layout[3].format, DxgiFormat::R32G32B32_Float);
    EXPECT_EQ(layout[3].alignedByteOffset, second ? 44u : 48u);
    // Everything comes from slot 0, as billboards bring no instance stream.
    for (const auto& e : layout) EXPECT_EQ(e.inputSlot, 0u);
  }
  EXPECT_EQ(crv::ForestFloatFormat(1), DxgiFormat::R32_Float);
  EXPECT_EQ(crv::ForestFloatFormat(2), DxgiFormat::R32G32_Float);
  // No single format holds five floats, so the answer is Unknown rather than a wider or narrower
  // one.
  EXPECT_EQ(crv::ForestFloatFormat(5), DxgiFormat::Unknown);
}

// Runs the forest's Direct3D 10 pieces on a recorded device of its own, apart from the engine's
// renderer, so that Draws() holds only what a test draws itself. The raw device and recorder
// pointers belong to drawn and are valid only until TearDown resets it.
class ForestDX10 : public test::ResourcesDX10Test {
 protected:
  void SetUp() override {
    ResourcesDX10Test::SetUp();
    // The facade's engine pointer is global, so it is set for each test after the base class has
    // set up, and cleared again in TearDown before the base class tears down.
    crv::facade::EnginePointer() = engine.get();
    drawn = std::make_unique<test::RecordedDeviceDX10>();
    device = drawn->device.get();
    recorder = drawn->recorder;
  }
  void TearDown() override {
    drawn.reset();
    crv::facade::EnginePointer() = nullptr;
    ResourcesDX10Test::TearDown();
  }
  std::vector<d3d9::DrawCall> Draws() const { return drawn->Draws(); }

  std::unique_ptr<test::RecordedDeviceDX10> drawn;
  d3d10::Device* device = nullptr;
  d3d9::RecordingExecutor* recorder = nullptr;
};

// Code 0 culls nothing. The codes change the cull mode alone: all three states count
// counter-clockwise triangles as front faces, so code 1 drops the clockwise ones and code 2 the
// counter-clockwise ones.
TEST_F(ForestDX10, CullCodesOneAndTwoSelectBackAndFrontCulling) {
  crv::ForestStatesDX10 states;
  ASSERT_TRUE(states.create(*device));
  EXPECT_EQ(states.rasterizerFor(0)->GetDesc().cullMode, d3d10::CullMode::None);
  EXPECT_EQ(states.rasterizerFor(1)->GetDesc().cullMode, d3d10::CullMode::Back);
  EXPECT_EQ(states.rasterizerFor(2)->GetDesc().cullMode, d3d10::CullMode::Front);
  for (uint32_t code : {0u, 1u, 2u}) {
    const d3d10::RasterizerDesc& desc = states.rasterizerFor(code)->GetDesc();
    EXPECT_TRUE(desc.frontCounterClockwise);
    EXPECT_TRUE(desc.depthClipEnable);
    EXPECT_EQ(desc.fillMode, d3d10::FillMode::Solid);
  }
  EXPECT_TRUE(log.Lines().empty());
  states.release();
  // After release the set counts as not created, which is what created() has to tell its callers.
  EXPECT_FALSE(states.created());
}

// DrawForestLevelDX10 is called under state the test binds itself: vertex and index buffers, input
// layout and applied pass. The calls are then checked for the topology, the instance buffer in
// slot 1 and the draw with its instance count.
TEST_F(ForestDX10, EachLevelIsOneInstancedDrawCountedFromItsRecordBytes) {
  // The shader reads TEXCOORD4 to 8 because that is where the branches' layout puts the record.
  // The layout is made against this pass's input signature, and Direct3D refuses one that lacks an
  // input the shader declares.
  const std::string effect = R"(
struct VSOut { float4 pos : SV_Position; };
VSOut VS(float3 pos : POSITION, float3 a : TEXCOORD4, float3 b : TEXCOORD5, float3 c : TEXCOORD6,
         float3 d : TEXCOORD7, float4 e : TEXCOORD8) {
  VSOut o; o.pos = float4(pos + a + b + c + d, e.w); return o;
}
float4 PS(VSOut i) : SV_Target { return float4(0, 1, 0, 1); }
technique10 Branches { pass P { SetVertexShader(CompileShader(vs_4_0, VS())); SetGeometryShader(NULL);
  SetPixelShader(CompileShader(ps_4_0, PS())); } }
)";
  std::shared_ptr<d3d10::Effect> fx;
  ASSERT_EQ(d3d10::CreateEffectFromMemory(*device, effect, "trees.fx", {}, nullptr, nullptr, fx), d3d9::Result::Ok);
  d3d10::EffectPass pass = fx->GetTechniqueByIndex(0).GetPassByIndex(0);
  d3d10::PassDesc desc;
  ASSERT_EQ(pass.GetDesc(desc), d3d9::Result::Ok);
  const auto elements = crv::ForestGeometryLayout(ForestGeometryKind::Branches, {kPosition}, true);
  std::shared_ptr<d3d10::InputLayout> layout;
  ASSERT_EQ(device->CreateInputLayout(elements.data(), static_cast<uint32_t>(elements.size()), desc.inputSignature,
                                      layout),
            d3d9::Result::Ok);
  // Eight vertices of three floats, 8 * 12 = 96 bytes, and eight 16-bit indices, 16 bytes: the
  // sizes given to the two immutable buffers below.
  const std::vector<float> vertices(3 * 8, 0.0f);
  const std::vector<uint16_t> indices = {0, 1, 2, 3, 4, 5, 6, 7};
  std::shared_ptr<d3d10::Buffer> vertexBuffer, indexBuffer, instances;
  const d3d10::SubresourceData vertexData{vertices.data(), 0}, indexData{indices.data(), 0};
  ASSERT_EQ(device->CreateBuffer({96, d3d10::Usage::Immutable, d3d10::BindFlag::VertexBuffer, 0, 0}, &vertexData,
                                 vertexBuffer),
            d3d9::Result::Ok);
  ASSERT_EQ(device->CreateBuffer({16, d3d10::Usage::Immutable, d3d10::BindFlag::IndexBuffer, 0, 0}, &indexData,
                                 indexBuffer),
            d3d9::Result::Ok);
  const uint32_t stride = 12, offset = 0;
  device->IASetVertexBuffers(0, 1, &vertexBuffer, &stride, &offset);
  device->IASetIndexBuffer(indexBuffer, DxgiFormat::R16_Uint, 0);
  device->IASetInputLayout(layout);
  ASSERT_EQ(pass.Apply(0), d3d9::Result::Ok);

  // Three whole records and a part of one.
  const std::vector<uint8_t> records(3 * 64 + 10, 0);
  uint32_t draws = 0;
  // The 202 bytes of records hold 202 / 64 = 3 whole instances, and the 10 bytes left over are
  // dropped. The range {6, 2} starts at index 2, so it ends exactly at the last of the eight
  // indices.
  EXPECT_TRUE(crv::DrawForestLevelDX10(*device, ForestGeometryKind::Branches, {6, 2}, records, instances, draws));
  EXPECT_EQ(draws, 1u);
  EXPECT_EQ(device->IAGetPrimitiveTopology(), d3d10::Topology::TriangleStrip);
  uint32_t instanceStride = 0;
  // The function hands back the instance buffer it made through its reference argument, and the
  // same buffer is bound to slot 1 with the record size as stride. The next call gets it back for
  // reuse.
  EXPECT_EQ(device->IAGetVertexBuffer(1, &instanceStride), instances);
  EXPECT_EQ(instanceStride, 64u);
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_TRUE(Draws()[0].indexed);
  EXPECT_EQ(Draws()[0].instances, 3u);
  EXPECT_EQ(Draws()[0].startIndex, 2u);

  // A level without records draws nothing; a larger one grows the buffer.
  EXPECT_FALSE(crv::DrawForestLevelDX10(*device, ForestGeometryKind::Branches, {6, 0}, {}, instances, draws));
  // Holding the first buffer keeps it alive, so the comparison below cannot pass or fail because a
  // new buffer landed at the old one's address.
  const std::shared_ptr<d3d10::Buffer> small = instances;
  const std::vector<uint8_t> more(5 * 64, 0);
  EXPECT_TRUE(crv::DrawForestLevelDX10(*device, ForestGeometryKind::Fronds, {6, 0}, more, instances, draws));
  EXPECT_NE(instances, small);
  // Five records need 5 * 64 = 320 bytes, more than the three-record buffer holds, so a new one of
  // just that size replaces it.
  EXPECT_EQ(instances->GetDesc().byteWidth, 5u * 64u);
  EXPECT_EQ(draws, 2u);
  ASSERT_EQ(Draws().size(), 2u);
  EXPECT_EQ(Draws()[1].instances, 5u);

  // Leaf cards are triangle lists, where branches are strips. The three records fit the 320-byte
  // buffer, which is kept, and the instance count follows the records passed in and not the
  // buffer's capacity.
  EXPECT_TRUE(crv::DrawForestLevelDX10(*device, ForestGeometryKind::LeafCards, {3, 0}, records, instances, draws));
  EXPECT_EQ(device->IAGetPrimitiveTopology(), d3d10::Topology::TriangleList);
  EXPECT_EQ(instances->GetDesc().byteWidth, 5u * 64u);
  ASSERT_EQ(Draws().size(), 3u);
  EXPECT_EQ(Draws()[2].instances, 3u);
}

// The effect text is built so that it compiles only if the defines arrive and the include is
// found, which makes a successful load proof of both.
TEST_F(ForestDX10, EffectsCompileWithTheirDefinesAndIncludesFromTheirOwnFolder) {
  CSpeedTreeForest::SEffectSetup setup;
  const std::vector<d3d10::EffectMacro> defines = crv::ForestEffectDefinesDX10(setup);
  ASSERT_FALSE(defines.empty());
  EXPECT_EQ(defines.front().name, "IDV_DIRECTX10");
  // The other interface's define must not slip in behind the first, as an effect that branches on
  // either would then take both sides. The loop starts at 1 because the front entry is checked
  // above.
  for (size_t i = 1; i < defines.size(); ++i) EXPECT_NE(defines[i].name, "IDV_DIRECTX9");

  const std::string body = R"(
#ifndef IDV_DIRECTX10
#error the interface's define is missing
#endif
struct VSOut { float4 pos : SV_Position; };
VSOut VS(float3 pos : POSITION) { VSOut o; o.pos = float4(pos, LIFT); return o; }
float4 PS(VSOut i) : SV_Target { return float4(0, 1, 0, 1); }
technique10 T { pass P { SetVertexShader(CompileShader(vs_4_0, VS())); SetGeometryShader(NULL);
  SetPixelShader(CompileShader(ps_4_0, PS())); } }
)";
  // The body uses LIFT without defining it. From shaders/trees, the include goes up one folder to
  // shaders and then down into common, so compiling depends on this file being reached.
  Files()[u"shaders\\common/lift.fxh"] = Text("#define LIFT 1\n");
  Files()[u"shaders/trees/forest.fx"] = Text("#include \"../common/lift.fxh\"\n" + body);
  std::shared_ptr<d3d10::Effect> effect;
  EXPECT_EQ(crv::LoadForestEffectDX10(*device, "shaders/trees/forest.fx", defines, nullptr, effect), "");
  EXPECT_NE(effect, nullptr);

  // An include that climbs above the effect's folders is refused: the effect does not compile.
  Files()[u"shaders/trees/escape.fx"] = Text("#include \"../../../secret.fxh\"\n" + body);
  // Three steps up from shaders/trees, which is two folders deep, go one past the root. This file
  // holds the very define the body needs, so a lookup that merely ignored the extra step would
  // compile and fail the test.
  Files()[u"secret.fxh"] = Text("#define LIFT 1\n");
  EXPECT_NE(crv::LoadForestEffectDX10(*device, "shaders/trees/escape.fx", defines, nullptr, effect), "");
  // A failed load also clears the caller's pointer, which still held the effect from the
  // successful load above.
  EXPECT_EQ(effect, nullptr);

  // A missing file is reported by its path as the caller wrote it, and not as a compile error.
  EXPECT_EQ(crv::LoadForestEffectDX10(*device, "shaders/trees/none.fx", defines, nullptr, effect),
            "Shader file [shaders/trees/none.fx] does not exist");
}

// The drawing side a forest group gets: its effect with the interface's define, a kind's layout
// made for the begun technique, the cull code's states, and one draw per level with records.
TEST_F(ForestDX10, TheBackEndsDrawingSideDrawsEachLevelOnceWithItsKindsLayoutAndStates) {
  // Only the type of the back end's own drawing side is checked here. The rest of the test uses
  // one built on the recorded device, so that its draws show up in Draws().
  const std::unique_ptr<crv::ForestDrawing> handed = crv::EngineBackEnd::installed()->makeForestDrawing();
  EXPECT_NE(dynamic_cast<crv::ForestDrawingDX10*>(handed.get()), nullptr);

  // The load below passes IDV_DIRECTX9, yet either #error would stop the compile if that define
  // stayed or IDV_DIRECTX10 were absent. loadEffect therefore has to exchange the interface's
  // define itself while passing the others on.
  Files()[u"shaders/trees/tree.fx"] = Text(R"(
#ifndef IDV_DIRECTX10
#error the interface's define is missing
#endif
#ifdef IDV_DIRECTX9
#error the other interface's define is set
#endif
struct VSOut { float4 pos : SV_Position; };
VSOut VS(float3 pos : POSITION, float3 n : NORMAL, float2 uv : TEXCOORD0, float3 a : TEXCOORD4,
         float3 b : TEXCOORD5, float3 c : TEXCOORD6, float3 d : TEXCOORD7, float4 e : TEXCOORD8) {
  VSOut o; o.pos = float4(pos + n + a + b + c + d + float3(uv, 0), e.w); return o;
}
float4 PS(VSOut i) : SV_Target { return float4(0, 1, 0, 1); }
technique10 Branches { pass P { SetVertexShader(CompileShader(vs_4_0, VS())); SetGeometryShader(NULL);
  SetPixelShader(CompileShader(ps_4_0, PS())); } }
)");
  crv::ForestDrawingDX10 drawing(device);
  ASSERT_TRUE(drawing.hasDevice());
  EXPECT_EQ(drawing.loadEffect("shaders/trees/none.fx", {{"IDV_DIRECTX9", "1"}}),
            "Shader file [shaders/trees/none.fx] does not exist");
  EXPECT_FALSE(drawing.beginPass("Branches", 0)) << "no effect";
  ASSERT_EQ(drawing.loadEffect("shaders/trees/tree.fx", {{"IDV_DIRECTX9", "1"}, {"UPVECTOR_POS_Y", "1"}}), "");
  ASSERT_TRUE(drawing.states().created());

  // A tree vertex is 32 bytes: position 12, normal 12 and texture coordinate 8, matching the
  // shader's first three inputs. Four of them make a strip of two triangles.
  const std::vector<uint8_t> vertices(4 * 32, 0);
  const std::vector<uint32_t> indices = {0, 1, 2, 3};
  ASSERT_TRUE(drawing.createGeometry(ForestGeometryKind::Branches, vertices, 32, indices, true));
  const std::vector<uint8_t> records(2 * 64, 0);
  // Geometry and records are both ready here, so the refusal comes from the missing pass alone.
  EXPECT_FALSE(drawing.drawLevel(ForestGeometryKind::Branches, {4, 0}, records)) << "no pass begun";
  EXPECT_FALSE(drawing.beginPass("Fronds", 1)) << "a technique the effect lacks";

  // The second beginPass follows the first without an endPass, and its states replace the earlier
  // ones. The pass begun with code 2 stays open and is the one the draw below runs under.
  for (const auto& [code, cull] : {std::pair{1u, d3d10::CullMode::Back}, std::pair{2u, d3d10::CullMode::Front}}) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(drawing.beginPass("Branches", code));
    EXPECT_EQ(device->RSGetState()->GetDesc().cullMode, cull);
  }
  EXPECT_TRUE(drawing.drawLevel(ForestGeometryKind::Branches, {4, 0}, records));
  EXPECT_NE(drawing.layoutOf(ForestGeometryKind::Branches), nullptr);
  EXPECT_EQ(device->IAGetPrimitiveTopology(), d3d10::Topology::TriangleStrip);
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_TRUE(Draws()[0].indexed);
  // 128 bytes of records are 2 instances of 64.
  EXPECT_EQ(Draws()[0].instances, 2u);
  EXPECT_EQ(drawing.drawCalls(), 1u);

  // A level without records, and a kind without geometry, draw nothing.
  EXPECT_FALSE(drawing.drawLevel(ForestGeometryKind::Branches, {4, 0}, {}));
  // The same range and records drew for branches. Fronds are refused because createGeometry was
  // never called for them.
  EXPECT_FALSE(drawing.drawLevel(ForestGeometryKind::Fronds, {4, 0}, records));
  EXPECT_EQ(Draws().size(), 1u);
  EXPECT_EQ(drawing.drawCalls(), 1u);

  // Release drops the effect and the states and ends the open pass, so both beginning a pass and
  // drawing are refused afterwards.
  drawing.release();
  EXPECT_FALSE(drawing.states().created());
  EXPECT_FALSE(drawing.beginPass("Branches", 0)) << "released";
  EXPECT_FALSE(drawing.drawLevel(ForestGeometryKind::Branches, {4, 0}, records));
}

// The billboards: plain tree vertices (no instance records) as one triangle list under the begun
// pass, with the tree vertex layout made for that technique; a range past the vertices draws nothing.
TEST_F(ForestDX10, BillboardVerticesDrawAsOneTriangleListOfTheGivenRange) {
  // The shader declares no instance inputs, only the 32-byte tree vertex, so the layout for this
  // technique has no second slot to fill.
  Files()[u"shaders/trees/billboards.fx"] = Text(R"(
struct VSOut { float4 pos : SV_Position; };
VSOut VS(float3 pos : POSITION, float3 n : NORMAL, float2 uv : TEXCOORD0) {
  VSOut o; o.pos = float4(pos + n + float3(uv, 0), 1); return o;
}
float4 PS(VSOut i) : SV_Target { return float4(0, 1, 0, 1); }
technique10 Billboards1 { pass P { SetVertexShader(CompileShader(vs_4_0, VS())); SetGeometryShader(NULL);
  SetPixelShader(CompileShader(ps_4_0, PS())); } }
)");
  crv::ForestDrawingDX10 drawing(device);
  ASSERT_EQ(drawing.loadEffect("shaders/trees/billboards.fx", {{"IDV_DIRECTX9", "1"}}), "");
  const std::vector<uint8_t> vertices(12 * 32, 0);
  EXPECT_FALSE(drawing.drawVertices(vertices, 32, 0, 6)) << "no pass begun";
  ASSERT_TRUE(drawing.beginPass("Billboards1", 0));
  // The range is first vertex and count: 6 + 6 = 12 just reaches the end of the twelve vertices
  // and gives 6 / 3 = 2 triangles. Starting at 7 would need a thirteenth and is refused whole, not
  // cut short.
  EXPECT_TRUE(drawing.drawVertices(vertices, 32, 6, 6));
  EXPECT_EQ(device->IAGetPrimitiveTopology(), d3d10::Topology::TriangleList);
  EXPECT_FALSE(drawing.drawVertices(vertices, 32, 7, 6)) << "past the vertices";
  EXPECT_FALSE(drawing.drawVertices(vertices, 32, 0, 0));
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_FALSE(Draws()[0].indexed);
  EXPECT_EQ(Draws()[0].startVertex, 6u);
  EXPECT_EQ(Draws()[0].primitiveCount, 2u);
  EXPECT_EQ(drawing.drawCalls(), 1u);
  // The pass ends: nothing more draws under it; the overlay's lines are not drawn here.
  drawing.endPass();
  EXPECT_FALSE(drawing.drawVertices(vertices, 32, 6, 6)) << "the pass ended";
  ASSERT_TRUE(drawing.beginPass("Billboards1", 0));
  // The pass has been begun again first, so this refusal is about lines themselves and not about a
  // missing pass.
  EXPECT_FALSE(drawing.drawLines(vertices, 32, 2));
  EXPECT_EQ(Draws().size(), 1u);
  const d3d10::ViewportDesc viewport = device->RSGetViewport();
  // The size is taken from the viewport bound on the device, so it follows whatever target is
  // being drawn to.
  EXPECT_EQ(drawing.viewportSize(), (std::array<uint32_t, 2>{viewport.width, viewport.height}));
  EXPECT_TRUE(drawing.drawsInstanced(false)) << "every kind instanced";
  // None of the refused calls above, whether for a missing pass, a bad range or lines, leaves a
  // record in the log.
  EXPECT_TRUE(log.Lines().empty());
}

// A forest group as a mission loads it, on the started Direct3D 10 renderer: the back end's
// drawing side takes its buffers and effect, and a main pass draws each tree's levels of each
// kind once, instanced, with as many instances as visible trees show that level.
class ForestGroupDX10 : public test::ResourcesDX10Test {
 protected:
  // Puts the effect and the two trees in place as files. The group reads them only in Plant, so a
  // test can still remove one before planting.
  void BeforeStart() override {
    params.findFilesCallback = &ListTreeFiles;
    // A technique per geometry kind reading the instance record where the kind's layout puts it.
    std::string effect = "float4x4 g_mModelViewProj; float4 g_vMaterialDiffuse;\n"
                         "struct VSOut { float4 pos : SV_Position; };\n"
                         "float4 PS(VSOut i) : SV_Target { return g_vMaterialDiffuse; }\n";
    // The numbers are each kind's first instance coordinate, the same as in the layout test. For
    // fronds the loop below declares r0 to r3 as float3 at TEXCOORD3 to 6 and r4 as float4 at
    // TEXCOORD7.
    const std::pair<const char*, int> kinds[] = {{"Branches", 4}, {"Fronds", 3}, {"LeafCards", 4}, {"LeafMeshes", 5}};
    for (const auto& [name, first] : kinds) {
      std::string inputs = "float3 pos : POSITION";
      for (int i = 0; i < 5; ++i) {
        inputs += std::string(", float") + (i < 4 ? "3" : "4") + " r" + std::to_string(i) + " : TEXCOORD" +
                  std::to_string(first + i);
      }
      effect += std::string("VSOut VS") + name + "(" + inputs +
                ") { VSOut o; o.pos = mul(float4(pos + r3, r4.x), g_mModelViewProj); return o; }\n"
                "technique10 " + name + " { pass P { SetVertexShader(CompileShader(vs_4_0, VS" + name +
                "())); SetGeometryShader(NULL); SetPixelShader(CompileShader(ps_4_0, PS())); } }\n";
      // The reflection's techniques (fronds have none).
      if (first != 3) {
        // The reflection's techniques have the kind's name with Water added and reuse its vertex
        // shader. Fronds are recognised by their first coordinate, 3, which no other kind here
        // has.
        effect += std::string("technique10 ") + name + "Water { pass P { SetVertexShader(CompileShader(vs_4_0, VS" +
                  name + "())); SetGeometryShader(NULL); SetPixelShader(CompileShader(ps_4_0, PS())); } }\n";
      }
    }
    // The whole effect sits inside the interface's define. Without it the file would hold no
    // technique and no pass could begin.
    Files()[u"Data/Shaders/SpeedTree/SpeedTree.fx"] = Text("#ifdef IDV_DIRECTX10\n" + effect + "#endif\n");
    // The oak names every kind of geometry, the shrub only branches and leaf cards, so the main
    // pass has to cope with trees that lack a kind.
    Files()[u"data/forest/oak.spt"] = Text(test::TreeText(
        "BranchLevels 3\nFrondLevels 1\nLeafLevels 3\nLeafCards 20\nLeafMeshes 4\n"));
    Files()[u"data/forest/shrub.spt"] = Text(test::TreeText("BranchLevels 2\nLeafLevels 2\nLeafCards 8\n"));
  }
  void SetUp() override {
    ResourcesDX10Test::SetUp();
    crv::facade::EnginePointer() = engine.get();
  }
  void TearDown() override {
    // The group goes first because its drawing side holds buffers and an effect of the renderer's
    // device, which must still be there when they are released.
    group.reset();
    crv::facade::EnginePointer() = nullptr;
    ResourcesDX10Test::TearDown();
  }
  // The trees are loaded before the placements, since each placement names its tree by index among
  // those loaded. The camera comes last, when there are instances for it to see.
  void Plant() {
    group = std::make_unique<CSpeedTreeForest>();
    group->SetEffectPath(CSpeedTreeForest::kForestEffectPath);
    group->LoadWind(CSpeedTreeForest::kDefaultWind);
    group->LoadTrees("data/forest", {});
    std::vector<CSpeedTreeForest::SInstanceParams> placements;
    // Four trees stand 20 to 30 units along z and one at 300, while the one at -90 is on the other
    // side of the camera. The set of visible trees is thus not simply the set of placements.
    for (const auto& [base, x, z] : {std::tuple{0, 0.0f, 20.0f}, std::tuple{0, 5.0f, 25.0f}, std::tuple{1, -5.0f, 22.0f},
                                     std::tuple{1, 3.0f, 30.0f}, std::tuple{0, 0.0f, 300.0f}, std::tuple{1, 0.0f, -90.0f}}) {
      CSpeedTreeForest::SInstanceParams& p = placements.emplace_back();
      p.m_nBaseIndex = base;
      p.m_afPos[0] = x;
      p.m_afPos[2] = z;
    }
    group->AddInstances(placements);
    const test::Camera camera = test::LookFrom(0, 5, 0, 0, 0, 1);
    group->SetCamera(camera.position, camera.projection, camera.view, true, true);
  }
  // Reads the renderer's own device, as the group draws through the back end and not through a
  // device of the test. The recorder also keeps other kinds of record, which are filtered out.
  std::vector<d3d9::DrawCall> Draws() {
    std::vector<d3d9::DrawCall> draws;
    auto& recorder = static_cast<d3d9::RecordingExecutor&>(Renderer().device()->Core().Executor());
    for (const auto& record : recorder.Records()) {
      if (record.kind == d3d9::RecordingExecutor::Record::Kind::Draw) draws.push_back(record.draw);
    }
    return draws;
  }
  void ClearDraws() { static_cast<d3d9::RecordingExecutor&>(Renderer().device()->Core().Executor()).ClearRecords(); }

  std::unique_ptr<CSpeedTreeForest> group;
  // The forest's own records (the process log).
  test::LogCapture records;

};

// The expected draws are not fixed numbers: they are worked out from the culling result the group
// itself used, then compared with what the recorder, the statistics and the drawing side counted.
TEST_F(ForestGroupDX10, AMainPassDrawsEachShownLevelOfEachKindOnceInstanced) {
  Plant();
  // This check must stop the test on failure, because the static_cast below relies on the type.
  ASSERT_NE(dynamic_cast<const crv::ForestDrawingDX10*>(group->Drawing()), nullptr);
  ASSERT_EQ(group->BaseTreeCount(), 2);
  EXPECT_TRUE(group->Instancing());
  EXPECT_NE(static_cast<const crv::ForestDrawingDX10*>(group->Drawing())->effect(), nullptr);

  ClearDraws();
  group->Render(CSpeedTreeForest::kDrawAll, CSpeedTreeForest::kMainPass);
  // What the visible instances show: one draw per tree, kind and level (leaves: per cross-fade list).
  std::set<std::tuple<int, int32_t, int32_t>> shown;
  // Counts visible instances by their branches only, so it is a lower bound for the instances
  // summed over all kinds.
  uint32_t shownInstances = 0;
  for (int32_t tree = 0; tree < group->BaseTreeCount(); ++tree) {
    const CSpeedTreeWrapper& wrapper = *group->GetBaseTree(tree);
    for (const TreeInstance* i : group->CullEngine().VisibleInstances(tree)) {
      // A negative level means the instance shows none of that kind. The set keeps one entry
      // however many instances share a level, just as they share one instanced draw.
      if (wrapper.HasBranches() && i->branchLod >= 0) shown.insert({0, tree, i->branchLod});
      if (wrapper.HasBranches() && i->branchLod >= 0) ++shownInstances;
      if (wrapper.HasFronds() && i->frondLod >= 0) shown.insert({1, tree, i->frondLod});
      for (int k = 0; k < 2; ++k) {
        if (i->leafLods[k] < 0) continue;
        // An instance may show two leaf levels at once while one fades into the other, and each
        // side has its own list. With three levels, side 0 gives lists 0 to 2 and side 1 gives 3
        // to 5, so side 1 at level 2 is list 1 * 3 + 2 = 5.
        const int32_t list = k * static_cast<int32_t>(wrapper.LeafCardLevels().size()) + i->leafLods[k];
        if (wrapper.HasLeafCards()) shown.insert({2, tree, list});
        if (wrapper.HasLeafMeshes()) shown.insert({3, tree, list});
      }
    }
  }
  ASSERT_FALSE(shown.empty());
  const std::vector<d3d9::DrawCall> draws = Draws();
  EXPECT_EQ(draws.size(), shown.size());
  EXPECT_EQ(group->Statistics().drawCalls, shown.size());
  uint32_t instances = 0;
  for (const d3d9::DrawCall& d : draws) instances += d.instances;
  EXPECT_GE(instances, shownInstances);
  EXPECT_EQ(group->Drawing()->drawCalls(), shown.size());
  EXPECT_EQ(records.Text().find(u"SPT."), std::u16string::npos) << "no refused call";

  // The reflection draws the simplest branches, culled on the other side.
  ClearDraws();
  // Both trees have several branch levels, but the reflection uses one for each, hence two draws
  // whatever levels the main pass chose.
  group->Render(CSpeedTreeForest::kDrawBranches, CSpeedTreeForest::kWaterPass);
  EXPECT_EQ(Draws().size(), 2u) << "one level per tree";
  EXPECT_EQ(Renderer().device()->RSGetState()->GetDesc().cullMode, d3d10::CullMode::Front);
  // Drawing the main pass again shows that each pass sets its own culling and does not keep what
  // the reflection left. Only the state is read here, so the records need no clearing.
  group->Render(CSpeedTreeForest::kDrawBranches, CSpeedTreeForest::kMainPass);
  EXPECT_EQ(Renderer().device()->RSGetState()->GetDesc().cullMode, d3d10::CullMode::Back);

  // The shadow pass draws none of the geometry kinds.
  ClearDraws();
  // Every kind is asked for, so it is the pass that rules the draws out and not the selection.
  group->Render(CSpeedTreeForest::kDrawAll, CSpeedTreeForest::kShadowPass);
  EXPECT_TRUE(Draws().empty());
}

TEST_F(ForestGroupDX10, AnEffectThatDoesNotLoadIsLoggedAndTheGroupDrawsNothing) {
  // This has to come before Plant, where the effect is loaded and the failure logged.
  Files().erase(u"Data/Shaders/SpeedTree/SpeedTree.fx");
  Plant();
  // The group keeps its drawing side after the failed load. Render can still be called, but no
  // pass begins without an effect, so both the recorder and the statistics stay at zero.
  ASSERT_NE(group->Drawing(), nullptr);
  EXPECT_NE(records.Text().find(u"Failed to load FX file [Data/Shaders/SpeedTree/SpeedTree.fx]: Shader file "
                               u"[Data/Shaders/SpeedTree/SpeedTree.fx] does not exist"),
            std::u16string::npos);
  ClearDraws();
  group->Render(CSpeedTreeForest::kDrawAll, CSpeedTreeForest::kMainPass);
  EXPECT_TRUE(Draws().empty());
  EXPECT_EQ(group->Statistics().drawCalls, 0u);
}

}  // namespace
