// The Direct3D 9 renderer's texts, fonts, interface sprites and hardware cursor: fonts found by
// their key, texts drawn and measured by them, the interface objects of each device, one sprite
// drawn with the effect of "data/shaders/gui.fx", and the cursor shown, hidden and made current.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Core/EngineBackEnd.h"
#include "engine/Core/Pointer.h"
#include "engine/Core/Timer.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "engine/dx9/CursorTextureDX9.h"
#include "engine/dx9/RenderFontDX9_System.h"
#include "engine/dx9/RendererDX9.h"
#include "engine/dx9/ResourceClassesDX9.h"
#include "engine/dx9/TextureDX9.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/D3DXEffect.h"
#include "platform/D3D9/D3DXMath.h"
#include "platform/D3D9/D3DXTexture.h"
#include "platform/D3D9/FrameworkFrame.h"
#include "platform/D3D9/LogFont.h"
#include "platform/D3D9/RecordingExecutor.h"
#include "platform/D3D9/SampleFramework.h"
#include "tests/Support/LogCapture.h"
#include "tests/engine/Core/EngineLogCapture.h"
#include "tests/engine/Core/FreshEngineTimer.h"
#include "tests/engine/dx9/DeviceOwnerFixture.h"

namespace {

namespace d3d = platform::d3d9;
using crv::RendererDX9;
using Font = RendererDX9::renderFontDX9_System;

// The interface effect as the renderer relies on it: its eight parameters and five techniques
// (the modulating one has two passes, so every pass is seen to draw).
constexpr std::string_view kGuiEffect = R"(
float4x4 mGUI_ViewProjection;
float4 vPosSize;
float4 vTexParams;
float4 vTexSize;
float4 vColor;
texture texGUI;
float fAngle;
float fZ;
technique TechDefault { pass P0 { } }
technique TechBlend { pass P0 { AlphaBlendEnable = TRUE; } }
technique TechBlendSaveAlpha { pass P0 { } }
technique TechVideo { pass P0 { } }
technique TechModulateBlend { pass P0 { } pass P1 { } }
)";

