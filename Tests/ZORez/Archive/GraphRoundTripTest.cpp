#include <gtest/gtest.h>

#include <map>
#include <typeinfo>

#include "tests/ZORez/Archive/ArchiveTestTypes.h"
#include "zorez/Stream/kvCRCStream.h"
#include "zorez/Stream/kvCompressStream.h"

namespace {

using namespace archive_test;

class GraphRoundTrip : public testing::TestWithParam<Kind> {};

// A scene of n shapes made by make(i), each with its id i; every circle among them points at
// shape (i * 7919 + 13) % n, read before or after it, some shapes named by several circles. Saved
// once and loaded twice by the same archive (the second pass reuses its tables): every shape
// comes back with its class and id, every pointer names the right shape.
template <class Maker>
void ExpectNeighboursComeBack(Kind kind, size_t n, Maker make) {
  auto target = [n](size_t i) { return (i * 7919 + 13) % n; };
  Scene saved;
  saved.shapes.resize(n);
  for (size_t i = 0; i < n; ++i) {
    saved.shapes[i] = make(i);
    saved.shapes[i]->id = static_cast<int32_t>(i);
  }
  for (size_t i = 0; i < n; ++i) {
    if (auto* c = dynamic_cast<Circle*>(saved.shapes[i].get())) c->neighbour = saved.shapes[target(i)].get();
  }
  saved.focus = saved.shapes[n - 1].get();

  ArchiveHolder h;
  kv::Archive* ar = Make(h, kind);
  const auto bytes = Save(*ar, saved);
  for (int pass = 0; pass < 2; ++pass) {
    Scene loaded;
    ASSERT_TRUE(Load(*ar, bytes, loaded)) << "pass " << pass;
    ASSERT_EQ(loaded.shapes.size(), n);
    size_t wrong = 0;
    for (size_t i = 0; i < n; ++i) {
      const Shape* s = loaded.shapes[i].get();
      const auto* c = dynamic_cast<const Circle*>(s);
      const bool circle = dynamic_cast<const Circle*>(saved.shapes[i].get()) != nullptr;
      if (s == nullptr || s->id != static_cast<int32_t>(i) || (c != nullptr) != circle ||
          (c != nullptr && c->neighbour != loaded.shapes[target(i)].get()))
        ++wrong;
    }
    EXPECT_EQ(wrong, 0u) << "pass " << pass;
    EXPECT_EQ(loaded.focus, loaded.shapes[n - 1].get());
  }
}

TEST_P(GraphRoundTrip, OwnedSharedAndCrossLinksComeBackAsOneObjectEach) {
  Scene saved;
  FillScene(saved);
  ArchiveHolder h;
  kv::Archive* ar = Make(h, GetParam());
  const auto bytes = Save(*ar, saved);

  Scene loaded;
  ASSERT_TRUE(Load(*ar, bytes, loaded));
  ASSERT_EQ(loaded.shapes.size(), 3u);
  auto* c = dynamic_cast<Circle*>(loaded.shapes[0].get());
  auto* sq = dynamic_cast<Square*>(loaded.shapes[1].get());
  auto* c2 = dynamic_cast<Circle*>(loaded.shapes[2].get());
  ASSERT_TRUE(c && sq && c2);
  EXPECT_EQ(c->radius, 2.5f);
  EXPECT_EQ(c->neighbour, sq);  // was read before its target
  EXPECT_EQ(c2->neighbour, c);
  EXPECT_EQ(sq->label, u"sq\u00e9");
  EXPECT_EQ(sq->blob, (std::vector<uint8_t>{1, 2, 3, 0, 255}));
  EXPECT_EQ(loaded.focus, sq);
  ASSERT_TRUE(loaded.a);
  EXPECT_EQ(loaded.a, loaded.b);
  EXPECT_EQ(loaded.a.use_count(), 2);
  EXPECT_EQ(loaded.a->id, 40);
  EXPECT_EQ(loaded.byId.at(1).get(), c);
  EXPECT_EQ(loaded.byId.at(3).get(), c2);
  EXPECT_EQ(loaded.tags, saved.tags);
  EXPECT_EQ(loaded.fixed[2], 30);
  auto* solo = dynamic_cast<Circle*>(loaded.solo);
  ASSERT_NE(solo, nullptr);
  EXPECT_EQ(solo->neighbour, loaded.a.get());
  EXPECT_EQ(loaded.names, saved.names);

  // Saving the loaded graph gives the same bytes.
  EXPECT_EQ(Save(*ar, loaded), bytes);
}

// A class whose second base lies at an offset: a pointer to that base holds another address
// than the object's own. Saving finds a target met before by the pointer's address, so these
// pointers, before and after their target is stored, must still name the one object.
struct Marked {
  virtual ~Marked() = default;
  int32_t mark = 7;
};
struct MarkedCircle : Circle, Marked {
  static constexpr const char* kTypeName = "class test::MarkedCircle";
};
const bool g_markedCircle = kv::PatternFactory<Shape>::getInstance().Register<MarkedCircle>("MarkedCircle");

TEST_P(GraphRoundTrip, CrossPointersThroughABaseAtAnOffsetNameTheOneObject) {
  struct Links {
    Marked* before = nullptr;
    Shape* shapeBefore = nullptr;
    std::unique_ptr<Shape> owned;
    Marked* after = nullptr;
    Shape* shapeAfter = nullptr;
    void Serialize(kv::Archive& ar) {
      ar.Member("Cross(m_before)", kv::Cross(before))
          .Member("Cross(m_shapeBefore)", kv::Cross(shapeBefore))
          .Member("m_owned", owned)
          .Member("Cross(m_after)", kv::Cross(after))
          .Member("Cross(m_shapeAfter)", kv::Cross(shapeAfter));
    }
  };
  ASSERT_TRUE(g_markedCircle);
  Links saved;
  auto object = std::make_unique<MarkedCircle>();
  object->id = 9;
  saved.before = saved.after = object.get();
  saved.shapeBefore = saved.shapeAfter = object.get();
  ASSERT_NE(static_cast<void*>(saved.before), static_cast<void*>(object.get()));  // the base lies at an offset
  saved.owned = std::move(object);

  ArchiveHolder h;
  kv::Archive* ar = Make(h, GetParam());
  const auto bytes = Save(*ar, saved);
  Links loaded;
  ASSERT_TRUE(Load(*ar, bytes, loaded));
  auto* made = dynamic_cast<MarkedCircle*>(loaded.owned.get());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->id, 9);
  EXPECT_EQ(loaded.before, static_cast<Marked*>(made));
  EXPECT_EQ(loaded.after, static_cast<Marked*>(made));
  EXPECT_EQ(loaded.shapeBefore, made);
  EXPECT_EQ(loaded.shapeAfter, made);
  EXPECT_EQ(Save(*ar, loaded), bytes);
}

