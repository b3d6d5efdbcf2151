/*
 * Saves objects through one archive and loads the bytes into differently shaped types, to prove
 * that data and classes of different ages can still read each other. A saved type and its loading
 * counterpart use the same member names, and the fields after the changed part show whether the
 * reader found its place again. The cases cover extra and absent trailing members, changed number
 * types and classes whose stored version differs. The two tests about headers and version one data
 * feed the reader bytes built by hand, because there the exact bytes matter.
 */
#include <gtest/gtest.h>

#include "tests/ZORez/Archive/ArchiveTestTypes.h"

namespace {

using namespace archive_test;
using Bytes = std::vector<uint8_t>;

// Asks for "a" alone, so whatever NewItem stored behind it has to be passed over before the
// parent's next member can be read.
struct OldItem {
  int32_t a = 0;
  void Serialize(kv::Archive& ar) { ar.Member("a", a); }
};
// A newer class: a member added at the end, and trailing members of every kind.
struct NewItem {
  int32_t a = 0;
  int32_t added = 42;
  // The first test points both at one object, so the skipped data also holds a second reference to
  // an object that was itself skipped.
  std::shared_ptr<Shape> s1, s2;
  Shape* cross = nullptr;
  // Stays null in the tests, which puts an empty cross reference among the skipped members.
  Shape* none = nullptr;
  std::vector<uint8_t> blob;
  std::u16string text;
  void Serialize(kv::Archive& ar) {
    ar.Member("a", a)
        .Member("added", added)
        .Member("s1", s1)
        .Member("s2", s2)
        .Member("Cross(cross)", kv::Cross(cross))
        .Member("Cross(none)", kv::Cross(none))
        .Member("blob", blob)
        .Member("text", text);
  }
};
// Places the changing item in front of two fixed members. A reader that left the item too early or
// too late would take "after" and "tail" from the wrong bytes.
template <class Item>
struct Parent {
  Item item;
  int32_t after = 0;
  std::string tail;
  void Serialize(kv::Archive& ar) { ar.Member("item", item).Member("after", after).Member("tail", tail); }
};

class VersionTolerance : public testing::TestWithParam<Kind> {};

TEST_P(VersionTolerance, NewerDataSkipsUnknownTrailingMembersOfEveryKind) {
  Parent<NewItem> saved;
  saved.item.a = 5;
  saved.item.s1 = std::make_shared<Shape>();
  saved.item.s2 = saved.item.s1;
  // A cross reference owns nothing; it points at the shape that s1 and s2 keep alive while saving.
  saved.item.cross = saved.item.s1.get();
  saved.item.blob = {1, 2, 3};
  saved.item.text = u"trailing";
  saved.after = 77;
  saved.tail = "end";
  ArchiveHolder h;
  const Bytes bytes = Save(*Make(h, GetParam()), saved);
  Parent<OldItem> older;
  ASSERT_TRUE(Load(*Make(h, GetParam()), bytes, older));
  EXPECT_EQ(older.item.a, 5);
  EXPECT_EQ(older.after, 77);
  EXPECT_EQ(older.tail, "end");
}

TEST_P(VersionTolerance, OlderDataLeavesAddedMembersAtTheirPreviousValues) {
  Parent<OldItem> saved;
  saved.item.a = 9;
  saved.after = 3;
  saved.tail = "t";
  ArchiveHolder h;
  const Bytes bytes = Save(*Make(h, GetParam()), saved);
  Parent<NewItem> newer;
  // Differs from the default of 42, so the check below tells a member left alone from one reset to
  // its initial value.
  newer.item.added = 1234;
  ASSERT_TRUE(Load(*Make(h, GetParam()), bytes, newer));
  EXPECT_EQ(newer.item.a, 9);
  EXPECT_EQ(newer.item.added, 1234);
  // The older data has no shape to offer, so the pointer stays null and no object is created for
  // it.
  EXPECT_EQ(newer.item.s1, nullptr);
  EXPECT_EQ(newer.after, 3);
  EXPECT_EQ(newer.tail, "t");
}

// Kind::Simple is absent because it writes raw values, with no tags by which a reader could notice
// that a member is extra or lacking.
INSTANTIATE_TEST_SUITE_P(TaggedKinds, VersionTolerance,
                         testing::Values(Kind::Binary, Kind::BinaryUnnamed, Kind::BinaryDebug),
                         [](const auto& info) { return std::string(KindName(info.param)); });

// 2.75 is exact in binary and would round to 3, so a loaded 2 can come only from cutting off the
// fraction.
struct AsFloat {
  float i = 2.75f;
  double f = 0;
  int32_t next = 11;
  void Serialize(kv::Archive& ar) { ar.Member("i", i).Member("f", f).Member("n", next); }
};
struct AsInt {
  int32_t i = 0;
  float f = 0;
  int32_t next = 0;
  void Serialize(kv::Archive& ar) { ar.Member("i", i).Member("f", f).Member("n", next); }
};

// Loads float into int32_t and double into float, then the other way round. "n" follows the
// converted members each time and proves that the stored width was consumed, not the width of the
// loading field.
TEST(VersionTolerance, IntegerAndFloatingMembersConvertIntoEachOther) {
  AsFloat saved;
  ArchiveHolder h;
  Bytes bytes = Save(*h.CreateBinarySigned("", 0, false), saved);
  AsInt loaded;
  ASSERT_TRUE(Load(*h.CreateBinarySigned("", 0, false), bytes, loaded));
  EXPECT_EQ(loaded.i, 2);  // truncated toward zero
  EXPECT_EQ(loaded.next, 11);

  struct IntFirst {
    int32_t i = 0;
    // Two stored bytes become a double here, so both the width and the kind of number change: 3
    // arrives as 3.0.
    int16_t f = 3;
    int32_t next = 8;
    void Serialize(kv::Archive& ar) { ar.Member("i", i).Member("f", f).Member("n", next); }
  } ints;
  bytes = Save(*h.CreateBinarySigned("", 0, false), ints);
  AsFloat floats;
  ASSERT_TRUE(Load(*h.CreateBinarySigned("", 0, false), bytes, floats));
  EXPECT_EQ(floats.f, 3.0);
  EXPECT_EQ(floats.next, 8);
}

// Integers of different widths do not convert: the eight byte value is passed over, the load still
// succeeds and the next member is read from its proper place.
TEST(VersionTolerance, AValueOfAnotherWidthIsSkippedAndNeverCopiedIntoANarrowerOne) {
  struct Wide {
    int64_t v = 0x1122334455667788;
    int32_t next = 5;
    void Serialize(kv::Archive& ar) { ar.Member("v", v).Member("n", next); }
  } wide;
  struct Narrow {
    // No byte of 0x1122334455667788 is 0xFF, so even a partial copy into this field would change
    // -1 visibly.
    int16_t v = -1;
    int32_t next = 0;
    void Serialize(kv::Archive& ar) { ar.Member("v", v).Member("n", next); }
  } narrow;
  ArchiveHolder h;
  const Bytes bytes = Save(*h.CreateBinarySigned("", 0, false), wide);
  ASSERT_TRUE(Load(*h.CreateBinarySigned("", 0, false), bytes, narrow));
  EXPECT_EQ(narrow.v, -1);
  EXPECT_EQ(narrow.next, 5);
}

// The same registered class in two builds: version 3 saved, version 5 reading.
struct GaugeBase3 : kv::UsingClassFactory<GaugeBase3> {
  // Both structs carry this type name and register as "Gauge", which lets data written from one be
  // matched to the other.
  static constexpr const char* kTypeName = "class test::Gauge";
  static constexpr int32_t kArchiveVersion = 3;
  virtual ~GaugeBase3() = default;
  int32_t a = 1, b4 = 0, c5 = 0;
  virtual void Serialize(kv::Archive& ar) {
    ar.Member("a", a);
    // Members are requested only if the stored version has them. In a raw Simple archive an
    // unguarded read would take bytes that belong to whatever comes next.
    if (ar.NodeVersion() >= 4) ar.Member("b4", b4);
    if (ar.NodeVersion() >= 5) ar.Member("c5", c5);
  }
};
struct GaugeBase5 : kv::UsingClassFactory<GaugeBase5> {
  static constexpr const char* kTypeName = "class test::Gauge";
  static constexpr int32_t kArchiveVersion = 5;
  virtual ~GaugeBase5() = default;
  int32_t a = 0, b4 = -4, c5 = -5;
  // Records what NodeVersion() returned during the load; it is not archived itself.
  int32_t seenVersion = 0;
  virtual void Serialize(kv::Archive& ar) {
    seenVersion = ar.NodeVersion();
    ar.Member("a", a);
    if (ar.NodeVersion() >= 4) ar.Member("b4", b4);
    if (ar.NodeVersion() >= 5) ar.Member("c5", c5);
  }
};
// Each base type has a factory of its own, so the same name can be registered twice. This runs
// during static initialization, and the test asserts the result before relying on it.
const bool g_gauges = kv::PatternFactory<GaugeBase3>::getInstance().Register<GaugeBase3>("Gauge") &&
                      kv::PatternFactory<GaugeBase5>::getInstance().Register<GaugeBase5>("Gauge");

TEST(VersionTolerance, AnOwnedObjectSeesTheClassVersionItWasStoredWith) {
  ASSERT_TRUE(g_gauges);
  for (Kind kind : {Kind::Binary, Kind::Simple}) {
    struct Old {
      std::unique_ptr<GaugeBase3> g = std::make_unique<GaugeBase3>();
      void Serialize(kv::Archive& ar) { ar.Member("Owner(g)", g); }
    } old;
    old.g->a = 33;
    struct New {
      // Starts empty, so the load itself has to create the GaugeBase5 before its Serialize can
      // run.
      std::unique_ptr<GaugeBase5> g;
      void Serialize(kv::Archive& ar) { ar.Member("Owner(g)", g); }
    } now;
    ArchiveHolder h;
    const Bytes bytes = Save(*Make(h, kind), old);
    ASSERT_TRUE(Load(*Make(h, kind), bytes, now)) << KindName(kind);
    ASSERT_NE(now.g, nullptr);
    EXPECT_EQ(now.g->seenVersion, 3);
    EXPECT_EQ(now.g->a, 33);
    // With a node version of 3 neither guard passes, so b4 and c5 keep their initial -4 and -5
    // instead of the writer's zeros.
    EXPECT_EQ(now.g->b4, -4);
    EXPECT_EQ(now.g->c5, -5);
  }
}

TEST(VersionTolerance, HeadersNameTheFormatVersion) {
  struct Case {
    Bytes header;
    bool ok;
    int32_t version;
  };
  // A header runs up to a zero byte. A lone zero counts as version 1, and text in front of the
  // "SL." line is allowed. Other text without that line fails, and so does a header that lacks its
  // zero.
  const Case cases[] = {
      {{0}, true, 1},
      {Bytes{'x', '\r', '\n', 'S', 'L', '.', '0', '1', '\r', '\n', 0}, true, 1},
      {Bytes{'\r', '\n', 'S', 'L', '.', '0', '2', '\r', '\n', 0}, true, 2},
      {Bytes{'n', 'o', 'p', 'e', 0}, false, 0},
      {Bytes{'\r', '\n', 'S', 'L', '.', '0', '2'}, false, 0},  // cut before its end
  };
  for (const Case& c : cases) {
    struct Nothing {
      void Serialize(kv::Archive&) {}
    };
    ArchiveHolder h;
    kv::Archive* ar = h.CreateBinary();
    // The stream takes a writable pointer while the case is const, so it works on a copy that
    // outlives it.
    Bytes copy = c.header;
    kv::kvMemStream stream(copy.data(), static_cast<uint32_t>(copy.size()), true);
    BinaryArchive::Rebind(ar, &stream, true);
    {
      kv::ArchiveScope scope(*ar);
    }
    // Checked after the scope has closed, so an error raised while opening or closing it is
    // included.
    EXPECT_EQ(!ar->Failed(), c.ok);
    if (c.ok) {
      EXPECT_EQ(ar->version(), c.version);
    }
  }
}

}  // namespace

