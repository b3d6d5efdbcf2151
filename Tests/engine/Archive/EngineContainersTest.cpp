// The exact bytes of the engine's counted forms (texts, an object's own part, lists, vectors, bit
// vectors) and how reads fit stored counts into what the member holds: a bounded plane array that
// keeps or skips, a list read over a longer one; hostile counts fail before anything is sized;
// the bounded sequences the engine's own saved forms build on, and the bare counts among members.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Core/Object.h"
#include "engine/Math/crvPlane3.h"
#include "tests/Support/LogCapture.h"
#include "tests/engine/Archive/EngineArchivePass.h"

namespace {

using test::Bytes;
using test::LoadPass;
using test::SavePass;

// Returns an owned buffer of size() + 1 units, the last being the zero, because wideText works on
// a std::unique_ptr<char16_t[]>. For u"abc" that is four units.
std::unique_ptr<char16_t[]> Text(const std::u16string& s) {
  auto text = std::make_unique<char16_t[]>(s.size() + 1);
  std::copy(s.begin(), s.end(), text.get());
  text[s.size()] = u'\0';
  return text;
}

// A text's node at ordinal 1 with a stored count and its bytes.
Bytes TextNode(uint32_t count, const std::vector<uint8_t>& units) {
  // Value, Binary and End append in call order and Tag opens a nested node whose ordinals start
  // again at 1, so the count is ordinal 1 and the units are ordinal 2 inside the node. A count of
  // 0 has no binary member after it at all, rather than an empty one.
  Bytes b;
  b.Signature().Tag(Bytes::kValue, 1, 1).Value<uint32_t>(1, count);
  if (count != 0) b.Binary(2, units);
  b.End();
  return b;
}

TEST(EngineCountedForms, TextsAreTheirCountWithTheZeroThenTwoBytesACharacterAndNullIsCount0) {
  auto three = Text(u"abc");
  // Three characters plus the zero make a count of 4 and 8 bytes, the low byte of each character
  // first.
  EXPECT_EQ(SavePass([&](kv::Archive& ar) { crv::archive::wideText(ar, three); }),
            TextNode(4, {'a', 0, 'b', 0, 'c', 0, 0, 0}).Get());
  std::unique_ptr<char16_t[]> none;
  EXPECT_EQ(SavePass([&](kv::Archive& ar) { crv::archive::wideText(ar, none); }), TextNode(0, {}).Get());
}

TEST(EngineCountedForms, AnObjectsNameIsCount0WithoutANameAndLengthPlusOneWithOne) {
  struct Case {
    const char16_t* name;
    uint32_t count;
    std::vector<uint8_t> units;
  };
  // A missing name is told apart from a present one by the count alone: null gives 0, while u"ab"
  // gives 2 + 1 = 3 units and 6 bytes.
  const std::vector<Case> cases = {{nullptr, 0, {}}, {u"ab", 3, {'a', 0, 'b', 0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    crv::Object object;
    if (c.name != nullptr) object.setName(c.name);
    const std::vector<uint8_t> bytes = SavePass([&](kv::Archive& ar) { object.serialize(ar); });
    Bytes expected;
    // Type and flags come from the object itself, so the expectation holds whatever a new object
    // starts with. The name's node then takes ordinal 3.
    expected.Signature().Value<int32_t>(1, object.getType()).Value<uint32_t>(2, object.getFlags());
    expected.Tag(Bytes::kValue, 3, 1).Value<uint32_t>(1, c.count);
    if (c.count != 0) expected.Binary(2, c.units);
    expected.End();
    EXPECT_EQ(bytes, expected.Get());

    crv::Object loaded;
    // The target starts with a name so that loading count 0 has to remove it. With an unnamed
    // target, a load that left the name alone would pass as well.
    loaded.setName(u"old");
    ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) { loaded.serialize(ar); }));
    // The null case is compared as a pointer, since building a std::u16string from a null pointer
    // is undefined behaviour.
    if (c.name == nullptr) EXPECT_EQ(loaded.getName(), nullptr);
    else EXPECT_EQ(std::u16string(loaded.getName()), c.name);
  }
}