// A writer that builds each record in a temporary may be given the same address for two of them
// in one pass; each must still come back as an object of its own.
TEST_P(GraphRoundTrip, AnAddressStoredTwiceInOnePassComesBackAsTwoObjects) {
  struct Holder {
    std::unique_ptr<Circle> first;
    std::unique_ptr<Circle> second;
    void Serialize(kv::Archive& ar) {
      if (ar.IsSaving()) {
        // One object in both places stands for a temporary whose memory the next one reused.
        auto temporary = std::make_unique<Circle>();
        temporary->id = 1;
        ar.Member("Owner(first)", temporary);
        temporary->id = 2;
        ar.Member("Owner(second)", temporary);
      } else {
        ar.Member("Owner(first)", first).Member("Owner(second)", second);
      }
    }
  };
  ArchiveHolder h;
  kv::Archive* ar = Make(h, GetParam());
  Holder saved;
  const auto bytes = Save(*ar, saved);
  Holder loaded;
  ASSERT_TRUE(Load(*ar, bytes, loaded));
  ASSERT_TRUE(loaded.first && loaded.second);
  EXPECT_NE(loaded.first.get(), loaded.second.get());
  EXPECT_EQ(loaded.first->id, 1);
  EXPECT_EQ(loaded.second->id, 2);
}

// Several pointers of different classes read before their target all get it when it is read; the
// first waiter of an id is kept apart from the others, so both kinds are covered, as are waiters
// whose target never comes (null at the end of the pass).
TEST_P(GraphRoundTrip, EveryPointerWaitingForAnObjectGetsItOrNull) {
  struct Holder {
    Shape* first = nullptr;
    Circle* asCircle = nullptr;
    Shape* third = nullptr;
    Shape* lost = nullptr;
    Circle* lostToo = nullptr;
    std::unique_ptr<Circle> target;
    Shape* after = nullptr;
    void Serialize(kv::Archive& ar) {
      ar.Member("Cross(first)", kv::Cross(first))
          .Member("Cross(asCircle)", kv::Cross(asCircle))
          .Member("Cross(third)", kv::Cross(third))
          .Member("Cross(lost)", kv::Cross(lost))
          .Member("Cross(lostToo)", kv::Cross(lostToo))
          .Member("Owner(target)", target)
          .Member("Cross(after)", kv::Cross(after));
    }
  };
  Circle elsewhere;
  Holder saved;
  saved.target = std::make_unique<Circle>();
  saved.target->id = 9;
  saved.first = saved.third = saved.after = saved.asCircle = saved.target.get();
  saved.lost = saved.lostToo = &elsewhere;
  ArchiveHolder h;
  kv::Archive* ar = Make(h, GetParam());
  const auto bytes = Save(*ar, saved);
  Holder loaded;
  ASSERT_TRUE(Load(*ar, bytes, loaded));
  ASSERT_TRUE(loaded.target);
  EXPECT_EQ(loaded.target->id, 9);
  Shape* target = loaded.target.get();
  EXPECT_EQ(loaded.first, target);
  EXPECT_EQ(loaded.asCircle, loaded.target.get());
  EXPECT_EQ(loaded.third, target);
  EXPECT_EQ(loaded.after, target);
  EXPECT_EQ(loaded.lost, nullptr);
  EXPECT_EQ(loaded.lostToo, nullptr);
}

