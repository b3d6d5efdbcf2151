// The engine's small value records: defaults, the sequence record's copy and assignment rules
// (each record owns its name), the bound volume's assignment, and the exact archive forms of the
// sequence record, the effect request and the bound volume.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Renderer/BoundVolume.h"
#include "engine/Renderer/rClothParams.h"
#include "engine/Renderer/AnimationSequenceTypeInfo.h"
#include "engine/Scene/ItemController.h"
#include "tests/engine/Archive/EngineArchivePass.h"

namespace {

using test::Bytes;
using test::LoadPass;
using test::SavePass;

// A name longer than any text kept inside the string object, so that its buffer is its own.
const std::u16string kLongName = u"turret_rotation_sequence";
// Also too long for the string's inner storage, so that an assignment over it has a real buffer to
// replace.
const std::u16string kOtherName = u"hull_recoil_after_the_shot";

// Fills the fields with values that differ from the defaults, so that a field lost in a copy or a
// load shows up. The length agrees with 2.0 - 0.5 = 1.5 but is set here, not worked out. No name
// (nullopt) and an empty name are two different inputs.
crv::AnimationSequenceTypeInfo Sequence(std::optional<std::u16string> name) {
  crv::AnimationSequenceTypeInfo info;
  info.defined = true;
  info.start = 0.5f;
  info.end = 2.0f;
  info.length = 1.5f;
  info.flag = true;
  info.name = std::move(name);
  return info;
}

// One row of the table below. A failing ASSERT inside check returns from that function alone, so
// the remaining rows still run.
struct RecordCase {
  const char* what;
  std::function<void()> check;
};

TEST(EngineValueRecords, FollowTheirDefaultsAndTheirCopyAndAssignmentRules) {
  const std::vector<RecordCase> cases = {
      {"a default sequence record is undefined, zero and has no name",
       [] {
         const crv::AnimationSequenceTypeInfo info;
         EXPECT_FALSE(info.defined);
         EXPECT_EQ(info.start, 0.0f);
         EXPECT_EQ(info.end, 0.0f);
         EXPECT_EQ(info.length, 0.0f);
         EXPECT_FALSE(info.flag);
         EXPECT_FALSE(info.name.has_value());
       }},
      {"a copy of a record without a name has no name",
       [] {
         const crv::AnimationSequenceTypeInfo source = Sequence(std::nullopt);
         const crv::AnimationSequenceTypeInfo copy(source);
         EXPECT_FALSE(copy.name.has_value());
         EXPECT_TRUE(copy.defined);
         EXPECT_EQ(copy.length, 1.5f);
       }},
      {"an empty name stays apart from none in a copy",
       [] {
         const crv::AnimationSequenceTypeInfo source = Sequence(u"");
         const crv::AnimationSequenceTypeInfo copy(source);
         ASSERT_TRUE(copy.name.has_value());
         EXPECT_TRUE(copy.name->empty());
       }},
      {"a copy of a named record has the name in a buffer of its own",
       [] {
         // The source lives on the heap so that it can be destroyed before the copy is read; a
         // copy that shared the buffer would then read freed memory.
         auto source = std::make_unique<crv::AnimationSequenceTypeInfo>(Sequence(kLongName));
         const crv::AnimationSequenceTypeInfo copy(*source);
         EXPECT_NE(copy.name->data(), source->name->data());
         source.reset();
         EXPECT_EQ(copy.name, kLongName);
       }},
      {"named onto named frees the old name and leaves equal separate buffers",
       [] {
         auto source = std::make_unique<crv::AnimationSequenceTypeInfo>(Sequence(kLongName));
         auto target = std::make_unique<crv::AnimationSequenceTypeInfo>(Sequence(kOtherName));
         // The source has 0.5 here, so the equality below also proves that start is overwritten.
         target->start = 9.0f;
         *target = *source;
         EXPECT_EQ(*target, *source);
         EXPECT_NE(target->name->data(), source->name->data());
         source.reset();
         EXPECT_EQ(target->name, kLongName);
         auto again = std::make_unique<crv::AnimationSequenceTypeInfo>(*target);
         target.reset();
         EXPECT_EQ(again->name, kLongName);
       }},
      {"an unnamed source clears the target's name",
       [] {
         crv::AnimationSequenceTypeInfo target = Sequence(kOtherName);
         // The assignment takes over the missing name too, so the old text must not stay behind,
         // and defined falls back to false with it.
         target = crv::AnimationSequenceTypeInfo();
         EXPECT_FALSE(target.name.has_value());
         EXPECT_FALSE(target.defined);
       }},
      {"self-assignment keeps the name buffer",
       [] {
         crv::AnimationSequenceTypeInfo info = Sequence(kLongName);
         const char16_t* buffer = info.name->data();
         // The reference makes the next line a true self-assignment without a direct info = info,
         // which compilers may warn about. An assignment that freed the old name first would lose
         // the text it is about to copy.
         crv::AnimationSequenceTypeInfo& same = info;
         info = same;
         EXPECT_EQ(info.name->data(), buffer);
         EXPECT_EQ(info.name, kLongName);
         EXPECT_TRUE(info.defined);
       }},
      {"a default effect request: effect 0 at time 0, no params, orientType 2, stopFlag clear",
       [] {
         const crv::ItemController::rEffectInfo request;
         // 0 is also the id of the first description a factory loads, so a default request can't
         // be told apart by its id. The one field that does not start at zero or false is
         // orientType.
         EXPECT_EQ(request.effectId, 0);
         EXPECT_EQ(request.startTime, 0.0f);
         EXPECT_FALSE(request.params.reserved);
         EXPECT_EQ(request.params.x, 0.0f);
         EXPECT_EQ(request.params.y, 0.0f);
         EXPECT_EQ(request.params.z, 0.0f);
         EXPECT_EQ(request.params.value, 0.0f);
         EXPECT_EQ(request.params.beginTime, 0.0f);
         EXPECT_EQ(request.params.endTime, 0.0f);
         EXPECT_FALSE(request.params.turnMode);
         EXPECT_EQ(request.params.orientType, 2);
         EXPECT_FALSE(request.stopFlag);
       }},
      {"a default cloth record has both fields 0",
       [] {
         const crv::rClothParams cloth;
         EXPECT_EQ(cloth.first, 0u);
         EXPECT_EQ(cloth.second, 0u);
       }},
      {"a new bound volume is all zeros",
       [] {
         const crv::BoundVolume volume;
         EXPECT_EQ(volume.centre, crvVec3{});
         EXPECT_EQ(volume.radius, 0.0f);
         EXPECT_EQ(volume.minimum, crvVec3{});
         EXPECT_EQ(volume.maximum, crvVec3{});
       }},
      {"assigning a bound volume copies centre, radius and both corners",
       [] {
         crv::BoundVolume source;
         // The centre is not the midpoint of the corners, which would be (2, 2, 2), so the check
         // shows that it is copied and not worked out from them.
         source.centre = {1, 2, 3};
         source.radius = 4;
         source.minimum = {-1, -2, -3};
         source.maximum = {5, 6, 7};
         crv::BoundVolume target;
         target.radius = 99;
         target = source;
         EXPECT_EQ(target.centre, (crvVec3{1, 2, 3}));
         EXPECT_EQ(target.radius, 4.0f);
         EXPECT_EQ(target.minimum, (crvVec3{-1, -2, -3}));
         EXPECT_EQ(target.maximum, (crvVec3{5, 6, 7}));
       }},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.check();
  }
}

// The sequence record's fields, then its name's buffer node at ordinal 6.
Bytes SequenceBytes() {
  // The record's node is left open: a caller adds the name and then the End that closes the
  // record. The chained calls work on a temporary, so std::move hands its content over before it
  // goes away at the end of the statement.
  return std::move(Bytes()
                       .Signature()
                       .Tag(Bytes::kValue, 1, 1)
                       .Value<bool>(1, true)
                       .Value<float>(2, 0.5f)
                       .Value<float>(3, 2.0f)
                       .Value<float>(4, 1.5f)
                       .Value<bool>(5, true));
}

TEST(AnimationSequenceTypeInfoArchive, IsItsFieldsThenItsNameCountedWithTheTerminator) {
  crv::AnimationSequenceTypeInfo named = Sequence(u"walk");
  // embedded serves both directions: the same call writes in a save pass and reads in a load pass.
  // The count includes the end zero, so "walk" counts 5.
  const std::vector<uint8_t> bytes = SavePass([&](kv::Archive& ar) { crv::archive::embedded(ar, named); });
  EXPECT_EQ(bytes, SequenceBytes().WideText(6, u"walk").End().Get());

  crv::AnimationSequenceTypeInfo loaded;
  ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::embedded(ar, loaded); }));
  EXPECT_EQ(loaded, named);
}

