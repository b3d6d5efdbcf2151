// The single scenario page's big map under the interface's root, drawn by the toolkit's recording
// renderer on the fixture's clock: the view before any move, the glide's step (5 % of the way, at
// most one per 10 ms, none within a pixel), the resting place the application's generator picks
// inside the point rectangle, the marker hidden while the view moves and restarting at frame 0,
// the strip's frame count, the composition of mask and map (made once, drawn again only while
// moving), a picture that cannot be made, and the composed texture's release.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/Random/SingletonRandom.h"
#include "tests/Support/LogCapture.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/RecordingRenderer.h"
#include "ui/FrontEnd/UIBigMap.h"

namespace {

using kv::XPoint;

// A 200 x 100 map window at (50, 40) over an 800 x 600 picture, its point rectangle 60 x 30 at
// (40, 20), a marker strip of four 32 x 32 frames, a frame every 0.1 s.
class BigMapTest : public test::GuiFixture {
 protected:
  static constexpr int32_t kLeft = 50;
  static constexpr int32_t kTop = 40;

  void SetUp() override {
    GuiFixture::SetUp();
    services.renderer = &renderer;
    services.now = 10.0f;
    root->CreateRenderers();
    map = MakeMap(u"texture:marker.dds, mode:none, src-rect:0|0|128|32", 60, 30);
  }
  void TearDown() override {
    if (map != nullptr) map->Destroy();
    GuiFixture::TearDown();
    services.renderer = nullptr;
  }
  UIBigMap* MakeMap(const char16_t* marker, int32_t pointWidth, int32_t pointHeight, const char16_t* mask = u"texture:mask.dds, mode:stretch") {
    auto* made = new UIBigMap(root, kv::kvString(u"BigMap"));
    const auto text = [](const char16_t* t) { return kv::variant::FromWide(t); };
    made->InitValue("sprite", text(u"texture:map.tga, mode:none, src-rect:0|0|800|600"));
    made->InitValue("sprite_mask", text(mask));
    made->InitValue("anim_sprite", text(marker));
    made->InitValue("anim_cell_size", kv::variant::FromInt(32));
    made->InitValue("anim_speed", kv::variant::FromDouble(0.1));
    made->InitValue("point_left", kv::variant::FromInt(40));
    made->InitValue("point_top", kv::variant::FromInt(20));
    made->InitValue("point_width", kv::variant::FromInt(pointWidth));
    made->InitValue("point_height", kv::variant::FromInt(pointHeight));
    for (const auto& [key, value] : {std::pair{"left", kLeft}, {"top", kTop}, {"width", 200}, {"height", 100}})
      made->InitValue(key, kv::variant::FromInt(value));
    made->onGUICreate();
    made->onSize();
    return made;
  }
  // One frame a given time after the last.
  void DrawAfter(float seconds) {
    services.now += seconds;
    renderer.draws.clear();
    map->onDraw();
  }
  // Frames 20 ms apart until the view rests.
  void Settle() {
    for (int i = 0; i < 400 && map->IsMoving(); ++i) DrawAfter(0.02f);
    ASSERT_FALSE(map->IsMoving());
  }
  // The texture of the marker strip: the one the map draws besides its composition.
  const test::RecordingRenderer::Draw* MarkerDraw() const {
    for (const auto& draw : renderer.draws)
      if (draw.call == "DrawTexture" && draw.id != map->GetComposedTexture()) return &draw;
    return nullptr;
  }
  const test::RecordingRenderer::Draw* ComposedDraw() const {
    for (const auto& draw : renderer.draws)
      if (draw.call == "DrawTexture" && draw.id == map->GetComposedTexture()) return &draw;
    return nullptr;
  }
  // The builds of the composition: those that draw two textures (mask, then map).
  std::vector<const test::RecordingRenderer::Build*> Compositions() const {
    std::vector<const test::RecordingRenderer::Build*> found;
    for (const auto& build : renderer.builds)
      if (build.commands.size() == 2 && build.commands[0].kind == kv::kvDrawCommand::kSpriteFromTexture) found.push_back(&build);
    return found;
  }
  static XPoint Centre(const kv::kvGUIRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

  test::RecordingRenderer renderer;
  UIBigMap* map = nullptr;
};

TEST_F(BigMapTest, BeforeAnyMoveTheViewShowsThePicturesCornerAndTheMarkerStandsAtPointZero) {
  EXPECT_EQ(map->GetRect(), (kv::XRect{kLeft, kTop, kLeft + 200, kTop + 100}));
  EXPECT_EQ(map->GetView(), (UIBigMap::View{0.0f, 0.0f, 200.0f, 100.0f}));
  EXPECT_EQ(map->GetPointRect(), (kv::XRect{40, 20, 100, 50}));
  EXPECT_FLOAT_EQ(map->GetMoveSpeed(), 1.0f);
  DrawAfter(1.0f);
  EXPECT_EQ(map->GetView(), (UIBigMap::View{0.0f, 0.0f, 200.0f, 100.0f})) << "the target is the corner too";
  ASSERT_NE(ComposedDraw(), nullptr);
  EXPECT_EQ(ComposedDraw()->rect, map->GetRect());
  EXPECT_EQ(ComposedDraw()->source, (kv::kvGUIRect{0, 0, 200, 100}));
  const test::RecordingRenderer::Draw* marker = MarkerDraw();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->rect, (kv::kvGUIRect{kLeft - 16, kTop - 16, kLeft + 16, kTop + 16}));
  EXPECT_EQ(marker->source, (kv::kvGUIRect{0, 0, 32, 32})) << "frame 0";

