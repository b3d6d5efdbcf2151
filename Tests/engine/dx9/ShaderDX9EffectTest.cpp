// The Direct3D 9 effect shaders on a started renderer: define variants and their names, the
// vertex declaration and its streams, texture bindings, the pass types an effect draws, the
// shared luminosity wave and the saved form of a variant.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/ClassIdFactory.h"
#include "engine/Core/ClassIds.h"
#include "engine/Core/EngineBackEnd.h"
#include "engine/Core/Pointer.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Renderer/crvWaterGeometry.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Renderer/Texture.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/CameraWater.h"
#include "engine/dx9/BackEndDX9.h"
#include "engine/dx9/ParametersBinderDX9.h"
#include "engine/dx9/RendererDX9.h"
#include "engine/dx9/ShaderDX9_Ex.h"
#include "engine/dx9/TextureDX9.h"
#include "engine/dx9/VerticesDX9.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3DXEffect.h"
#include "platform/D3D9/FrameworkFrame.h"
#include "platform/D3D9/RecordingExecutor.h"
#include "platform/D3D9/SampleFramework.h"
#include "tests/engine/Archive/EngineArchivePass.h"
#include "tests/engine/Core/EngineLogCapture.h"
#include "tests/engine/dx9/DeviceOwnerFixture.h"

namespace {

namespace d3d = platform::d3d9;
using crv::RendererDX9;
using crv::ShaderDX9_Ex;

// The bytes carry no terminating zero, so the size of the vector is the exact length of the file
// that is served.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The globals effect every test starts with. It declares LuminosityPower but no fog colour, which
// is what lets the frame binder test find one pair present and the other absent.
constexpr const char* kGlobals = "shared float LuminosityPower : LuminosityPower;\n"
                                 "shared float4x4 View : View;\n"
                                 "technique Globals { pass P0 { } }\n";
// An effect whose parameters depend on the defines it is compiled with.
constexpr const char* kCursor = "#ifdef NORMALMAP_ENABLED\n"
                                "texture Normals : NormalMapTexture;\n"
                                "#endif\n"
                                "texture Diffuse : DiffuseTexture;\n"
                                "technique T { pass P0 { } }\n";
// The order of the struct's members is the stream order the declaration tests expect: position,
// normal, tangent, UV on streams 0 to 3. Three float3 members give strides of 12 bytes and the
// float2 gives 8, so a change here has to be carried into those tables.
constexpr const char* kFourStreams = "struct VS_INPUT { float3 Position : POSITION0; float3 Normal : NORMAL0;\n"
                                     "  float3 Tangent : TANGENT0; float2 UV : TEXCOORD0; };\n"
                                     "VS_INPUT InputVertexDeclaration;\n"
                                     "float4x4 World : World;\n"
                                     "technique T { pass P0 { } }\n";
// One parameter for each value the body binder test reads back. The array lengths belong to that
// test: three bones are 48 floats and match a node of three transformations, two constants are 8
// floats.
constexpr const char* kPerBody = "float4x4 World : World;\n"
                                 "float4x4 Bones[3] : BonesToWorldArray;\n"
                                 "float4 Colour : User_1_Float4;\n"
                                 "float4 Multiply : ColorMultiply;\n"
                                 "float4 Constants[2] : Generic;\n"
                                 "float Gloss : GlossValue;\n"
                                 "float4 Diffuse : DiffuseMaterialColor;\n"
                                 "float4 Grass : GrassMotion;\n"
                                 "technique T { pass P0 { } }\n";
// The backslash is escaped twice, once for C++ and once for the effect's own string, so the name
// that reaches the renderer is data\sky.dds with a single backslash. Only the cube has a source
// annotation.
constexpr const char* kEnvironment =
    "textureCUBE Sky : EnvironmentTexture < string source = \"data\\\\sky.dds\"; >;\n"
    "texture Clouds : CloudsTexture;\ntexture Gloss : GlossTexture;\ntechnique T { pass P0 { } }\n";
// Holds values of both kinds, those written once a frame and the haze and reflection matrices
// written for each body. A semantic is found by its text, so SkyBoxParamerters must be spelled the
// same here and in the tests that read it.
constexpr const char* kFrameValues = "float4 Size : HeightMapSize;\n"
                                     "float4 Plane : WaterPlane;\n"
                                     "float4 Water : WaterParams;\n"
                                     "float4 Sky : SkyBoxParamerters;\n"
                                     "float4x4 Haze : HazeViewProjection;\n"
                                     "float4x4 Reflect : ReflectViewProjection;\n"
                                     "float4x4 World : World;\n"
                                     "float4x4 SecondProjection : ShadowSecProjMatrix;\n"
                                     "float4x4 SecondScale : ShadowSecScaleMatrix;\n"
                                     "technique T { pass P0 { } }\n";
// This effect and the next differ only in the texture they declare, so a binding on stage 11 in
// one and not in the other can only come from the TextureShadow semantic.
constexpr const char* kShadowed = "texture Shadow : TextureShadow;\ntechnique T { pass P0 { } }\n";
constexpr const char* kUnshadowed = "texture Diffuse : DiffuseTexture;\ntechnique T { pass P0 { } }\n";

// The Direct3D 9 renderer, with the texture files it is asked to load noted (name, type).
class NotingRenderer : public RendererDX9 {
 public:
  // The request is noted before it is passed on, so it is on record whether or not the load
  // succeeds. A null name is noted as an empty string, since a u16string cannot be built from
  // null.
  crv::Texture* loadTextureFromFile(const char16_t* name, int32_t type, int32_t usage) override {
    asked.emplace_back(name != nullptr ? name : u"", type);
    return RendererDX9::loadTextureFromFile(name, type, usage);
  }
  // Requests in the order they came. Nothing clears the list, so the environment test's count of
  // one also says that no other file was asked for through this call since the renderer was made.
  std::vector<std::pair<std::u16string, int32_t>> asked;
};

// The Direct3D 9 back end with that renderer.
class NotingBackEnd : public crv::EngineBackEnd {
 public:
  // Only type 0 gives a renderer; any other type gives null. The fixture's cast in Renderer()
  // relies on the object made here.
  std::unique_ptr<crv::Renderer> createRenderer(int32_t renderType) override {
    return renderType == 0 ? std::make_unique<NotingRenderer>() : nullptr;
  }
  // Class registration and the making of variants go straight to the real back end, so the shaders
  // under test are the ones it makes and only the renderer is replaced.
  void registerClasses(crv::ClassIdFactory& factory) override { crv::BackEndDX9().registerClasses(factory); }
  crv::Shader* makeShaderDX9_Ex(const char16_t* fileName, uint32_t mask) override {
    return crv::BackEndDX9().makeShaderDX9_Ex(fileName, mask);
  }
};

// Starts a whole engine for each test, with its effect files served from memory. The installed
// back end, the back buffer description, the sleep function and the served files are shared by the
// whole process, so SetUp changes them and TearDown puts them back or clears them. Tests reach the
// engine through crvMain's statics, which is why Renderer() and Device() are usable only between
// the two.
class ShaderDX9EffectTest : public testing::Test {
 protected:
  // The back end, the files and the file callback all have to be in place before init, which
  // starts the renderer and has to find them.
  void SetUp() override {
    // Read before the install below. Afterwards installed() would name this fixture's own back
    // end, and TearDown would leave the process pointing at a member of a destroyed object.
    m_previous = crv::EngineBackEnd::installed();
    // Copied by value, because the pointer leads to shared state that a renderer start can
    // overwrite.
    m_previousBackBuffer = *d3d::GetBackBufferSurfaceDesc();
    crv::EngineBackEnd::install(&m_backEnd);
    // An empty function, so that a wait inside the renderer costs the tests no time.
    RendererDX9::setSleepFunction([](uint32_t) {});
    test::DeviceOwnerFiles().clear();
    test::DeviceOwnerFiles()[u"DATA/SHADERS/globals.fx"] = Bytes(kGlobals);
    test::DeviceOwnerFiles()[u"data\\shaders\\cursor.fx"] = Bytes(kCursor);
    test::DeviceOwnerFiles()[u"four.fx"] = Bytes(kFourStreams);
    test::DeviceOwnerFiles()[u"shadowed.fx"] = Bytes(kShadowed);
    test::DeviceOwnerFiles()[u"perbody.fx"] = Bytes(kPerBody);
    test::DeviceOwnerFiles()[u"environment.fx"] = Bytes(kEnvironment);
    test::DeviceOwnerFiles()[u"unshadowed.fx"] = Bytes(kUnshadowed);
    test::DeviceOwnerFiles()[u"framevalues.fx"] = Bytes(kFrameValues);
    m_params.width = 320;
    m_params.height = 240;
    m_params.getFileCallback = &test::ServeDeviceOwnerFile;
    crv::RegisterEngineClasses();
    m_engine = std::make_unique<crvMain>();
    // A fatal failure here keeps the test body from running, while TearDown still runs and
    // restores the shared state.
    ASSERT_TRUE(m_engine->init(m_params));
    // These two engine flags add STATIC_SHADOWS_DISABLED and CLOUDS_DISABLED to a variant's
    // defines. With them cleared, the lists the tests compare depend on the variant's mask alone;
    // the test of the full mask sets them again itself.
    crvMain::current->clearDebugFlag(256 | 512);
  }
  // The engine goes first, while its back end is still installed and its files can still be
  // served. Only then is the shared state put back.
  void TearDown() override {
    m_engine.reset();
    test::DeviceOwnerFiles().clear();
    crv::EngineBackEnd::install(m_previous);
    RendererDX9::setSleepFunction(nullptr);
    d3d::SetBackBufferSurfaceDesc(m_previousBackBuffer);
  }
  // The static cast holds because the installed back end makes nothing but NotingRenderer, which
  // derives from RendererDX9.
  RendererDX9& Renderer() { return *static_cast<RendererDX9*>(crvMain::pRenderer); }
  d3d::Device& Device() { return *Renderer().framework().GetD3D9Device(); }
  // Keeps the order of the defines and drops their values, since the tests compare which defines
  // are there and in what order.
  static std::vector<std::string> Names(const ShaderDX9_Ex& shader) {
    std::vector<std::string> names;
    for (const d3d::EffectMacro& define : shader.defines()) names.push_back(define.name);
    return names;
  }
  // Matches part of a line, so the expected text can leave out whatever the log puts around the
  // message.
  static bool HasLine(const test::EngineLogCapture& log, const std::u16string& part) {
    return std::any_of(log.Lines().begin(), log.Lines().end(),
                       [&](const std::u16string& line) { return line.find(part) != std::u16string::npos; });
  }

