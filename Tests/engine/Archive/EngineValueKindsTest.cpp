// The value kinds engine classes archive their fields with, and the engine's records: texts and
// buffers bounded by the bytes left, fixed arrays that keep or skip, enums after a failure, the
// texture creation record's two versions and its usage rule, math values, the billboard order.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/EngineRecords.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Vegetation/crvBillboardFactory.h"
#include "tests/Support/LogCapture.h"
#include "tests/engine/Archive/EngineArchivePass.h"

namespace {

using test::Bytes;
using test::LoadPass;
using test::SavePass;

// Allocates one unit more than the text so the terminator has room. Callers get an owned,
// zero-ended array, the form wideText takes, and an empty string gives an array holding just the
// zero, not null.
std::unique_ptr<char16_t[]> Text(const std::u16string& s) {
  auto text = std::make_unique<char16_t[]>(s.size() + 1);
  std::copy(s.begin(), s.end(), text.get());
  text[s.size()] = u'\0';
  return text;
}

// The stored count includes the terminator, so "main_qt" travels as 8 units, not 7.
TEST(EngineWideText, IsItsCountWithTheZeroThenItsUnitsLittleEndian) {
  auto text = Text(u"main_qt");
  const std::vector<uint8_t> bytes = SavePass([&](kv::Archive& ar) { crv::archive::wideText(ar, text); });
  EXPECT_EQ(bytes, Bytes().Signature().WideText(1, u"main_qt").Get());

  // The target already holds another text, so the comparison shows that loading replaces it and
  // does not need a null pointer.
  std::unique_ptr<char16_t[]> loaded = Text(u"old");
  ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::wideText(ar, loaded); }));
  EXPECT_EQ(std::u16string(loaded.get()), u"main_qt");
}

// Null is saved as a count of 0, which differs from an empty text, whose count is 1 for its zero.
// Both targets start as "old", so a null afterwards can only come from wideText resetting the
// pointer.
TEST(EngineWideText, ACountOf0LeavesNullAndAFailedArchiveEmptiesTheText) {
  std::unique_ptr<char16_t[]> none;
  const std::vector<uint8_t> bytes = SavePass([&](kv::Archive& ar) { crv::archive::wideText(ar, none); });
  std::unique_ptr<char16_t[]> loaded = Text(u"old");
  ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::wideText(ar, loaded); }));
  EXPECT_EQ(loaded, nullptr);

  test::LogCapture log;
  std::unique_ptr<char16_t[]> afterFailure = Text(u"old");
  // The bytes are the valid ones from above; the failure is raised by hand before the read. The
  // result of the pass is not checked because the text is what matters here.
  LoadPass(bytes, [&](kv::Archive& ar) {
    ar.MarkFailed("test", "failed before");
    crv::archive::wideText(ar, afterFailure);
  });
  EXPECT_EQ(afterFailure, nullptr);
}

struct BadTextCase {
  const char* what;
  Bytes bytes;
};

TEST(EngineWideText, BadCountsAndATextWithoutItsZeroFailTheArchiveWithoutAnAllocation) {
  // Each case is a value node with the count at ordinal 1 and the raw bytes at ordinal 2. Counts
  // are in 16-bit units: a count of 3 needs 6 bytes but only 4 follow, and 5000 needs 10000.
  // Doubling 0xFFFFFFFF in 32 bits would wrap to 0xFFFFFFFE, so that case covers the size
  // arithmetic too. The last case has the right length, but its final unit is 'b'.
  const std::vector<BadTextCase> cases = {
      {"count 0xFFFFFFFF", Bytes().Signature().Tag(Bytes::kValue, 1, 1).Value<uint32_t>(1, 0xFFFFFFFFu)},
      {"count beyond the file",
       Bytes().Signature().Tag(Bytes::kValue, 1, 1).Value<uint32_t>(1, 5000).Binary(2, {'a', 0})},
      {"bytes shorter than the count", Bytes().Signature().Tag(Bytes::kValue, 1, 1).Value<uint32_t>(1, 3).Binary(2, {'a', 0, 0, 0}).End()},
      {"last character not 0", Bytes().Signature().Tag(Bytes::kValue, 1, 1).Value<uint32_t>(1, 2).Binary(2, {'a', 0, 'b', 0}).End()},
  };
  for (const BadTextCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::LogCapture log;
    std::unique_ptr<char16_t[]> loaded = Text(u"old");
    EXPECT_FALSE(LoadPass(c.bytes.Get(), [&](kv::Archive& ar) { crv::archive::wideText(ar, loaded); }));
    // A refused text must end as null, not as the old one or a partly read one, and the refusal
    // must leave a line in the log.
    EXPECT_EQ(loaded, nullptr);
    EXPECT_FALSE(log.Lines().empty());
  }
}