// The view's length decides what is copied, so the served file holds exactly the text, with no
// terminating null at its end.
std::vector<uint8_t> Bytes(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// A renderer whose constructed textures a test may fill with a texture of its own.
class InterfaceRenderer : public RendererDX9 {
 public:
  // The entry is made first and filled afterwards. `texture` may be null, which gives an entry
  // whose texture does not exist yet. A failed ASSERT returns from this method only, and the
  // calling test goes on.
  void placeTexture(int32_t id, crv::Texture* texture) {
    crv::UpdatableTextureParams params;
    ASSERT_EQ(placeConstructedTexture(id, params), id);
    mutableConstructedTexture(id)->texture = texture;
  }
};

// Render type 0 gives an InterfaceRenderer and any other type gives null. The unchecked cast in
// the fixture's Renderer() depends on this.
class InterfaceBackEnd : public crv::EngineBackEnd {
 public:
  std::unique_ptr<crv::Renderer> createRenderer(int32_t renderType) override {
    return renderType == 0 ? std::make_unique<InterfaceRenderer>() : nullptr;
  }
  void registerClasses(crv::ClassIdFactory& factory) override { crv::registerResourceClassesDX9(factory); }
};

// SetUp only prepares the surroundings, and each test calls Start() itself. A test can therefore
// change the served files or `params` before the engine reads them, as the one with the incomplete
// effect does.
class RendererDX9Interface : public testing::Test {
 protected:
  void SetUp() override {
    m_previous = crv::EngineBackEnd::installed();
    // The back buffer description is shared by the whole process, so it is copied here and put
    // back in TearDown. Otherwise one test's device size would reach the next test.
    m_previousBackBuffer = *d3d::GetBackBufferSurfaceDesc();
    crv::EngineBackEnd::install(&m_backEnd);
    // Waits that go through this function return at once, so a test that loses the device does not
    // spend real time on them.
    RendererDX9::setSleepFunction([](uint32_t) {});
    test::DeviceOwnerFiles().clear();
    // The engine's files come from this map through `getFileCallback`. The entries must be in
    // place before Start(), because the interface effect is compiled while the engine is
    // initialized.
    test::DeviceOwnerFiles()[u"DATA/SHADERS/globals.fx"] = Bytes("shared float4 GlobalAmbient;\n");
    test::DeviceOwnerFiles()[RendererDX9::kInterfaceEffectFile] = Bytes(kGuiEffect);
    params.width = 800;
    params.height = 600;
    params.getFileCallback = &test::ServeDeviceOwnerFile;
  }
  void TearDown() override {
    // The engine goes first, while the back end, the files and the sleep function it was started
    // with are still in place. Leaving it to the destructor would be too late: `m_backEnd` is
    // declared after `engine`, so it would be destroyed before it.
    engine.reset();
    // The timer outlives the engine, so a fixed rate left by a test that stopped at a failed
    // ASSERT is ended here as well.
    crv::getEngineTimer()->setFixedFrameRate(0);
    crv::getEngineTimer()->reset();
    test::DeviceOwnerFiles().clear();
    crv::EngineBackEnd::install(m_previous);
    RendererDX9::setSleepFunction(nullptr);
    d3d::SetBackBufferSurfaceDesc(m_previousBackBuffer);
  }
  // The classes are registered before the engine is made. If init fails, the ASSERT leaves only
  // this helper and the test body still runs on.
  void Start() {
    crv::RegisterEngineClasses();
    engine = std::make_unique<crvMain>();
    ASSERT_TRUE(engine->init(params));
  }
  // The cast is not checked. It holds only after Start(), and only while the installed back end is
  // the one that makes an InterfaceRenderer.
  InterfaceRenderer& Renderer() { return *static_cast<InterfaceRenderer*>(crvMain::pRenderer); }
  d3d::Device& Device() { return *Renderer().framework().GetD3D9Device(); }
  // Also an unchecked cast: the device must have been made with the recording executor, whose
  // records are what the tests count.
  d3d::RecordingExecutor& Executor() { return static_cast<d3d::RecordingExecutor&>(Device().Executor()); }
  // `id` must be one that getRenderFontID returned; -1 names no font.
  Font& FontOf(int32_t id) { return static_cast<Font&>(*Renderer().fontAt(id)); }

  // A font of the built-in fixed-metric face (every glyph half the height wide).
  static d3d::LOGFONTW FixedFont(int32_t height) {
    // The braces zero the whole record. The face name copied below brings no terminating null with
    // it, so the zeros behind it are what ends the name.
    d3d::LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = 400;
    const std::u16string_view face = d3d::kFixedMetricFace;
    std::copy(face.begin(), face.end(), font.lfFaceName);
    return font;
  }
  // Constructed texture `id` over a width x height device texture.
  void PlaceTexture(int32_t id, uint32_t width, uint32_t height) {
    std::shared_ptr<d3d::Texture> made;
    // One mip level in the managed pool, so Direct3D keeps a system copy of the texture and it
    // does not have to be released for a device reset.
    ASSERT_EQ(Device().CreateTexture(width, height, 1, 0, d3d::Format::A8R8G8B8, d3d::Pool::Managed, made),
              d3d::Result::Ok);
    crv::Pointer<crv::TextureDX9> texture(new crv::TextureDX9());
    texture->setD3DTexture(std::move(made));
    Renderer().placeTexture(id, texture.get());
  }
  // The queue drawn inside a scene, as the frame draws it; the draw calls it made.
  size_t FlushAndCountDraws() {
    // The records are cleared first, so the count covers this flush alone and not what earlier
    // frames or flushes drew.
    Executor().ClearRecords();
    Renderer().beginScene();
    Renderer().flushDrawQueue();
    Renderer().endScene();
    return Executor().CountOf(d3d::RecordingExecutor::Record::Kind::Draw);
  }
  // An effect parameter keeps its value after the draw, so this reads what the last drawn sprite
  // set. EXPECT is used because ASSERT cannot stand in a function that returns a value. A failed
  // read gives back the default vector and marks the test as failed.
  d3d::Vector4 Vector(const char* name) {
    d3d::Effect& effect = *Renderer().interfaceEffect();
    d3d::Vector4 value;
    EXPECT_EQ(effect.GetVector(effect.GetParameterByName(0, name), value), d3d::Result::Ok) << name;
    return value;
  }
  float Float(const char* name) {
    d3d::Effect& effect = *Renderer().interfaceEffect();
    float value = 0.0f;
    EXPECT_EQ(effect.GetFloat(effect.GetParameterByName(0, name), value), d3d::Result::Ok) << name;
    return value;
  }

  // Whether a line of the engine log since the last Clear holds `part`.
  bool Logged(std::u16string_view part) const {
    return std::any_of(log.Lines().begin(), log.Lines().end(),
                       [part](const std::u16string& line) { return line.find(part) != std::u16string::npos; });
  }

  crvEngineInitParams params;
  // It exists before Start() runs, so messages written during initialization can be found too. A
  // test interested only in later messages calls Clear() first.
  test::EngineLogCapture log;
  std::unique_ptr<crvMain> engine;

 private:
  InterfaceBackEnd m_backEnd;
  crv::EngineBackEnd* m_previous = nullptr;
  d3d::SurfaceDesc m_previousBackBuffer;
};

// ---- Fonts

TEST_F(RendererDX9Interface, TheDefaultFontIsIdZeroArialOfHeight16) {
  Start();
  ASSERT_GE(Renderer().fontCount(), 1u);
  d3d::LOGFONTW arial{};
  arial.lfHeight = 16;
  arial.lfWeight = 400;
  arial.lfCharSet = 1;
  // Six characters are the five letters of the name and its terminating null.
  std::char_traits<char16_t>::copy(arial.lfFaceName, u"Arial", 6);
  // Id 0 here means that the lookup found the font the renderer had already made at startup, so
  // these values must match that font's key exactly.
  EXPECT_EQ(Renderer().getRenderFontID(arial), 0);
  const d3d::FontDesc& description = FontOf(0).description();
  EXPECT_EQ(description.height, 16);
  EXPECT_EQ(description.width, 0u);
  EXPECT_EQ(description.weight, 400u);
  EXPECT_EQ(description.charSet, 1);
  EXPECT_EQ(description.mipLevels, 0u);
  EXPECT_EQ(description.faceName, u"Arial");
  // The name is the key: the face, then the numbers of the record in its own order. Here 16 is the
  // height, 400 the weight, and the 1 before the third underscore the character set. The first
  // numbers are padded to four places, as in "  16" and " 400".
  EXPECT_EQ(FontOf(0).name(), u"Arial  16   0   0_   0 400 0_ 0 0 1_ 0 0 0_ 0");
}

TEST_F(RendererDX9Interface, EqualParametersShareAnIdAndEachOfTheFourteenKeyFieldsMakesANewFont) {
  Start();
  const d3d::LOGFONTW base = FixedFont(12);
  const int32_t first = Renderer().getRenderFontID(base);
  ASSERT_GE(first, 0);
  EXPECT_EQ(Renderer().getRenderFontID(base), first);
  EXPECT_TRUE(FontOf(first).created());
  // Each change touches one field of the base record. A field left out of the key would make its
  // changed record find the base font again.
  const std::vector<std::function<void(d3d::LOGFONTW&)>> changes = {
      [](d3d::LOGFONTW& f) { f.lfFaceName[0] = u'G'; }, [](d3d::LOGFONTW& f) { f.lfHeight = 13; },
      [](d3d::LOGFONTW& f) { f.lfWidth = 6; },          [](d3d::LOGFONTW& f) { f.lfEscapement = 900; },
      [](d3d::LOGFONTW& f) { f.lfOrientation = 900; },  [](d3d::LOGFONTW& f) { f.lfWeight = 700; },
      [](d3d::LOGFONTW& f) { f.lfItalic = 1; },         [](d3d::LOGFONTW& f) { f.lfUnderline = 1; },
      [](d3d::LOGFONTW& f) { f.lfStrikeOut = 1; },      [](d3d::LOGFONTW& f) { f.lfCharSet = 204; },
      [](d3d::LOGFONTW& f) { f.lfOutPrecision = 3; },   [](d3d::LOGFONTW& f) { f.lfClipPrecision = 2; },
      [](d3d::LOGFONTW& f) { f.lfQuality = 5; },        [](d3d::LOGFONTW& f) { f.lfPitchAndFamily = 34; }};
  std::vector<int32_t> ids = {first};
  for (size_t field = 0; field < changes.size(); ++field) {
    SCOPED_TRACE(field);
    // Every round starts again from the base, so the new key differs from it in exactly one field
    // and the changes do not add up.
    d3d::LOGFONTW changed = base;
    changes[field](changed);
    const int32_t id = Renderer().getRenderFontID(changed);
    // The id is compared with all earlier ones, not just with the first, so two different changes
    // may not share a font either.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 0) << "a new font";
    EXPECT_EQ(Renderer().getRenderFontID(changed), id) << "found again";
    ids.push_back(id);
  }
  // `ids` holds the base font and 14 changed ones, 15 in all, so 16 fonts are expected. The
  // repeated lookups must not have added any.
  EXPECT_EQ(Renderer().fontCount(), 1u + ids.size()) << "the default font and one per key";
}

TEST_F(RendererDX9Interface, AFaceFillingTheRecordIsReadOnlyWithinIt) {
  Start();
  d3d::LOGFONTW font = FixedFont(10);
  // All 32 characters are filled, so no terminating null is left and a reader that looks for one
  // would run into whatever follows the record.
  std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'W');
  const int32_t id = Renderer().getRenderFontID(font);
  ASSERT_GE(id, 0);
  // The key takes all 32 characters and then the height padded to four places: 32 + 4 = 36.
  EXPECT_EQ(FontOf(id).name().substr(0, 36), std::u16string(32, u'W') + u"  10");
  // The description has one character fewer, 31, which leaves room for a terminating null in a
  // field of 32.
  EXPECT_EQ(FontOf(id).description().faceName, std::u16string(31, u'W'));
  EXPECT_EQ(Renderer().getRenderFontID(font), id);
}

