// The renderer's draw queue with its text buffer, the font table, the constructed-texture table
// with its pending builds, and the cursor table with its animation, on the headless renderer.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/Core/Timer.h"
#include "engine/StandIn/HeadlessRenderer.h"
#include "tests/engine/Core/EngineLogCapture.h"
#include "tests/engine/Core/FreshEngineTimer.h"

namespace {

using Calls = std::vector<std::string>;

// A font that writes what it was asked into a shared journal.
class JournalFont : public crv::renderFont {
 public:
  JournalFont(int32_t tag, std::vector<std::string>& journal) : m_tag(tag), m_journal(journal) {}
  void create(crv::Renderer&) override { note("create"); }
  void release(crv::Renderer&) override { note("release"); }
  // Takes exactly `length` units, not up to a terminator, and narrows them to char, which keeps
  // the ASCII texts of these tests readable in the journal.
  void draw(crv::Renderer&, const crv::textOutputData& text) override {
    note("draw " + std::string(text.text, text.text + text.length));
  }
  // The width is a fixed 7 whatever the text, so a test can tell that the font was asked: a
  // rectangle with left 10 gets right 17, and its other sides stay as they were.
  void measure(crv::crvRect& rect, int32_t, const char16_t*) override {
    note("measure");
    rect.right = rect.left + 7;
  }

 private:
  // The tag in front lets several fonts share one journal, with entries such as "1 measure", and
  // keeps the order of their calls visible.
  void note(const std::string& what) { m_journal.push_back(std::to_string(m_tag) + " " + what); }
  int32_t m_tag;
  std::vector<std::string>& m_journal;
};

// The headless renderer measuring through the font table, with cursor textures that exist.
class TableRenderer : public crv::HeadlessRenderer {
 public:
  // The qualified call goes straight to Renderer's own version, past whatever HeadlessRenderer
  // does for it.
  void getRenderFontTextRect(crv::crvRect* inOut, int32_t fontId, const char16_t* text) override {
    Renderer::getRenderFontTextRect(inOut, fontId, text);
  }
  // The headless version is still run, but its result is dropped and a texture with real frame
  // counts is returned instead. The vector holds a Pointer to that texture, so the caller may use
  // the raw pointer without owning it.
  crv::CursorTexture* createCursorTexture(const char16_t* image, int32_t frames, int32_t frameWidth,
                                          int32_t frameHeight, int32_t hotSpotX, int32_t hotSpotY) override {
    HeadlessRenderer::createCursorTexture(image, frames, frameWidth, frameHeight, hotSpotX, hotSpotY);
    m_cursorTextures.emplace_back(new FramesOnly(image, frameWidth, frameHeight, frames, hotSpotX, hotSpotY));
    return m_cursorTextures.back().get();
  }
  void applyCursorFrame(const crv::CursorEntry& entry, int32_t frame) override {
    HeadlessRenderer::applyCursorFrame(entry, frame);
    appliedFrames.push_back(frame);
  }
  // The frames handed to applyCursorFrame, in order; the cursor test reads them to see when a
  // frame is applied and not merely computed.
  std::vector<int32_t> appliedFrames;

 private:
  // A cursor image that loads and shows nothing.
  class FramesOnly : public crv::CursorTexture {
   public:
    using CursorTexture::CursorTexture;
    bool Load() override { return true; }
    void ApplyFrame(int32_t /*frame*/, int32_t /*hotSpotX*/, int32_t /*hotSpotY*/) override {}
  };
  std::vector<crv::Pointer<crv::CursorTexture>> m_cursorTextures;
};

class DrawQueueTest : public testing::Test {
 protected:
  // The tag counts up with the fonts added, so on a fresh renderer it equals the id that
  // addRenderFont returns and a journal entry names the font by its id.
  int32_t addFont() { return renderer.addRenderFont(std::make_unique<JournalFont>(fonts++, journal)); }
  // A constructed texture with one layer of the kind.
  int32_t construct(int32_t kind = 0) {
    crv::TextureLayer layer{};
    layer.kind = kind;
    crv::UpdatableTextureParams params;
    params.width = 16;
    params.height = 8;
    // Points at a local that ends with this function. That works because the renderer copies the
    // layers during the call; a version that kept the pointer would read a dead object at the next
    // build.
    params.layers = &layer;
    params.layerCount = 1;
    return renderer.createUpdatableTexture(params);
  }

