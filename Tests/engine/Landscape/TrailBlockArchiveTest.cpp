// The saved form of a trail's blocks: the geometry comes back as it was, a block without
// triangles stores an empty buffer, and counts that disagree with their buffers (or triangles
// that name vertices past them) fail the load with a block that draws nothing.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Landscape/r_TrailBlock.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "tests/engine/Archive/EngineArchivePass.h"
#include "tests/engine/Core/EngineLogCapture.h"

namespace {

// A block of one quad: four vertices, two triangles.
std::unique_ptr<crv::r_TrailBlock> Quad() {
  auto block = std::make_unique<crv::r_TrailBlock>();
  block->vertices = std::make_unique<crv::r_TrailVertices>();
  // The arrays must be sized before the loop below writes to them by index.
  block->vertices->allocate(4);
  for (int i = 0; i < 4; ++i) {
    block->vertices->positions[static_cast<size_t>(i)] = crvVec3{static_cast<float>(i), 0.5f, 2.0f};
    block->vertices->uv1[static_cast<size_t>(i)] = crvVec2{1.0f, 0.25f * static_cast<float>(i)};
  }
  // The two triangles share the edge between vertices 1 and 2, and the highest index is 3, the
  // last of the four vertices. The positions lie on one line, which does not matter here: they are
  // compared, not drawn.
  block->indices = {{2, 1, 0}, {2, 3, 1}};
  // The block keeps these counts beside the buffers, so they must be set by hand to match: four
  // vertices, two index triples. The damaged cases below break this agreement one value at a time.
  block->vertexCount = 4;
  block->triangleCount = 2;
  block->timer1 = 3.0f;
  block->timer2 = 1.5f;
  block->fadeTime = 1.5f;
  return block;
}

// The same serialize call writes here and reads in Load; the pass that supplies the archive
// decides the direction. That is why the block is taken by non-const reference.
std::vector<uint8_t> Saved(crv::r_TrailBlock& block) {
  return test::SavePass([&](kv::Archive& ar) { block.serialize(ar); });
}

// The block is filled in place, so after a failed load the caller can still look at what was left
// in it.
bool Load(const std::vector<uint8_t>& bytes, crv::r_TrailBlock& block) {
  return test::LoadPass(bytes, [&](kv::Archive& ar) { block.serialize(ar); });
}

TEST(TrailBlockArchive, AQuadComesBackAsItWasAndSavesTheSameBytes) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  std::unique_ptr<crv::r_TrailBlock> quad = Quad();
  const std::vector<uint8_t> bytes = Saved(*quad);
  crv::r_TrailBlock back;
  ASSERT_TRUE(Load(bytes, back));
  ASSERT_TRUE(back.hasGeometry());
  EXPECT_EQ(back.indices, quad->indices);
  EXPECT_EQ(back.vertices->positions, quad->vertices->positions);
  EXPECT_EQ(back.vertices->uv1, quad->vertices->uv1);
  EXPECT_EQ(back.vertices->count, 4);
  EXPECT_EQ(back.timer1, 3.0f);
  EXPECT_EQ(back.fadeValue(), quad->fadeValue());
  // Saving the loaded block again compares everything serialize writes, including values with no
  // check of their own above.
  EXPECT_EQ(Saved(back), bytes);
}

TEST(TrailBlockArchive, ATrailHoldsItsBlocksAsOwnedObjectsOfTheirFixedType) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  std::unique_ptr<crv::r_TrailBlock> quad = Quad();
  // The archive call takes a pointer variable by reference, so a plain pointer is passed while the
  // unique_ptr keeps ownership.
  crv::r_TrailBlock* held = quad.get();
  const std::vector<uint8_t> bytes = test::SavePass([&](kv::Archive& ar) { crv::archive::owned(ar, held); });
  crv::r_TrailBlock* back = nullptr;
  ASSERT_TRUE(test::LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::owned(ar, back); }));
  // The load made this object and handed it over through the pointer, so the test has to delete
  // it.
  const std::unique_ptr<crv::r_TrailBlock> owner(back);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->indices, quad->indices);
}

TEST(TrailBlockArchive, ABlockWithoutTrianglesStoresAnEmptyBufferAndLoadsWithNone) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  crv::r_TrailBlock empty;
  empty.timer1 = 2.0f;
  const std::vector<uint8_t> bytes = Saved(empty);
  // Starting from a full quad shows that loading clears old buffers; a new block would pass the
  // checks below even if the load left them alone.
  std::unique_ptr<crv::r_TrailBlock> back = Quad();  // its geometry is replaced
  ASSERT_TRUE(Load(bytes, *back));
  EXPECT_EQ(back->triangleCount, 0);
  EXPECT_TRUE(back->indices.empty());
  // No triangles means no vertex object at all, rather than one with a count of 0.
  EXPECT_EQ(back->vertices, nullptr);
  EXPECT_FALSE(back->hasGeometry());
  EXPECT_EQ(back->timer1, 2.0f);
}

TEST(TrailBlockArchive, CountsThatDisagreeWithTheirBuffersFailWithABlockThatDrawsNothing) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  test::EngineLogCapture log;
  // Each change is made to a fresh quad, so a case holds exactly one disagreement. Saving writes
  // the damaged values as they are; it is the load that must refuse them.
  const auto damaged = [](void (*change)(crv::r_TrailBlock&)) {
    std::unique_ptr<crv::r_TrailBlock> block = Quad();
    change(*block);
    return Saved(*block);
  };
  // In order: three triangles counted over two stored, 40 vertices counted over four, a vertex
  // buffer claiming 6 entries while holding four, an index of 4 where 3 is the last vertex, and a
  // vertex count of 70000 over the same four.
  const std::vector<std::vector<uint8_t>> cases = {
      damaged([](crv::r_TrailBlock& b) { b.triangleCount = 3; }),
      damaged([](crv::r_TrailBlock& b) { b.vertexCount = 40; }),
      damaged([](crv::r_TrailBlock& b) { b.vertices->count = 6; }),
      damaged([](crv::r_TrailBlock& b) { b.indices[1].c = 4; }),
      damaged([](crv::r_TrailBlock& b) { b.vertexCount = 70000; }),
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    // A new block for each case, so nothing left by an earlier load can affect the result.
    crv::r_TrailBlock back;
    EXPECT_FALSE(Load(cases[i], back));
    EXPECT_FALSE(back.hasGeometry());
    // The counts must be 0 and not the values read, because code that trusts them would otherwise
    // walk past the buffers.
    EXPECT_EQ(back.vertexCount, 0);
    EXPECT_EQ(back.triangleCount, 0);
  }
}

}  // namespace
