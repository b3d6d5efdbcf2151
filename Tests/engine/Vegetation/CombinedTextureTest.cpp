// Combined textures: cells along the rows of the atlas, a full atlas, a texture entered twice, the
// atlas the renderer makes, and the saved form inside the batched geometry node that owns one.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Core/Pointer.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/Texture.h"
#include "engine/Landscape/CombinedTexture.h"
#include "engine/Landscape/MonoGeomNode.h"
#include "tests/Support/LogCapture.h"
#include "tests/engine/Archive/EngineArchivePass.h"
#include "tests/engine/Core/EngineLogCapture.h"
#include "tests/engine/Script/ScriptEngineFixture.h"

namespace {

using test::Bytes;

std::u16string Name(int i) {
  const std::string text = "tex" + std::to_string(i) + ".dds";
  return {text.begin(), text.end()};
}

// The cell of the index'th texture of a 1024 atlas in cells of 128, each edge a texel inwards.
crvQuat CellOf(int index) {
  const float left = static_cast<float>((index % 8) * 128);
  const float top = static_cast<float>((index / 8) * 128);
  return {(left + 1.0f) / 1024.0f, (top + 1.0f) / 1024.0f, (left + 127.0f) / 1024.0f, (top + 127.0f) / 1024.0f};
}

TEST(CombinedTexture, CellsRunAlongARowThenTheNextAndAFullAtlasTakesNoMore) {
  ASSERT_EQ(crv::Renderer::instance(), nullptr) << "without a renderer the cells have no pixels";
  crv::CombinedTexture combined(u"trees");
  EXPECT_EQ(combined.name(), u"COMB_TEXTURE_trees");
  EXPECT_EQ(combined.atlasSize(), 1024);
  EXPECT_EQ(combined.cellSize(), 128);
  EXPECT_EQ(combined.capacity(), 64);
  EXPECT_EQ(combined.texture(), nullptr);
  for (int i = 0; i < 64; ++i) {
    const crvQuat* cell = combined.enterTexture(Name(i).c_str());
    ASSERT_NE(cell, nullptr) << i;
    EXPECT_EQ(*cell, CellOf(i)) << i;
  }
  EXPECT_EQ(*combined.findTexture(u"tex8.dds"), (crvQuat{1.0f / 1024, 129.0f / 1024, 127.0f / 1024, 255.0f / 1024}))
      << "the ninth starts the second row";
  test::EngineLogCapture log;
  EXPECT_EQ(combined.enterTexture(u"one_more.dds"), nullptr);
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"!!! NO ROOM FOR Combined Texture !!!"});
  EXPECT_EQ(combined.entries().size(), 64u);
  EXPECT_EQ(combined.findTexture(u"one_more.dds"), nullptr);
}

TEST(CombinedTexture, ATextureEnteredTwiceKeepsItsOneCellAndNoNameTakesNone) {
  crv::CombinedTexture combined(u"a");
  const crvQuat* first = combined.enterTexture(u"bark.dds");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(combined.enterTexture(u"leaf.dds"), nullptr);
  EXPECT_EQ(combined.enterTexture(u"bark.dds"), first);
  EXPECT_EQ(combined.entries().size(), 2u);
  EXPECT_EQ(combined.enterTexture(u""), nullptr);
  EXPECT_EQ(combined.enterTexture(nullptr), nullptr);
  EXPECT_EQ(combined.entries().size(), 2u);
  // A cell stays where it is while later textures take theirs: a caller may hold it across them.
  for (int i = 0; i < 62; ++i) ASSERT_NE(combined.enterTexture(Name(i).c_str()), nullptr) << i;
  EXPECT_EQ(*first, CellOf(0));
  EXPECT_EQ(combined.findTexture(u"bark.dds"), first);
  // A combined texture read from nothing has no cell to give.
  crv::CombinedTexture empty;
  EXPECT_EQ(empty.capacity(), 0);
  EXPECT_EQ(empty.enterTexture(u"bark.dds"), nullptr);
}