// A graph of a few hundred kilobytes: its pointers and strings lie across the read buffer's end at
// every offset, where they are read piece by piece instead of in place.
TEST_P(GraphRoundTrip, ItemsAcrossTheReadBuffersEndLoadWhole) {
  struct Many {
    std::vector<kv::OwnerPtr<Shape>> shapes;
    std::vector<Point> points;
    void Serialize(kv::Archive& ar) { ar.Member("shapes", shapes).Member("points", points); }
  };
  constexpr size_t kShapes = 6000, kPoints = 3000;
  Many saved;
  for (size_t i = 0; i < kShapes; ++i) {
    auto c = std::make_unique<Circle>();
    c->id = static_cast<int32_t>(i);
    saved.shapes.push_back(std::move(c));
  }
  for (size_t i = 0; i < kShapes; ++i)
    static_cast<Circle*>(saved.shapes[i].get())->neighbour = saved.shapes[(i * 37 + 11) % kShapes].get();
  for (size_t i = 0; i < kPoints; ++i)
    saved.points.push_back(Point{static_cast<int32_t>(i), 0.5f, std::string(i % 23, 'p')});
  ArchiveHolder h;
  kv::Archive* ar = Make(h, GetParam());
  const auto bytes = Save(*ar, saved);
  ASSERT_GT(bytes.size(), 3u * 65536);
  Many loaded;
  ASSERT_TRUE(Load(*ar, bytes, loaded));
  ASSERT_EQ(loaded.shapes.size(), kShapes);
  ASSERT_EQ(loaded.points.size(), kPoints);
  for (size_t i = 0; i < kShapes; ++i) {
    auto* c = dynamic_cast<Circle*>(loaded.shapes[i].get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->id, static_cast<int32_t>(i));
    EXPECT_EQ(c->neighbour, loaded.shapes[(i * 37 + 11) % kShapes].get()) << i;
  }
  for (size_t i = 0; i < kPoints; ++i) {
    EXPECT_EQ(loaded.points[i].x, static_cast<int32_t>(i));
    EXPECT_EQ(loaded.points[i].tag, std::string(i % 23, 'p')) << i;
  }
}

// Pointers inside an owned object that name it (its own, and its owned child's back to it) get
// the object, as does a pointer read after it.
struct Family : Shape {
  static constexpr const char* kTypeName = "class test::Family";
  Shape* self = nullptr;
  std::unique_ptr<Circle> child;
  void Serialize(kv::Archive& ar) override {
    ar.BaseClass<Shape>(*this).Member("Cross(self)", kv::Cross(self)).Member("Owner(child)", child);
  }
};
const bool g_family = kv::PatternFactory<Shape>::getInstance().Register<Family>("Family");

TEST_P(GraphRoundTrip, PointersInsideAnObjectThatNameItGetIt) {
  struct Holder {
    std::unique_ptr<Shape> family;
    Shape* after = nullptr;
    void Serialize(kv::Archive& ar) { ar.Member("Owner(family)", family).Member("Cross(after)", kv::Cross(after)); }
  };
  Holder saved;
  auto family = std::make_unique<Family>();
  family->self = family.get();
  family->child = std::make_unique<Circle>();
  family->child->neighbour = family.get();
  saved.after = family.get();
  saved.family = std::move(family);
  ArchiveHolder h;
  kv::Archive* ar = Make(h, GetParam());
  const auto bytes = Save(*ar, saved);
  Holder loaded;
  ASSERT_TRUE(Load(*ar, bytes, loaded));
  auto* back = dynamic_cast<Family*>(loaded.family.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->self, back);
  ASSERT_TRUE(back->child);
  EXPECT_EQ(back->child->neighbour, back);
  EXPECT_EQ(loaded.after, back);
  EXPECT_EQ(Save(*ar, loaded), bytes);
}