TEST(AnimationSequenceTypeInfoArchive, WritesACountOf0ForNoNameAndACountOf1ForAnEmptyOne) {
  crv::AnimationSequenceTypeInfo unnamed = Sequence(std::nullopt);
  const std::vector<uint8_t> bytes = SavePass([&](kv::Archive& ar) { crv::archive::embedded(ar, unnamed); });
  // The count of 0 stands alone in the name's node, with no character data after it. The first End
  // closes that node, the second the record.
  EXPECT_EQ(bytes, SequenceBytes().Tag(Bytes::kValue, 6, 1).Value<uint32_t>(1, 0).End().End().Get());

  // Starting from a named record proves that a load clears the name; a default record would pass
  // without that.
  crv::AnimationSequenceTypeInfo loaded = Sequence(kLongName);
  ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::embedded(ar, loaded); }));
  EXPECT_EQ(loaded, unnamed) << "a load without a name drops the name held";

  crv::AnimationSequenceTypeInfo empty = Sequence(u"");
  const std::vector<uint8_t> emptyBytes = SavePass([&](kv::Archive& ar) { crv::archive::embedded(ar, empty); });
  EXPECT_EQ(emptyBytes, SequenceBytes().WideText(6, u"").End().Get());
  // The record has no name at this point, so the load must create one even though it holds no
  // characters.
  ASSERT_TRUE(LoadPass(emptyBytes, [&](kv::Archive& ar) { crv::archive::embedded(ar, loaded); }));
  ASSERT_TRUE(loaded.name.has_value());
  EXPECT_TRUE(loaded.name->empty());
}

