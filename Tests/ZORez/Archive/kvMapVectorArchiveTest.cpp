/*
 * Checks how a kvMapVector, a table of values under integer ids, passes through an archive. One
 * part round-trips owned pointers, strings and a cross reference through four archive kinds. The
 * other uses the Simple kind, whose raw bytes can be compared directly and damaged on purpose.
 * Damaged input is made by saving an empty table, cutting off its count and appending other
 * numbers, which keeps the header valid.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/ZORez/Archive/ArchiveTestTypes.h"
#include "zorez/Archive/kvMapVectorArchive.h"
#include "zorez/Settings/kvEnvironmentVariables.h"

namespace {

using namespace archive_test;
using Bytes = std::vector<uint8_t>;

// A table of owned shapes, one of values, and a cross reference into the first.
struct Tables {
  kv::kvMapVector<Shape*> shapes;
  kv::kvMapVector<std::u16string> names;
  Shape* focus = nullptr;
  int32_t after = 0;
  // The table holds plain pointers, so this struct frees them. Deleting the stored null is
  // harmless, and focus is left alone because it points at a shape already in the table.
  ~Tables() {
    for (auto [id, shape] : shapes) delete shape;
  }
  void Serialize(kv::Archive& ar) {
    ar.Member("m_shapes", shapes).Member("m_names", names).Member("Cross(m_focus)", kv::Cross(focus)).Member("after", after);
  }
};

// Returns a new shape that the caller must own; the tests hand it to a Tables, whose destructor
// deletes it.
Shape* MakeShape(int32_t id) {
  Scene warm;
  FillScene(warm);  // registers the shape classes
  auto* c = new Circle();
  c->id = id;
  return c;
}

class kvMapVectorArchive : public testing::TestWithParam<Kind> {};

TEST_P(kvMapVectorArchive, RoundTripKeepsIdsValuesAndFreeSlots) {
  Tables saved;
  // Ids go in as 7, 2, 40 but are visited as 2, 7, 40 after the load.
  saved.shapes.InsertAt(7, MakeShape(70));
  saved.shapes.InsertAt(2, MakeShape(20));
  saved.shapes.InsertAt(40, nullptr);  // a stored null stays null
  saved.focus = *saved.shapes.Find(7);
  saved.names.InsertAt(3, u"three");
  saved.names.InsertAt(0, u"zero");
  saved.after = 99;

  Tables loaded;
  loaded.shapes.Insert(MakeShape(1));  // replaced (and deleted) by the load
  // Id 5 does not occur in the saved table, so its absence later proves that a load replaces the
  // content and does not merge into it.
  loaded.names.InsertAt(5, u"old");
  ArchiveHolder h;
  const Bytes bytes = Save(*Make(h, GetParam()), saved);
  ASSERT_TRUE(Load(*Make(h, GetParam()), bytes, loaded));

  std::vector<int32_t> ids;
  for (auto [id, shape] : loaded.shapes) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<int32_t>{2, 7, 40}));
  EXPECT_EQ((*loaded.shapes.Find(2))->id, 20);
  // Find returns the slot's address, so an occupied slot with a null value differs from an id that
  // is not there.
  EXPECT_EQ(*loaded.shapes.Find(40), nullptr);
  // The reference must lead to the newly loaded shape, not to the one still owned by saved.
  EXPECT_EQ(loaded.focus, *loaded.shapes.Find(7));
  EXPECT_EQ(loaded.names.Count(), 2);
  EXPECT_EQ(*loaded.names.Find(3), u"three");
  EXPECT_FALSE(loaded.names.IsPresent(5));
  // Names 0 and 3 are taken, so the lowest free id is 1.
  EXPECT_EQ(loaded.names.Insert(u"new"), 1);  // the gaps are free again
  EXPECT_EQ(loaded.after, 99);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, kvMapVectorArchive,
                         testing::Values(Kind::Simple, Kind::Binary, Kind::BinaryUnnamed, Kind::BinaryDebug),
                         [](const auto& info) { return std::string(KindName(info.param)); });

// A simple archive writes raw values, so its bytes are the form itself: count, then id and value.
struct IntTable {
  kv::kvMapVector<int32_t> table;
  void Serialize(kv::Archive& ar) { ar.Member("m_table", table); }
};

// Lays out each number as four bytes in the machine's own order, so Raw({1, -3, 5}) gives twelve
// bytes.
Bytes Raw(std::initializer_list<int32_t> values) {
  Bytes out;
  for (int32_t v : values) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
  }
  return out;
}

TEST(kvMapVectorArchiveForm, IsTheCountThenIdAndValuePerUsedSlot) {
  IntTable saved;
  saved.table.InsertAt(9, 90);
  saved.table.InsertAt(1, 10);
  ArchiveHolder h;
  const Bytes bytes = Save(*Make(h, Kind::Simple), saved);
  // Two entries, then 1 with 10 and 9 with 90: the order is by id although 9 was inserted first.
  const Bytes expected = Raw({2, 1, 10, 9, 90});
  // Without this check a short result would put the start of the range below before the beginning
  // of the buffer.
  ASSERT_GE(bytes.size(), expected.size());
  EXPECT_EQ(Bytes(bytes.end() - static_cast<long>(expected.size()), bytes.end()), expected);
}

TEST(kvMapVectorArchiveForm, BadCountsAndIdsFailTheLoad) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // Each row breaks one rule. In the repeated id row, id 4 comes first with 1 and again with 2.
  // The default bound is 1048576, so 1048577 is the first id refused. The last row promises a
  // million entries but has eight bytes left.
  const Case cases[] = {
      {"negative count", Raw({-1})},
      {"negative id", Raw({1, -3, 5})},
      {"repeated id", Raw({2, 4, 1, 4, 2})},
      {"id beyond the memory limit", Raw({1, 0x7FFFFFFF, 1})},
      {"id above the default bound", Raw({1, 1048577, 1})},
      {"count beyond the bytes", Raw({1000000, 1, 1})},
  };
  IntTable probe;
  ArchiveHolder h;
  const Bytes prefix = Save(*Make(h, Kind::Simple), probe);  // header, then the count 0
  for (const Case& c : cases) {
    // Drops the four bytes of the empty table's count, so the case's own numbers take its place.
    Bytes bytes(prefix.begin(), prefix.end() - 4);
    bytes.insert(bytes.end(), c.bytes.begin(), c.bytes.end());
    IntTable loaded;
    EXPECT_FALSE(Load(*Make(h, Kind::Simple), bytes, loaded)) << c.what;
  }
}

TEST(kvMapVectorArchiveForm, TheIdBoundIsASetting) {
  IntTable probe;
  ArchiveHolder h;
  const Bytes prefix = Save(*Make(h, Kind::Simple), probe);
  Bytes bytes(prefix.begin(), prefix.end() - 4);
  const Bytes body = Raw({1, 1000, 7});
  bytes.insert(bytes.end(), body.begin(), body.end());
  IntTable loaded;
  ASSERT_TRUE(Load(*Make(h, Kind::Simple), bytes, loaded));
  kv::kvEnvironmentVariables::getInstance()->Set(u"archive_max_table_id", u"999");
  IntTable refused;
  // Id 1000 loaded under the default bound and is refused at 999. An EXPECT keeps the test going
  // if this fails, so the process-wide setting is still put back for later tests.
  EXPECT_FALSE(Load(*Make(h, Kind::Simple), bytes, refused));
  kv::kvEnvironmentVariables::getInstance()->Set(u"archive_max_table_id", u"1048576");
}

}  // namespace