  // A test that looks for a message clears this just before the step it checks; otherwise a line
  // from an earlier step could satisfy HasLine.
  test::EngineLogCapture log;

 private:
  // Installed by address, so it has to outlive the engine. It is declared before m_engine, and
  // members are destroyed in reverse order, so this holds even if TearDown has not reset the
  // engine.
  NotingBackEnd m_backEnd;
  crvEngineInitParams m_params;
  std::unique_ptr<crvMain> m_engine;
  crv::EngineBackEnd* m_previous = nullptr;
  d3d::SurfaceDesc m_previousBackBuffer;
};

TEST_F(ShaderDX9EffectTest, AVariantIsNamedByItsMaskAndFileDefinesInOrderAndIsSharedOnceLoaded) {
  // Mask 5 is bits 1 and 4, which bring RIGID_MESH and NORMALMAP_ENABLED. MESH_ROOT_OFFSET is
  // there for mask 0 as well, and it stands between the other two because the list has a fixed
  // order.
  crv::Pointer<crv::Shader> held(crv::makeShaderDX9_Ex(u"data\\shaders\\cursor.fx", 5));
  auto* variant = dynamic_cast<ShaderDX9_Ex*>(held.get());
  ASSERT_NE(variant, nullptr);
  ASSERT_TRUE(variant->effectReady());
  EXPECT_EQ(std::u16string(variant->getName()), u"ex5_data\\shaders\\cursor.fx");
  EXPECT_EQ(Names(*variant), (std::vector<std::string>{"RIGID_MESH", "MESH_ROOT_OFFSET", "NORMALMAP_ENABLED"}));
  EXPECT_NE(variant->d3dEffect()->GetParameterBySemantic(0, "NormalMapTexture"), 0u) << "compiled with the defines";
  // The first variant is still held, so a request for the same file and mask is answered with that
  // object instead of a second compilation.
  EXPECT_EQ(crv::makeShaderDX9_Ex(u"data\\shaders\\cursor.fx", 5), variant);
  EXPECT_EQ(variant->getFlags(), 5u);

  // The mask is part of what identifies a variant: the same file with mask 0 is another object.
  // Without NORMALMAP_ENABLED the #ifdef in the effect drops the Normals parameter, and the lookup
  // by semantic gives 0.
  crv::Pointer<crv::Shader> plain(crv::makeShaderDX9_Ex(u"data\\shaders\\cursor.fx", 0));
  auto* none = dynamic_cast<ShaderDX9_Ex*>(plain.get());
  ASSERT_NE(none, nullptr);
  EXPECT_NE(none, variant);
  EXPECT_EQ(Names(*none), std::vector<std::string>{"MESH_ROOT_OFFSET"});
  EXPECT_EQ(none->d3dEffect()->GetParameterBySemantic(0, "NormalMapTexture"), 0u);
}

TEST_F(ShaderDX9EffectTest, AVariantWhoseEffectDoesNotLoadKeepsNoNameAndIsMadeAnewNextTime) {
  // No file of this name is served. The call still returns an object rather than null, so a caller
  // has to ask effectReady() before using the effect.
  crv::Pointer<crv::Shader> first(crv::makeShaderDX9_Ex(u"missing.fx", 1));
  ASSERT_NE(first.get(), nullptr);
  auto* variant = static_cast<ShaderDX9_Ex*>(first.get());
  EXPECT_FALSE(variant->effectReady());
  EXPECT_EQ(variant->getName(), nullptr);
  // With no name the failed variant cannot be found again, so a new one is made. Both are held
  // while their addresses are compared; if the first were released, the second could be placed at
  // the same address.
  crv::Pointer<crv::Shader> second(crv::makeShaderDX9_Ex(u"missing.fx", 1));
  EXPECT_NE(second.get(), first.get());
  EXPECT_EQ(crv::makeShaderDX9_Ex(nullptr, 1), nullptr);
}

TEST_F(ShaderDX9EffectTest, AFullMaskWithBothEngineFlagsGivesAll22DefinesInOrder) {
  // Set before rebuildDefines, which takes the engine flags into account along with the mask.
  crvMain::current->setDebugFlag(256 | 512);
  // Made directly and given no file, so only the list of defines is exercised and nothing is
  // compiled.
  ShaderDX9_Ex shader;
  shader.setFlags(0xFFFFFFFFu);
  shader.rebuildDefines();
  const std::vector<std::string> expected = {
      "RIGID_MESH", "MESH_ROOT_OFFSET", "SHADOWS_ENABLED", "NORMALMAP_ENABLED", "SPECULARMAP_ENABLED",
      "TWO_UV_ENABLED", "CLIP_BY_ALPHA_LESS_05", "ALPHA_TEST_LNS", "ALPHA_BLEND_LNS", "WATER_SHADER",
      "WATERHAZE_ENABLED", "WATEREFLECT_ENABLED", "TRACKS_SHIFT", "STATIC_TEXTURE_RENDER", "MATERIALCOLOR_ENABLED",
      "MATERIALCOLORMAP_ENABLED", "VERTTEXT_ENABLED", "LUMINANCE_ENABLED", "GLOSS_VALUE", "ANIMATIONS_BLEND",
      "STATIC_SHADOWS_DISABLED", "CLOUDS_DISABLED"};
  EXPECT_EQ(Names(shader), expected) << "none is lost for want of room";
  // The mask bit alone asks for the static shadows to be off; the clouds only by the engine flag.
  crvMain::current->clearDebugFlag(256 | 512);
  ShaderDX9_Ex bit;
  // 131072 is bit 17 alone. Together with MESH_ROOT_OFFSET, which no bit has to ask for, it gives
  // a list of two.
  bit.setFlags(131072);
  bit.rebuildDefines();
  EXPECT_EQ(Names(bit), (std::vector<std::string>{"MESH_ROOT_OFFSET", "STATIC_SHADOWS_DISABLED"}));
}

TEST_F(ShaderDX9EffectTest, AFourSemanticDeclarationBindsOneBufferPerStreamInItsOrder) {
  crv::Pointer<crv::Shader> held(crv::makeShaderDX9_Ex(u"four.fx", 0));
  auto* shader = dynamic_cast<ShaderDX9_Ex*>(held.get());
  ASSERT_TRUE(shader != nullptr && shader->effectReady());
  crv::VertexDeclarationDX9& declaration = shader->declaration();
  EXPECT_EQ(declaration.PositionsStreamsCount, 1);
  EXPECT_EQ(declaration.NormalsStreamsCount, 1);
  EXPECT_EQ(declaration.TangentsStreamsCount, 1);
  EXPECT_EQ(declaration.TextureCoordinatesStreamsCount, 1);
  ASSERT_EQ(declaration.elements().size(), 5u) << "four elements and the end marker";
  // Element 2 is the tangent because the elements follow the order of the struct's members. Its
  // usage index is 0, although its data will come from the second normal set.
  EXPECT_EQ(declaration.elements()[2].usage, d3d::DeclUsage::Tangent);
  EXPECT_EQ(declaration.elements()[2].usageIndex, 0);
  EXPECT_EQ(declaration.elements()[4], d3d::kDeclarationEnd);
  ASSERT_NE(declaration.d3dDeclaration(), nullptr);

  crv::Pointer<crv::VerticesDX9> vertices(new crv::VerticesDX9());
  // The effect needs one normal stream and one tangent stream. Tangents are kept as further normal
  // sets after the normals, so two sets are asked for here where a mesh without tangents would do
  // with one.
  vertices->create(4, 2, 1 | 16 | 4);  // positions, one UV set, two normal sets
  vertices->setUsedVertices(4);
  vertices->setUsedTriangles(2);
  // Written sets are the ones uploaded.
  for (int32_t set = 0; set < 2; ++set) vertices->editNormal(set)[0] = {0.0f, 1.0f, 0.0f};
  vertices->editUV(0)[0] = {0.5f, 0.5f};
  vertices->editTriangle(0)[0] = {0, 1, 2};
  ASSERT_TRUE(declaration.BindSources(*vertices));
  using Stream = crv::Vertices::Stream;
  // What each stream should read, by kind and set. Stream 2, the tangent, reads normal set 1: the
  // sets are used up by the normals first and then by the tangents.
  const std::pair<Stream, size_t> expected[] = {{Stream::Positions, 0}, {Stream::Normals, 0}, {Stream::Normals, 1},
                                               {Stream::UVs, 0}};
  // Three floats of 4 bytes make 12, and the two of a UV make 8.
  const uint32_t strides[] = {12, 12, 12, 8};
  for (uint32_t stream = 0; stream < 4; ++stream) {
    const d3d::StreamSource bound = Device().GetStreamSource(stream);
    ASSERT_NE(bound.buffer, nullptr) << stream;
    EXPECT_EQ(bound.buffer, vertices->deviceBuffer(expected[stream].first, expected[stream].second)) << stream;
    EXPECT_EQ(bound.stride, strides[stream]) << stream;
  }
  // BindSources sets the declaration and the index buffer on the device as well as the streams, so
  // after it a draw needs nothing more from the vertices.
  EXPECT_EQ(Device().GetVertexDeclaration(), declaration.d3dDeclaration());
  EXPECT_EQ(Device().GetIndices().get(), vertices->deviceBuffer(Stream::Triangles, 0));
}

TEST_F(ShaderDX9EffectTest, VerticesWithTooFewSetsAreReportedAndTheirBodiesAreNotDrawn) {
  crv::Pointer<crv::Shader> held(crv::makeShaderDX9_Ex(u"four.fx", 0));
  auto* shader = dynamic_cast<ShaderDX9_Ex*>(held.get());
  ASSERT_TRUE(shader != nullptr && shader->effectReady());
  crv::Pointer<crv::VerticesDX9> vertices(new crv::VerticesDX9());
  // The declaration asks for 1 + 1 = 2 normal sets and one UV set; these vertices have one and
  // none, so they fall short on both counts.
  vertices->create(4, 2, 1 | 2);  // one normal set: no tangents, no UVs
  log.Clear();
  EXPECT_FALSE(shader->declaration().BindSources(*vertices));
  // The text includes the failing condition itself, so rewording that condition in the engine
  // would break this match. The UV message is expected from the same call: the first shortage does
  // not keep the second from being reported.
  EXPECT_TRUE(HasLine(log, u"\"Shader requires more normal components than current Vertices has\" && "
                           u"\"(int)data->normals9.size() >= NormalsStreamsCount + TangentsStreamsCount\""));
  EXPECT_TRUE(HasLine(log, u"Shader requires more TextureCoordinates components"));
  EXPECT_EQ(Device().GetStreamSource(1).buffer, nullptr) << "nothing was bound";

  RendererDX9& renderer = Renderer();
  renderer.setShader(shader);
  renderer.setVertices(vertices.get());
  ASSERT_TRUE(renderer.beginScene());
  // The device of these tests records its calls instead of drawing, so a body that was skipped
  // shows as an unchanged count of draws.
  auto& executor = static_cast<d3d::RecordingExecutor&>(Device().Executor());
  // Counted after the scene has begun, so that only the drawVertices call below can change it.
  const size_t draws = executor.CountOf(d3d::RecordingExecutor::Record::Kind::Draw);
  renderer.drawVertices(vertices.get(), 0, 2);
  EXPECT_EQ(executor.CountOf(d3d::RecordingExecutor::Record::Kind::Draw), draws);
  renderer.endScene();
  // Takes the shader off the renderer before the local pointer that holds it goes out of scope.
  renderer.setShader(nullptr);
}

TEST_F(ShaderDX9EffectTest, AShadowBindingNeedsBothTheSemanticAndTheRenderersShadowTexture) {
  const auto hasStage = [](const crv::ShaderDX9_Effect& shader, int32_t stage) {
    return std::any_of(shader.textureBindings().begin(), shader.textureBindings().end(),
                       [stage](const crv::TextureBinding& b) { return b.stage == stage; });
  };
  // The renderer's own shadow pass made its maps at the start: take them away first.
  Renderer().setShadowMaps(nullptr, nullptr);
  // The bindings are made when the effect loads, so what counts is the shadow texture the renderer
  // has at this moment. Each shader in this test is therefore made after the setShadowMaps call it
  // depends on.
  crv::Pointer<crv::Shader> noTexture(crv::makeShaderDX9_Ex(u"shadowed.fx", 0));
  ASSERT_TRUE(static_cast<ShaderDX9_Ex*>(noTexture.get())->effectReady());
  EXPECT_FALSE(hasStage(*static_cast<ShaderDX9_Ex*>(noTexture.get()), 11)) << "no renderer shadow texture";

  crv::Pointer<crv::Texture> shadow(new crv::TextureDX9());
  Renderer().setShadowMaps(shadow.get(), nullptr);
  crv::Pointer<crv::Shader> unshadowed(crv::makeShaderDX9_Ex(u"unshadowed.fx", 0));
  auto* without = static_cast<ShaderDX9_Ex*>(unshadowed.get());
  ASSERT_TRUE(without->effectReady());
  EXPECT_FALSE(hasStage(*without, 11)) << "no TextureShadow parameter";
  EXPECT_TRUE(hasStage(*without, 0));

  // Mask 2 is needed to get a new variant. The one made from this file with mask 0 is still held,
  // so asking for mask 0 again would return it, with the bindings it got while there was no shadow
  // texture.
  crv::Pointer<crv::Shader> shadowed(crv::makeShaderDX9_Ex(u"shadowed.fx", 2));
  auto* with = static_cast<ShaderDX9_Ex*>(shadowed.get());
  ASSERT_TRUE(with->effectReady());
  ASSERT_EQ(with->textureBindings().size(), 1u);
  EXPECT_EQ(with->textureBindings()[0].stage, 11);
  EXPECT_TRUE(with->textureBindings()[0].global);
  EXPECT_EQ(with->textureBindings()[0].texture.get(), shadow.get());
  // A replaced renderer texture reaches the bindings that held it.
  crv::Pointer<crv::Texture> replacement(new crv::TextureDX9());
  // The new texture comes first and the one to be replaced second.
  with->replaceTexture(replacement.get(), shadow.get());
  EXPECT_EQ(with->textureBindings()[0].texture.get(), replacement.get());
  // Detaches the test's texture from the renderer before the local pointers to it are released.
  Renderer().setShadowMaps(nullptr, nullptr);
}

TEST_F(ShaderDX9EffectTest, BindingsFollowTheirTableOrderAndTheCubeComesFromTheSourceAnnotation) {
  crv::Pointer<crv::Shader> held(crv::makeShaderDX9_Ex(u"environment.fx", 0));
  auto* shader = static_cast<ShaderDX9_Ex*>(held.get());
  ASSERT_TRUE(shader->effectReady());
  const std::vector<crv::TextureBinding>& bindings = shader->textureBindings();
  ASSERT_EQ(bindings.size(), 3u) << "the clouds binding is made without a clouds texture";
  // The expected stages run 18, 20, 17, so the bindings are not sorted by stage; sorting them
  // would break these checks by index.
  EXPECT_EQ(bindings[0].stage, 18);
  EXPECT_FALSE(bindings[0].global);
  EXPECT_EQ(bindings[1].stage, 20);
  EXPECT_TRUE(bindings[1].global);
  EXPECT_EQ(bindings[2].stage, 17);
  EXPECT_TRUE(bindings[2].global);
  const auto& asked = static_cast<NotingRenderer&>(Renderer()).asked;
  // Only the cube names a file. The other two parameters have no source annotation and lead to no
  // load.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, u"data\\sky.dds");
  EXPECT_EQ(asked[0].second, crv::TT_CUBE);
}

TEST_F(ShaderDX9EffectTest, AnEffectDrawsOnlyTheDefaultPasses) {
  crv::Pointer<crv::Shader> held(crv::makeShaderDX9_Ex(u"four.fx", 0));
  // Null means that the shader takes no part in that pass. The loop shows that the quality level
  // makes no difference: the default passes give the shader itself at each level, and water and
  // type 0 give null.
  for (int32_t quality = 0; quality < crv::Shader::kQualities; ++quality) {
    EXPECT_EQ(held->getShaderFor(crv::SHT_DEFAULT, quality), held.get());
    EXPECT_EQ(held->getShaderFor(crv::SHT_W_SHADS_CLDS, quality), held.get());
    EXPECT_EQ(held->getShaderFor(crv::SHT_WATER, quality), nullptr);
    EXPECT_EQ(held->getShaderFor(0, quality), nullptr);
  }
}

TEST_F(ShaderDX9EffectTest, ALossGivesEveryEffectUpAndTheResetCompilesItAgainFromItsFile) {
  RendererDX9& renderer = Renderer();
  // Mask 5 is used so that the recompilation can be checked for its defines: the Normals parameter
  // comes back only if the variant kept them through the loss.
  crv::Pointer<crv::Shader> held(crv::makeShaderDX9_Ex(u"data\\shaders\\cursor.fx", 5));
  auto* variant = static_cast<ShaderDX9_Ex*>(held.get());
  ASSERT_TRUE(variant->effectReady());
  // The abstract effect shader class is this back end's: named by its file, it loads that file.
  crv::Pointer<crv::Object> made(crvMain::current->getClassIdFactory()->createClass(crv::CRV_SHADEREFFECT));
  auto* plain = dynamic_cast<crv::ShaderDX9_Effect*>(made.get());
  ASSERT_NE(plain, nullptr);
  // The name doubles as the path of the effect file, and the reset call that follows is what
  // compiles it.
  plain->setName(u"four.fx");
  plain->onDeviceReset();
  ASSERT_TRUE(plain->effectReady());
  EXPECT_EQ(plain->declaration().PositionsStreamsCount, 1);

  // A loss empties the declaration along with the effect, both its elements and its stream counts,
  // so nothing built from the old effect is left to bind.
  renderer.onDeviceLost();
  EXPECT_FALSE(variant->effectReady());
  EXPECT_EQ(variant->d3dEffect(), nullptr);
  EXPECT_TRUE(variant->declaration().elements().empty());
  EXPECT_FALSE(plain->effectReady());
  EXPECT_EQ(plain->declaration().PositionsStreamsCount, 0);
  EXPECT_EQ(renderer.beginEffect(), 0) << "nothing to begin while not ready";

  // A copy, so that the description handed to the reset is not the shared one the pointer leads
  // to.
  const d3d::SurfaceDesc backBuffer = *d3d::GetBackBufferSurfaceDesc();
  renderer.onDeviceReset(Device(), backBuffer);
  ASSERT_TRUE(variant->effectReady());
  EXPECT_NE(variant->d3dEffect()->GetParameterBySemantic(0, "NormalMapTexture"), 0u) << "with its defines";
  ASSERT_TRUE(plain->effectReady());
  EXPECT_EQ(plain->declaration().PositionsStreamsCount, 1);
  // The frame binder follows the new globals effect.
  renderer.applyFrameParameters();
  EXPECT_EQ(renderer.frameBinder().effect(), renderer.globalsEffect());
}

TEST_F(ShaderDX9EffectTest, ALoadedEffectShaderCompilesItsFileAgainOnlyWhenItHasAName) {
  crv::ClassIdFactory& classes = *crvMain::current->getClassIdFactory();
  // Makes each object through the class factory, by class id and not by concrete type, so the
  // casts below also check which class is registered under that id.
  const auto effectShader = [&classes] {
    return crv::Pointer<crv::Object>(classes.createClass(crv::CRV_SHADEREFFECT));
  };
  crv::Pointer<crv::Object> named = effectShader();
  auto* source = dynamic_cast<crv::ShaderDX9_Effect*>(named.get());
  ASSERT_NE(source, nullptr);
  source->setName(u"four.fx");
  // The source was given a name but never compiled. The ready effect found after loading can
  // therefore only have been made by the load itself.
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) { source->serialize(ar); });
  crv::Pointer<crv::Object> loaded = effectShader();
  auto* back = dynamic_cast<crv::ShaderDX9_Effect*>(loaded.get());
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { back->serialize(ar); }));
  ASSERT_TRUE(back->effectReady()) << "compiled from the file of its name";
  EXPECT_EQ(back->declaration().PositionsStreamsCount, 1);

  crv::Pointer<crv::Object> unnamed = effectShader();
  const std::vector<uint8_t> unnamedBytes =
      test::SavePass([&](kv::Archive& ar) { static_cast<crv::ShaderDX9_Effect*>(unnamed.get())->serialize(ar); });
  crv::Pointer<crv::Object> loadedUnnamed = effectShader();
  auto* plain = static_cast<crv::ShaderDX9_Effect*>(loadedUnnamed.get());
  ASSERT_TRUE(test::LoadPass(unnamedBytes, [&](kv::Archive& ar) { plain->serialize(ar); }));
  // Without a name there is no file to compile. The load still succeeds and leaves a shader that
  // is not ready.
  EXPECT_FALSE(plain->effectReady());
  EXPECT_EQ(plain->d3dEffect(), nullptr);
}

