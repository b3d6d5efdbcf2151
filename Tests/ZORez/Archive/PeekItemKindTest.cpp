// BinaryArchive::PeekItemKind: a reader of an older layout looks at the kind of the next item
// without taking it, then reads it as what it is; the items after it are read in place.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/ZORez/Archive/ArchiveTestTypes.h"
#include "zorez/Archive/BinaryArchive.h"

namespace {

using namespace archive_test;

struct Colour {
  float red = 0.0f;
  void Serialize(kv::Archive& ar) { ar.Unnamed(red); }
};

// One field stored as a value node (a colour) or as a plain integer, then a field after it.
struct Record {
  bool asColour = false;
  int32_t word = 0;
  Colour colour;
  int32_t after = 0;
  int32_t peeked = -2;
  void Serialize(kv::Archive& ar) {
    if (ar.IsSaving()) {
      peeked = static_cast<BinaryArchive&>(ar).PeekItemKind();
      if (asColour) {
        ar.Unnamed(colour);
      } else {
        ar.Unnamed(word);
      }
      ar.Unnamed(after);
      return;
    }
    peeked = static_cast<BinaryArchive&>(ar).PeekItemKind();
    if (peeked == static_cast<int32_t>(kv::Chunk::TypeValueClass)) {
      ar.Unnamed(colour);
    } else {
      ar.Unnamed(word);
    }
    ar.Unnamed(after);
  }
};

TEST(PeekItemKind, TheNextItemsKindIsSeenWithoutTakingItAndNothingWhileSaving) {
  for (const bool asColour : {false, true}) {
    SCOPED_TRACE(asColour ? "colour" : "word");
    Record saved;
    saved.asColour = asColour;
    saved.word = 77;
    saved.colour.red = 0.5f;
    saved.after = 9;
    ArchiveHolder holder;
    const std::vector<uint8_t> bytes = Save(*Make(holder, Kind::BinaryUnnamed), saved);
    EXPECT_EQ(saved.peeked, -1);
    Record loaded;
    ASSERT_TRUE(Load(*Make(holder, Kind::BinaryUnnamed), bytes, loaded));
    EXPECT_EQ(loaded.peeked, asColour ? static_cast<int32_t>(kv::Chunk::TypeValueClass)
                                      : static_cast<int32_t>(kv::Chunk::TypeInteger));
    EXPECT_EQ(loaded.word, asColour ? 0 : 77);
    EXPECT_EQ(loaded.colour.red, asColour ? 0.5f : 0.0f);
    EXPECT_EQ(loaded.after, 9);
  }
}

}  // namespace