TEST(EngineCountedForms, AListOfThreeIsItsCountThenItsElementsAndReadingLeavesExactlyThose) {
  // The count takes ordinal 1 inside the node, so the element at index i stands at ordinal i + 2:
  // 7, 8 and 9 are at 2, 3 and 4.
  std::list<int32_t> three = {7, 8, 9};
  const std::vector<uint8_t> bytes = SavePass([&](kv::Archive& ar) { ar.Unnamed(three); });
  EXPECT_EQ(bytes, Bytes()
                       .Signature()
                       .Tag(Bytes::kValue, 1, 1)
                       .Value<uint32_t>(1, 3)
                       .Value<int32_t>(2, 7)
                       .Value<int32_t>(3, 8)
                       .Value<int32_t>(4, 9)
                       .End()
                       .Get());
  // The target is longer than the stored list and differs in its values, so reading must both
  // overwrite 1, 2, 3 and drop the trailing 4 and 5.
  std::list<int32_t> five = {1, 2, 3, 4, 5};
  ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) { ar.Unnamed(five); }));
  EXPECT_EQ(five, three);
}

TEST(EngineCountedForms, AnEmptyVectorIsCount0AndReadingItEmptiesTheTarget) {
  std::vector<uint32_t> empty;
  const std::vector<uint8_t> bytes = SavePass([&](kv::Archive& ar) { ar.Unnamed(empty); });
  EXPECT_EQ(bytes, Bytes().Signature().Tag(Bytes::kValue, 1, 1).Value<uint32_t>(1, 0).End().Get());
  // The target starts filled because a count of 0 carries no elements that could overwrite it; the
  // emptying has to come from the count itself.
  std::vector<uint32_t> full = {1, 2, 3};
  ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) { ar.Unnamed(full); }));
  EXPECT_TRUE(full.empty());
}

TEST(EngineBitVector, ThirtyThreeFlagsAreTheirNumberThenTwoWordsWithFlag32InBit0OfTheSecond) {
  std::vector<bool> flags(33, false);
  // Flag i is bit i % 32 of word i / 32. Flags 0, 5 and 31 give 0x1 + 0x20 + 0x80000000 =
  // 0x80000021 in the first word, and flag 32 gives 1 in the second. The number of flags is stored
  // apart from the number of words, because two words alone could mean anything from 33 to 64
  // flags.
  flags[0] = flags[5] = flags[31] = flags[32] = true;
  const std::vector<uint8_t> bytes = SavePass([&](kv::Archive& ar) { crv::archive::bitVector(ar, flags); });
  EXPECT_EQ(bytes, Bytes()
                       .Signature()
                       .Value<uint32_t>(1, 33)
                       .Tag(Bytes::kValue, 2, 1)
                       .Value<uint32_t>(1, 2)
                       .Value<uint32_t>(2, 0x80000021u)
                       .Value<uint32_t>(3, 1u)
                       .End()
                       .Get());
  // Starting with 70 set flags checks two things at once: the size must shrink to 33, and old true
  // flags must not survive where the stored bit is 0.
  std::vector<bool> loaded(70, true);
  ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::bitVector(ar, loaded); }));
  EXPECT_EQ(loaded, flags);
}

TEST(EngineBitVector, FlagsWithoutTheirWordAreClearedAndANumberTheFileCannotHoldFails) {
  // 40 flags with only their first word stored.
  const Bytes short_ =
      Bytes().Signature().Value<uint32_t>(1, 40).Tag(Bytes::kValue, 2, 1).Value<uint32_t>(1, 1).Value<uint32_t>(2, ~0u).End();
  // 40 flags would need two words, but one is stored with every bit set. The load still succeeds:
  // flags 0 to 31 come from that word and 32 to 39 become false.
  std::vector<bool> loaded;
  ASSERT_TRUE(LoadPass(short_.Get(), [&](kv::Archive& ar) { crv::archive::bitVector(ar, loaded); }));
  ASSERT_EQ(loaded.size(), 40u);
  for (size_t i = 0; i < 40; ++i) EXPECT_EQ(loaded[i], i < 32) << i;

  test::LogCapture log;
  const Bytes huge = Bytes().Signature().Value<uint32_t>(1, 0xFFFFFFFFu).Tag(Bytes::kValue, 2, 1).Value<uint32_t>(1, 0).End();
  // The refused number claims 4294967295 flags with no words behind it. The target must keep its
  // three set flags, which shows that the number is checked before the vector is resized.
  std::vector<bool> kept(3, true);
  EXPECT_FALSE(LoadPass(huge.Get(), [&](kv::Archive& ar) { crv::archive::bitVector(ar, kept); }));
  EXPECT_EQ(kept, std::vector<bool>(3, true)) << "nothing is sized by a refused number";
}

