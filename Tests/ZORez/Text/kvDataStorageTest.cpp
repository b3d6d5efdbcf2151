#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/Text/kvDataStorage.h"

namespace {

using kv::kvDataStorage;
using kv::kvString;

TEST(KvDataStorage, StartsWithALineFeedAndKeepsOneLinePerPair) {
  EXPECT_EQ(kvDataStorage().Text(), u"\n");
  const kvDataStorage store(u"  a=1\nb=2\r\n\t");
  EXPECT_EQ(store.Text(), u"\na=1\nb=2\n");
  EXPECT_EQ(store.Get(u"a"), u"1");
  EXPECT_EQ(store.GetInt(u"b"), 2);
  EXPECT_EQ(kvDataStorage(static_cast<const char16_t*>(nullptr)).Text(), u"\n");
  EXPECT_EQ(store.ByteSize(), (store.Text().size() + 1) * 2);
}

TEST(KvDataStorage, SettingAKeyMovesItsLineToTheEndWithTheValueEscaped) {
  kvDataStorage store(u"a=1\nb=2");
  EXPECT_TRUE(store.Set(u"a", u"x=y"));
  EXPECT_EQ(store.Text(), u"\nb=2\na=x%3Dy\n");
  EXPECT_EQ(store.Get(u"a"), u"x=y");
  store.Set(u"c", u"line\nbreak\r100%");
  EXPECT_EQ(store.Get(u"c"), u"line\nbreak\r100%");
  store.Set(u"n", nullptr);
  EXPECT_EQ(store.Get(u"n", u"default"), u"");
  store.Clear();
  EXPECT_EQ(store.Text(), u"\n");
}

TEST(KvDataStorage, KeysMatchWholeNamesOnly) {
  const kvDataStorage store(u"ab=1");
  EXPECT_EQ(store.Get(u"b", u"none"), u"none");
  EXPECT_EQ(store.Get(u"a", u"none"), u"none");
  EXPECT_EQ(store.Get(u"ab", u"none"), u"1");
  EXPECT_EQ(store.Get(u"AB", u"none"), u"none");
}

TEST(KvDataStorage, IntegersUseTheDefaultOnlyWhenAbsentOrEmpty) {
  kvDataStorage store;
  store.SetInt(u"neg", -17);
  store.SetInt64(u"big", int64_t{-9000000000});
  store.Set(u"empty", u"");
  store.Set(u"word", u"abc");
  EXPECT_EQ(store.GetInt(u"neg", 5), -17);
  EXPECT_EQ(store.GetInt64(u"big", 5), int64_t{-9000000000});
  EXPECT_EQ(store.GetInt(u"empty", 5), 5);
  EXPECT_EQ(store.GetInt(u"missing", 5), 5);
  EXPECT_EQ(store.GetInt(u"word", 5), 0);
  EXPECT_EQ(store.Text(), u"\nneg=-17\nbig=-9000000000\nempty=\nword=abc\n");
}

TEST(KvDataStorage, ValuesWithBrokenEscapesComeBackAsTheyStand) {
  const kvDataStorage store(u"a=50%4\nb=x%zz%41");
  EXPECT_EQ(store.Get(u"a"), u"50%4");
  EXPECT_EQ(store.Get(u"b"), u"x%zz%41");
}

std::vector<unsigned char> LittleEndian(std::u16string_view text) {
  std::vector<unsigned char> bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<unsigned char>(c & 0xFF));
    bytes.push_back(static_cast<unsigned char>(c >> 8));
  }
  return bytes;
}

TEST(KvDataStorage, RebuildsItselfFromAnEventPayload) {
  kvDataStorage sent;
  sent.Set(u"player", u"J\u00FCrgen");
  sent.SetInt(u"slot", 3);
  std::vector<unsigned char> payload(sent.ByteSize());
  std::memcpy(payload.data(), sent.Data(), payload.size());
  const kvDataStorage received(payload.data(), static_cast<uint32_t>(payload.size()));
  EXPECT_EQ(received.Text(), sent.Text());
  EXPECT_EQ(received.Get(u"player"), u"J\u00FCrgen");
  EXPECT_EQ(kvDataStorage(nullptr, 10).Text(), u"\n");
  EXPECT_EQ(kvDataStorage(payload.data(), 0).Text(), u"\n");
}

TEST(KvDataStorage, AnUnterminatedPayloadIsReadOnlyUpToItsSize) {
  // Exactly the bytes of "a=1\nb=2", no terminator, followed by bytes that are not the payload's.
  std::vector<unsigned char> bytes = LittleEndian(u"a=1\nb=2");
  const uint32_t size = static_cast<uint32_t>(bytes.size());
  const std::vector<unsigned char> tail = LittleEndian(u"99\nc=3");
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  const kvDataStorage store(bytes.data(), size);
  EXPECT_EQ(store.Get(u"b"), u"2");
  EXPECT_EQ(store.Get(u"c", u"none"), u"none");
  // An odd size reads only whole units.
  const kvDataStorage odd(bytes.data(), 7);
  EXPECT_EQ(odd.Text(), u"\na=1\n");
}

// A store inside a saved object or a network message travels as its text.
TEST(KvDataStorage, TravelsThroughAnArchiveAsItsText) {
  kvDataStorage sent;
  sent.Set(u"k", u"a=b");
  ArchiveHolder holder;
  kv::Archive& simple = *holder.CreateSimple();
  kv::kvMemStream out;
  ASSERT_TRUE(kv::SaveRoot(simple, out, sent));
  std::vector<uint8_t> expected = {1, 0, 0, 0, 9, 0, 0, 0};  // cross-value id of the root, length
  const std::vector<unsigned char> text = LittleEndian(u"\nk=a%3Db\n");
  expected.insert(expected.end(), text.begin(), text.end());
  EXPECT_EQ(out.ToBytes(), expected);

  ArchiveHolder binaryHolder;
  for (kv::Archive* ar : {&simple, binaryHolder.CreateBinary()}) {
    kv::kvMemStream saved;
    ASSERT_TRUE(kv::SaveRoot(*ar, saved, sent));
    std::vector<uint8_t> bytes = saved.ToBytes();
    kv::kvMemStream in(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
    kvDataStorage received(u"old=1");
    ASSERT_TRUE(kv::LoadRoot(*ar, in, received));
    EXPECT_EQ(received.Text(), sent.Text());
    EXPECT_EQ(received.Get(u"k"), u"a=b");
  }
}

}  // namespace