TEST_F(RendererDX9Interface, AFontTextureGivesNoFont) {
  Start();
  log.Clear();
  // The cast selects the overload that takes a texture; a bare nullptr would not name the type.
  EXPECT_EQ(Renderer().getRenderFontID(static_cast<crv::Texture*>(nullptr)), -1);
  EXPECT_TRUE(Logged(u"false && \"getRenderFontID not realized\""));
}

TEST_F(RendererDX9Interface, AQueuedTextIsDrawnByItsFontAndMeasuredFromTheRectanglesCorner) {
  Start();
  const int32_t id = Renderer().getRenderFontID(FixedFont(10));
  // The id must be above 0, so the text below is drawn by this font and not by the default one.
  ASSERT_GT(id, 0);
  Renderer().drawText(u"Hi there", crv::crvRect{5, 6, 200, 40}, id, 0x11u, 0xFF00FF00u);
  // drawText only queues the text, and the font receives it in this flush. The count is not used,
  // since the device font keeps its own list of drawn texts.
  FlushAndCountDraws();
  d3d::Font* device = FontOf(id).font();
  ASSERT_NE(device, nullptr);
  ASSERT_EQ(device->Draws().size(), 1u);
  const d3d::DrawnText& drawn = device->Draws()[0];
  EXPECT_EQ(drawn.text, u"Hi there");
  EXPECT_EQ(drawn.rect, (d3d::Rect{5, 6, 200, 40}));
  EXPECT_EQ(drawn.format, 0x11u);
  EXPECT_EQ(drawn.color, 0xFF00FF00u);
  crv::crvRect rect{5, 6, 0, 0};
  Renderer().getRenderFontTextRect(&rect, id, u"abc");
  // The left and top stay and the size is added to them. At height 10 a glyph is 5 wide, so three
  // glyphs give a right edge of 5 + 15 = 20 and a bottom of 6 + 10 = 16.
  EXPECT_EQ(rect, (crv::crvRect{5, 6, 5 + 3 * 5, 6 + 10}));
}