// Newer data with more array elements than the reader keeps: an untagged archive reads the surplus
// owned objects into a temporary and drops them, so pointers to them, read before or after the
// array, load as null rather than pointing at freed memory; a pointer to a kept element is set.
TEST(ArchivePass, PointersToDroppedArrayElementsLoadAsNull) {
  struct Longer {
    std::unique_ptr<Circle> items[3] = {std::make_unique<Circle>(), std::make_unique<Circle>(),
                                        std::make_unique<Circle>()};
    Circle* before = nullptr;
    Circle* kept = nullptr;
    Circle* after = nullptr;
    void Serialize(kv::Archive& ar) {
      ar.Member("Cross(before)", kv::Cross(before))
          .Member("kv::Array(items, n)", kv::Array(items, 3))
          .Member("Cross(kept)", kv::Cross(kept))
          .Member("Cross(after)", kv::Cross(after));
    }
  };
  struct Shorter {
    std::unique_ptr<Circle> items[1];
    Circle* before = nullptr;
    Circle* kept = nullptr;
    Circle* after = nullptr;
    void Serialize(kv::Archive& ar) {
      ar.Member("Cross(before)", kv::Cross(before))
          .Member("kv::Array(items, n)", kv::Array(items, 1))
          .Member("Cross(kept)", kv::Cross(kept))
          .Member("Cross(after)", kv::Cross(after));
    }
  };
  Longer saved;
  saved.items[0]->id = 1;
  saved.before = saved.items[1].get();
  saved.kept = saved.items[0].get();
  saved.after = saved.items[2].get();
  for (Kind kind : {Kind::Simple, Kind::Binary, Kind::BinaryUnnamed}) {
    SCOPED_TRACE(KindName(kind));
    ArchiveHolder h;
    kv::Archive* ar = Make(h, kind);
    const auto bytes = Save(*ar, saved);
    Shorter loaded;
    ASSERT_TRUE(Load(*ar, bytes, loaded));
    ASSERT_TRUE(loaded.items[0]);
    EXPECT_EQ(loaded.items[0]->id, 1);
    EXPECT_EQ(loaded.kept, loaded.items[0].get());
    EXPECT_EQ(loaded.before, nullptr);
    EXPECT_EQ(loaded.after, nullptr);
  }
}

// A stream that hands out 1 to 13 bytes per read: nearly every item then lies across the read
// buffer's end and is read the general way, so both ways must load the same.
class TrickleStream : public kv::kvMemStream {
 public:
  using kv::kvMemStream::kvMemStream;
  bool Read(void* buffer, uint32_t count, uint32_t* done = nullptr) override {
    const uint32_t piece = 1 + (m_reads++ % 13);
    return kv::kvMemStream::Read(buffer, count < piece ? count : piece, done);
  }

 private:
  uint32_t m_reads = 0;
};

enum class Mood : int16_t { Calm = -3, Angry = 700 };

// Every kind of member the loaders take in place, between members they never do.
struct Mixed {
  int8_t tiny = 0;
  uint16_t small = 0;
  int64_t big = 0;
  double precise = 0;
  bool flag = false;
  char16_t unit = 0;
  Mood mood = Mood::Calm;
  std::string name, longName;
  std::u16string wide;
  Shape* early = nullptr;  // cross pointer to an object read before it
  Shape* late = nullptr;   // ... and to one read after it
  kv::CrossPtr<Shape> alsoLate;
  std::vector<kv::OwnerPtr<Shape>> shapes;
  Shape* none = nullptr;
  std::vector<Point> points;
  int32_t last = 0;
  void Serialize(kv::Archive& ar) {
    ar.Member("tiny", tiny).Member("small", small).Member("big", big).Member("precise", precise).Member("flag", flag);
    ar.Member("unit", unit).Member("mood", mood).Member("name", name).Member("longName", longName).Member("wide", wide);
    ar.Member("shapes", shapes).Member("Cross(early)", kv::Cross(early)).Member("points", points);
    ar.Member("Cross(late)", kv::Cross(late)).Member("alsoLate", alsoLate).Member("Cross(none)", kv::Cross(none));
    ar.Member("more", more).Member("last", last);
  }
  std::vector<kv::OwnerPtr<Shape>> more;
};