TEST_F(ShaderDX9EffectTest, TheBodyBinderWritesTheNodesAndTheParameterSetsValues) {
  crv::Pointer<crv::Shader> held(crv::makeShaderDX9_Ex(u"perbody.fx", 0));
  auto* shader = static_cast<ShaderDX9_Ex*>(held.get());
  ASSERT_TRUE(shader->effectReady());
  d3d::Effect& effect = *shader->d3dEffect();
  // Three transformations, to match Bones[3]. Index 1 is not set here, and the checks look only at
  // 0 and 2.
  crv::GeometryNode node(3);
  node.setTransformation(crvMat34{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}}, 0);
  // A quarter turn about z: its x axis is (0, 1, 0) and its y axis (-1, 0, 0). A turned matrix is
  // used because it differs from its transpose, so a mix-up of rows and columns would show.
  node.setTransformation(crvMat34{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {4, 5, 6}}, 2);
  node.setMaterialColor(0.1f, 0.2f, 0.3f, 0.4f);
  node.setDiffuse({0.5f, 0.6f, 0.7f, 0.8f});
  crv::Pointer<crv::ShaderParametersSet> set(new crv::ShaderParametersSet());
  set->setColorVector(2.0f, 3.0f, 4.0f, 5.0f);
  // Only the second constant is given a value. The first is expected to read back as four zeros,
  // which also checks that each constant lands in its own slot.
  set->resizeConstants(2);
  set->constants()[1] = {9.0f, 8.0f, 7.0f, 6.0f};
  crv::GeometryBody body;
  body.setOwner(&node);
  body.parameters = set.get();
  body.glossValue = 0.75f;
  shader->binder().applyObjectParameters(body, Renderer());

  // The count is in floats: 16 for a matrix, 48 for three. A failed read is reported with the
  // semantic's name and returns zeros.
  const auto values = [&](const char* semantic, uint32_t count) {
    std::vector<float> out(count);
    EXPECT_EQ(effect.GetValue(effect.GetParameterBySemantic(0, semantic), out.data(), count), d3d::Result::Ok)
        << semantic;
    return out;
  };
  // Matrices are read row by row with the translation in the last row, so element 3 * 4 + 0 = 12
  // is the x of the translation, 1 for this node.
  EXPECT_EQ(values("World", 16)[12], 1.0f) << "transformation 0 placed by the world matrix";
  // Bone 2 starts at 2 * 16 = 32. Element 32 + 12 = 44 is its translation's x, 4, and element 33
  // is the y of its first axis, 1; a transposed matrix would have -1 there.
  const std::vector<float> bones = values("BonesToWorldArray", 48);
  EXPECT_EQ(bones[32 + 12], 4.0f) << "bone 2's translation in its last row";
  EXPECT_EQ(bones[32 + 1], 1.0f) << "bone 2's first axis as its first row";
  EXPECT_EQ(values("User_1_Float4", 4), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_EQ(values("ColorMultiply", 4), (std::vector<float>{2.0f, 3.0f, 4.0f, 5.0f}));
  EXPECT_EQ(values("Generic", 8), (std::vector<float>{0, 0, 0, 0, 9, 8, 7, 6}));
  EXPECT_EQ(values("GlossValue", 1)[0], 0.75f);
  EXPECT_EQ(values("DiffuseMaterialColor", 4), (std::vector<float>{0.5f, 0.6f, 0.7f, 0.8f}));
  EXPECT_EQ(values("GrassMotion", 4), (std::vector<float>{0, 0, 0, 0})) << "no grass body yet";
  // A body no node holds has nothing to write.
  crv::GeometryBody loose;
  // The colour is changed before the second call so that a write would show: the value read back
  // is still the 2 from the first body and not the new 1.
  set->setColorVector(1.0f, 1.0f, 1.0f, 1.0f);
  loose.parameters = set.get();
  shader->binder().applyObjectParameters(loose, Renderer());
  EXPECT_EQ(values("ColorMultiply", 4)[0], 2.0f);
}