  TableRenderer renderer;
  std::vector<std::string> journal;
  int32_t fonts = 0;
  const crv::crvRect rect{1, 2, 3, 4};
};

TEST_F(DrawQueueTest, TextsFillingTheBufferAreAcceptedAndTheNextIsDroppedUntilTheFlush) {
  // 65,535 units with terminators: 65 texts of 1,007 units and one of 14 (1,008 and 15 with theirs).
  const std::u16string longText(1007, u'a');
  // The buffer is filled to the last unit: 65 * 1,008 + 15 = 65,535. One unit less and the empty
  // text below would still fit.
  for (int i = 0; i < 65; ++i) renderer.drawText(longText.c_str(), &rect, 0, 0, 0);
  renderer.drawText(std::u16string(14, u'b').c_str(), &rect, 0, 0, 0);
  EXPECT_EQ(renderer.textBufferUsed(), 65535u);
  EXPECT_EQ(renderer.drawQueue().size(), 66u);
  // An empty text still needs one unit for its terminator, and none is left.
  renderer.drawText(u"", &rect, 0, 0, 0);
  renderer.drawText(u"c", &rect, 0, 0, 0);
  EXPECT_EQ(renderer.drawQueue().size(), 66u) << "not even an empty text fits";
  renderer.flushDrawQueue();
  EXPECT_EQ(renderer.textBufferUsed(), 0u);
  EXPECT_TRUE(renderer.drawQueue().empty());
  renderer.drawText(u"c", &rect, 0, 0, 0);
  // The count starts again from 0 after the flush: one unit for the letter and one for the
  // terminator.
  EXPECT_EQ(renderer.textBufferUsed(), 2u);
  EXPECT_EQ(renderer.queuedTexts()[0].text, u"c");
}

TEST_F(DrawQueueTest, ANullRectangleOrTextQueuesNothingAndLeavesTheBufferAsItWas) {
  renderer.drawText(u"kept", &rect, 0, 0, 0);
  renderer.drawText(u"dropped", nullptr, 0, 0, 0);
  renderer.drawText(nullptr, &rect, 0, 0, 0);
  // Four letters and the terminator of "kept". A dropped text must not leave units behind, or the
  // space would stay lost until the next flush.
  EXPECT_EQ(renderer.textBufferUsed(), 5u);
  EXPECT_EQ(renderer.drawQueue().size(), 1u);
}

TEST_F(DrawQueueTest, FontZeroMeasuresNothingWhileTextsInFontZeroDrawAndUnknownFontsDoNothing) {
  EXPECT_EQ(addFont(), 0);
  EXPECT_EQ(addFont(), 1);
  crv::crvRect measured{10, 20, 0, 0};
  // Font 0 exists here, yet measuring with it leaves the rectangle untouched, exactly as the
  // unknown id 2 does below. Drawing treats 0 differently, as the end of the test shows.
  renderer.getRenderFontTextRect(&measured, 0, u"abc");
  EXPECT_EQ(measured, (crv::crvRect{10, 20, 0, 0}));
  renderer.getRenderFontTextRect(&measured, 2, u"abc");
  EXPECT_EQ(measured, (crv::crvRect{10, 20, 0, 0}));
  renderer.getRenderFontTextRect(&measured, 1, u"abc");
  EXPECT_EQ(measured.right, 17);
  // The rectangle collapses onto its top left corner, right = 10 and bottom = 20, without a call
  // to the font: the journal at the end has a single "1 measure".
  renderer.getRenderFontTextRect(&measured, 1, u"");
  EXPECT_EQ(measured, (crv::crvRect{10, 20, 10, 20})) << "an empty text measures empty";
  test::EngineLogCapture log;
  renderer.getRenderFontTextRect(nullptr, 1, u"");
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"false && \"string to measure RECT is 0-length\""}));

  renderer.drawText(u"zero", &rect, 0, 0, 0);
  renderer.drawText(u"none", &rect, 5, 0, 0);
  renderer.drawText(u"one", &rect, 1, 0, 0);
  renderer.flushDrawQueue();
  // The text for font 5 leaves no trace, while font 0 draws. There is no "create" entry either, so
  // adding a font does not create it.
  EXPECT_EQ(journal, (std::vector<std::string>{"1 measure", "0 draw zero", "1 draw one"}));
}