TEST_F(RendererDX9Interface, FontsGiveUpTheirDeviceFontWithTheDeviceAndMakeItAgainOnTheReset) {
  Start();
  const int32_t id = Renderer().getRenderFontID(FixedFont(10));
  ASSERT_TRUE(FontOf(id).created());
  // Losing the device does not reach the fonts by itself. The renderer notices it in the next
  // frame() and releases the device fonts there.
  Device().LoseDevice();
  Renderer().frame();
  EXPECT_FALSE(FontOf(id).created());
  EXPECT_EQ(FontOf(id).font(), nullptr);
  crv::crvRect rect{0, 0, 0, 0};
  log.Clear();
  // Without a device font there is nothing to measure with: the call logs the failed condition and
  // leaves the rectangle as it was.
  Renderer().getRenderFontTextRect(&rect, id, u"abc");
  EXPECT_TRUE(Logged(u"pDXfont&&\"DXFont was not created\""));
  EXPECT_EQ(rect, (crv::crvRect{0, 0, 0, 0}));
  Device().RegainDevice();
  Renderer().frame();
  EXPECT_TRUE(FontOf(id).created());
  // The font object and its key survive the loss and only its device font is made anew, so ids
  // held by callers stay valid.
  EXPECT_EQ(Renderer().getRenderFontID(FixedFont(10)), id) << "the font keeps its id";
}

// ---- Interface objects

TEST_F(RendererDX9Interface, EveryDeviceGetsTheQuadTheEffectAndTheDeclarationAndALossTakesThem) {
  Start();
  ASSERT_NE(Renderer().interfaceEffect(), nullptr);
  const std::shared_ptr<d3d::VertexBuffer>& quad = Renderer().interfaceQuad();
  ASSERT_NE(quad, nullptr);
  // Six vertices of four floats, 16 bytes each: 6 * 16 = 96.
  ASSERT_EQ(quad->GetLength(), 96u);
  float vertices[24];
  std::memcpy(vertices, quad->Bytes().data(), sizeof vertices);
  // Each vertex is a position followed by an equal texture coordinate. The two triangles are (0,0)
  // (1,0) (1,1) and (1,1) (0,1) (0,0), which together cover the unit square that the effect places
  // and scales.
  const float expected[24] = {0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0, 0, 0, 0};
  EXPECT_TRUE(std::equal(std::begin(vertices), std::end(vertices), std::begin(expected)));
  Device().LoseDevice();
  Renderer().frame();
  EXPECT_EQ(Renderer().interfaceEffect(), nullptr);
  EXPECT_EQ(Renderer().interfaceQuad(), nullptr);
  Device().RegainDevice();
  Renderer().frame();
  ASSERT_FALSE(Renderer().deviceNotReady());
  EXPECT_NE(Renderer().interfaceEffect(), nullptr) << "compiled again from its file";
  // Clearing the scene releases the interface effect as well, although the device is still there.
  Renderer().clearScene();
  EXPECT_EQ(Renderer().interfaceEffect(), nullptr);
}