// Needs no engine, since the wave is a static function of time.
TEST(ParametersBinderDX9, LuminosityIsATriangleWaveBetweenHalfAndThree) {
  struct Case {
    float time;
    float power;
  };
  // The cases fit a wave of period 2 that climbs from 0 to 3 in one unit of time and falls back in
  // the next, with anything under 0.5 raised to 0.5. 2.25 is 0.25 into a period: 0.25 * 3 = 0.75.
  // 3.25 is 1.25 in, 0.75 before the end: 0.75 * 3 = 2.25. 2.1 would give 0.3 and so becomes 0.5.
  for (const Case& c : {Case{2.25f, 0.75f}, Case{3.25f, 2.25f}, Case{2.1f, 0.5f}, Case{1.0f, 3.0f}, Case{0.0f, 0.5f}}) {
    EXPECT_NEAR(crv::ParametersBinderDX9::luminosityPower(c.time), c.power, 1e-5f) << c.time;
  }
}

TEST_F(ShaderDX9EffectTest, TheFrameBinderWritesTheSharedValuesIntoThePool) {
  RendererDX9& renderer = Renderer();
  renderer.applyFrameParameters();
  d3d::Effect* globals = renderer.globalsEffect();
  ASSERT_NE(globals, nullptr);
  EXPECT_TRUE(renderer.frameBinder().pair(crv::ParametersBinderDX9::LuminosityPower).present);
  // A semantic the globals effect does not declare leaves its pair marked absent, and binding goes
  // on without it.
  EXPECT_FALSE(renderer.frameBinder().pair(crv::ParametersBinderDX9::FogColor).present);
  float power = 0.0f;
  ASSERT_EQ(globals->GetFloat(globals->GetParameterBySemantic(0, "LuminosityPower"), power), d3d::Result::Ok);
  // The expected value is computed from the game time as it is now, so the check relies on that
  // time not having moved since applyFrameParameters.
  EXPECT_FLOAT_EQ(power, crv::ParametersBinderDX9::luminosityPower(corvidEngGetGameTime()));
}