namespace {

TEST(VersionTolerance, VersionOneDataClosesOwnedObjectsWithoutAnEndMarker) {
  archive_test::Scene warm;
  archive_test::FillScene(warm);  // registers the shapes
  struct Holder {
    std::unique_ptr<archive_test::Shape> owned;
    int32_t after = 0;
    void Serialize(kv::Archive& ar) { ar.Member("Owner(o)", owned).Member("a", after); }
  } loaded;
  const uint32_t code = StringId::Of("Shape");
  // The string's own terminator is not copied into the bytes; the zero that ends the header is the
  // first byte of the body.
  const std::string header = "\r\nSL.01\r\n";
  Bytes bytes(header.begin(), header.end());
  const Bytes body = {0,                                   // end of the header
                      10, 0, 0, 0, 1, 0, 0, 0,             // root cross-value header, id 1
                      5, 1, 1, 0,                          // root value node
                      11, 1, 1, 0, 2, 0, 0, 0,             // owned object, id 2
                      uint8_t(code), uint8_t(code >> 8), uint8_t(code >> 16), uint8_t(code >> 24),
                      6, 1, 4, 0, 7, 0, 0, 0,              // its m_id, and no end marker
                      6, 2, 4, 0, 5, 0, 0, 0,              // after
                      3, 1, 0, 0};
  bytes.insert(bytes.end(), body.begin(), body.end());
  ArchiveHolder h;
  ASSERT_TRUE(Load(*h.CreateBinarySigned("", 0, false), bytes, loaded));
  ASSERT_NE(loaded.owned, nullptr);
  EXPECT_EQ(loaded.owned->id, 7);
  // Had the reader kept looking for members of the shape, it would have swallowed this value and
  // left the initial 0.
  EXPECT_EQ(loaded.after, 5);
}

}  // namespace