TEST_F(RendererDX9Interface, AnEffectWithoutEveryParameterLeavesNoInterfaceAndIsLogged) {
  std::string text(kGuiEffect);
  // One parameter is enough to take away. The rest of the effect stays valid, so the failure comes
  // from the parameter lookup.
  text.erase(text.find("float fZ;"), std::strlen("float fZ;"));
  test::DeviceOwnerFiles()[RendererDX9::kInterfaceEffectFile] = Bytes(text);
  test::LogCapture errors;
  Start();
  EXPECT_EQ(Renderer().interfaceEffect(), nullptr);
  EXPECT_EQ(Renderer().interfaceQuad(), nullptr) << "all or nothing";
  EXPECT_NE(errors.Text().find(u"RendererDX9::InitializeGUI failed"), std::u16string::npos);
  EXPECT_TRUE(Logged(u"has no parameter fZ"));
  // Sprites then draw nothing.
  PlaceTexture(0, 32, 16);
  Renderer().drawSprite(0, crv::crvRect{0, 0, 8, 8}, 0.0f, crv::crvRect{}, 0xFFFFFFFFu, 2);
  EXPECT_EQ(FlushAndCountDraws(), 0u);
}

// ---- Sprites

TEST_F(RendererDX9Interface, TheFirstConstructedTextureDrawsAsTheWholeTextureWhenTheSourceEndsAtZero) {
  Start();
  PlaceTexture(0, 32, 16);
  const int32_t defaults = Renderer().stateBlockApplies(RendererDX9::kDefaults);
  const int32_t copies = Renderer().stateBlockApplies(RendererDX9::kScreenCopy);
  // The colour is packed as alpha, red, green, blue. 0x80FF4020 has alpha 128, red 255, green 64
  // and blue 32, and reaches the effect as red, green, blue, alpha divided by 255.
  Renderer().drawSprite(0, crv::crvRect{10, 20, 110, 70}, 0.5f, crv::crvRect{0, 0, 0, 0}, 0x80FF4020u, 2);
  ASSERT_EQ(FlushAndCountDraws(), 1u);
  const auto& draw = Executor().Records().back().draw;
  EXPECT_EQ(draw.type, d3d::PrimitiveType::TriangleList);
  EXPECT_EQ(draw.primitiveCount, 2u);
  EXPECT_EQ(draw.startVertex, 0u);
  EXPECT_EQ(draw.streams[0].stride, 16u);
  ASSERT_NE(draw.declaration, nullptr);
  const std::vector<d3d::VertexElement> elements = {{0, 0, d3d::DeclType::Float2, 0, d3d::DeclUsage::Position, 0},
                                                    {0, 8, d3d::DeclType::Float2, 0, d3d::DeclUsage::TexCoord, 0}};
  EXPECT_EQ(draw.declaration->GetElements(), elements);
  // The corners become a position and a size: 110 - 10 = 100 wide and 70 - 20 = 50 high.
  EXPECT_EQ(Vector("vPosSize"), (d3d::Vector4{10, 20, 100, 50}));
  EXPECT_EQ(Vector("vTexParams"), (d3d::Vector4{0, 0, 32, 16})) << "the whole texture";
  EXPECT_EQ(Vector("vTexSize"), (d3d::Vector4{1.0f / 32, 1.0f / 16, 0, 0}));
  EXPECT_EQ(Vector("vColor"), (d3d::Vector4{1.0f, 64 / 255.0f, 32 / 255.0f, 128 / 255.0f}));
  EXPECT_FLOAT_EQ(Float("fAngle"), 0.5f);
  EXPECT_FLOAT_EQ(Float("fZ"), -1.0f) << "a flat sprite";
  d3d::Effect& effect = *Renderer().interfaceEffect();
  d3d::Matrix viewProjection;
  ASSERT_EQ(effect.GetMatrix(effect.GetParameterByName(0, "mGUI_ViewProjection"), viewProjection), d3d::Result::Ok);
  const d3d::Viewport viewport = Device().GetViewport();
  // The projection counts in pixels from the top left corner with y pointing down, so sprite
  // rectangles need no conversion. With depths from -1 to 1, the flat sprite's fZ of -1 falls on
  // the near plane. The effect receives the matrix transposed.
  EXPECT_EQ(viewProjection, d3d::MatrixTranspose(d3d::MatrixOrthoOffCenterLH(
                                0, static_cast<float>(viewport.width), static_cast<float>(viewport.height), 0, -1, 1)));
  EXPECT_NE(effect.GetTexture(effect.GetParameterByName(0, "texGUI")), nullptr);
  EXPECT_EQ(Renderer().stateBlockApplies(RendererDX9::kScreenCopy), copies + 1);
  EXPECT_EQ(Renderer().stateBlockApplies(RendererDX9::kDefaults), defaults + 1) << "block 0 again after the sprite";
  // A source with a right and bottom of its own is cut from the texture.
  Renderer().drawSprite(0, crv::crvRect{0, 0, 8, 8}, 0.0f, crv::crvRect{4, 2, 20, 10}, 0xFFFFFFFFu, 2);
  ASSERT_EQ(FlushAndCountDraws(), 1u);
  // The source becomes a corner and a size as well: 20 - 4 = 16 and 10 - 2 = 8.
  EXPECT_EQ(Vector("vTexParams"), (d3d::Vector4{4, 2, 16, 8}));
}