// An effect of its own with a binder on it, so that each value can be read back alone.
class ParametersBinderDX9Test : public ShaderDX9EffectTest {
 protected:
  // The engine has to be running before the shader can be made, and the effect has to be ready
  // before its handles are bound. This binder is separate from the renderer's own, which writes to
  // the globals effect.
  void SetUp() override {
    ShaderDX9EffectTest::SetUp();
    m_shader = crv::Pointer<crv::Shader>(crv::makeShaderDX9_Ex(u"framevalues.fx", 0));
    ASSERT_TRUE(static_cast<ShaderDX9_Ex*>(m_shader.get())->effectReady());
    binder.bindHandles(&Effect());
  }
  void TearDown() override {
    // The effect was made on the engine's device, so the shader is released before the base class
    // destroys the engine.
    m_shader = nullptr;
    ShaderDX9EffectTest::TearDown();
  }
  d3d::Effect& Effect() { return *static_cast<ShaderDX9_Ex*>(m_shader.get())->d3dEffect(); }
  std::vector<float> Values(const char* semantic, uint32_t count) {
    std::vector<float> out(count);
    EXPECT_EQ(Effect().GetValue(Effect().GetParameterBySemantic(0, semantic), out.data(), count), d3d::Result::Ok)
        << semantic;
    return out;
  }
  // Puts a known value into a parameter before the binder runs. Reading it back tells a parameter
  // that was left alone from one that was written, even if zero was written.
  void Fill(const char* semantic, uint32_t count, float value) {
    const std::vector<float> values(count, value);
    ASSERT_EQ(Effect().SetValue(Effect().GetParameterBySemantic(0, semantic), values.data(), count), d3d::Result::Ok);
  }