TEST_P(GraphRoundTrip, ItemsReadInPlaceAndPieceByPieceLoadTheSame) {
  Mixed saved;
  saved.tiny = -7;
  saved.small = 65000;
  saved.big = -(int64_t{1} << 40);
  saved.precise = 2.5e-7;
  saved.flag = true;
  saved.unit = u'\u00e9';
  saved.mood = Mood::Angry;
  saved.name = "short";
  saved.longName = std::string(300, 'L');
  saved.wide = u"wide";
  for (int32_t i = 0; i < 40; ++i) {
    auto c = std::make_unique<Circle>();
    c->id = i;
    c->radius = 0.25f * static_cast<float>(i);
    saved.shapes.push_back(std::move(c));
    auto later = std::make_unique<Shape>();
    later->id = 1000 + i;
    saved.more.push_back(std::move(later));
    saved.points.push_back(Point{i, -1.5f, std::string(static_cast<size_t>(i % 5), 't')});
  }
  for (int32_t i = 0; i < 40; ++i)
    static_cast<Circle*>(saved.shapes[static_cast<size_t>(i)].get())->neighbour =
        i % 2 ? saved.shapes[static_cast<size_t>(39 - i)].get() : saved.more[static_cast<size_t>(i)].get();
  saved.early = saved.shapes[3].get();
  saved.late = saved.more[5].get();
  saved.alsoLate = saved.more[39].get();
  saved.last = 424242;

  ArchiveHolder h;
  kv::Archive* ar = Make(h, GetParam());
  std::vector<uint8_t> bytes = Save(*ar, saved);
  for (const bool trickle : {false, true}) {
    SCOPED_TRACE(trickle ? "a few bytes at a time" : "whole");
    std::vector<uint8_t> copy = bytes;
    std::unique_ptr<kv::kvMemStream> stream;
    if (trickle) stream = std::make_unique<TrickleStream>(copy.data(), static_cast<uint32_t>(copy.size()), true);
    else stream = std::make_unique<kv::kvMemStream>(copy.data(), static_cast<uint32_t>(copy.size()), true);
    Mixed loaded;
    ASSERT_TRUE(kv::LoadRoot(*ar, *stream, loaded));
    EXPECT_EQ(loaded.tiny, saved.tiny);
    EXPECT_EQ(loaded.small, saved.small);
    EXPECT_EQ(loaded.big, saved.big);
    EXPECT_EQ(loaded.precise, saved.precise);
    EXPECT_EQ(loaded.flag, saved.flag);
    EXPECT_EQ(loaded.unit, saved.unit);
    EXPECT_EQ(loaded.mood, saved.mood);
    EXPECT_EQ(loaded.name, saved.name);
    EXPECT_EQ(loaded.longName, saved.longName);
    EXPECT_EQ(loaded.wide, saved.wide);
    ASSERT_EQ(loaded.shapes.size(), 40u);
    ASSERT_EQ(loaded.more.size(), 40u);
    ASSERT_EQ(loaded.points.size(), 40u);
    for (size_t i = 0; i < 40; ++i) {
      auto* c = dynamic_cast<Circle*>(loaded.shapes[i].get());
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->id, static_cast<int32_t>(i));
      EXPECT_EQ(c->radius, 0.25f * static_cast<float>(i));
      EXPECT_EQ(c->neighbour, i % 2 ? loaded.shapes[39 - i].get() : loaded.more[i].get()) << i;
      EXPECT_EQ(loaded.more[i]->id, 1000 + static_cast<int32_t>(i));
      EXPECT_EQ(loaded.points[i].x, static_cast<int32_t>(i));
      EXPECT_EQ(loaded.points[i].y, -1.5f);
      EXPECT_EQ(loaded.points[i].tag, std::string(i % 5, 't'));
    }
    EXPECT_EQ(loaded.early, loaded.shapes[3].get());
    EXPECT_EQ(loaded.late, loaded.more[5].get());
    EXPECT_EQ(loaded.alsoLate.get(), loaded.more[39].get());
    EXPECT_EQ(loaded.none, nullptr);
    EXPECT_EQ(loaded.last, saved.last);
  }
}

// Objects of exactly the class their owners and pointers name, read before and after the pointers
// to them, some named by several: every pointer is set where it is read or where its object is,
// also past the sizes at which the id records grow (1024, 2048), and again by the next pass of
// the same archive. Circles among them point through the base class, so the exact-class and the
// converting ways take turns.
TEST_P(GraphRoundTrip, PointersToObjectsOfTheirOwnClassComeBackThroughEveryGrowth) {
  ExpectNeighboursComeBack(GetParam(), 3000, [](size_t i) -> std::unique_ptr<Shape> {
    if (i % 3 == 0) return std::make_unique<Circle>();
    return std::make_unique<Shape>();
  });
}

// A shape that owns shapes of its own: a run of owned objects inside an element of another run.
struct Group : Shape {
  static constexpr const char* kTypeName = "class test::Group";
  std::vector<kv::OwnerPtr<Shape>> parts;
  Shape* link = nullptr;  // not owned
  void Serialize(kv::Archive& ar) override {
    ar.BaseClass<Shape>(*this)
        .Member("ContainerMethod(m_parts, SmartMethod())", parts)
        .Member("Cross(m_link)", kv::Cross(link));
  }
};
const bool g_group = kv::PatternFactory<Shape>::getInstance().Register<Group>("Group");

struct Runs {
  std::vector<kv::CrossPtr<Shape>> early;     // read before any object
  std::vector<kv::OwnerPtr<Shape>> items;
  std::vector<kv::CrossPtr<Marked>> marks;    // through a base at an offset, read after
  std::vector<kv::CrossPtr<Circle>> circles;  // the exact class of some, a base of others
  void Serialize(kv::Archive& ar) {
    ar.Member("m_early", early).Member("m_items", items).Member("m_marks", marks).Member("m_circles", circles);
  }
};