TEST_F(DrawQueueTest, TheQueueDrawsInQueuingOrderAndALostDeviceDiscardsItUndrawn) {
  addFont();
  const int32_t texture = construct();
  ASSERT_GE(texture, 0);
  renderer.drawText(u"first", &rect, 0, 0, 0);
  renderer.drawSprite(texture, rect, 0.5f, rect, 0xFF00FF00u, 2);
  const crvVec3 at{1.0f, 2.0f, 3.0f};
  renderer.drawSprite3D(texture, &at, nullptr, 0.0f, nullptr, 0u, 1);
  renderer.drawText(u"last", &rect, 0, 0, 0);
  // Forgets the calls recorded during the set-up, so the list compared below comes from the flush
  // alone.
  renderer.clearCalls();
  renderer.flushDrawQueue();
  // Texts show up in the journal through the font, sprites as drawInterface calls of the renderer,
  // so the two kinds are checked in two lists.
  EXPECT_EQ(journal, (std::vector<std::string>{"0 draw first", "0 draw last"}));
  EXPECT_EQ(renderer.calls(), (Calls{"drawInterface", "drawInterface"}));

  journal.clear();
  renderer.drawText(u"lost", &rect, 0, 0, 0);
  // The order is that of a lost device: fonts and queue are released, the fonts are created again,
  // then a flush runs. The journal gains no "draw lost", which proves that the queue went with the
  // release and was not kept for later.
  renderer.releaseFontsAndQueue();
  renderer.recreateFonts();
  renderer.flushDrawQueue();
  EXPECT_EQ(journal, (std::vector<std::string>{"0 release", "0 create"}));
  EXPECT_EQ(renderer.textBufferUsed(), 0u);
}

// The rectangles and point of the sprite-form cases, as pixels and as floats.
constexpr crv::crvRect kTo{1, 2, 30, 40};
constexpr crv::crvRect kFrom{5, 6, 7, 8};
// The same numbers as the pixel rectangles, so one expected value serves both kinds of call after
// the pixels are converted to floats.
constexpr crv::crvRectF kToF{1.0f, 2.0f, 30.0f, 40.0f};
constexpr crv::crvRectF kFromF{5.0f, 6.0f, 7.0f, 8.0f};
// These fractions have exact binary forms, so the test may compare the components with plain
// equality.
constexpr crvVec3 kAt{1.5f, -2.0f, 3.25f};