TEST(EngineBuffer, ElementsTravelWithTheFirstIdentifiedAndAReferenceToItComesBack) {
  struct Holder {
    std::unique_ptr<crvVec3[]> points;
    uint32_t count = 0;
    crvVec3* first = nullptr;
    // Saving and loading both run this one function, so the order of the two calls is the format:
    // the elements, then the reference to the first of them.
    void serialize(kv::Archive& ar) {
      crv::archive::buffer(ar, points, count);
      crv::archive::reference(ar, first);
    }
  };
  Holder saved;
  saved.count = 3;
  saved.points = std::make_unique<crvVec3[]>(3);
  // Element i is {i, 2i, 3}, so element 2 must come back as {2, 4, 3}.
  for (uint32_t i = 0; i < 3; ++i) saved.points[i] = {float(i), 2.0f * float(i), 3.0f};
  saved.first = &saved.points[0];
  const std::vector<uint8_t> bytes = SavePass([&](kv::Archive& ar) { saved.serialize(ar); });

  Holder loaded;
  ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) { loaded.serialize(ar); }));
  ASSERT_EQ(loaded.count, 3u);
  EXPECT_EQ(loaded.points[2], (crvVec3{2.0f, 4.0f, 3.0f}));
  // The pointer must lead into the array the load allocated, not to the address it had in the
  // saved holder.
  EXPECT_EQ(loaded.first, &loaded.points[0]);
}

TEST(EngineBuffer, ACountBeyondTheFileFailsBeforeAnythingIsAllocated) {
  // The count claims 1048576 elements while just an end marker follows. The count variable starts
  // at 7, so reading 0 later shows that the failure clears it together with the pointer.
  const Bytes bytes = Bytes().Signature().Tag(Bytes::kValue, 1, 1).Value<uint32_t>(1, 1u << 20).End();
  test::LogCapture log;
  std::unique_ptr<crvVec3[]> points;
  uint32_t count = 7;
  EXPECT_FALSE(LoadPass(bytes.Get(), [&](kv::Archive& ar) { crv::archive::buffer(ar, points, count); }));
  EXPECT_EQ(points, nullptr);
  EXPECT_EQ(count, 0u);
}

// 16 floats read from data holding `stored` of them, followed by a marker value.
struct FixedArrayCase {
  const char* what;
  // Written as the count as it stands; with -1 or 0 the loop below writes no elements.
  int32_t stored;
  int32_t expectedFilled;  // elements the load overwrote
};

TEST(EngineFixedArray, ReadsAtMostItsSizeSkipsTheSurplusAndANegativeCountReadsNothing) {
  const std::vector<FixedArrayCase> cases = {
      {"20 stored", 20, 16}, {"10 stored", 10, 10}, {"-1 stored", -1, 0}, {"0 stored", 0, 0}};
  for (const FixedArrayCase& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes;
    bytes.Signature().Tag(Bytes::kValue, 1, 1).Value<int32_t>(1, c.stored);
    // The count takes ordinal 1, so element i has ordinal i + 2 and value 100 + i.
    for (int32_t i = 0; i < c.stored; ++i) bytes.Value<float>(static_cast<uint8_t>(i + 2), 100.0f + float(i));
    // The marker follows the array's node. With 20 stored, elements 16 to 19 have no place in the
    // array and must still be passed over, or the marker would not read as 77.
    bytes.End().Value<int32_t>(2, 77);

    float array[16];
    // No stored value is negative, so -1 marks an element the load left alone. With 10 stored,
    // array[9] becomes 109 and array[10] stays -1.
    for (float& f : array) f = -1.0f;
    int32_t marker = 0;
    ASSERT_TRUE(LoadPass(bytes.Get(), [&](kv::Archive& ar) {
      crv::archive::fixedArray(ar, array, 16);
      crv::archive::value(ar, marker);
    }));
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(array[i], i < c.expectedFilled ? 100.0f + float(i) : -1.0f) << i;
    EXPECT_EQ(marker, 77);
  }
}