// Six planes read from data holding `stored` of them, followed by a marker value.
TEST(EngineBoundedArray, SixPlanesReadAtMostSixSkipTheSurplusAndKeepWhatWasNotStored) {
  struct Case {
    int32_t stored;
    int32_t filled;
  };
  // With 8 stored, planes 0 to 5 are filled and two are skipped. With 4 stored, planes 4 and 5
  // keep their old values. A stored count of -1 is accepted as no elements, not treated as a
  // failure.
  for (const Case& c : {Case{8, 6}, Case{4, 4}, Case{-1, 0}}) {
    SCOPED_TRACE(c.stored);
    Bytes bytes;
    bytes.Signature().Value<int32_t>(1, c.stored);
    for (int32_t i = 0; i < c.stored; ++i) {
      const float f = 10.0f + float(i);
      // The outer tag opens the plane, at ordinal i + 2 because the count holds ordinal 1. The
      // inner tag opens its normal; the first End closes the normal, d follows at ordinal 2 of the
      // plane, and the second End closes the plane.
      bytes.Tag(Bytes::kValue, static_cast<uint8_t>(i + 2), 1).Tag(Bytes::kValue, 1, 1);
      bytes.Value<float>(1, f).Value<float>(2, 0.0f).Value<float>(3, 0.0f).End().Value<float>(2, -f).End();
    }
    // The marker takes the ordinal after the last stored plane: 10 for 8 planes, 6 for 4, and 2
    // for -1, where no plane was written.
    bytes.Value<int32_t>(static_cast<uint8_t>((c.stored > 0 ? c.stored : 0) + 2), 77);

    crvPlane3 planes[6];
    // The stored normals have x from 10 upwards and d from -10 downwards, so -1 in both marks a
    // plane that reading did not touch.
    for (crvPlane3& p : planes) p = crvPlane3{crvVec3{-1.0f, -1.0f, -1.0f}, -1.0f};
    int32_t marker = 0;
    ASSERT_TRUE(LoadPass(bytes.Get(), [&](kv::Archive& ar) {
      crv::archive::boundedArray(ar, planes, 6);
      // Reading a further value straight after the array shows where the reader stands. If the two
      // surplus planes of the first case were left unread, the marker would not come back as 77.
      crv::archive::value(ar, marker);
    }));
    for (int32_t i = 0; i < 6; ++i) {
      const float f = i < c.filled ? 10.0f + float(i) : -1.0f;
      EXPECT_EQ(planes[i].normal.x, f) << i;
      EXPECT_EQ(planes[i].d, i < c.filled ? -f : -1.0f) << i;
    }
    EXPECT_EQ(marker, 77);
  }
}

TEST(EngineBoundedArray, WritesItsCapacityThenEveryElementAndReadsItBack) {
  crvPlane3 planes[6];
  // Each plane carries its index in d, so an element read into the wrong place shows up in the
  // comparison below.
  for (int i = 0; i < 6; ++i) planes[i] = crvPlane3{crvVec3{0.0f, 1.0f, 0.0f}, float(i)};
  const std::vector<uint8_t> bytes = SavePass([&](kv::Archive& ar) { crv::archive::boundedArray(ar, planes, 6); });
  ASSERT_GT(bytes.size(), 10u + 8u);
  crvPlane3 loaded[6];
  ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::boundedArray(ar, loaded, 6); }));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(loaded[i].d, float(i));
}

TEST(EngineCountedForms, HostileCountsFailBeforeAnythingIsAppendedOrSized) {
  test::LogCapture log;
  // The count claims 1073741824 elements and one int32 follows. The same bytes serve the list and
  // the vector, as both use the same container form.
  const Bytes list = Bytes().Signature().Tag(Bytes::kValue, 1, 1).Value<uint32_t>(1, 0x40000000u).Value<int32_t>(2, 1).End();
  std::list<int32_t> l = {1};
  EXPECT_FALSE(LoadPass(list.Get(), [&](kv::Archive& ar) { ar.Unnamed(l); }));
  EXPECT_EQ(l, std::list<int32_t>{1}) << "refused before the list was touched";
  std::vector<uint32_t> v = {5};
  EXPECT_FALSE(LoadPass(list.Get(), [&](kv::Archive& ar) { ar.Unnamed(v); }));
  EXPECT_EQ(v, std::vector<uint32_t>{5});
  crvPlane3 planes[6];
  // A count above the capacity is no error in itself, since 8 planes load into 6. This one fails
  // because 2147483647 planes are claimed and nothing follows the count.
  const Bytes manyPlanes = Bytes().Signature().Value<int32_t>(1, 0x7FFFFFFF);
  EXPECT_FALSE(LoadPass(manyPlanes.Get(), [&](kv::Archive& ar) { crv::archive::boundedArray(ar, planes, 6); }));
}