TEST_F(DrawQueueTest, EverySpriteFormQueuesEveryFieldAndNullPointersGiveZeros) {
  struct Case {
    const char* form;
    // A plain function pointer is enough, since the lambdas capture nothing and take the renderer
    // and texture as arguments.
    void (*queue)(crv::Renderer&, int32_t texture);
    // False where the call passes null rectangles; both stored rectangles are then expected to be
    // all zeros.
    bool rectangles;
    crvVec3 position;
    uint8_t placed;
  };
  const Case cases[] = {
      {"pixels", [](crv::Renderer& r, int32_t id) { r.drawSprite(id, kTo, 0.75f, kFrom, 0x12345678u, 3); }, true, {}, 0},
      {"floats", [](crv::Renderer& r, int32_t id) { r.drawSprite(id, &kToF, 0.75f, &kFromF, 0x12345678u, 3); }, true,
       {}, 0},
      {"null floats", [](crv::Renderer& r, int32_t id) { r.drawSprite(id, nullptr, 0.75f, nullptr, 0x12345678u, 3); },
       false, {}, 0},
      {"placed pixels",
       [](crv::Renderer& r, int32_t id) { r.drawSprite3D(id, kAt, kTo, 0.75f, kFrom, 0x12345678u, 3); }, true, kAt, 1},
      {"placed floats",
       [](crv::Renderer& r, int32_t id) { r.drawSprite3D(id, &kAt, &kToF, 0.75f, &kFromF, 0x12345678u, 3); }, true,
       kAt, 1},
      {"placed nulls",
       [](crv::Renderer& r, int32_t id) { r.drawSprite3D(id, nullptr, nullptr, 0.75f, nullptr, 0x12345678u, 3); },
       false, {}, 1},
  };
  const int32_t texture = construct();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    // Empties the queue of the previous case's sprite, so that the new one is alone and sits at
    // index 0.
    renderer.flushDrawQueue();
    c.queue(renderer, texture);
    ASSERT_EQ(renderer.drawQueue().size(), 1u);
    // The queue holds texts and sprites in one variant; get_if gives null for the other kind, and
    // the assert stops before that null is read.
    const auto* sprite = std::get_if<crv::r_SpriteData>(&renderer.drawQueue()[0]);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->textureId, texture);
    EXPECT_EQ(sprite->blendType, 3);
    EXPECT_EQ(sprite->color, 0x12345678u);
    EXPECT_EQ(sprite->angle, 0.75f);
    EXPECT_EQ(sprite->destRect, c.rectangles ? kToF : crv::crvRectF{});
    EXPECT_EQ(sprite->sourceRect, c.rectangles ? kFromF : crv::crvRectF{});
    EXPECT_EQ(sprite->position.x, c.position.x);
    EXPECT_EQ(sprite->position.y, c.position.y);
    EXPECT_EQ(sprite->position.z, c.position.z);
    // The flag tells the 3D forms from the flat ones, because the position cannot: "placed nulls"
    // has a zero position, like a flat sprite, but still expects 1.
    EXPECT_EQ(sprite->placed, c.placed);
  }
}

TEST_F(DrawQueueTest, RemovingAConstructedTextureDropsItsQueuedSpritesAndLaterSpritesLogTheDestroyedTexture) {
  const int32_t kept = construct();
  const int32_t removed = construct();
  ASSERT_NE(kept, removed);
  renderer.drawSprite(removed, rect, 0.0f, rect, 0, 0);
  renderer.drawSprite(kept, rect, 0.0f, rect, 0, 0);
  renderer.drawText(u"text", &rect, 0, 0, 0);
  renderer.drawSprite3D(removed, crvVec3{}, rect, 0.0f, rect, 0, 0);
  ASSERT_EQ(renderer.pendingConstructions().size(), 2u);
  renderer.removeUpdatableTexture(removed);
  // Of four entries the flat and the placed sprite of the removed texture go, and the kept sprite
  // and the text remain. The request still waiting for the removed texture goes too, leaving one
  // of two.
  EXPECT_EQ(renderer.drawQueue().size(), 2u);
  EXPECT_EQ(renderer.queuedSprites()[0].textureId, kept);
  EXPECT_EQ(renderer.pendingConstructions().size(), 1u);
  EXPECT_EQ(renderer.constructedTexture(removed), nullptr);

  test::EngineLogCapture log;
  renderer.drawSprite(removed, rect, 0.0f, rect, 0, 0);
  renderer.drawSprite3D(removed, crvVec3{}, rect, 0.0f, rect, 0, 0);
  // The count is the first index past the table and -1 lies before it; both get the "out of
  // vector" message. The removed id is still inside the table and gets the "destroyed" one, so
  // removal does not shift the ids of other textures.
  renderer.drawSprite(static_cast<int32_t>(renderer.constructedTextureCount()), rect, 0.0f, rect, 0, 0);
  renderer.drawSprite3D(-1, crvVec3{}, rect, 0.0f, rect, 0, 0);
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"0&&\"drawSprite called with INDEX  to destroyed texture\"",
                                                      u"0&&\"drawSprite3D called with INDEX  to destroyed texture\"",
                                                      u"0&&\"drawSprite called for INDEX  out of vector\"",
                                                      u"0&&\"drawSprite3D called for INDEX  out of vector\""}));
  // None of the four refused sprites was queued.
  EXPECT_EQ(renderer.drawQueue().size(), 2u);
  renderer.removeUpdatableTexture(removed);  // once more: nothing
  renderer.removeUpdatableTexture(-5);
}