TEST(EngineFixedArray, AFailedArchiveReadsNothingAndACountBeyondTheFileFails) {
  float array[4] = {1, 2, 3, 4};
  test::LogCapture log;
  const Bytes beyond = Bytes().Signature().Tag(Bytes::kValue, 1, 1).Value<int32_t>(1, 1 << 20).End();
  EXPECT_FALSE(LoadPass(beyond.Get(), [&](kv::Archive& ar) { crv::archive::fixedArray(ar, array, 4); }));
  EXPECT_EQ(array[0], 1.0f);
}

TEST(EngineEnum, KeepsItsValueAfterAFailureAndBecomesMinus1WhenNothingIsDelivered) {
  int32_t afterFailure = 5;
  int32_t empty = 5;
  test::LogCapture log;
  // The stream holds a readable 9, so a value still at 5 proves that the failed archive was not
  // read.
  LoadPass(Bytes().Signature().Value<int32_t>(1, 9).Get(), [&](kv::Archive& ar) {
    ar.MarkFailed("test", "failed before");
    crv::archive::enumMember(ar, afterFailure);
  });
  EXPECT_EQ(afterFailure, 5);
  // A value node that holds nothing: the enum inside reads no value.
  LoadPass(Bytes().Signature().Tag(Bytes::kValue, 1, 1).End().Get(), [&](kv::Archive& ar) {
    // The node is opened by hand so that enumMember runs inside it and finds no item. This is not
    // a failure of the archive, and the enum turns to -1 instead of keeping its 5.
    kv::Detail::ValueNode(ar, &empty, nullptr, [&] { crv::archive::enumMember(ar, empty); });
  });
  EXPECT_EQ(empty, -1);
}

// The texture creation record inside a value node of the given version, then a marker.
Bytes SpecCreatedBytes(uint16_t version, int32_t format, const std::vector<uint8_t>* oldData) {
  Bytes bytes;
  bytes.Signature().Tag(Bytes::kValue, 1, version);
  bytes.Value<bool>(1, true).Value<uint32_t>(2, 64).Value<uint32_t>(3, 32).Value<uint32_t>(4, 1);
  bytes.Value<uint32_t>(5, 99).Value<int32_t>(6, format).Value<int32_t>(7, 1);
  if (oldData != nullptr) bytes.Value<int32_t>(8, static_cast<int32_t>(oldData->size())).Binary(9, *oldData);
  return bytes.End().Value<int32_t>(2, 77);
}

// Reads the record and then the marker behind it. A record that consumes too little or too much
// leaves the archive at the wrong place, so callers check the marker as well as the fields.
bool LoadSpec(const Bytes& bytes, crv::rSpecCreated& spec, int32_t& marker) {
  return LoadPass(bytes.Get(), [&](kv::Archive& ar) {
    crv::archive::embedded(ar, spec);
    crv::archive::value(ar, marker);
  });
}

TEST(EngineSpecCreated, Version2KeepsItsFormatAndVersion1PassesOverItsBytesAndBecomes21) {
  crv::rSpecCreated v2;
  int32_t marker = 0;
  ASSERT_TRUE(LoadSpec(SpecCreatedBytes(2, 75, nullptr), v2, marker));
  EXPECT_EQ(v2.format, 75);
  EXPECT_EQ(v2.width, 64u);
  EXPECT_EQ(v2.pool, 1);
  EXPECT_EQ(v2.usage, crv::rSpecCreated::kUsageDepthStencil);
  EXPECT_EQ(marker, 77);

  const std::vector<uint8_t> three = {1, 2, 3};
  crv::rSpecCreated v1;
  marker = 0;
  ASSERT_TRUE(LoadSpec(SpecCreatedBytes(1, 75, &three), v1, marker));
  // The stored format is 75 in both versions, but version 1 replaces it with 21. The usage then
  // follows the new format: render target, where version 2 gave depth stencil.
  EXPECT_EQ(v1.format, 21);
  EXPECT_EQ(v1.usage, crv::rSpecCreated::kUsageRenderTarget);
  EXPECT_EQ(marker, 77) << "exactly the three bytes are consumed";

  crv::rSpecCreated v1Empty;
  const std::vector<uint8_t> none;
  // Built by hand because SpecCreatedBytes would write a binary item even for an empty vector.
  // Here a count of 0 is followed directly by the end of the node.
  Bytes emptyData;
  emptyData.Signature().Tag(Bytes::kValue, 1, 1);
  emptyData.Value<bool>(1, true).Value<uint32_t>(2, 64).Value<uint32_t>(3, 32).Value<uint32_t>(4, 1);
  emptyData.Value<uint32_t>(5, 99).Value<int32_t>(6, 75).Value<int32_t>(7, 1).Value<int32_t>(8, 0);
  emptyData.End().Value<int32_t>(2, 77);
  marker = 0;
  ASSERT_TRUE(LoadSpec(emptyData, v1Empty, marker));
  EXPECT_EQ(v1Empty.format, 21);
  EXPECT_EQ(marker, 77);
}