// Rewrites the one place the pattern stands; false when it is missing or ambiguous.
bool Patch(std::vector<uint8_t>& bytes, const std::vector<uint8_t>& from, const std::vector<uint8_t>& to) {
  size_t found = bytes.size();
  for (size_t at = 0; at + from.size() <= bytes.size(); ++at) {
    if (std::memcmp(bytes.data() + at, from.data(), from.size()) != 0) continue;
    if (found != bytes.size()) return false;
    found = at;
  }
  if (found == bytes.size()) return false;
  std::memcpy(bytes.data() + found, to.data(), to.size());
  return true;
}

// The two sizes as the combined texture's form lays them out: atlas, then cell.
std::vector<uint8_t> Sizes(int32_t atlas, int32_t cell) {
  Bytes b;
  b.Value<int32_t>(2, atlas).Value<int32_t>(3, cell);
  return b.Get();
}

class CombinedTextureArchive : public test::ScriptEngineTest {
 protected:
  void SetUp() override {
    ScriptEngineTest::SetUp();
    ASSERT_TRUE(crv::RegisterEngineClasses());
  }
  // A batched node owning a combined texture with two entries.
  static crv::Pointer<crv::MonoGeomNode> NodeWithTwoEntries() {
    crv::Pointer<crv::MonoGeomNode> node(new crv::MonoGeomNode());
    node->setName(u"batch");
    auto* combined = new crv::CombinedTexture(u"batch");
    combined->enterTexture(u"data\\textures\\bark.dds");
    combined->enterTexture(u"data\\textures\\leaf.dds");
    node->setCombinedTexture(combined);
    return node;
  }
  static std::vector<uint8_t> Save(crv::MonoGeomNode* node) {
    crv::Object* object = node;
    return test::SavePass([&](kv::Archive& ar) { crv::archive::crossReference(ar, object); });
  }
  // The node the bytes hold (null when the load failed before it was made); true when it loaded.
  static bool Load(const std::vector<uint8_t>& bytes, crv::Pointer<crv::MonoGeomNode>& node) {
    crv::Object* loaded = nullptr;
    const bool ok = test::LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::crossReference(ar, loaded); });
    const crv::Pointer<crv::Object> owner(loaded);
    node = dynamic_cast<crv::MonoGeomNode*>(loaded);
    return ok;
  }
};

TEST_F(CombinedTextureArchive, AStoredCombinedTextureComesBackWithItsEntriesSizesNameAndAtlas) {
  const crv::Pointer<crv::MonoGeomNode> node = NodeWithTwoEntries();
  const crv::CombinedTexture& original = *node->combinedTexture();
  ASSERT_NE(original.texture(), nullptr) << "the renderer makes the atlas";
  // Resource names are kept in lower case.
  EXPECT_EQ(std::u16string(original.texture()->getName()), u"comb_texture_batch");
  const std::vector<uint8_t> bytes = Save(node.get());

  crv::Pointer<crv::MonoGeomNode> back;
  ASSERT_TRUE(Load(bytes, back));
  ASSERT_TRUE(back);
  const crv::CombinedTexture* combined = back->combinedTexture();
  ASSERT_NE(combined, nullptr);
  EXPECT_EQ(combined->name(), u"COMB_TEXTURE_batch");
  EXPECT_EQ(combined->atlasSize(), 1024);
  EXPECT_EQ(combined->cellSize(), 128);
  ASSERT_EQ(combined->entries().size(), 2u);
  EXPECT_EQ(combined->entries().front().name, u"data\\textures\\bark.dds");
  EXPECT_EQ(combined->entries().front().cell, CellOf(0));
  EXPECT_EQ(combined->entries().back().name, u"data\\textures\\leaf.dds");
  EXPECT_EQ(combined->entries().back().cell, CellOf(1));
  ASSERT_NE(combined->texture(), nullptr);
  EXPECT_NE(combined->texture(), original.texture());
  EXPECT_EQ(std::u16string(combined->texture()->getName()), u"comb_texture_batch");
  // Saved again, the combined texture gives the same bytes (the node's own placement reference
  // is the geometry node's business: a node outside a scene has none to come back to).
  const auto textureBytes = [](crv::CombinedTexture* texture) {
    return test::SavePass([&](kv::Archive& ar) { crv::archive::owned(ar, texture); });
  };
  EXPECT_EQ(textureBytes(back->combinedTexture()), textureBytes(node->combinedTexture()));
  // Run on: the next texture takes the third cell.
  EXPECT_EQ(*back->combinedTexture()->enterTexture(u"data\\textures\\moss.dds"), CellOf(2));
}

