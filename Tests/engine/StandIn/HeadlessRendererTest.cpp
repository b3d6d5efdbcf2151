// The stand-in back end's renderer: its start, its class ids and its frame.
#include <gtest/gtest.h>

#include "engine/Core/ClassIdFactory.h"
#include "engine/Facade/crvEngineInitParams.h"
#include "engine/StandIn/HeadlessRenderer.h"

namespace {

TEST(HeadlessRenderer, ItStartsWithTheRecordsSizeAndMakesVertexSetsAsClass25) {
  crv::HeadlessRenderer renderer;
  EXPECT_EQ(crv::Renderer::instance(), &renderer);
  crvEngineInitParams params;
  params.width = 1280;
  params.height = 720;
  ASSERT_TRUE(renderer.initialize(params));
  EXPECT_EQ(renderer.getScreenWidth(), 1280u);
  EXPECT_EQ(renderer.getScreenHeight(), 720u);
  crv::ClassIdFactory factory;
  renderer.remapClassIds(factory);
  EXPECT_EQ(factory.remapped(crv::CRV_VERTICES), crv::CRV_VERTICESDX9);
  EXPECT_EQ(factory.remapped(crv::CRV_TEXTURE), crv::CRV_TEXTURE);
}

TEST(HeadlessRenderer, QueuedTextsAndSpritesLastUntilTheNextFrame) {
  crv::HeadlessRenderer renderer;
  renderer.drawText(u"hello", {1, 2, 3, 4}, 0, crv::kDrawTextLeftNoClip, 0xFFFFFFFFu);
  renderer.drawSprite(7, {0, 0, 8, 8}, 0.5f, {0, 0, 4, 4}, 0xFF00FF00u, 1);
  ASSERT_EQ(renderer.queuedTexts().size(), 1u);
  EXPECT_EQ(renderer.queuedTexts()[0].text, u"hello");
  ASSERT_EQ(renderer.queuedSprites().size(), 1u);
  EXPECT_EQ(renderer.queuedSprites()[0].textureId, 7);
  renderer.frame();  // no engine: nothing is drawn again
  EXPECT_TRUE(renderer.queuedTexts().empty());
  EXPECT_TRUE(renderer.queuedSprites().empty());
}

TEST(HeadlessRenderer, TheBackEndMakesARendererForType0Only) {
  EXPECT_NE(crv::HeadlessBackEnd().createRenderer(0), nullptr);
  EXPECT_EQ(crv::HeadlessBackEnd().createRenderer(1), nullptr);
}

}  // namespace