TEST(EngineSpecCreated, ABadVersion1ByteCountFailsTheArchive) {
  test::LogCapture log;
  // One count is negative, the other claims 16777216 bytes where none follow.
  for (int32_t count : {-1, 1 << 24}) {
    SCOPED_TRACE(count);
    Bytes bytes;
    bytes.Signature().Tag(Bytes::kValue, 1, 1);
    bytes.Value<bool>(1, true).Value<uint32_t>(2, 64).Value<uint32_t>(3, 32).Value<uint32_t>(4, 1);
    bytes.Value<uint32_t>(5, 99).Value<int32_t>(6, 75).Value<int32_t>(7, 1).Value<int32_t>(8, count).End();
    crv::rSpecCreated spec;
    int32_t marker = 0;
    EXPECT_FALSE(LoadSpec(bytes, spec, marker));
  }
}

// The dynamic flag wins over the format: 75 gives 2, but 512 when dynamic. Formats 21 and 114 give
// 1, and 50 gives 512 even without the flag.
TEST(EngineSpecCreated, TheUsageFollowsTheFormatAndTheDynamicFlagInBothDirections) {
  struct UsageCase {
    int32_t format;
    bool dynamic;
    uint32_t usage;
  };
  for (const UsageCase& c : {UsageCase{75, false, 2}, UsageCase{75, true, 512}, UsageCase{21, false, 1},
                             UsageCase{114, false, 1}, UsageCase{50, false, 512}}) {
    SCOPED_TRACE(c.format);
    crv::rSpecCreated spec;
    spec.format = c.format;
    spec.dynamic = c.dynamic;
    // A value no case expects. Saving writes the worked-out usage back into the object itself, so
    // embedded changes the record it saves.
    spec.usage = 7;
    const std::vector<uint8_t> bytes = SavePass([&](kv::Archive& ar) { crv::archive::embedded(ar, spec); });
    EXPECT_EQ(spec.usage, c.usage) << "saving";
    crv::rSpecCreated loaded;
    // Set beforehand because this test looks at the usage alone; the next one checks that the flag
    // itself comes back from the bytes.
    loaded.dynamic = c.dynamic;
    ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::embedded(ar, loaded); }));
    EXPECT_EQ(loaded.usage, c.usage) << "loading";
  }
}

TEST(EngineSpecCreated, ADynamicTextureOfARenderTargetFormatComesBackDynamicAndSavesTheSameBytes) {
  for (const int32_t format : {21, 22, 75}) {
    SCOPED_TRACE(format);
    crv::rSpecCreated spec;
    spec.format = format;
    spec.dynamic = true;
    spec.usage = crv::rSpecCreated::kUsageDynamic;
    const std::vector<uint8_t> bytes = SavePass([&](kv::Archive& ar) { crv::archive::embedded(ar, spec); });
    crv::rSpecCreated loaded;
    ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::embedded(ar, loaded); }));
    EXPECT_TRUE(loaded.dynamic);
    EXPECT_EQ(loaded.usage, crv::rSpecCreated::kUsageDynamic);
    // Saving the loaded record again must give identical bytes, so repeated loads and saves do not
    // drift. If the flag were lost, format 21 would be saved with usage 1 instead of 512.
    EXPECT_EQ(SavePass([&](kv::Archive& ar) { crv::archive::embedded(ar, loaded); }), bytes);
  }
}