TEST_F(DrawQueueTest, NewLayersForAnExistingTextureAreCopiedAndBuiltAtTheNextFrameOncePerRequest) {
  const int32_t id = construct(3);
  // Builds the texture's first request now, so that the pending list later holds just the two made
  // below.
  renderer.buildPendingTextures();
  crv::TextureLayer layers[2]{};
  layers[0].kind = 1;
  layers[0].value = 9;
  layers[1].kind = 4;
  crv::UpdatableTextureParams again;
  // An existing id turns the request into an update of that entry; construct() leaves this field
  // alone to get a new one.
  again.textureId = id;
  again.layers = layers;
  again.layerCount = 2;
  again.clearFirst = 1;
  again.fillColor = 0xFF112233u;
  // The qualified name switches off virtual dispatch, so Renderer's own code answers and not an
  // override. It is called twice on purpose: requests for one texture are not merged, and two
  // builds follow.
  EXPECT_EQ(renderer.Renderer::createUpdatableTexture(again), id);
  EXPECT_EQ(renderer.Renderer::createUpdatableTexture(again), id);
  layers[0].value = 10;  // the caller's array is not kept
  const crv::r_ConstructedTexture* entry = renderer.constructedTexture(id);
  ASSERT_NE(entry, nullptr);
  // The new layers replace the old ones: one layer at first, then two requests of two, and the
  // entry holds 2 and not 5.
  ASSERT_EQ(entry->layers.size(), 2u);
  EXPECT_EQ(entry->layers[0].value, 9);
  EXPECT_EQ(entry->layers[1].kind, 4);
  EXPECT_EQ(entry->clearFirst, 1);
  EXPECT_EQ(entry->fillColor, 0xFF112233u);
  renderer.clearCalls();
  renderer.buildPendingTextures();
  EXPECT_EQ(renderer.calls(), (Calls{"buildConstructedTexture", "buildConstructedTexture"}));
  EXPECT_TRUE(renderer.pendingConstructions().empty());
  // Unknown ids and requests without layers are refused.
  again.textureId = id + 1;
  EXPECT_EQ(renderer.Renderer::createUpdatableTexture(again), -1);
  again.textureId = id;
  // The layer pointer is still set, so it is the count of 0 alone that has this request refused.
  again.layerCount = 0;
  EXPECT_EQ(renderer.Renderer::createUpdatableTexture(again), -1);
}

TEST_F(DrawQueueTest, ClearingTheSceneEmptiesTheQueueTheFontsAndTheConstructedTextures) {
  addFont();
  const int32_t texture = construct();
  renderer.drawSprite(texture, rect, 0.0f, rect, 0, 0);
  renderer.drawText(u"text", &rect, 0, 0, 0);
  renderer.clearCalls();
  renderer.clearScene();
  // The waiting text is thrown away unflushed. The journal has no "release" either, so clearing
  // the scene drops the fonts without calling that method.
  EXPECT_TRUE(journal.empty()) << "nothing is drawn";
  EXPECT_TRUE(renderer.drawQueue().empty());
  EXPECT_EQ(renderer.fontCount(), 0u);
  EXPECT_EQ(renderer.constructedTextureCount(), 0u);
  EXPECT_TRUE(renderer.pendingConstructions().empty());
}