TEST_F(RendererDX9Interface, EachBlendTypeDrawsWithItsTechniqueAndAnyOtherDrawsNothing) {
  Start();
  PlaceTexture(0, 8, 8);
  struct Case {
    int32_t blendType;
    const char* technique;  // null: not drawn
    size_t draws;
  };
  // The draws follow the passes of the technique, so type 7 with its two passes draws twice. Types
  // 0, 1 and 6 have no technique.
  const Case cases[] = {{2, "TechDefault", 1},
                        {3, "TechBlend", 1},
                        {4, "TechBlendSaveAlpha", 1},
                        {5, "TechVideo", 1},
                        {7, "TechModulateBlend", 2},
                        {6, nullptr, 0},
                        {0, nullptr, 0},
                        {1, nullptr, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blendType);
    log.Clear();
    const int32_t copies = Renderer().stateBlockApplies(RendererDX9::kScreenCopy);
    Renderer().drawSprite(0, crv::crvRect{0, 0, 8, 8}, 0.0f, crv::crvRect{}, 0xFFFFFFFFu, c.blendType);
    EXPECT_EQ(FlushAndCountDraws(), c.draws);
    d3d::Effect& effect = *Renderer().interfaceEffect();
    if (c.technique != nullptr) {
      EXPECT_EQ(effect.GetCurrentTechnique(), effect.GetTechniqueByName(c.technique));
      EXPECT_FALSE(Logged(u"GUI GetTechniqueByName failed"));
    } else {
      EXPECT_TRUE(Logged(u"GUI GetTechniqueByName failed"));
      // The technique is looked up before the screen copy block is applied, so a refused sprite
      // leaves the device state alone.
      EXPECT_EQ(Renderer().stateBlockApplies(RendererDX9::kScreenCopy), copies) << "no state is touched";
    }
  }
}

TEST_F(RendererDX9Interface, ASpritePlacedInDepthTakesItsProjectedDepthUnlessDrawnFlat) {
  Start();
  PlaceTexture(0, 8, 8);
  const crvVec3 position{4.0f, 5.0f, 0.5f};
  const crv::crvRectF size{0, 0, 8, 8};
  Renderer().drawSprite3D(0, &position, &size, 0.0f, nullptr, 0xFFFFFFFFu, 2);
  ASSERT_EQ(FlushAndCountDraws(), 1u);
  // The starting value equals the depth of a flat sprite, so the range check below would catch a
  // depth that was never written.
  float inCamera = -1.0f;
  ASSERT_TRUE(RendererDX9::placedSpriteDepth(position, Renderer().viewMatrix(), Renderer().projectionMatrix(), &inCamera));
  EXPECT_FLOAT_EQ(Float("fZ"), inCamera) << "the point's depth in the scene's camera";
  EXPECT_TRUE(inCamera >= 0.0f && inCamera <= 1.0f);
  crv::r_SpriteData sprite;
  sprite.textureId = 0;
  sprite.blendType = 2;
  sprite.position = position;
  Renderer().beginScene();
  // The sprite has the same position as before, but the second argument asks for flat drawing. fZ
  // still held the projected depth, so reading -1 shows that this draw set it again.
  Renderer().drawInterface(&sprite, true);
  Renderer().endScene();
  EXPECT_FLOAT_EQ(Float("fZ"), -1.0f);
}