// Every object of a graph, items and the parts inside groups, in the order they are stored.
std::vector<Shape*> Objects(const Runs& r) {
  std::vector<Shape*> all;
  for (const auto& item : r.items) {
    if (item == nullptr) continue;
    all.push_back(item.get());
    if (const auto* g = dynamic_cast<const Group*>(item.get()))
      for (const auto& part : g->parts) all.push_back(part.get());
  }
  return all;
}

// A vector of owned objects whose class changes from element to element, with null elements,
// groups that hold runs of their own (so that the ids outgrow the records made for the outer
// count while it is read), and pointers of the exact and of base classes (one at an offset) read
// before, inside and after their targets: every object comes back with its class and id, every
// pointer names the right object, in both passes of one archive, and the loaded graph saves to
// the same bytes.
TEST_P(GraphRoundTrip, RunsOfOwnedObjectsOfChangingClassesKeepEveryLink) {
  ASSERT_TRUE(g_group && g_markedCircle);
  Runs saved;
  int32_t nextId = 1;
  auto made = [&nextId](int kind) -> std::unique_ptr<Shape> {
    std::unique_ptr<Shape> s;
    if (kind == 1) s = std::make_unique<Circle>();
    else if (kind == 2) s = std::make_unique<MarkedCircle>();
    else s = std::make_unique<Shape>();
    s->id = nextId++;
    return s;
  };
  constexpr size_t kItems = 1400;
  for (size_t i = 0; i < kItems; ++i) {
    if (i % 11 == 5) {
      saved.items.emplace_back();
      continue;
    }
    if (i % 4 == 0) {
      auto g = std::make_unique<Group>();
      g->id = nextId++;
      for (int kind : {1, 3, 2}) g->parts.push_back(made(kind));
      saved.items.push_back(std::move(g));
    } else {
      saved.items.push_back(made(static_cast<int>(i % 4)));
    }
  }
  const std::vector<Shape*> all = Objects(saved);
  ASSERT_GT(all.size(), 2048u);  // past the records made for the outer run, and past a doubling
  for (size_t k = 0; k < all.size(); ++k) {
    if (auto* c = dynamic_cast<Circle*>(all[k])) c->neighbour = all[(k * 7919 + 13) % all.size()];
    if (auto* g = dynamic_cast<Group*>(all[k])) g->link = k % 2 == 0 ? g->parts[0].get() : all[k / 2];
    if (auto* m = dynamic_cast<MarkedCircle*>(all[k])) saved.marks.push_back(m);
    if (auto* c = dynamic_cast<Circle*>(all[k])) saved.circles.push_back(c);
  }
  for (size_t j = 0; j < 50; ++j) saved.early.push_back(all[(j * 31) % all.size()]);

  std::map<const Shape*, size_t> index;
  for (size_t k = 0; k < all.size(); ++k) index[all[k]] = k;
  ArchiveHolder h;
  kv::Archive* ar = Make(h, GetParam());
  const auto bytes = Save(*ar, saved);
  for (int pass = 0; pass < 2; ++pass) {
    Runs loaded;
    ASSERT_TRUE(Load(*ar, bytes, loaded)) << "pass " << pass;
    ASSERT_EQ(loaded.items.size(), kItems);
    for (size_t i = 0; i < kItems; ++i) EXPECT_EQ(loaded.items[i] == nullptr, saved.items[i] == nullptr) << i;
    const std::vector<Shape*> back = Objects(loaded);
    ASSERT_EQ(back.size(), all.size());
    size_t wrong = 0;
    auto same = [&](const Shape* got, const Shape* want) {
      return want == nullptr ? got == nullptr : got == back[index.at(want)];
    };
    for (size_t k = 0; k < all.size(); ++k) {
      if (typeid(*back[k]) != typeid(*all[k]) || back[k]->id != all[k]->id) ++wrong;
      const auto* c = dynamic_cast<const Circle*>(all[k]);
      if (c != nullptr && !same(dynamic_cast<const Circle*>(back[k])->neighbour, c->neighbour)) ++wrong;
      const auto* g = dynamic_cast<const Group*>(all[k]);
      if (g != nullptr && !same(dynamic_cast<const Group*>(back[k])->link, g->link)) ++wrong;
    }
    EXPECT_EQ(wrong, 0u) << "pass " << pass;
    ASSERT_EQ(loaded.early.size(), saved.early.size());
    for (size_t j = 0; j < saved.early.size(); ++j) EXPECT_TRUE(same(loaded.early[j].get(), saved.early[j].get())) << j;
    ASSERT_EQ(loaded.marks.size(), saved.marks.size());
    for (size_t j = 0; j < saved.marks.size(); ++j) {
      auto* m = dynamic_cast<MarkedCircle*>(back[index.at(dynamic_cast<Shape*>(saved.marks[j].get()))]);
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(loaded.marks[j].get(), static_cast<Marked*>(m)) << j;
    }
    ASSERT_EQ(loaded.circles.size(), saved.circles.size());
    for (size_t j = 0; j < saved.circles.size(); ++j)
      EXPECT_TRUE(same(loaded.circles[j].get(), saved.circles[j].get())) << j;
    EXPECT_EQ(Save(*ar, loaded), bytes) << "pass " << pass;
  }
}