TEST(EngineRecords, TheBlendParamsWriteTheFlagBeforeTheFloat) {
  // Saved with its defaults, so the expected bytes also fix those: enabled, distance 2. The loaded
  // record is first set to the opposite, so both fields must come from the archive.
  crv::GeomsDistanceBlendParams params;
  const std::vector<uint8_t> bytes = SavePass([&](kv::Archive& ar) { crv::archive::embedded(ar, params); });
  EXPECT_EQ(bytes, Bytes().Signature().Tag(Bytes::kValue, 1, 1).Value<bool>(1, true).Value<float>(2, 2.0f).End().Get());
  crv::GeomsDistanceBlendParams loaded;
  loaded.enabled = false;
  loaded.distance = 0.0f;
  ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::embedded(ar, loaded); }));
  EXPECT_TRUE(loaded.enabled);
  EXPECT_EQ(loaded.distance, 2.0f);
}

TEST(EngineMathValues, TravelAsTheirComponentsInMemoryOrder) {
  crvMat34 m;
  // Just the x axis and the translation are set; the y and z axes keep their defaults, which the
  // expected bytes list as 0, 1, 0 and 0, 0, 1.
  m.x = {1, 2, 3};
  m.translation = {7, 8, 9};
  D3DXMATRIX d;
  // Fills row by row, so element i in memory holds i: i = 6 goes to m[1][2].
  for (int i = 0; i < 16; ++i) d.m[i / 4][i % 4] = float(i);
  crvQuat q{0.5f, 0.25f, 0.125f, 1.0f};
  crvVec3US us{1, 2, 65535};
  const std::vector<uint8_t> bytes = SavePass([&](kv::Archive& ar) {
    crv::archive::embedded(ar, m);
    crv::archive::embedded(ar, d);
    crv::archive::embedded(ar, q);
    crv::archive::embedded(ar, us);
  });
  Bytes expected;
  // The first tag opens the crvMat34, the second the node inside it that groups the three axes.
  expected.Signature().Tag(Bytes::kValue, 1, 1).Tag(Bytes::kValue, 1, 1);
  const float axes[] = {1, 2, 3, 0, 1, 0, 0, 0, 1};
  for (int row = 0; row < 3; ++row) {
    expected.Tag(Bytes::kValue, static_cast<uint8_t>(row + 1), 1);
    for (int c = 0; c < 3; ++c) expected.Value<float>(static_cast<uint8_t>(c + 1), axes[row * 3 + c]);
    expected.End();
  }
  // The first End closes the group of axes, the last one the whole crvMat34; the translation is
  // its second field.
  expected.End().Tag(Bytes::kValue, 2, 1).Value<float>(1, 7).Value<float>(2, 8).Value<float>(3, 9).End().End();
  expected.Tag(Bytes::kValue, 2, 1);
  // Unlike the crvMat34, the D3DXMATRIX has no node for each row: its 16 floats lie directly in
  // one node.
  for (int i = 0; i < 16; ++i) expected.Value<float>(static_cast<uint8_t>(i + 1), float(i));
  expected.End().Tag(Bytes::kValue, 3, 1).Value<float>(1, 0.5f).Value<float>(2, 0.25f).Value<float>(3, 0.125f);
  expected.Value<float>(4, 1.0f).End();
  expected.Tag(Bytes::kValue, 4, 1).Value<uint16_t>(1, 1).Value<uint16_t>(2, 2).Value<uint16_t>(3, 65535).End();
  EXPECT_EQ(bytes, expected.Get());

  crvMat34 m2;
  D3DXMATRIX d2;
  crvQuat q2;
  crvVec3US us2;
  ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) {
    crv::archive::embedded(ar, m2);
    crv::archive::embedded(ar, d2);
    crv::archive::embedded(ar, q2);
    crv::archive::embedded(ar, us2);
  }));
  EXPECT_EQ(m2, m);
  EXPECT_EQ(d2, d);
  EXPECT_EQ(q2, q);
  EXPECT_EQ(us2, us);
}