// A scene point's depth in a real camera: between the near and far planes it lies in 0..1 (a
// point at z 40, beyond 1, gave (40 + 1) / 2 through the screen's projection and was clipped); a
// point behind the camera has none.
TEST(RendererDX9PlacedSprite, TheDepthOfAScenePointIsItsDepthInTheCamera) {
  // Copies the 16 floats as they lie in memory; nothing is transposed.
  const auto stride = [](const d3d::Matrix& m) {
    crv::STRIDE_FLOAT16 out;
    std::memcpy(out.m, m.m, sizeof out.m);
    return out;
  };
  const crv::STRIDE_FLOAT16 view =
      stride(d3d::MatrixLookAtLH(d3d::Vector3{32, 24, 5}, d3d::Vector3{32, 20, 30}, d3d::Vector3{0, 1, 0}));
  const crv::STRIDE_FLOAT16 projection = stride(d3d::MatrixPerspectiveFovLH(1.0f, 4.0f / 3.0f, 1.0f, 1000.0f));
  float near = -1.0f, far = -1.0f, behind = -1.0f;
  // The camera looks along +z from z 5. This point is about 41.4 in front of it, which gives a
  // depth of about 0.977 with planes at 1 and 1000. The point at z 400 gives about 0.998.
  ASSERT_TRUE(RendererDX9::placedSpriteDepth({32, 12, 45}, view, projection, &near));
  ASSERT_TRUE(RendererDX9::placedSpriteDepth({32, 12, 400}, view, projection, &far));
  EXPECT_GT(near, 0.0f);
  EXPECT_LT(near, far);
  EXPECT_LT(far, 1.0f);
  EXPECT_FALSE(RendererDX9::placedSpriteDepth({32, 24, -20}, view, projection, &behind));
  EXPECT_EQ(behind, -1.0f) << "untouched";
}

TEST_F(RendererDX9Interface, SpritesWithoutADrawableTextureDrawNothing) {
  Start();
  crv::r_SpriteData sprite;
  sprite.blendType = 2;
  sprite.textureId = 3;
  // drawInterface is called directly here, not through the queue, so the records are cleared by
  // hand and FlushAndCountDraws is not used.
  Executor().ClearRecords();
  Renderer().drawInterface(nullptr, false);
  Renderer().drawInterface(&sprite, false);  // no such constructed texture
  Renderer().placeTexture(3, nullptr);       // a constructed texture not made yet
  Renderer().drawInterface(&sprite, false);
  EXPECT_EQ(Executor().CountOf(d3d::RecordingExecutor::Record::Kind::Draw), 0u);
}

// ---- The hardware cursor

TEST_F(RendererDX9Interface, ShowingAndHidingAnswerWhetherTheyChangedTheCursor) {
  Start();
  RendererDX9& renderer = Renderer();
  ASSERT_TRUE(renderer.cursorVisible());
  // The answer is 1 when the call changed something and 0 when the cursor was already in that
  // state. The renderer's flag, the device cursor and the system cursor must all change together.
  EXPECT_EQ(renderer.hideCursor(), 1);
  EXPECT_FALSE(renderer.cursorVisible());
  EXPECT_FALSE(Device().GetCursorState().visible);
  EXPECT_FALSE(renderer.framework().SystemCursorShown());
  EXPECT_EQ(renderer.hideCursor(), 0) << "already hidden";
  EXPECT_EQ(renderer.showCursor(), 1);
  EXPECT_EQ(renderer.showCursor(), 0) << "already shown";
  EXPECT_TRUE(renderer.cursorVisible());
  EXPECT_TRUE(Device().GetCursorState().visible);
  EXPECT_TRUE(renderer.framework().SystemCursorShown());
}