TEST(AnimationSequenceTypeInfoArchive, ALoadedNameEndsAtItsFirstZero) {
  // Six two-byte units, low byte first: r, u, n, 0, x, 0. The count of 6 covers them all, yet the
  // name ends at the first zero, so three characters remain and the x is dropped.
  std::vector<uint8_t> units = {'r', 0, 'u', 0, 'n', 0, 0, 0, 'x', 0, 0, 0};
  const Bytes bytes = SequenceBytes().Tag(Bytes::kValue, 6, 1).Value<uint32_t>(1, 6).Binary(2, units).End().End();
  crv::AnimationSequenceTypeInfo loaded;
  ASSERT_TRUE(LoadPass(bytes.Get(), [&](kv::Archive& ar) { crv::archive::embedded(ar, loaded); }));
  EXPECT_EQ(loaded.name, u"run");
}

TEST(EffectRequestArchive, IsTheIdTheTimeTheParamsAsAValueThenTheStopFlag) {
  crv::ItemController::rEffectInfo request;
  request.effectId = 7;
  request.startTime = 12.5f;
  request.params.reserved = true;
  request.params.x = 1;
  request.params.y = 2;
  request.params.z = 3;
  request.params.value = 90;
  request.params.beginTime = 12.5f;
  request.params.endTime = 14;
  request.params.turnMode = true;
  // Differs from the default of 2, so a load that skipped the field would be noticed.
  request.params.orientType = 1;
  request.stopFlag = true;
  const std::vector<uint8_t> bytes = SavePass([&](kv::Archive& ar) { crv::archive::embedded(ar, request); });
  Bytes expected;
  expected.Signature().Tag(Bytes::kValue, 1, 1).Value<int32_t>(1, 7).Value<float>(2, 12.5f);
  // The params form a nested node at ordinal 3 with its own numbering from 1. The floats x, y and
  // z sit one level deeper at ordinal 2, and value goes on at 3. After the params' End the
  // request's own numbering goes on with 4 for the stop flag.
  expected.Tag(Bytes::kValue, 3, 1).Value<bool>(1, true);
  expected.Tag(Bytes::kValue, 2, 1).Value<float>(1, 1).Value<float>(2, 2).Value<float>(3, 3).End();
  expected.Value<float>(3, 90).Value<float>(4, 12.5f).Value<float>(5, 14).Value<bool>(6, true);
  expected.Value<int32_t>(7, 1).End();
  expected.Value<bool>(4, true).End();
  EXPECT_EQ(bytes, expected.Get());

  crv::ItemController::rEffectInfo loaded;
  ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::embedded(ar, loaded); }));
  EXPECT_EQ(loaded.effectId, 7);
  EXPECT_EQ(loaded.startTime, 12.5f);
  EXPECT_EQ(loaded.params, request.params);
  EXPECT_TRUE(loaded.stopFlag);
}

TEST(BoundVolumeArchive, IsTheCentreTheRadiusThenBothCorners) {
  crv::BoundVolume volume;
  volume.centre = {1, 2, 3};
  volume.radius = 4;
  volume.minimum = {-1, -2, -3};
  volume.maximum = {5, 6, 7};
  const std::vector<uint8_t> bytes = SavePass([&](kv::Archive& ar) { crv::archive::embedded(ar, volume); });
  Bytes expected;
  expected.Signature().Tag(Bytes::kValue, 1, 1);
  expected.Tag(Bytes::kValue, 1, 1).Value<float>(1, 1).Value<float>(2, 2).Value<float>(3, 3).End();
  // The radius is a plain value directly in the record, while the three vectors are nodes at
  // ordinals 1, 3 and 4, each closed by its own End.
  expected.Value<float>(2, 4);
  expected.Tag(Bytes::kValue, 3, 1).Value<float>(1, -1).Value<float>(2, -2).Value<float>(3, -3).End();
  expected.Tag(Bytes::kValue, 4, 1).Value<float>(1, 5).Value<float>(2, 6).Value<float>(3, 7).End();
  expected.End();
  EXPECT_EQ(bytes, expected.Get());

  // A new volume is all zeros and none of the stored numbers is 0, so the values compared below
  // must have come from the bytes.
  crv::BoundVolume loaded;
  ASSERT_TRUE(LoadPass(bytes, [&](kv::Archive& ar) { crv::archive::embedded(ar, loaded); }));
  EXPECT_EQ(loaded.centre, volume.centre);
  EXPECT_EQ(loaded.radius, 4.0f);
  EXPECT_EQ(loaded.minimum, volume.minimum);
  EXPECT_EQ(loaded.maximum, volume.maximum);
}

}  // namespace
