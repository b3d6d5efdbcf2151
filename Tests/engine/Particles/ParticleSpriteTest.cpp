// Sprite particles through the back end's sprite side: the picture loaded on the root's device,
// drawn through the root's sprite at the particle's place and scaled to its size, kept over a
// device loss, and nothing at all where the back end hands out no side.
#include <gtest/gtest.h>

#include "engine/Particles/tPS_Particle.h"
#include "platform/D3D9/D3DXSprite.h"
#include "tests/engine/Particles/ParticleBatchPicture.h"
#include "tests/engine/Particles/ParticleFixture.h"

namespace {

constexpr char16_t kPicture[] = u"textures/sprite.bmp";

class ParticleSprites : public test::ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    Files()[kPicture] = test::batch_picture::GreyTexture();  // 4 x 4 texels
  }
  // A sprite particle of size 8 in the effect list, where a frame's end puts it.
  crv::tPS_Particle* PlaceSprite() {
    auto* sprite = new crv::tPS_Particle("textures/sprite.bmp");
    crv::ParticleSpawnParams spawn;
    spawn.size = 8.0f;
    sprite->ApplySpawnParams(spawn);
    sprite->SetFlags(crv::tPS_Element::kNoGravity);
    sprite->SetLifetime(100.0f);
    sprite->SetPosition(1.0f, 2.0f, 3.0f);
    root->EffectList().Append(sprite);
    return sprite;
  }
};

TEST_F(ParticleSprites, ASpriteParticleDrawsItsPictureAtItsPlaceScaledToItsSize) {
  MakeRoot(crv::tPS_main::kSpriteAroundLists);
  crv::tPS_Particle* sprite = PlaceSprite();
  ASSERT_NE(sprite->Texture(), nullptr);
  EXPECT_EQ(sprite->Texture()->width, 4u);
  EXPECT_EQ(sprite->Texture()->height, 4u);
  root->FrameMove(0.001f, nullptr, nullptr);
  root->Render(device.get(), nullptr, nullptr, 0);
  ASSERT_NE(RootSprite(), nullptr);
  EXPECT_EQ(RootSprite()->DrawCount(), 1u);
  EXPECT_FALSE(RootSprite()->IsBegun());
  const D3DXMATRIX& transform = RootSprite()->Transform();
  EXPECT_FLOAT_EQ(transform.m[0][0], 2.0f) << "size 8 over 4 texels";
  EXPECT_FLOAT_EQ(transform.m[2][2], 2.0f);
  // At its place, which the frame's wind moved by a thousandth.
  const crvVec3& place = sprite->BillboardPosition();
  EXPECT_NEAR(place.x, 1.0f, 0.01f);
  EXPECT_NEAR(place.z, 3.0f, 0.01f);
  EXPECT_FLOAT_EQ(transform.m[3][0], place.x);
  EXPECT_FLOAT_EQ(transform.m[3][1], place.y);
  EXPECT_FLOAT_EQ(transform.m[3][2], place.z);
}

TEST_F(ParticleSprites, ALostDeviceDrawsNoSpriteAndARestoredOneDrawsAgain) {
  MakeRoot(crv::tPS_main::kSpriteAroundLists);
  root->InvalidateDeviceObjects();
  EXPECT_EQ(RootSprite(), nullptr);
  crv::tPS_Particle* sprite = PlaceSprite();
  EXPECT_NE(sprite->Texture(), nullptr) << "the pictures survive the loss, and load on the device still known";
  root->RestoreDeviceObjects(device.get());
  root->FrameMove(0.001f, nullptr, nullptr);
  root->Render(device.get(), nullptr, nullptr, 0);
  ASSERT_NE(RootSprite(), nullptr);
  EXPECT_EQ(RootSprite()->DrawCount(), 1u);
}

TEST_F(ParticleSprites, WithoutASpriteSideASpriteParticleHasNoPictureAndDrawsNothing) {
  backEnd.spriteDrawing = nullptr;
  MakeRoot(crv::tPS_main::kSpriteAroundLists);
  EXPECT_EQ(root->SpriteDrawing(), nullptr);
  crv::tPS_Particle* sprite = PlaceSprite();
  EXPECT_EQ(sprite->Texture(), nullptr);
  root->FrameMove(0.001f, nullptr, nullptr);
  root->Render(device.get(), nullptr, nullptr, 0);
  EXPECT_EQ(root->EffectList().Size(), 1u) << "the particle steps on";
  EXPECT_NEAR(sprite->BillboardPosition().y, 2.0f, 0.01f);
}

}  // namespace