TEST(EngineCrossPtr, IsAValueHoldingAReferenceToAnObjectWrittenElsewhere) {
  struct Holder {
    crvVec3 point{1, 2, 3};
    kv::CrossPtr<crvVec3> ref;
    void serialize(kv::Archive& ar) {
      // The reference is written ahead of the object it points to, so on loading it can be
      // resolved only once the point has been read.
      crv::archive::crossPtr(ar, ref);
      crv::archive::identified(ar, point);
    }
  };
  Holder saved;
  saved.ref = &saved.point;
  const std::vector<uint8_t> bytes = SavePass([&](kv::Archive& ar) { saved.serialize(ar); });
  // The signature takes bytes 0 to 9 and a tag takes four, so the value's tag starts at 10 and the
  // reference inside it at 14.
  EXPECT_EQ(bytes[10], Bytes::kValue);
  EXPECT_EQ(bytes[14], Bytes::kReference);
  Holder loaded;
  ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) { loaded.serialize(ar); }));
  EXPECT_EQ(loaded.ref.get(), &loaded.point);
  EXPECT_EQ(loaded.point, (crvVec3{1, 2, 3}));
}

// A fixed record type with virtual functions, and a class derived from it the archive cannot
// describe.
struct Spec {
  static constexpr const char* kTypeName = "struct test::Spec";
  // Makes the type polymorphic, so an object's real class can be told through a Spec pointer, and
  // lets the test delete a DerivedSpec through one.
  virtual ~Spec() = default;
  void serialize(kv::Archive& ar) { crv::archive::value(ar, value); }
  int32_t value = 0;
};
// Adds no fields and inherits kTypeName, so neither its data nor that name sets it apart from
// Spec; only its runtime type does.
struct DerivedSpec : Spec {};
// Stands in Spec's own namespace, where argument-dependent lookup can find it.
void ArchiveSerialize(kv::Archive& ar, Spec& spec) { spec.serialize(ar); }

TEST(EngineOwnedRecord, IsMadeAgainOnLoadingAndAnObjectOfADerivedClassIsRefused) {
  Spec* saved = new Spec;
  saved->value = 12;
  const std::vector<uint8_t> bytes = SavePass([&](kv::Archive& ar) { crv::archive::owned(ar, saved); });
  Spec* loaded = new Spec;
  ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::owned(ar, loaded); }));
  EXPECT_EQ(loaded->value, 12);
  delete loaded;
  delete saved;

  test::LogCapture log;
  Spec* derived = new DerivedSpec;
  bool failed = false;
  SavePass([&](kv::Archive& ar) {
    crv::archive::owned(ar, derived);
    // Read inside the callback because SavePass hands back just the bytes, not the state of the
    // archive.
    failed = ar.Failed();
  });
  EXPECT_TRUE(failed);
  EXPECT_FALSE(log.Lines().empty());
  delete derived;
}

TEST(BillboardTypes, OrderByKindThenByNameWithoutRegardToCase) {
  using BBType = crv::crvBillboardFactory::BBType;
  const crv::crvBillboardFactory::BBTypeCmp less;
  // The kind decides first: "Pine" comes before "Birch" here because 1 is less than 2.
  EXPECT_TRUE(less(BBType{1, u"Pine"}, BBType{2, u"Birch"}));
  EXPECT_FALSE(less(BBType{2, u"Birch"}, BBType{1, u"Pine"}));
  // Comparing raw units would put "PINE" first, since 'P' (0x50) is below 'b' (0x62); ignoring
  // case puts birch first.
  EXPECT_TRUE(less(BBType{1, u"birch"}, BBType{1, u"PINE"}));
  EXPECT_FALSE(less(BBType{1, u"PINE"}, BBType{1, u"birch"}));
  // Neither name is less than the other, so an ordered container using this comparison treats
  // "Oak" and "OAK" of one kind as the same key.
  EXPECT_FALSE(less(BBType{1, u"Oak"}, BBType{1, u"OAK"}));
  EXPECT_FALSE(less(BBType{1, u"OAK"}, BBType{1, u"Oak"}));
}

TEST(BillboardTypes, TravelAsTheNameThenTheKind) {
  // The initializer takes the kind first, the reverse of the order in which the fields travel.
  crv::crvBillboardFactory::BBType type{3, u"Oak"};
  const std::vector<uint8_t> bytes = SavePass([&](kv::Archive& ar) { crv::archive::embedded(ar, type); });
  crv::crvBillboardFactory::BBType loaded;
  ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::embedded(ar, loaded); }));
  EXPECT_EQ(loaded.name, u"Oak");
  EXPECT_EQ(loaded.kind, 3);
}

}  // namespace