TEST_F(DrawQueueTest, ACursorIndexOutsideTheTableIsLoggedAndRefused) {
  EXPECT_EQ(renderer.addRenderCursorImage(u"a.dds", nullptr), 0);
  EXPECT_EQ(renderer.addRenderCursorImage(u"b.dds", nullptr), 1);
  test::EngineLogCapture log;
  EXPECT_FALSE(renderer.setCurrentCursor(-1));
  EXPECT_FALSE(renderer.setCurrentCursor(2));
  // The number in the message is the size of the table, so the highest index accepted is one less,
  // here 1.
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"FAILED Renderer::setCurrentCursor(-1), max Availible is 2",
                                                      u"FAILED Renderer::setCurrentCursor(2), max Availible is 2"}));
  // -1 means that no cursor is chosen; the two refused calls leave it so.
  EXPECT_EQ(renderer.currentCursor(), -1);
  EXPECT_TRUE(renderer.setCurrentCursor(1));
  EXPECT_EQ(renderer.currentCursor(), 1);
  renderer.clearAllCursorsImages();
  // Cursor 1 was current, and its index must not outlive the table it pointed into.
  EXPECT_EQ(renderer.currentCursor(), -1);
  EXPECT_EQ(renderer.cursorCount(), 0u);
}

TEST_F(DrawQueueTest, ACursorOfFourFramesAtTenAFrameShowsFrameTwoAtAQuarterSecondAndFrameZeroAtPointFour) {
  // A new engine timer's real total of 0 keeps the float sums of the steps below exact whatever
  // earlier tests did; it steps by a twentieth.
  test::StartFreshEngineTimer();
  // Fetched after the fresh timer is started, so that the reference names the new timer and not
  // the one before it.
  crv::Timer& timer = *crv::getEngineTimer();
  ASSERT_EQ(timer.getRealTotalTime(), 0.0f);
  timer.setFixedFrameRate(20);
  crv::CursorImageProperties properties;
  // Four frames at 10 a second last 0.1 s apiece, so the picture repeats after 0.4 s, which is
  // eight steps of 0.05 s.
  properties.frameCount = 4;
  properties.framesPerSecond = 10.0f;
  properties.hotSpotX = 3;
  const int32_t index = renderer.addRenderCursorImage(u"busy.dds", &properties);
  ASSERT_NE(renderer.cursor(index), nullptr);
  EXPECT_EQ(renderer.cursor(index)->hotSpotX, 3);
  timer.update();
  ASSERT_TRUE(renderer.setCurrentCursor(index));
  std::vector<int32_t> shown;
  for (int step = 1; step <= 8; ++step) {
    timer.update();
    renderer.updateScene(0.0f, 0.0f, nullptr);
    shown.push_back(renderer.cursorFrame());
  }
  // The engine timer is shared with other tests, so the fixed rate is taken back before the
  // checks.
  timer.setFixedFrameRate(0);
  // 0.05 s a step: frame 2 from 0.2 s on (step 5 = 0.25 s), frame 0 again at 0.4 s (step 8).
  EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 1, 2, 2, 3, 3, 0}));
  // Eight updates lead to four calls. The first frame shown, 0, is missing from the list, so
  // choosing the cursor does not go through applyCursorFrame; the 0 at the end is the wrap after
  // frame 3.
  EXPECT_EQ(renderer.appliedFrames, (std::vector<int32_t>{1, 2, 3, 0})) << "applied only when the frame changes";
}

}  // namespace