TEST_F(RendererDX9Interface, ACursorImageBecomesTheDeviceCursorAndAMissingOneIsRefused) {
  Start();
  RendererDX9& renderer = Renderer();
  std::shared_ptr<d3d::Texture> image;
  // At 64 x 32 the image holds exactly the two 32 x 32 frames described below. It is saved as a
  // TGA in memory and served as a file, so the cursor is loaded the usual way.
  ASSERT_EQ(Device().CreateTexture(64, 32, 1, 0, d3d::Format::A8R8G8B8, d3d::Pool::Managed, image), d3d::Result::Ok);
  std::vector<uint8_t> tga;
  ASSERT_EQ(d3d::SaveTextureToFileInMemory(d3d::ImageFileFormat::Tga, *image, tga), d3d::Result::Ok);
  test::DeviceOwnerFiles()[u"cursors/arrow.tga"] = tga;
  crv::CursorImageProperties properties;
  properties.frameCount = 2;
  properties.frameWidth = 32;
  properties.frameHeight = 32;
  properties.framesPerSecond = 4.0f;
  properties.hotSpotX = 3;
  properties.hotSpotY = 5;
  const int32_t arrow = renderer.addCursorImage(u"cursors/arrow.tga", &properties);
  auto* frames = dynamic_cast<crv::CursorTextureDX9*>(renderer.cursor(arrow)->texture.get());
  // The cast gives null both for a missing texture and for one of another class, so this check
  // covers both before the frames are counted.
  ASSERT_NE(frames, nullptr);
  EXPECT_EQ(frames->frameTextureCount(), 2u);
  ASSERT_TRUE(renderer.setCurrentCursor(arrow));
  EXPECT_EQ(Device().GetCursorState().width, 32u);
  EXPECT_EQ(Device().GetCursorState().hotSpotX, 3u);
  EXPECT_EQ(Device().GetCursorState().hotSpotY, 5u);
  // An image that cannot be read keeps its entry without a texture, and cannot become current.
  test::LogCapture errors;
  const int32_t missing = renderer.addCursorImage(u"cursors/none.tga", &properties);
  EXPECT_EQ(renderer.cursor(missing)->texture.get(), nullptr);
  EXPECT_NE(errors.Text().find(u"can't load/create cursor cursors/none.tga"), std::u16string::npos);
  log.Clear();
  EXPECT_FALSE(renderer.setCurrentCursor(missing));
  EXPECT_TRUE(Logged(u"RendererDX9::setCurrentCursor(1) cur.pTexture==0"));
  EXPECT_FALSE(renderer.setCurrentCursor(-1));
  // The maximum is 2 because the unreadable image counts too: it kept its entry beside the arrow.
  EXPECT_TRUE(Logged(u"FAILED Renderer::setCurrentCursor(-1), max Availible is 2"));
}

// The animation of the base part reaches the device: each new frame becomes the device cursor.
TEST_F(RendererDX9Interface, TheAnimatedCursorsNewFrameBecomesTheDeviceCursor) {
  Start();
  RendererDX9& renderer = Renderer();
  // Two 32 x 32 frames side by side, blue then green.
  std::shared_ptr<d3d::Texture> image;
  ASSERT_EQ(Device().CreateTexture(64, 32, 1, 0, d3d::Format::A8R8G8B8, d3d::Pool::Managed, image), d3d::Result::Ok);
  d3d::LockedRect locked;
  ASSERT_EQ(image->LockRect(0, locked, nullptr, 0), d3d::Result::Ok);
  // The pitch is in bytes and may be larger than 64 * 4, so each row's address is found in bytes
  // before it is used as pixels.
  for (uint32_t y = 0; y < 32; ++y) {
    auto* row =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * static_cast<uint32_t>(locked.pitch));
    for (uint32_t x = 0; x < 64; ++x) row[x] = x < 32 ? 0xFF0000FFu : 0xFF00FF00u;
  }
  image->UnlockRect(0);
  std::vector<uint8_t> tga;
  ASSERT_EQ(d3d::SaveTextureToFileInMemory(d3d::ImageFileFormat::Tga, *image, tga), d3d::Result::Ok);
  test::DeviceOwnerFiles()[u"cursors/busy.tga"] = tga;
  // A new engine timer (real total 0), then a twentieth of a second a step.
  test::StartFreshEngineTimer();
  crv::Timer& timer = *crv::getEngineTimer();
  // A step is 1/20 = 0.05 s and a cursor frame lasts 1/10 = 0.1 s, so two steps end exactly where
  // frame 1 begins.
  timer.setFixedFrameRate(20);
  crv::CursorImageProperties properties;
  properties.frameCount = 2;
  properties.frameWidth = 32;
  properties.frameHeight = 32;
  properties.framesPerSecond = 10.0f;
  const int32_t busy = renderer.addCursorImage(u"cursors/busy.tga", &properties);
  timer.update();
  // The cursor becomes current before any further step is taken, so its first device image is
  // frame 0, whose top left pixel is blue.
  ASSERT_TRUE(renderer.setCurrentCursor(busy));
  ASSERT_FALSE(Device().GetCursorState().pixels.empty());
  EXPECT_EQ(Device().GetCursorState().pixels[0], 0xFF0000FFu) << "frame 0";
  for (int step = 0; step < 2; ++step) {
    timer.update();
    // The timer only moves the time on; updateScene is what advances the cursor and hands the new
    // frame to the device.
    renderer.updateScene(0.0f, 0.0f, crvMain::pSceneManager);
  }
  timer.setFixedFrameRate(0);
  EXPECT_EQ(renderer.cursorFrame(), 1);
  EXPECT_EQ(Device().GetCursorState().pixels[0], 0xFF00FF00u) << "frame 1 at 0.1 s";
}

}  // namespace