// An element of the engine's bounded sequences: one int32 value, read by one call each.
void Element(kv::Archive& ar, int32_t& e) { crv::archive::value(ar, e); }

TEST(EngineBoundedSequence, IsTheFrameworksContainerFormAndReadingLeavesExactlyTheStoredElements) {
  std::vector<int32_t> three = {7, 8, 9};
  const std::vector<uint8_t> bytes = SavePass([&](kv::Archive& ar) { ar.Unnamed(three); });
  // Builds a pass for either container type, usable for saving and loading alike. The returned
  // lambda holds the elements by reference, so the container must outlive it and loaded values
  // land directly in the caller's variable.
  const auto sequence = [](auto& elements) {
    return [&elements](kv::Archive& ar) {
      crv::archive::boundedSequence(ar, elements, nullptr, kv::Chunk::TypeValueClass,
                                    [&](int32_t& e) { Element(ar, e); });
    };
  };
  EXPECT_EQ(SavePass(sequence(three)), bytes);
  std::list<int32_t> asList = {7, 8, 9};
  EXPECT_EQ(SavePass(sequence(asList)), bytes);
  // The two targets cover both directions of resizing: the vector shrinks from five elements to
  // three, and the list grows from one to three.
  std::vector<int32_t> five = {1, 2, 3, 4, 5};
  ASSERT_TRUE(LoadPass(bytes, sequence(five)));
  EXPECT_EQ(five, three);
  std::list<int32_t> one = {1};
  ASSERT_TRUE(LoadPass(bytes, sequence(one)));
  EXPECT_EQ(one, asList);
}

TEST(EngineBoundedSequence, ACountTheBytesLeftCannotHoldFailsWithTheContainersRecordAndTouchesNothing) {
  // Within the element cap, far beyond the file.
  const Bytes hostile = Bytes().Signature().Tag(Bytes::kValue, 1, 1).Value<uint32_t>(1, 1000000).Value<int32_t>(2, 1).End();
  std::vector<int32_t> v = {5};
  std::list<int32_t> l = {6};
  // Counts element callbacks over all three loads below. It has to stay 0, meaning that the count
  // is refused before the first element is visited.
  int calls = 0;
  const auto load = [&](auto& elements) {
    // The capture lives inside the lambda so each load is matched against its own records; a
    // shared one would let the vector's record satisfy the list's check.
    test::LogCapture log;
    EXPECT_FALSE(LoadPass(hostile.Get(), [&](kv::Archive& ar) {
      crv::archive::boundedSequence(ar, elements, nullptr, kv::Chunk::TypeValueClass, [&](int32_t&) { ++calls; });
    }));
    EXPECT_NE(log.Text().find(u"container count 1000000 needs more than"), std::u16string::npos);
  };
  load(v);
  load(l);
  EXPECT_EQ(v, std::vector<int32_t>{5});
  EXPECT_EQ(l, std::list<int32_t>{6});
  // boundedSequenceOf is given a count instead of a container, and its callback takes a number
  // instead of an element. The same hostile count must stop it before any callback.
  uint32_t count = 0;
  EXPECT_FALSE(LoadPass(hostile.Get(), [&](kv::Archive& ar) {
    crv::archive::boundedSequenceOf(ar, &count, nullptr, count, kv::Chunk::TypeValueClass, [&](uint32_t) { ++calls; });
  }));
  EXPECT_EQ(calls, 0);
}

