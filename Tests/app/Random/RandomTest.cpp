/*
 * Checks the congruential generator against fixed numbers, then its way through the archives and
 * the class factory. The arithmetic tests step a twin with the same seed by hand, which shows how
 * many steps a draw uses up. The serialization tests save an owned generator, load it into an
 * empty pointer and, where the class is known, draw from both in lockstep, so a badly restored
 * state shows as differing draws. Loading picks the concrete class by its stored id, which ties
 * these tests to the factory's registrations.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "zorez/Archive/ArchiveHolder.h"
#include "app/Random/Random.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

TEST(RandomCongruent, SeedingWithZeroGivesTheKnownStartAndSequence) {
  app::RandomCongruent g(0);
  EXPECT_EQ(g.Value(), 2016u);
  EXPECT_EQ(g.P(), 0u);
  EXPECT_EQ(g.Q(), 1u);
  EXPECT_EQ(g.R(), 0u);
  g.Advance();
  EXPECT_EQ(g.Value(), 60508u);
  g.Advance();
  EXPECT_EQ(g.Value(), 20603u);
}

TEST(RandomCongruent, SeedingWith12345KeepsTheSeedAsHistory) {
  app::RandomCongruent g(12345);
  EXPECT_EQ(g.Value(), 7u);
  EXPECT_EQ(g.Q(), 0u);
  EXPECT_EQ(g.R(), 12345u);
}

TEST(RandomCongruent, NextDrawsTheKnownSequenceFromSeedZero) {
  app::RandomCongruent g;
  std::vector<int32_t> drawn;
  // Next(100) agrees with the remainder of one 32-bit draw. From seed zero the two steps give
  // 60508 and 20603, (60508 << 16) | 20603 is 3965472891, and its remainder by 100 is 91, the
  // first value expected here.
  for (int i = 0; i < 5; ++i) drawn.push_back(g.Next(100));
  EXPECT_EQ(drawn, (std::vector<int32_t>{91, 34, 96, 56, 35}));
}

// An empty or reversed range returns its second argument and a count that is not positive returns
// itself, yet two steps are still used up. Such a call leaves the sequence where a normal draw
// would leave it.
TEST(RandomCongruent, ArgumentChecksReturnEarlyButStillDrawTwice) {
  struct Case {
    int32_t a, b, expected;
  };
  for (const Case& c : {Case{10, 10, 10}, Case{10, 5, 5}}) {
    app::RandomCongruent g, reference;
    EXPECT_EQ(g.NextInRange(c.a, c.b), c.expected);
    reference.Advance();
    reference.Advance();
    EXPECT_EQ(g.Value(), reference.Value());
  }
  for (int32_t n : {0, -5}) {
    app::RandomCongruent g, reference;
    EXPECT_EQ(g.Next(n), n);
    reference.Advance();
    reference.Advance();
    EXPECT_EQ(g.Value(), reference.Value());
  }
}

TEST(RandomCongruent, DrawsCombineTwoValuesAndStayInRange) {
  app::RandomCongruent g(77), h(77);
  const uint32_t u = g.NextUInt();
  // The first step gives the upper 16 bits and the second the lower 16, so h has to be read
  // between its two steps.
  h.Advance();
  const uint32_t hi = h.Value();
  h.Advance();
  EXPECT_EQ(u, (hi << 16) | h.Value());
  for (int i = 0; i < 1000; ++i) {
    const double unit = g.NextUnit();
    EXPECT_GE(unit, 0.0);
    EXPECT_LT(unit, 1.0);
    const int32_t v = g.NextInRange(-3, 4);
    EXPECT_GE(v, -3);
    EXPECT_LT(v, 4);
  }
  app::Random still;
  EXPECT_EQ(still.NextUInt(), 0u);
}

// The generator is saved after 17 draws, so a load that merely restored the seed would fail. The
// archive is a bare pointer obtained through the holder, which stays in scope to the end, and the
// same archive object both saves and loads.
template <class MakeArchive>
void ExpectSavedGeneratorContinuesTheSequence(MakeArchive make) {
  ArchiveHolder holder;
  kv::Archive* ar = make(holder);
  std::unique_ptr<app::Random> saved = std::make_unique<app::RandomCongruent>(4242);
  for (int i = 0; i < 17; ++i) saved->NextUInt();
  kv::kvMemStream stream;
  struct Root {
    std::unique_ptr<app::Random>* gen;
    void Serialize(kv::Archive& a) { a.Member("Owner(m_pRandom)", *gen); }
  } root{&saved};
  ASSERT_TRUE(kv::SaveRoot(*ar, stream, root));

  std::unique_ptr<app::Random> loaded;
  Root back{&loaded};
  stream.Seek(0, kv::kvSeekBegin);
  ASSERT_TRUE(kv::LoadRoot(*ar, stream, back));
  ASSERT_NE(dynamic_cast<app::RandomCongruent*>(loaded.get()), nullptr);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(loaded->NextUInt(), saved->NextUInt());
}

TEST(RandomSerialization, ASavedGeneratorContinuesTheSequenceThroughBothArchives) {
  ExpectSavedGeneratorContinuesTheSequence([](ArchiveHolder& h) { return h.CreateBinary(); });
  ExpectSavedGeneratorContinuesTheSequence([](ArchiveHolder& h) { return h.CreateSimple(); });
  ExpectSavedGeneratorContinuesTheSequence([](ArchiveHolder& h) { return h.CreateBinarySigned("SAVE", 0, false); });
}

TEST(RandomFactory, CreatesByRegisteredIdAndFallsBackToTheBase) {
  auto& factory = kv::PatternFactory<app::Random>::getInstance();
  std::unique_ptr<app::Random> congruent(factory.CreateById(StringId::Of("RandomCongruent")));
  EXPECT_NE(dynamic_cast<app::RandomCongruent*>(congruent.get()), nullptr);
  EXPECT_EQ(congruent->Value(), 2016u);  // seeded with 0
  std::unique_ptr<app::Random> fallback(factory.CreateById(0xDEADBEEF));
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(dynamic_cast<app::RandomCongruent*>(fallback.get()), nullptr);
  EXPECT_EQ(*factory.GetFactoryInfo("RandomCongruent")->GetId(), StringId::Of("RandomCongruent"));
  EXPECT_FALSE(factory.Register<app::RandomCongruent>("RandomCongruent"));
}

TEST(RandomSerialization, AnUnknownStoredClassLoadsAsAGeneratorThatNeverChanges) {
  // A generator stored under a class id nobody registered comes back as app::Random.
  kv::kvMemStream stream;
  {
    ArchiveHolder holder;
    kv::Archive* ar = holder.CreateSimple();
    SimpleArchive::Rebind(ar, &stream, false);
    kv::ArchiveScope scope(*ar);
    // An owned-pointer header: kind 11, ordinal 1, version 1; id 1; an unknown class id; "_rand".
    const uint8_t bytes[] = {11, 1, 1, 0, 1, 0, 0, 0, 0xEF, 0xBE, 0xAD, 0xDE, 5, 0, 0, 0};
    // The bytes are little-endian: EF BE AD DE is the class id 0xDEADBEEF, and the last four, 5 0
    // 0 0, are the 5 that Value() must return below.
    stream.Write(bytes, sizeof bytes);
  }
  stream.Seek(0, kv::kvSeekBegin);
  ArchiveHolder holder;
  kv::Archive* ar = holder.CreateSimple();
  std::unique_ptr<app::Random> loaded;
  SimpleArchive::Rebind(ar, &stream, true);
  {
    kv::ArchiveScope scope(*ar);
    ar->Member("Owner(m_pRandom)", loaded);
  }
  // An unregistered class id is not a load error: the fallback object still takes the stored
  // value.
  EXPECT_FALSE(ar->Failed());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(dynamic_cast<app::RandomCongruent*>(loaded.get()), nullptr);
  EXPECT_EQ(loaded->Value(), 5u);
  loaded->NextUInt();
  EXPECT_EQ(loaded->Value(), 5u);
}

}  // namespace

namespace {

TEST(RandomFactory, EveryRegisteredGeneratorHasItsFixedNameAndRoundTrips) {
  const auto records = kv::PatternFactory<app::Random>::getInstance().Records();
  std::vector<std::string> names;
  for (const auto* record : records) {
    names.push_back(record->GetName());
    EXPECT_EQ(*record->GetId(), StringId::Of(record->GetName()));
    struct Root {
      std::unique_ptr<app::Random> gen;
      void Serialize(kv::Archive& a) { a.Member("Owner(m_pRandom)", gen); }
    } saved, loaded;
    saved.gen.reset(record->Create());
    saved.gen->Seed(99);
    saved.gen->NextUInt();
    ArchiveHolder h;
    kv::kvMemStream stream;
    ASSERT_TRUE(kv::SaveRoot(*h.CreateBinary(), stream, saved));
    stream.Seek(0, kv::kvSeekBegin);
    ASSERT_TRUE(kv::LoadRoot(*h.CreateBinary(), stream, loaded));
    // typeid on the dereferenced pointers compares the dynamic classes, so a load that fell back
    // to the base would fail for RandomCongruent.
    EXPECT_EQ(typeid(*loaded.gen), typeid(*saved.gen));
    EXPECT_EQ(loaded.gen->NextUInt(), saved.gen->NextUInt());
  }
  // The comparison includes the order of the records. Adding a generator, or renaming one, which
  // also changes the id derived from its name, must be matched here.
  EXPECT_EQ(names, (std::vector<std::string>{"Random", "RandomCongruent"}));
}

}  // namespace
