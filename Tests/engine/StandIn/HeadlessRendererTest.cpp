// The stand-in back end's renderer: its start, its class ids and its frame.
#include <gtest/gtest.h>

#include "engine/Core/ClassIdFactory.h"
#include "engine/Core/Pointer.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/StandIn/HeadlessRenderer.h"

namespace {

TEST(HeadlessRenderer, ItStartsWithTheRecordsSizeAndMakesVertexSetsAsClass25) {
  crv::HeadlessRenderer renderer;
  // Constructing the renderer is enough to make it the current instance; initialize has not run
  // yet.
  EXPECT_EQ(crv::Renderer::instance(), &renderer);
  crvEngineInitParams params;
  params.width = 1280;
  params.height = 720;
  ASSERT_TRUE(renderer.initialize(params));
  EXPECT_EQ(renderer.getScreenWidth(), 1280u);
  EXPECT_EQ(renderer.getScreenHeight(), 720u);
  crv::ClassIdFactory factory;
  // Only the vertex id changes here. An id without a replacement, such as the texture's, answers
  // itself, so callers can pass any of the two through the same lookup.
  renderer.remapClassIds(factory);
  EXPECT_EQ(factory.remapped(crv::CRV_VERTICES), crv::CRV_VERTICESDX9);
  EXPECT_EQ(factory.remapped(crv::CRV_TEXTURE), crv::CRV_TEXTURE);
}

TEST(HeadlessRenderer, AVertexSetRequestedAsClass24IsAnInMemoryVertexSetWithReadableStreams) {
  crv::HeadlessRenderer renderer;
  crv::ClassIdFactory factory;
  // The replacement is entered before the classes are registered. The request below still names
  // CRV_VERTICES, so the calling code does not need to know which back end is running.
  renderer.remapClassIds(factory);
  crv::RegisterEngineClassIds(factory);
  // The Pointer holds the object, while the result of the cast below is a plain pointer into it.
  // It is usable only as long as this Pointer lives.
  crv::Pointer<crv::Object> made(factory.createClass(crv::CRV_VERTICES));
  auto* vertices = dynamic_cast<crv::Vertices*>(made.get());
  ASSERT_NE(vertices, nullptr);
  vertices->setVerticesQuantity(3, true);
  vertices->setTrianglesQuantity(1, true);
  EXPECT_EQ(vertices->addPositionsSet(), 0);
  EXPECT_EQ(vertices->addUVsSet(), 0);
  EXPECT_EQ(vertices->addTrianglesSet(), 0);
  EXPECT_EQ(vertices->streamFormat(), 1u | 16u);
  // Index 2 is the last of the three vertices and index 0 the only triangle, so the later growth
  // to five vertices is checked at the old end of the stream.
  vertices->editPosition(0)[2] = {1.0f, 2.0f, 3.0f};
  vertices->editTriangle(0)[0] = {0, 1, 2};
  // Growing with keep holds what was written; the used counts follow the quantities.
  vertices->setVerticesQuantity(5, true);
  EXPECT_EQ(vertices->getPosition(0)[2], (crvVec3{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(vertices->getUsedVertices(), 5);
  EXPECT_EQ(vertices->getTriangle(0)[0], (crv::crvTriangle16{0, 1, 2}));
  // Only one position set and no colour set were added. Asking for a set that is not there answers
  // null, so a caller has to check before indexing.
  EXPECT_EQ(vertices->getPosition(1), nullptr);
  EXPECT_EQ(vertices->editColor(0), nullptr);

  crv::Pointer<crv::Object> set(factory.createClass(crv::CRV_SHADERPARAMETERSSET));
  auto* parameters = dynamic_cast<crv::ShaderParametersSet*>(set.get());
  ASSERT_NE(parameters, nullptr);
  // A new set starts with all four colour components at 1 and with no constants.
  EXPECT_EQ(parameters->colorVector(), (crvQuat{1.0f, 1.0f, 1.0f, 1.0f}));
  EXPECT_TRUE(parameters->constants().empty());
}

TEST(HeadlessRenderer, QueuedTextsAndSpritesLastUntilTheNextFrame) {
  crv::HeadlessRenderer renderer;
  // Fixing the next id makes the texture created below come out as 7, the id that the sprite then
  // refers to.
  renderer.setNextTextureId(7);
  ASSERT_EQ(renderer.createUpdatableTexture(crv::UpdatableTextureParams{}), 7);
  renderer.drawText(u"hello", {1, 2, 3, 4}, 0, crv::kDrawTextLeftNoClip, 0xFFFFFFFFu);
  renderer.drawSprite(7, {0, 0, 8, 8}, 0.5f, {0, 0, 4, 4}, 0xFF00FF00u, 1);
  ASSERT_EQ(renderer.queuedTexts().size(), 1u);
  EXPECT_EQ(renderer.queuedTexts()[0].text, u"hello");
  ASSERT_EQ(renderer.queuedSprites().size(), 1u);
  EXPECT_EQ(renderer.queuedSprites()[0].textureId, 7);
  // The queues are emptied even though no engine exists to draw them, so whoever wants a text or
  // sprite to stay must queue it again for each frame.
  renderer.frame();  // no engine: nothing is drawn again
  EXPECT_TRUE(renderer.queuedTexts().empty());
  EXPECT_TRUE(renderer.queuedSprites().empty());
}

TEST(HeadlessRenderer, TheBackEndMakesARendererForType0Only) {
  EXPECT_NE(crv::HeadlessBackEnd().createRenderer(0), nullptr);
  // Type 1 gets null instead of a fallback renderer.
  EXPECT_EQ(crv::HeadlessBackEnd().createRenderer(1), nullptr);
}

}  // namespace