  // The composition: the mask over the whole target from its whole picture (laid out at the
  // window's size), replacing; the map from the view, over it by its own alpha.
  const std::vector<const test::RecordingRenderer::Build*> builds = Compositions();
  ASSERT_EQ(builds.size(), 1u);
  EXPECT_EQ(builds[0]->width, 200);
  EXPECT_EQ(builds[0]->height, 100);
  const kv::kvDrawCommand& mask = builds[0]->commands[0];
  const kv::kvDrawCommand& picture = builds[0]->commands[1];
  EXPECT_EQ(mask.mode, 0);
  EXPECT_EQ(mask.texture.destination, (kv::kvGUIRect{0, 0, 200, 100}));
  EXPECT_EQ(mask.texture.source, (kv::kvGUIRect{0, 0, 200, 100}));
  EXPECT_EQ(picture.mode, 2);
  EXPECT_EQ(picture.texture.destination, (kv::kvGUIRect{0, 0, 200, 100}));
  EXPECT_EQ(picture.texture.source, (kv::kvGUIRect{0, 0, 200, 100}));
}

// The resting place: the point less the rectangle's corner less a draw in [0, height] (first)
// and one in [0, width).
TEST_F(BigMapTest, MoveToPointAimsThePointAtAPlaceOfThePointRectangleDrawnHeightFirst) {
  app::SingletonRandom::Instance().Seed(7);
  app::RandomCongruent same(7);
  const int32_t ry = same.Next(31);
  const int32_t rx = same.Next(60);
  map->MoveToPoint({500, 300});
  EXPECT_EQ(map->GetMapPoint(), (XPoint{500, 300}));
  EXPECT_FLOAT_EQ(map->GetTargetLeft(), static_cast<float>(500 - 40 - rx));
  EXPECT_FLOAT_EQ(map->GetTargetTop(), static_cast<float>(300 - 20 - ry));
  EXPECT_GE(map->GetTargetLeft(), 500.0f - 40.0f - 59.0f);
  EXPECT_GE(map->GetTargetTop(), 300.0f - 20.0f - 30.0f);
}

// A rectangle of 0 x 0 takes no random place (n < 1 draws n itself): the marker's middle comes to
// rest on its corner, within the pixel the glide stops short by.
TEST_F(BigMapTest, AZeroPointRectangleLetsTheMarkerRestCentredOnItsCorner) {
  map->Destroy();
  map = MakeMap(u"texture:marker.dds, mode:none, src-rect:0|0|128|32", 0, 0);
  map->MoveToPoint({300, 200});
  EXPECT_FLOAT_EQ(map->GetTargetLeft(), 260.0f);
  EXPECT_FLOAT_EQ(map->GetTargetTop(), 180.0f);
  Settle();
  DrawAfter(0.02f);
  const test::RecordingRenderer::Draw* marker = MarkerDraw();
  ASSERT_NE(marker, nullptr);
  EXPECT_NEAR(Centre(marker->rect).x, kLeft + 40, 1);
  EXPECT_NEAR(Centre(marker->rect).y, kTop + 20, 1);
  EXPECT_EQ(marker->rect.right - marker->rect.left, 32);
}

TEST_F(BigMapTest, WithinAPixelTheViewStaysAndTheMarkerAnimatesAtOnce) {
  map->Destroy();
  map = MakeMap(u"texture:marker.dds, mode:none, src-rect:0|0|128|32", 0, 0);
  map->MoveToPoint({41, 21});  // the target (1, 1): a pixel off on both axes
  for (int frame = 0; frame < 3; ++frame) {
    DrawAfter(0.15f);
    EXPECT_EQ(map->GetView(), (UIBigMap::View{0.0f, 0.0f, 200.0f, 100.0f}));
    const test::RecordingRenderer::Draw* marker = MarkerDraw();
    ASSERT_NE(marker, nullptr) << frame;
    EXPECT_EQ(marker->source.left, 32 * frame) << "a frame each 0.15 s";
    EXPECT_EQ(marker->rect.left, kLeft + 41 - 16);
  }
  EXPECT_EQ(Compositions().size(), 1u) << "a resting view is composed once";
}

// A step closes 5 % of the way; a second one waits 10 ms however many frames come; a slow frame
// takes one step only.
TEST_F(BigMapTest, TheViewGlidesAStepOfFivePercentAtMostEveryTenMilliseconds) {
  map->Destroy();
  map = MakeMap(u"texture:marker.dds, mode:none, src-rect:0|0|128|32", 0, 0);
  map->MoveToPoint({240, 120});  // the target (200, 100)
  DrawAfter(0.02f);
  EXPECT_FLOAT_EQ(map->GetView().left, 10.0f);
  EXPECT_FLOAT_EQ(map->GetView().top, 5.0f);
  EXPECT_FLOAT_EQ(map->GetView().right, 210.0f);
  EXPECT_FLOAT_EQ(map->GetView().bottom, 105.0f);
  DrawAfter(0.004f);
  DrawAfter(0.004f);
  EXPECT_FLOAT_EQ(map->GetView().left, 10.0f) << "8 ms after the step";
  DrawAfter(0.004f);
  EXPECT_FLOAT_EQ(map->GetView().left, 19.5f) << "12 ms after it";
  DrawAfter(1.0f);
  EXPECT_FLOAT_EQ(map->GetView().left, 19.5f + 0.05f * (200.0f - 19.5f)) << "one step for a second's frame";
  // Each step composed the map again into the same texture, from the view's whole pixels.
  const std::vector<const test::RecordingRenderer::Build*> builds = Compositions();
  ASSERT_EQ(builds.size(), 5u) << "every frame of a moving view";
  EXPECT_EQ(builds.back()->targetId, map->GetComposedTexture());
  EXPECT_EQ(builds.back()->commands[1].texture.source, (kv::kvGUIRect{28, 14, 228, 114}));
}

TEST_F(BigMapTest, TheMarkerHidesWhileTheViewMovesAndComesBackAtFrameZero) {
  map->Destroy();
  map = MakeMap(u"texture:marker.dds, mode:none, src-rect:0|0|128|32", 0, 0);
  DrawAfter(0.15f);
  DrawAfter(0.15f);
  ASSERT_NE(MarkerDraw(), nullptr);
  EXPECT_EQ(map->GetFrameIndex(), 2);
  map->MoveToPoint({200, 100});
  DrawAfter(0.02f);
  EXPECT_TRUE(map->IsMoving());
  EXPECT_EQ(MarkerDraw(), nullptr);
  EXPECT_EQ(map->GetFrameIndex(), 0);
  Settle();
  ASSERT_NE(MarkerDraw(), nullptr) << "the frame the view came to rest in";
  EXPECT_EQ(MarkerDraw()->source, (kv::kvGUIRect{0, 0, 32, 32}));
}

TEST_F(BigMapTest, TheStripsWidthOverItsHeightCountsTheFramesAndAStripOfHeightZeroStaysAtFrameZero) {
  std::vector<int32_t> frames;
  for (int i = 0; i < 5; ++i) {
    DrawAfter(0.15f);
    frames.push_back(map->GetFrameIndex());
  }
  EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 3, 0, 1}));
  EXPECT_EQ(map->GetFrameCount(), 4);

  map->Destroy();
  map = MakeMap(u"texture:marker.dds, mode:none, src-rect:0|0|128|0", 60, 30);
  for (int i = 0; i < 3; ++i) {
    DrawAfter(0.15f);
    EXPECT_EQ(map->GetFrameIndex(), 0);
    EXPECT_EQ(map->GetFrameCount(), 0) << "no division by the height 0";
  }
}

TEST_F(BigMapTest, APictureThatCannotBeMadeIsLoggedAndDrawsNoMapAndNoMarker) {
  map->Destroy();
  test::LogCapture log;
  map = MakeMap(u"texture:marker.dds, mode:none, src-rect:0|0|128|32", 60, 30, u"");
  DrawAfter(0.15f);
  EXPECT_NE(log.Text().find(u"UIBigMap: can not create texture \"\""), std::u16string::npos) << kv::kvString(log.Text()).ToUtf8();
  EXPECT_EQ(map->GetComposedTexture(), 0);
  EXPECT_TRUE(renderer.draws.empty());
  EXPECT_TRUE(Compositions().empty());
}

TEST_F(BigMapTest, DestroyingTheMapReleasesItsComposedTexture) {
  DrawAfter(0.15f);
  const int32_t composed = map->GetComposedTexture();
  ASSERT_GT(composed, 0);
  EXPECT_EQ(renderer.GetTextureReferences(composed), 1);
  map->Destroy();
  map = nullptr;
  EXPECT_EQ(renderer.GetTextureReferences(composed), 0);
}

}  // namespace