  crv::ParametersBinderDX9 binder;

 private:
  crv::Pointer<crv::Shader> m_shader;
};

// The result is one over the extended map's extents, then half the difference between the two
// maps, all from whole numbers. 2000.9 by 1600.5 counts as 2000 by 1600 and 1000.7 by 600.2 as
// 1000 by 600, so the last two values are (2000 - 1000) / 2 = 500 and (1600 - 600) / 2 = 500.
TEST_F(ParametersBinderDX9Test, TheHeightMapSizeNeedsBothMapsAndTakesTheirExtentsTruncated) {
  crv::HeightMap main;
  main.makeFlat(1000.7f, 600.2f);
  crv::HeightMap extended;
  extended.makeFlat(2000.9f, 1600.5f);
  struct Case {
    const crv::HeightMap* a;
    const crv::HeightMap* b;
    std::vector<float> size;
  };
  const Case cases[] = {
      {&main, &extended, {1.0f / 2000.0f, 1.0f / 1600.0f, 500.0f, 500.0f}},
      {nullptr, &extended, {0, 0, 0, 0}},
      {&main, nullptr, {0, 0, 0, 0}},
      {nullptr, nullptr, {0, 0, 0, 0}},
  };
  // The case with neither map stays last: it leaves the renderer without pointers to the two maps,
  // which are local to this test.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a != nullptr) + std::to_string(c.b != nullptr));
    // Filled again for each case. Otherwise the zeros written in one case would let the next one
    // pass even if the binder wrote nothing.
    Fill("HeightMapSize", 4, 7.0f);
    Renderer().setTerrainTextureSourceA(c.a);
    Renderer().setTerrainTextureSourceB(c.b);
    binder.applyFrameParameters(Renderer());
    EXPECT_EQ(Values("HeightMapSize", 4), c.size);
  }
}