TEST(EngineBoundedSequence, AVectorThatWouldTakeMoreMemoryThanTheLimitFailsBeforeItIsSized) {
  using Wide = std::array<int32_t, 64>;  // 256 bytes an element, at least 4 in the file
  // Eight elements take 8 * 256 = 2048 bytes in memory, but the callback stores only e[0] of each.
  // The count therefore fits the file easily, and only the memory limit can refuse it.
  std::vector<Wide> stored(8);
  const auto sequence = [](std::vector<Wide>& elements) {
    return [&elements](kv::Archive& ar) {
      crv::archive::boundedSequence(ar, elements, nullptr, kv::Chunk::TypeValueClass,
                                    [&](Wide& e) { Element(ar, e[0]); });
    };
  };
  const std::vector<uint8_t> bytes = SavePass(sequence(stored));
  // The limits are set outside any archive and stay in force until set again, so the old ones are
  // kept here for restoring.
  const kv::ArchiveLimits defaults = kv::GetArchiveLimits();
  kv::ArchiveLimits small = defaults;
  small.maxBytes = 1024;  // four elements
  kv::SetArchiveLimits(small);
  std::vector<Wide> loaded(1);
  loaded[0][0] = 42;
  test::LogCapture log;
  // The result is held in a variable so that the limits are restored before anything is checked.
  // The ASSERT below leaves the test when it fails, which would otherwise carry the 1024-byte
  // limit into later tests.
  const bool read = LoadPass(bytes, sequence(loaded));
  kv::SetArchiveLimits(defaults);
  EXPECT_FALSE(read);
  EXPECT_NE(log.Text().find(u"element count too large for memory"), std::u16string::npos);
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0][0], 42);
  // The same bytes load under the default limits, so the refusal above came from the limit and not
  // from the data.
  EXPECT_TRUE(LoadPass(bytes, sequence(loaded)));
  EXPECT_EQ(loaded.size(), 8u);
}

TEST(EngineBoundedSequence, ReadingStopsAtTheFirstElementThatFails) {
  std::vector<int32_t> four = {1, 2, 3, 4};
  const std::vector<uint8_t> bytes = SavePass([&](kv::Archive& ar) { ar.Unnamed(four); });
  std::vector<int32_t> vectorCalls;
  std::list<int32_t> listRead;
  // The value is recorded before the archive is marked as failed, so 3 appears among the seen
  // values. The callback returns nothing; the sequence has to notice the failure from the
  // archive's state and not call it for 4.
  const auto failOnThird = [](kv::Archive& ar, int32_t& e, std::vector<int32_t>& seen) {
    Element(ar, e);
    seen.push_back(e);
    if (e == 3) ar.MarkFailed("EngineBoundedSequence", "element 3 refused");
  };
  test::LogCapture log;
  std::vector<int32_t> vector;
  EXPECT_FALSE(LoadPass(bytes, [&](kv::Archive& ar) {
    crv::archive::boundedSequence(ar, vector, nullptr, kv::Chunk::TypeValueClass,
                                  [&](int32_t& e) { failOnThird(ar, e, vectorCalls); });
  }));
  EXPECT_EQ(vectorCalls, (std::vector<int32_t>{1, 2, 3}));
  // The vector has its full size of 4 before the first callback, so the element never reached is
  // still there as 0.
  EXPECT_EQ(vector, (std::vector<int32_t>{1, 2, 3, 0})) << "sized at once";
  std::vector<int32_t> listCalls;
  EXPECT_FALSE(LoadPass(bytes, [&](kv::Archive& ar) {
    crv::archive::boundedSequence(ar, listRead, nullptr, kv::Chunk::TypeValueClass,
                                  [&](int32_t& e) { failOnThird(ar, e, listCalls); });
  }));
  EXPECT_EQ(listCalls, (std::vector<int32_t>{1, 2, 3}));
  // The list holds the element whose callback failed but nothing for the fourth: an element is
  // appended just before it is read.
  EXPECT_EQ(listRead, (std::list<int32_t>{1, 2, 3})) << "appended one at a time";
}

// A count standing among the members: four, then four int32 elements.
Bytes FourAmongMembers() {
  // No node is opened here: the count at ordinal 1 and the elements at 2 to 5, with values 0 to 3,
  // stand side by side.
  Bytes b;
  b.Signature().Value<uint32_t>(1, 4);
  for (uint8_t i = 0; i < 4; ++i) b.Value<int32_t>(static_cast<uint8_t>(2 + i), i);
  return b;
}