TEST_F(CombinedTextureArchive, DamagedSizesFailTheLoadWithAClearMessage) {
  const crv::Pointer<crv::MonoGeomNode> node = NodeWithTwoEntries();
  const std::vector<uint8_t> bytes = Save(node.get());
  const struct {
    int32_t atlas;
    int32_t cell;
    const char16_t* message;
  } cases[] = {
      {-1024, 128, u"an atlas size out of range"},
      {0, 128, u"an atlas size out of range"},
      {16384, 128, u"an atlas size out of range"},
      {1024, 0, u"a cell size of 0 or larger than the atlas"},
      {1024, -128, u"a cell size of 0 or larger than the atlas"},
      {1024, 2048, u"a cell size of 0 or larger than the atlas"},
      // One cell: fewer cells than the two entries stored.
      {1024, 1024, u"more entries than the atlas has cells"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.atlas << " / " << c.cell);
    std::vector<uint8_t> damaged = bytes;
    ASSERT_TRUE(Patch(damaged, Sizes(1024, 128), Sizes(c.atlas, c.cell)));
    test::LogCapture log;
    crv::Pointer<crv::MonoGeomNode> back;
    EXPECT_FALSE(Load(damaged, back));
    EXPECT_NE(log.Text().find(c.message), std::u16string::npos) << kv::kvString(log.Text()).ToUtf8();
    if (back && back->combinedTexture() != nullptr) {
      EXPECT_EQ(back->combinedTexture()->enterTexture(u"x.dds"), nullptr) << "no cell outside the atlas";
    }
  }
}

TEST_F(CombinedTextureArchive, AnEntryCountBeyondTheBytesLeftFailsTheLoad) {
  const crv::Pointer<crv::MonoGeomNode> node = NodeWithTwoEntries();
  std::vector<uint8_t> bytes = Save(node.get());
  // The entries' count stands right behind the name's text.
  Bytes name;
  name.WideText(4, u"COMB_TEXTURE_batch");
  std::vector<uint8_t> from = name.Get();
  Bytes count;
  count.Tag(Bytes::kValue, 5, 1).Value<uint32_t>(1, 2);
  const std::vector<uint8_t> countBytes = count.Get();
  from.insert(from.end(), countBytes.begin(), countBytes.end());
  std::vector<uint8_t> to = name.Get();
  Bytes huge;
  huge.Tag(Bytes::kValue, 5, 1).Value<uint32_t>(1, 0x40000000u);
  const std::vector<uint8_t> hugeBytes = huge.Get();
  to.insert(to.end(), hugeBytes.begin(), hugeBytes.end());
  ASSERT_TRUE(Patch(bytes, from, to));
  crv::Pointer<crv::MonoGeomNode> back;
  EXPECT_FALSE(Load(bytes, back));
}

TEST_F(CombinedTextureArchive, ANodeWithoutACombinedTextureKeepsItsBytesAndDeletesTheOneItHoldsWhenItGoes) {
  crv::Pointer<crv::MonoGeomNode> node(new crv::MonoGeomNode());
  node->setName(u"batch");
  const std::vector<uint8_t> without = Save(node.get());
  node->setCombinedTexture(new crv::CombinedTexture(u"batch"));
  const std::vector<uint8_t> with = Save(node.get());
  EXPECT_GT(with.size(), without.size());
  node->setCombinedTexture(nullptr);
  EXPECT_EQ(Save(node.get()), without);
  // The one it holds goes with the node (the sanitizers' leak check watches it).
  node->setCombinedTexture(new crv::CombinedTexture(u"batch"));
}

}  // namespace
