// The sprite object: Begin and End pair up, loss ends a begun sprite and refuses Begin until reset.
#include <gtest/gtest.h>

#include "platform/D3D9/D3DXMath.h"
#include "platform/D3D9/D3DXSprite.h"
#include "tests/Platform/D3D9/D3D9TestDevice.h"

namespace {

using platform::d3d9::Result;

// Drives a sprite on the fixture's device and judges it by result codes and counters. Begin opens
// a batch, inside which Draw and End are accepted; outside it both answer InvalidCall.
// OnLostDevice closes an open batch and keeps Begin refused until OnResetDevice.
class SpriteTest : public tests::d3d9::D3D9DeviceTest {};

TEST_F(SpriteTest, BeginAndEndPairUpUnderTheWorldViewTransform) {
  std::shared_ptr<platform::d3d9::Sprite> sprite;
  ASSERT_EQ(platform::d3d9::CreateSprite(*device, sprite), Result::Ok);
  EXPECT_EQ(sprite->End(), Result::InvalidCall);
  const platform::d3d9::Matrix view = platform::d3d9::MatrixScaling(2.0f, 3.0f, 4.0f);
  sprite->SetWorldViewLH(nullptr, &view);
  // A null world matrix counts as identity here, so the y scale of 3 from the view comes through
  // unchanged.
  EXPECT_EQ(sprite->WorldView().m[1][1], 3.0f);
  ASSERT_EQ(sprite->Begin(platform::d3d9::SpriteFlags::ObjectSpace), Result::Ok);
  // The refused nested Begin must leave the open batch alone: End still succeeds and the count
  // stays at 1.
  EXPECT_EQ(sprite->Begin(0), Result::InvalidCall);
  EXPECT_EQ(sprite->End(), Result::Ok);
  EXPECT_EQ(sprite->BeginCount(), 1u);
  EXPECT_TRUE(Logged("ID3DXSprite::End"));
}

TEST_F(SpriteTest, LossEndsABegunSpriteUntilReset) {
  std::shared_ptr<platform::d3d9::Sprite> sprite;
  ASSERT_EQ(platform::d3d9::CreateSprite(*device, sprite), Result::Ok);
  ASSERT_EQ(sprite->Begin(0), Result::Ok);
  sprite->OnLostDevice();
  EXPECT_FALSE(sprite->IsBegun());
  EXPECT_EQ(sprite->Begin(0), Result::InvalidCall);
  sprite->OnResetDevice();
  EXPECT_EQ(sprite->Begin(0), Result::Ok);
}

TEST_F(SpriteTest, DrawsCountOnlyBetweenBeginAndEnd) {
  std::shared_ptr<platform::d3d9::Sprite> sprite;
  ASSERT_EQ(platform::d3d9::CreateSprite(*device, sprite), Result::Ok);
  EXPECT_EQ(sprite->Draw(nullptr, nullptr, nullptr, 0xFFFFFFFFu), Result::InvalidCall);
  EXPECT_TRUE(Logged("ID3DXSprite::Draw"));
  sprite->SetTransform(platform::d3d9::MatrixScaling(5.0f, 5.0f, 5.0f));
  EXPECT_EQ(sprite->Transform().m[0][0], 5.0f);
  ASSERT_EQ(sprite->Begin(0), Result::Ok);
  EXPECT_EQ(sprite->Draw(nullptr, nullptr, nullptr, 0xFFFFFFFFu), Result::Ok);
  EXPECT_EQ(sprite->End(), Result::Ok);
  // The Draw refused before Begin is not counted, so two calls give a count of 1.
  EXPECT_EQ(sprite->DrawCount(), 1u);
}

}  // namespace