INSTANTIATE_TEST_SUITE_P(AllKinds, GraphRoundTrip,
                         testing::Values(Kind::Simple, Kind::Binary, Kind::BinaryUnnamed, Kind::BinaryDebug),
                         [](const auto& info) { return std::string(KindName(info.param)); });

TEST(ArchivePass, ACrossPointerToAnObjectNeverStoredLoadsAsNull) {
  struct Holder {
    Shape* dangling = nullptr;
    int32_t after = 0;
    void Serialize(kv::Archive& ar) { ar.Member("Cross(p)", kv::Cross(dangling)).Member("a", after); }
  };
  Shape elsewhere;
  Holder v{&elsewhere, 6};
  for (Kind kind : {Kind::Simple, Kind::Binary}) {
    ArchiveHolder h;
    const auto bytes = Save(*Make(h, kind), v);
    Holder back{&elsewhere, 0};
    ASSERT_TRUE(Load(*Make(h, kind), bytes, back)) << KindName(kind);
    EXPECT_EQ(back.dangling, nullptr);
    EXPECT_EQ(back.after, 6);
  }
}

// A graph of more objects than the id tables hold in small allocations: the tables move to
// their own large mappings while they grow, keep their records through each move, and are reused
// by the next pass of the same archive. Every pointer, read before or after its target, names the
// right object.
TEST(ArchivePass, AGraphLargerThanTheSmallTablesLoadsEveryLink) {
  // As saved games use it.
  ExpectNeighboursComeBack(Kind::BinaryUnnamed, 135000,
                           [](size_t) -> std::unique_ptr<Shape> { return std::make_unique<Circle>(); });
}

TEST(ArchivePass, BindingTheSameStreamAgainKeepsTheBufferedBytes) {
  kv::kvMemStream stream;
  ArchiveHolder h;
  kv::Archive* ar = h.CreateSimple();
  Point p1{1, 1.0f, "one"}, p2{2, 2.0f, "two"};
  ASSERT_TRUE(kv::SaveRoot(*ar, stream, p1));
  ASSERT_TRUE(kv::SaveRoot(*ar, stream, p2));
  stream.Seek(0, kv::kvSeekBegin);
  Point b1, b2;
  ASSERT_TRUE(kv::LoadRoot(*ar, stream, b1));  // the first block read holds both passes
  ASSERT_TRUE(kv::LoadRoot(*ar, stream, b2));
  EXPECT_EQ(b1.tag, "one");
  EXPECT_EQ(b2.tag, "two");
  EXPECT_EQ(b2.x, 2);
}

// A memory stream is read in place; the bytes a pass read ahead and left are the archive's own
// once it ends, so the next pass of the same binding reads them as they were even when the
// stream has been overwritten and emptied in between.
TEST(ArchivePass, BytesReadAheadFromAMemoryStreamOutliveChangesToIt) {
  for (int kind = 0; kind < 2; ++kind) {
    kv::kvMemStream stream;
    ArchiveHolder h;
    kv::Archive* ar = kind == 0 ? h.CreateSimple() : h.CreateBinary();
    Point p1{1, 1.0f, "one"}, p2{2, 2.0f, "two"};
    ASSERT_TRUE(kv::SaveRoot(*ar, stream, p1));
    ASSERT_TRUE(kv::SaveRoot(*ar, stream, p2));
    const uint32_t size = static_cast<uint32_t>(stream.ToBytes().size());
    stream.Seek(0, kv::kvSeekBegin);
    Point b1, b2;
    ASSERT_TRUE(kv::LoadRoot(*ar, stream, b1));  // reads both passes' bytes in one block
    const std::vector<uint8_t> zeros(size, 0);
    stream.Seek(0, kv::kvSeekBegin);
    ASSERT_TRUE(stream.Write(zeros.data(), size));
    stream.Clear();
    ASSERT_TRUE(kv::LoadRoot(*ar, stream, b2)) << kind;
    EXPECT_EQ(b1.tag, "one");
    EXPECT_EQ(b2.tag, "two");
    EXPECT_EQ(b2.x, 2);
  }
}