TEST_F(ParametersBinderDX9Test, WaterValuesAreWrittenOnlyWhileTheMainCameraIsAWaterCamera) {
  crv::GeometryNode node(1);
  crv::GeometryBody body;
  // The body needs an owner, because a body without one gets no values at all and the unchanged
  // matrices would then say nothing about the camera.
  body.setOwner(&node);
  const char* frameWater[] = {"WaterPlane", "WaterParams", "SkyBoxParamerters"};
  const char* bodyWater[] = {"HazeViewProjection", "ReflectViewProjection"};
  for (const char* semantic : frameWater) Fill(semantic, 4, 7.0f);
  for (const char* semantic : bodyWater) Fill(semantic, 16, 7.0f);
  // First run with a main camera that is not a water camera: each water value has to keep its 7
  // and not be reset to zero.
  binder.applyFrameParameters(Renderer());
  binder.applyObjectParameters(body, Renderer());
  for (const char* semantic : frameWater) EXPECT_EQ(Values(semantic, 4), std::vector<float>(4, 7.0f)) << semantic;
  for (const char* semantic : bodyWater) EXPECT_EQ(Values(semantic, 16), std::vector<float>(16, 7.0f)) << semantic;

  crv::Pointer<crv::crvWaterGeometry> surface(new crv::crvWaterGeometry());
  crv::Pointer<crv::CameraWater> water(new crv::CameraWater());
  // The surface lies at height 12, which the binder hands on as the plane (0, -1, 0, 12). At y =
  // 12 it gives -12 + 12 = 0, and it is positive below the surface.
  water->setWaterGeometry(surface.get(), 12.0f, true);
  water->setScale(4.0f, 8.0f, true);
  water->selectWaterPlane();
  crv::CameraWater::Matrix haze{};
  crv::CameraWater::Matrix reflect{};
  // The haze matrix gets 1 to 16 and the reflection matrix -1 to -16. With each element different,
  // swapped matrices, a transposed one or a shifted one would all fail the comparison.
  for (size_t i = 0; i < haze.size(); ++i) {
    haze[i] = static_cast<float>(i + 1);
    reflect[i] = -static_cast<float>(i + 1);
  }
  water->setUnderwaterMatrix(haze);
  water->setReflectionMatrix(reflect);
  // The same two binder calls now run again with only the camera's state changed, so the new
  // values can be put down to it.
  Renderer().setMainCamera(water.get());
  binder.applyFrameParameters(Renderer());
  binder.applyObjectParameters(body, Renderer());

  EXPECT_EQ(Values("WaterPlane", 4), (std::vector<float>{0.0f, -1.0f, 0.0f, 12.0f}));
  EXPECT_EQ(Values("WaterParams", 4), (std::vector<float>{water->invScaleU(), water->invScaleV(), 1.0f, 1.0f}));
  EXPECT_EQ(Values("SkyBoxParamerters", 4), (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(Values("HazeViewProjection", 16), std::vector<float>(haze.begin(), haze.end()));
  EXPECT_EQ(Values("ReflectViewProjection", 16), std::vector<float>(reflect.begin(), reflect.end()));
}

// Unlike the water values, these are written even when nothing has computed them: the 7s have to
// be replaced by the identity and not left standing.
TEST_F(ParametersBinderDX9Test, TheSecondShadowMatricesStayIdentityWhileNoPassComputesThem) {
  Fill("ShadowSecProjMatrix", 16, 7.0f);
  Fill("ShadowSecScaleMatrix", 16, 7.0f);
  binder.applyFrameParameters(Renderer());
  const std::vector<float> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_EQ(Values("ShadowSecProjMatrix", 16), identity);
  EXPECT_EQ(Values("ShadowSecScaleMatrix", 16), identity);
}

TEST_F(ShaderDX9EffectTest, AVariantSavesItsFileAndMaskAndComesBackCompiled) {
  crv::Pointer<crv::Shader> held(crv::makeShaderDX9_Ex(u"data\\shaders\\cursor.fx", 5));
  auto* saved = static_cast<ShaderDX9_Ex*>(held.get());
  ASSERT_TRUE(saved->effectReady());
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) { saved->serialize(ar); });
  ASSERT_FALSE(bytes.empty());

  // Starts with no file and no mask, so the file name, the mask and the defines checked below must
  // all come from the saved bytes.
  crv::Pointer<ShaderDX9_Ex> loaded(new ShaderDX9_Ex());
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { loaded->serialize(ar); }));
  ASSERT_NE(loaded->sourceFile(), nullptr);
  EXPECT_EQ(std::u16string(loaded->sourceFile()), u"data\\shaders\\cursor.fx");
  EXPECT_EQ(loaded->getFlags(), 5u);
  EXPECT_EQ(Names(*loaded), Names(*saved));
  // Running on: it is compiled again and draws like the one saved.
  ASSERT_TRUE(loaded->effectReady());
  EXPECT_NE(loaded->d3dEffect()->GetParameterBySemantic(0, "NormalMapTexture"), 0u);
  EXPECT_EQ(loaded->getShaderFor(crv::SHT_DEFAULT, 0), loaded.get());
  // Saving the loaded variant gives the same bytes, so loading and compiling add nothing to what
  // is stored.
  const std::vector<uint8_t> again = test::SavePass([&](kv::Archive& ar) { loaded->serialize(ar); });
  EXPECT_EQ(again, bytes);
}

