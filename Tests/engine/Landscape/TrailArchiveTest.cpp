// The trail file's damaged forms: a null block is dropped (logged) and the rest loads; a block
// list cut short, counting more blocks than the bytes left can hold, or holding a record of another
// class, fails the load (logged) and leaves a trail that holds nothing it read, draws nothing and
// lays nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Core/Pointer.h"
#include "engine/Landscape/Trail.h"
#include "engine/Landscape/r_TrailBlock.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Landscape/MonoGeomNode.h"
#include "tests/engine/Archive/EngineArchivePass.h"
#include "tests/engine/Landscape/TrailDescription.h"
#include "tests/engine/Script/ScriptEngineFixture.h"
#include "zorez/Text/StringId.h"

namespace {

using Bytes = std::vector<uint8_t>;

class TrailArchiveTest : public test::ScriptEngineTest {
 protected:
  void SetUp() override {
    ScriptEngineTest::SetUp();
    ASSERT_TRUE(crv::RegisterEngineClasses());
    trail = test::TrailAlongZ(test::TrailDescription(4.0f, 2.0f, 3.0f));
    ASSERT_TRUE(trail->initialised());
    trail->advance(0.5f);
    ASSERT_EQ(trail->blocks().size(), 1u);
    saved = SaveTrail();
    FindBlockList();
  }
  void TearDown() override {
    if (trail) trail->dispose();
    trail = nullptr;
    ScriptEngineTest::TearDown();
  }

  Bytes SaveTrail() {
    crv::Object* object = trail.get();
    return test::SavePass([&](kv::Archive& ar) { crv::archive::crossReference(ar, object); });
  }
  // The bytes a pass of one item writes, without the pass's own.
  template <class Body>
  static Bytes ItemBytes(Body body) {
    const Bytes empty = test::SavePass([](kv::Archive&) {});
    Bytes bytes = test::SavePass(body);
    EXPECT_EQ(std::memcmp(bytes.data(), empty.data(), empty.size()), 0);
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(empty.size()));
    return bytes;
  }
  // Where the block list's count and its one block stand in `saved`.
  void FindBlockList() {
    crv::r_TrailBlock* block = trail->blocks()[0].get();
    blockLength = ItemBytes([&](kv::Archive& ar) { crv::archive::owned(ar, block); }).size();
    for (size_t i = 0; i + 12 <= saved.size(); ++i) {
      uint32_t count = 0;
      std::memcpy(&count, &saved[i + 4], 4);
      if (saved[i] == test::Bytes::kInt && saved[i + 2] == 4 && count == 1 && saved[i + 8] == test::Bytes::kOwned) {
        countAt = i + 4;
        blockAt = i + 8;
        break;
      }
    }
    ASSERT_NE(countAt, 0u) << "the block list's count";
    ASSERT_LE(blockAt + blockLength, saved.size());
  }
  Bytes WithCount(Bytes bytes, uint32_t count) const {
    std::memcpy(&bytes[countAt], &count, 4);
    return bytes;
  }
  // The block's owned record (tag, object id, class id) naming another class.
  Bytes WithBlockClass(Bytes bytes, const char* typeName) const {
    const uint32_t code = StringId::Of(typeName);
    std::memcpy(&bytes[blockAt + 8], &code, 4);
    return bytes;
  }

  // Loads the bytes as a trail; the loaded object (null when none was made) is kept in `loaded`.
  bool Load(const Bytes& bytes) {
    crv::Object* object = nullptr;
    const bool ok = test::LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::crossReference(ar, object); });
    loaded = crv::Pointer<crv::Object>(object);
    return ok;
  }
  crv::Trail* LoadedTrail() const { return dynamic_cast<crv::Trail*>(loaded.get()); }
  bool Logged(const std::u16string& part) const {
    return std::any_of(log.Lines().begin(), log.Lines().end(),
                       [&](const std::u16string& line) { return line.find(part) != std::u16string::npos; });
  }

  crv::Pointer<crv::Trail> trail;
  crv::Pointer<crv::Object> loaded;
  Bytes saved;
  size_t countAt = 0;
  size_t blockAt = 0;
  size_t blockLength = 0;
};

TEST_F(TrailArchiveTest, TheUndamagedFileLoadsItsBlock) {
  ASSERT_TRUE(Load(saved));
  ASSERT_NE(LoadedTrail(), nullptr);
  EXPECT_EQ(LoadedTrail()->blocks().size(), 1u);
  LoadedTrail()->dispose();
}

TEST_F(TrailArchiveTest, NullBlocksAreDroppedWithALogRecordAndTheRestLoads) {
  // A null owned pointer before the block (the block one place later, its object id unchanged:
  // ids stand in the order they were written), and a count of two with one block written, whose
  // missing second one reads as null.
  crv::r_TrailBlock* none = nullptr;
  Bytes null = ItemBytes([&](kv::Archive& ar) { crv::archive::owned(ar, none); });
  ASSERT_FALSE(null.empty());
  const uint8_t ordinal = saved[blockAt + 1];
  null[1] = ordinal;
  Bytes before(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(blockAt));
  before.insert(before.end(), null.begin(), null.end());
  before.insert(before.end(), saved.begin() + static_cast<std::ptrdiff_t>(blockAt), saved.end());
  before[blockAt + null.size() + 1] = static_cast<uint8_t>(ordinal + 1);
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"a null block before the block", WithCount(before, 2)},
      {"two blocks counted, one written", WithCount(saved, 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    ASSERT_TRUE(Load(c.bytes));
    crv::Trail* back = LoadedTrail();
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->blocks().size(), 1u);
    EXPECT_EQ(back->blocks()[0]->vertexCount, trail->blocks()[0]->vertexCount);
    EXPECT_EQ(back->totalVertices(), trail->totalVertices());
    EXPECT_EQ(back->totalTriangles(), trail->totalTriangles());
    EXPECT_EQ(back->params().width, 4.0f) << "the rest of the trail is read";
    EXPECT_TRUE(Logged(u"Trail::serialize: a null trail block was dropped"));
    back->dispose();
  }
}

TEST_F(TrailArchiveTest, ABlockListCutShortOrCountingTooManyFailsAndLeavesNothingHalfRead) {
  const Bytes throughFirstBlock(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(blockAt + blockLength));
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"cut between the first block and the second", WithCount(throughFirstBlock, 2)},
      {"cut after the last block", throughFirstBlock},
      {"a count larger than the bytes left", WithCount(saved, 1000000)},
      {"a count of 2^32 - 1", WithCount(saved, 0xFFFFFFFFu)},
      {"a block record of another class", WithBlockClass(saved, crv::Trail::kTypeName)},
      {"a block record of a class nobody registered", WithBlockClass(saved, "class crv::NoSuchBlock")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    EXPECT_FALSE(Load(c.bytes));
    crv::Trail* back = LoadedTrail();
    ASSERT_NE(back, nullptr) << "the trail object is made before its content is read";
    EXPECT_TRUE(back->blocks().empty());
    EXPECT_EQ(back->totalVertices(), 0);
    EXPECT_EQ(back->totalTriangles(), 0);
    EXPECT_EQ(back->monoNode(), nullptr);
    EXPECT_TRUE(back->params().shaderParams.empty());
    EXPECT_FALSE(back->layOnce());
    EXPECT_TRUE(Logged(u"Trail::serialize: the trail could not be read"));
    // Run on: it lays nothing and draws nothing.
    back->update(0.0f, 0.5f, crvMain::pSceneManager);
    back->advance(0.5f);
    EXPECT_TRUE(back->blocks().empty());
    back->dispose();
  }
}

}  // namespace