// The stream may have grown since the last pass: the bytes it holds past the buffer are counted
// anew at each binding, or a container longer than one buffer would be refused as cut short.
TEST(ArchivePass, BindingTheSameStreamAgainCountsTheBytesItHoldsNow) {
  struct Numbers {
    std::vector<int32_t> values;
    void Serialize(kv::Archive& ar) { ar.Member("values", values); }
  } big, back;
  big.values.resize(40000);
  for (size_t i = 0; i < big.values.size(); ++i) big.values[i] = static_cast<int32_t>(i * 3);
  ArchiveHolder h;
  kv::Archive* ar = h.CreateSimple();
  kv::kvMemStream more;
  ASSERT_TRUE(kv::SaveRoot(*ar, more, big));
  const std::vector<uint8_t> bigBytes = more.ToBytes();

  kv::kvMemStream stream;
  Point p{1, 1.0f, "one"}, first;
  ASSERT_TRUE(kv::SaveRoot(*ar, stream, p));
  stream.Seek(0, kv::kvSeekBegin);
  ASSERT_TRUE(kv::LoadRoot(*ar, stream, first));  // reads the stream to its end
  uint32_t end = 0;
  ASSERT_TRUE(stream.Tell(end));
  uint32_t written = 0;
  ASSERT_TRUE(stream.Write(bigBytes.data(), static_cast<uint32_t>(bigBytes.size()), &written));
  stream.Seek(static_cast<int32_t>(end), kv::kvSeekBegin);
  ASSERT_TRUE(kv::LoadRoot(*ar, stream, back));
  EXPECT_EQ(first.tag, "one");
  EXPECT_EQ(back.values, big.values);
}

TEST(ArchivePass, GraphsTravelThroughCompressionAndChecksumStreams) {
  Scene saved;
  FillScene(saved);
  kv::kvMemStream packed;
  ArchiveHolder h;
  {
    kv::kvCompressStream z(&packed);
    ASSERT_TRUE(kv::SaveRoot(*h.CreateBinary(), z, saved));
  }
  packed.Seek(0, kv::kvSeekBegin);
  kv::kvCompressStream z(&packed);
  Scene loaded;
  ASSERT_TRUE(kv::LoadRoot(*h.CreateBinary(), z, loaded));
  EXPECT_EQ(loaded.a->id, 40);

  kv::kvCRCStream crc1, crc2;
  ASSERT_TRUE(kv::SaveRoot(*h.CreateSimple(), crc1, saved));
  ASSERT_TRUE(kv::SaveRoot(*h.CreateSimple(), crc2, loaded));
  EXPECT_EQ(crc1.checksum, crc2.checksum);
}

TEST(ArchivePass, OwnedPointersReplaceAndKeepPreviousObjectsAsTheDataSays) {
  struct Holder {
    Shape* owned = nullptr;
    ~Holder() { delete owned; }
    void Serialize(kv::Archive& ar) { ar.Member("Owner(p)", kv::Owner(owned)); }
  };
  struct Empty {
    void Serialize(kv::Archive&) {}
  };
  Holder nullHolder;
  ArchiveHolder h;
  const auto storedNull = Save(*h.CreateBinary(), nullHolder);
  Holder target;
  target.owned = new Circle();
  ASSERT_TRUE(Load(*h.CreateBinary(), storedNull, target));
  EXPECT_EQ(target.owned, nullptr);  // the previous object was deleted (the leak check sees it)

  Empty older;
  const auto absent = Save(*h.CreateBinary(), older);
  Holder kept;
  Circle* previous = new Circle();
  kept.owned = previous;
  ASSERT_TRUE(Load(*h.CreateBinary(), absent, kept));
  EXPECT_EQ(kept.owned, previous);
}

}  // namespace

#include "zorez/Stream/kvFileStream_FS.h"
#include "tests/Support/TempHome.h"

namespace {

class ArchiveFile : public test::TempHomeTest {};

TEST_F(ArchiveFile, ASavedGameStyleArchiveRoundTripsThroughAFile) {
  archive_test::Scene saved;
  archive_test::FillScene(saved);
  const std::string path = InHome("save.bin");
  ArchiveHolder h;
  {
    kv::kvFileStream_FS file;
    ASSERT_TRUE(file.OpenUtf8(path, kv::kvOpenWrite | kv::kvOpenCreate));
    ASSERT_TRUE(kv::SaveRoot(*h.CreateBinarySigned("SAVEGAME", 0, false), file, saved));
  }
  kv::kvFileStream_FS file;
  ASSERT_TRUE(file.OpenUtf8(path, kv::kvOpenRead));
  archive_test::Scene loaded;
  ASSERT_TRUE(kv::LoadRoot(*h.CreateBinarySigned("SAVEGAME", 0, false), file, loaded));
  ASSERT_EQ(loaded.shapes.size(), 3u);
  EXPECT_EQ(loaded.focus, loaded.shapes[1].get());
}

}  // namespace
