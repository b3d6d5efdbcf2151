#include <gtest/gtest.h>

#include "tests/ZORez/Archive/ArchiveTestTypes.h"

namespace {

using namespace archive_test;
using Bytes = std::vector<uint8_t>;

class PassEdgeCases : public testing::TestWithParam<Kind> {};

TEST_P(PassEdgeCases, AnEmptyByteBufferDoesNotSwallowTheNextOne) {
  struct Buffers {
    std::vector<uint8_t> first, second, third;
    int32_t after = 0;
    void Serialize(kv::Archive& ar) {
      ar.Member("first", first).Member("second", second).Member("third", third).Member("after", after);
    }
  } saved, loaded;
  saved.second = {1, 2, 3};
  saved.after = 12;
  loaded.third = {9};
  ArchiveHolder h;
  const Bytes bytes = Save(*Make(h, GetParam()), saved);
  ASSERT_TRUE(Load(*Make(h, GetParam()), bytes, loaded));
  EXPECT_TRUE(loaded.first.empty());  // read into a vector that had no memory yet
  EXPECT_EQ(loaded.second, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_TRUE(loaded.third.empty());
  EXPECT_EQ(loaded.after, 12);
}

// A pass that fails at a member reads nothing after it, though the following members stand whole
// in the read buffer: values, a cross pointer and a run of owned objects keep what they held.
TEST_P(PassEdgeCases, NoMemberIsReadAfterThePassFailed) {
  struct Holder {
    int32_t a = 0;
    std::string s;
    int32_t b = 0;
    float f = 0;
    Shape* cross = nullptr;
    std::vector<std::unique_ptr<Shape>> run;
    void Serialize(kv::Archive& ar) {
      ar.Member("a", a).Member("s", s).Member("b", b).Member("f", f).Member("Cross(cross)", kv::Cross(cross));
      ar.Member("ContainerMethod(run, SmartMethod())", run);
    }
  } saved, loaded;
  saved.a = 5;
  saved.s.assign(400, 'x');  // longer than the limit, unlike the debug text records before it
  saved.b = 6;
  saved.f = 1.5f;
  for (int i = 0; i < 3; ++i) {
    saved.run.push_back(std::make_unique<Circle>());
    saved.run.back()->id = 10 + i;
  }
  saved.cross = saved.run[1].get();
  ArchiveHolder h;
  const Bytes bytes = Save(*Make(h, GetParam()), saved);
  Circle kept;
  loaded.b = 77;
  loaded.f = 2.5f;
  loaded.cross = &kept;
  const kv::ArchiveLimits defaults = kv::GetArchiveLimits();
  kv::SetArchiveLimits(kv::ArchiveLimits{defaults.maxElements, 200});
  const bool loads = Load(*Make(h, GetParam()), bytes, loaded);
  kv::SetArchiveLimits(defaults);
  EXPECT_FALSE(loads);
  EXPECT_EQ(loaded.a, 5);
  EXPECT_EQ(loaded.b, 77);
  EXPECT_EQ(loaded.f, 2.5f);
  EXPECT_EQ(loaded.cross, &kept);
  EXPECT_TRUE(loaded.run.empty());
  // The same bytes load whole under the usual limits.
  Holder again;
  ASSERT_TRUE(Load(*Make(h, GetParam()), bytes, again));
  EXPECT_EQ(again.b, 6);
  ASSERT_EQ(again.run.size(), 3u);
  EXPECT_EQ(again.cross, again.run[1].get());
}

INSTANTIATE_TEST_SUITE_P(AllKinds, PassEdgeCases,
                         testing::Values(Kind::Simple, Kind::Binary, Kind::BinaryUnnamed, Kind::BinaryDebug),
                         [](const auto& info) { return std::string(KindName(info.param)); });

// Newer data whose skipped trailing members hold objects with ids of their own: the objects
// stored after them still load.
struct NewerHolder {
  int32_t a = 0;
  std::unique_ptr<Shape> extraOwned;
  std::shared_ptr<Shape> extraShared;
  Shape* extraCross = nullptr;
  void Serialize(kv::Archive& ar) {
    ar.Member("a", a)
        .Member("Owner(extraOwned)", extraOwned)
        .Member("extraShared", extraShared)
        .Member("Cross(extraCross)", kv::Cross(extraCross));
  }
};
struct OlderHolder {
  int32_t a = 0;
  void Serialize(kv::Archive& ar) { ar.Member("a", a); }
};
template <class Item>
struct WithLaterObjects {
  Item item;
  std::unique_ptr<Shape> later;
  Shape* cross = nullptr;
  void Serialize(kv::Archive& ar) {
    ar.Member("item", item).Member("Owner(later)", later).Member("Cross(cross)", kv::Cross(cross));
  }
};

class SkippedIds : public testing::TestWithParam<Kind> {};

TEST_P(SkippedIds, ObjectsAfterSkippedMembersWithIdsStillLoad) {
  Scene warm;
  FillScene(warm);  // registers the shapes
  WithLaterObjects<NewerHolder> saved;
  saved.item.a = 3;
  saved.item.extraOwned = std::make_unique<Shape>();
  saved.item.extraShared = std::make_shared<Shape>();
  saved.item.extraCross = saved.item.extraShared.get();
  saved.later = std::make_unique<Shape>();
  saved.later->id = 77;
  saved.cross = saved.later.get();
  ArchiveHolder h;
  const Bytes bytes = Save(*Make(h, GetParam()), saved);
  WithLaterObjects<OlderHolder> loaded;
  ASSERT_TRUE(Load(*Make(h, GetParam()), bytes, loaded));
  EXPECT_EQ(loaded.item.a, 3);
  ASSERT_NE(loaded.later, nullptr);
  EXPECT_EQ(loaded.later->id, 77);
  EXPECT_EQ(loaded.cross, loaded.later.get());
}

INSTANTIATE_TEST_SUITE_P(TaggedKinds, SkippedIds,
                         testing::Values(Kind::Binary, Kind::BinaryUnnamed, Kind::BinaryDebug),
                         [](const auto& info) { return std::string(KindName(info.param)); });

}  // namespace

namespace {

TEST(ArchivePass, BindingAnotherStreamDropsTheBytesReadAheadFromTheFirst) {
  kv::kvMemStream first;
  kv::kvMemStream second;
  ArchiveHolder h;
  kv::Archive* ar = h.CreateSimple();
  Point p1{1, 1.0f, "one"}, p2{2, 2.0f, "two"}, p3{3, 3.0f, "three"};
  ASSERT_TRUE(kv::SaveRoot(*ar, first, p1));
  ASSERT_TRUE(kv::SaveRoot(*ar, first, p2));
  ASSERT_TRUE(kv::SaveRoot(*ar, second, p3));
  first.Seek(0, kv::kvSeekBegin);
  second.Seek(0, kv::kvSeekBegin);
  Point b1, b3;
  ASSERT_TRUE(kv::LoadRoot(*ar, first, b1));  // the buffer now also holds p2
  ASSERT_TRUE(kv::LoadRoot(*ar, second, b3));
  EXPECT_EQ(b1.tag, "one");
  EXPECT_EQ(b3.tag, "three");
  EXPECT_EQ(b3.x, 3);
}

TEST(BinaryFormat, AStringWhoseCountIsAbsentReadsAsEmpty) {
  struct Text {
    std::string s = "old";
    void Serialize(kv::Archive& ar) { ar.Member("s", s); }
  } loaded;
  const Bytes bytes = {'\r', '\n', 'S', 'L', '.', '0', '2', '\r', '\n', 0,
                       10, 0, 0, 0, 1, 0, 0, 0,  // root cross-value header, id 1
                       5, 1, 1, 0,               // root value node
                       8, 1, 1, 0,               // a narrow string without its count item
                       3, 1, 0, 0};
  ArchiveHolder h;
  ASSERT_TRUE(Load(*h.CreateBinarySigned("", 0, false), bytes, loaded));
  EXPECT_EQ(loaded.s, "");
}

// A short string lies whole in the read buffer, where it is taken in place: the limits on a
// string's bytes and elements still refuse it, and a count tag out of its place still reads as an
// absent count.
TEST(BinaryFormat, StringsHeldWholeInTheBufferKeepTheLimitsAndTheCountTag) {
  struct Text {
    std::string s = "old";
    int32_t after = 0;
    void Serialize(kv::Archive& ar) { ar.Member("s", s).Member("after", after); }
  };
  auto bytesWith = [](uint8_t countOrdinal) {
    return Bytes{'\r', '\n', 'S', 'L', '.', '0', '2', '\r', '\n', 0,
                 10, 0, 0, 0, 1, 0, 0, 0,  // root cross-value header, id 1
                 5, 1, 1, 0,               // root value node
                 8, 1, 1, 0,               // a narrow string
                 6, countOrdinal, 4, 0, 5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o',
                 6, 3, 4, 0, 7, 0, 0, 0,   // after = 7
                 3, 1, 0, 0};
  };
  const kv::ArchiveLimits defaults = kv::GetArchiveLimits();
  struct Case {
    uint32_t maxBytes, maxElements;
    bool loads;
  };
  for (const Case& c : {Case{5, 5, true}, Case{4, defaults.maxElements, false}, Case{defaults.maxBytes, 4, false}}) {
    kv::SetArchiveLimits(kv::ArchiveLimits{c.maxElements, c.maxBytes});
    Text loaded;
    ArchiveHolder h;
    EXPECT_EQ(Load(*h.CreateBinarySigned("", 0, false), bytesWith(2), loaded), c.loads) << c.maxBytes << " " << c.maxElements;
    if (c.loads) {
      EXPECT_EQ(loaded.s, "hello");
      EXPECT_EQ(loaded.after, 7);
    }
  }
  kv::SetArchiveLimits(defaults);
  // The count tagged as a later member: the string reads as empty and nothing is read in place.
  Text loaded;
  ArchiveHolder h;
  Load(*h.CreateBinarySigned("", 0, false), bytesWith(3), loaded);
  EXPECT_EQ(loaded.s, "");
}

}  // namespace

namespace {

template <int N>
struct Fixed {
  int32_t values[N] = {};
  int32_t after = 0;
  void Serialize(kv::Archive& ar) { ar.Member("kv::Array(values, N)", kv::Array(values, N)).Member("after", after); }
};

class FixedArrays : public testing::TestWithParam<Kind> {};

TEST_P(FixedArrays, ReadTheElementsThatFitAndPassOverTheRest) {
  Fixed<5> five;
  for (int i = 0; i < 5; ++i) five.values[i] = 10 * (i + 1);
  five.after = 99;
  ArchiveHolder h;
  Fixed<3> three;
  ASSERT_TRUE(Load(*Make(h, GetParam()), Save(*Make(h, GetParam()), five), three));
  EXPECT_EQ(three.values[0], 10);
  EXPECT_EQ(three.values[2], 30);
  EXPECT_EQ(three.after, 99);

  Fixed<3> fewer;
  fewer.values[2] = 7;
  fewer.after = 5;
  Fixed<5> more;
  more.values[3] = -1;
  more.values[4] = -2;
  ASSERT_TRUE(Load(*Make(h, GetParam()), Save(*Make(h, GetParam()), fewer), more));
  EXPECT_EQ(more.values[2], 7);
  EXPECT_EQ(more.values[3], -1);  // not in the data: keeps its value
  EXPECT_EQ(more.after, 5);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, FixedArrays,
                         testing::Values(Kind::Simple, Kind::Binary, Kind::BinaryUnnamed, Kind::BinaryDebug),
                         [](const auto& info) { return std::string(KindName(info.param)); });

}  // namespace

namespace {

TEST_P(PassEdgeCases, NullSharedPointersLoadAsNullAndKeepTheFollowingMembers) {
  struct Holder {
    std::shared_ptr<Shape> none;
    std::shared_ptr<Shape> some;
    int32_t after = 0;
    void Serialize(kv::Archive& ar) { ar.Member("none", none).Member("some", some).Member("after", after); }
  } saved, loaded;
  Scene warm;
  FillScene(warm);  // registers the shapes
  saved.some = std::make_shared<Shape>();
  saved.some->id = 5;
  saved.after = 31;
  loaded.none = std::make_shared<Shape>();
  ArchiveHolder h;
  const Bytes bytes = Save(*Make(h, GetParam()), saved);
  if (GetParam() == Kind::Simple) {
    ASSERT_GE(bytes.size(), 9u);
    EXPECT_EQ(Bytes(bytes.begin() + 4, bytes.begin() + 9), (Bytes{0, 0, 0, 0, 0}));  // id 0, flag 0
  }
  ASSERT_TRUE(Load(*Make(h, GetParam()), bytes, loaded));
  EXPECT_EQ(loaded.none, nullptr);
  ASSERT_NE(loaded.some, nullptr);
  EXPECT_EQ(loaded.some->id, 5);
  EXPECT_EQ(loaded.after, 31);
}

}  // namespace

namespace {

// A cross pointer read into a local that the serialise code copies from at once: with waiting
// blocked, a target stored later leaves it null, and the pass never writes to the local again
// (it would be gone by then). A target stored before still resolves.
TEST_P(PassEdgeCases, ACrossPointerThatMayNotWaitStaysNullForATargetStoredLater) {
  struct Holder {
    Shape* before = nullptr;  // owned
    Shape* earlyCopy = nullptr;
    Shape* lateCopy = nullptr;
    Shape* after = nullptr;  // owned
    ~Holder() {
      delete before;
      delete after;
    }
    void Serialize(kv::Archive& ar) {
      Shape* early = earlyCopy;
      Shape* late = lateCopy;
      ar.Member("Owner(before)", kv::Owner(before));
      ar.BlockWaiting(true);
      ar.Member("Cross(early)", kv::Cross(early)).Member("Cross(late)", kv::Cross(late));
      ar.BlockWaiting(false);
      ar.Member("Owner(after)", kv::Owner(after));
      earlyCopy = early;
      lateCopy = late;
    }
  } saved, loaded;
  Scene warm;
  FillScene(warm);  // registers the shapes
  saved.before = new Shape();
  saved.after = new Shape();
  saved.earlyCopy = saved.before;
  saved.lateCopy = saved.after;
  ArchiveHolder h;
  const Bytes bytes = Save(*Make(h, GetParam()), saved);
  ASSERT_TRUE(Load(*Make(h, GetParam()), bytes, loaded));
  ASSERT_NE(loaded.before, nullptr);
  ASSERT_NE(loaded.after, nullptr);
  EXPECT_EQ(loaded.earlyCopy, loaded.before);
  EXPECT_EQ(loaded.lateCopy, nullptr);
}

// An object held by pointer whose content names an object stored after it.
struct Link {
  static constexpr const char* kTypeName = "struct test::Link";
  Shape* later = nullptr;
  void Serialize(kv::Archive& ar) { ar.Member("Cross(later)", kv::Cross(later)); }
};

// The switch applies to the references its caller reads: an object that such a reference brings
// in (written in full there) reads its own members as usual, so a pointer inside it to an object
// stored later is filled in once that object is read; the caller's switch holds again after it.
TEST_P(PassEdgeCases, TheWaitingSwitchDoesNotReachInsideAnObjectReadUnderIt) {
  struct Holder {
    std::unique_ptr<Link> link;
    Shape* lateCopy = nullptr;
    Shape* after = nullptr;  // owned
    ~Holder() { delete after; }
    void Serialize(kv::Archive& ar) {
      Shape* late = lateCopy;
      ar.BlockWaiting(true);
      ar.Member("link", link).Member("Cross(late)", kv::Cross(late));
      ar.BlockWaiting(false);
      ar.Member("Owner(after)", kv::Owner(after));
      lateCopy = late;
    }
  } saved, loaded;
  Scene warm;
  FillScene(warm);  // registers the shapes
  saved.after = new Shape();
  saved.link = std::make_unique<Link>();
  saved.link->later = saved.after;
  saved.lateCopy = saved.after;
  ArchiveHolder h;
  const Bytes bytes = Save(*Make(h, GetParam()), saved);
  ASSERT_TRUE(Load(*Make(h, GetParam()), bytes, loaded));
  ASSERT_NE(loaded.link, nullptr);
  ASSERT_NE(loaded.after, nullptr);
  EXPECT_EQ(loaded.link->later, loaded.after);
  EXPECT_EQ(loaded.lateCopy, nullptr);
}

// A pass that fails while a pointer still waits for an object stored after the fault: the end of
// the pass leaves the pointer's place alone, for the code that read it may have dropped the
// object holding it (a scene emptied after a damaged saved game) or set it again meanwhile.
TEST_P(PassEdgeCases, AFailedPassDoesNotWriteToThePointersStillWaiting) {
  struct Holder {
    std::unique_ptr<Link> link;
    std::string s;
    Shape* after = nullptr;  // owned
    Shape* fallback = nullptr;
    bool dropLink = false;
    ~Holder() { delete after; }
    void Serialize(kv::Archive& ar) {
      ar.Member("link", link).Member("s", s).Member("Owner(after)", kv::Owner(after));
      if (!ar.IsLoading() || !ar.Failed() || link == nullptr) return;
      if (dropLink) {
        link.reset();
      } else {
        link->later = fallback;
      }
    }
  };
  Scene warm;
  FillScene(warm);  // registers the shapes
  Holder saved;
  saved.after = new Shape();
  saved.link = std::make_unique<Link>();
  saved.link->later = saved.after;
  saved.s.assign(400, 'x');  // over the limit set below: the pass fails there
  ArchiveHolder h;
  const Bytes bytes = Save(*Make(h, GetParam()), saved);
  const kv::ArchiveLimits defaults = kv::GetArchiveLimits();
  kv::SetArchiveLimits(kv::ArchiveLimits{defaults.maxElements, 200});
  Shape kept;
  Holder refilled;
  refilled.fallback = &kept;
  const bool refilledLoads = Load(*Make(h, GetParam()), bytes, refilled);
  Holder dropped;
  dropped.dropLink = true;
  const bool droppedLoads = Load(*Make(h, GetParam()), bytes, dropped);  // ASan: no write to the freed link
  kv::SetArchiveLimits(defaults);
  EXPECT_FALSE(refilledLoads);
  ASSERT_NE(refilled.link, nullptr);
  EXPECT_EQ(refilled.link->later, &kept);
  EXPECT_FALSE(droppedLoads);
  EXPECT_EQ(dropped.link, nullptr);
}

}  // namespace