TEST_F(ShaderDX9EffectTest, AVariantStoresItsFlagWordAheadOfItsEffectPartAndAgainInside) {
  crv::Pointer<crv::Shader> held(crv::makeShaderDX9_Ex(u"data\\shaders\\cursor.fx", 5));
  auto* saved = static_cast<ShaderDX9_Ex*>(held.get());
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) { saved->serialize(ar); });
  // Tagged 32-bit integers holding the mask: {kind 6, ordinal, width 4} then the value.
  std::vector<size_t> masks;
  // Tries each byte offset, since the position of the integers is not known beforehand. The bound
  // keeps all eight bytes of a candidate inside the buffer.
  for (size_t i = 0; i + 8 <= bytes.size(); ++i) {
    // The width and the value are stored low byte first: 4, 0 and then 5, 0, 0, 0. The byte at i +
    // 1 is the ordinal, which depends on the element's place and so is not compared.
    if (bytes[i] == 6 && bytes[i + 2] == 4 && bytes[i + 3] == 0 && bytes[i + 4] == 5 && bytes[i + 5] == 0 &&
        bytes[i + 6] == 0 && bytes[i + 7] == 0) {
      masks.push_back(i);
    }
  }
  ASSERT_EQ(masks.size(), 2u);
  // The first stands before the effect part's "BaseClass" node ({kind 2, ordinal, version 1}), the
  // second inside it.
  size_t base = masks[0] + 8;
  while (base + 4 <= bytes.size() && !(bytes[base] == 2 && bytes[base + 2] == 1 && bytes[base + 3] == 0)) ++base;
  // The search starts right after the first integer's 8 bytes. If it found no node, base would
  // stop within the last 3 bytes, beyond the second mask, and this check would fail.
  EXPECT_LT(base, masks[1]);

  // The defines follow the first flag word, before the effect part compiles the effect.
  crv::Pointer<ShaderDX9_Ex> loaded(new ShaderDX9_Ex());
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { loaded->serialize(ar); }));
  // The parameter exists only when NORMALMAP_ENABLED was defined at compile time. If the flag word
  // were read after the effect part, the effect would be compiled without it and this lookup would
  // give 0.
  EXPECT_NE(loaded->d3dEffect()->GetParameterBySemantic(0, "NormalMapTexture"), 0u);
}

}  // namespace