TEST(EngineLoadCount, SavingWritesTheBareValueAndACountThatFitsReadsBack) {
  uint32_t count = 4;
  EXPECT_EQ(SavePass([&](kv::Archive& ar) { crv::archive::value(ar, count); }),
            SavePass([&](kv::Archive& ar) {
              // When saving, loadCount must report true and write the same bytes as a plain value,
              // with nothing added. The signed count below must behave likewise.
              EXPECT_TRUE(crv::archive::loadCount(ar, count, kv::Chunk::TypeInteger, "Owner::serialize: things"));
            }));
  int32_t signedCount = 4;
  EXPECT_EQ(SavePass([&](kv::Archive& ar) { crv::archive::value(ar, signedCount); }),
            SavePass([&](kv::Archive& ar) {
              EXPECT_TRUE(crv::archive::loadCount(ar, signedCount, kv::Chunk::TypeInteger, "Owner::serialize: things"));
            }));
  uint32_t read = 0;
  EXPECT_TRUE(LoadPass(FourAmongMembers().Get(), [&](kv::Archive& ar) {
    EXPECT_TRUE(crv::archive::loadCount(ar, read, kv::Chunk::TypeInteger, "Owner::serialize: things"));
  }));
  EXPECT_EQ(read, 4u);
  // No elements needed for none, even at the end of the file.
  const Bytes zero = Bytes().Signature().Value<uint32_t>(1, 0);
  EXPECT_TRUE(LoadPass(zero.Get(), [&](kv::Archive& ar) {
    // The last argument asks for 1000 items per counted element, but 0 * 1000 is still 0, so the
    // count passes with no bytes left. The variable held 4 from the load above, so the 0 checked
    // next was really read.
    EXPECT_TRUE(crv::archive::loadCount(ar, read, kv::Chunk::TypeValueClass, "Owner::serialize: things", 1000));
  }));
  EXPECT_EQ(read, 0u);
}

TEST(EngineLoadCount, ACountThatCannotBeRightFailsWithOneRecordNamingTheOwner) {
  struct Case {
    const char* name;
    Bytes bytes;
    bool asSigned;
    // Items the file must hold for each counted element. In the last case 4 * 100 = 400 are needed
    // and only four values follow, although the same bytes pass with the default.
    uint32_t itemsEach;
    const char16_t* record;
  };
  // The count beyond the cap is also beyond its file, yet its record comes from the cap check. As
  // only one record is allowed, the cap must be tested first.
  const std::vector<Case> cases = {
      {"beyond the file", Bytes().Signature().Value<uint32_t>(1, 1000000).Value<int32_t>(2, 1), false, 1,
       u"Owner::serialize: things count 1000000 needs more than"},
      {"beyond the cap", Bytes().Signature().Value<uint32_t>(1, 0x40000000u), false, 1,
       u"Archive::CheckCount: Owner::serialize: things"},
      {"negative", Bytes().Signature().Value<int32_t>(1, -1), true, 1, u"Owner::serialize: things: a negative count"},
      {"too many items each", FourAmongMembers(), false, 100, u"Owner::serialize: things count 4 needs more than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case keeps the record count at the end of the loop to that case
    // alone.
    test::LogCapture log;
    // Both start as true, so the checks below fail if the callback never runs or the helpers
    // wrongly report success.
    bool fits = true;
    bool after = true;
    EXPECT_FALSE(LoadPass(c.bytes.Get(), [&](kv::Archive& ar) {
      // The branch picks the signed or unsigned form of loadCount; a negative count can only be
      // recognised when the variable is signed.
      if (c.asSigned) {
        int32_t count = 0;
        fits = crv::archive::loadCount(ar, count, kv::Chunk::TypeInteger, "Owner::serialize: things", c.itemsEach);
      } else {
        uint32_t count = 0;
        fits = crv::archive::loadCount(ar, count, kv::Chunk::TypeInteger, "Owner::serialize: things", c.itemsEach);
      }
      // A count of 0 needs no elements, so a false result here stems from the archive having
      // failed already and not from the count.
      after = crv::archive::countFits(ar, 0, kv::Chunk::TypeInteger, "Owner::serialize: more");
    }));
    EXPECT_FALSE(fits);
    EXPECT_FALSE(after) << "the owner stops once the archive has failed";
    EXPECT_NE(log.Text().find(c.record), std::u16string::npos);
    // The refused countFits call must stay silent: a second record would hide which count was the
    // cause.
    EXPECT_EQ(log.Lines().size(), 1u);
  }
}

}  // namespace
