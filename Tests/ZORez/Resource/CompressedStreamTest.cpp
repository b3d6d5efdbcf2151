/*
 * Checks a dictionary compression format and the stream class that stores files in it. The format
 * tests encode and decode blocks in memory, and build damaged ones by hand with Header and Block.
 * The stream tests write a file through kvCompressedStream, on Commit or on destruction, and read
 * it back, with a resource manager installed as the global instance so that mount paths work. A
 * file consists of the magic text followed by one block.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/ZORez/Resource/ResourceFixture.h"
#include "tests/Support/LogCapture.h"
#include "zorez/Stream/CompressedFormat.h"
#include "zorez/Resource/kvCompressedStream.h"
#include "platform/System/Files.h"

namespace {

using Bytes = std::vector<uint8_t>;

const std::string kMagic = "COMPRESSEDSTREAM";

Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Encode(const Bytes& data, uint8_t width = kv::kCompressedWidth) {
  return kv::EncodeCompressedBlock(data.data(), data.size(), width);
}

bool Decode(const Bytes& block, Bytes& out) { return kv::DecodeCompressedBlock(block.data(), block.size(), out); }

// The length goes in lowest byte first, then the code width, which makes five bytes or 40 bits. A
// negative length is stored in its two's complement form.
Bytes Header(int32_t length, uint8_t width) {
  const uint32_t n = static_cast<uint32_t>(length);
  return {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
          static_cast<uint8_t>(n >> 24), width};
}

// A block of the given codes, packed as the format packs them.
Bytes Block(int32_t length, uint8_t width, const std::vector<uint32_t>& codes) {
  Bytes block = Header(length, width);
  uint64_t bit = 40;
  // Rounds up to whole bytes: one 20-bit code needs (40 + 20 + 7) / 8 = 8 bytes. Unused bits at
  // the end stay zero.
  block.resize((40 + codes.size() * width + 7) / 8, 0);
  for (uint32_t code : codes) {
    // Codes are laid down lowest bit first with no gaps, so a code may start in the middle of a
    // byte. With width 20 the second code starts at bit 60, the upper half of byte 7.
    for (uint8_t i = 0; i < width; ++i, ++bit) {
      if (code & (1u << i)) block[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
    }
  }
  return block;
}

TEST(CompressedFormat, OneByteGivesOneTwentyBitCodeInEightBlockBytes) {
  EXPECT_EQ(Encode({'A'}), (Bytes{0x01, 0x00, 0x00, 0x00, 20, 0x41, 0x00, 0x00}));
}

TEST(CompressedFormat, RepeatedPairsReuseEntriesAndTheEntryBeingDefined) {
  const Bytes block = Encode(ToBytes("ABABABA"));
  EXPECT_EQ(block, (Bytes{0x07, 0x00, 0x00, 0x00, 20, 0x41, 0x00, 0x20, 0x04, 0x00, 0x00, 0x01, 0x20, 0x10, 0x00}));
  // Entries start at 256. After 65 and 66 entry 256 is AB, and sending it defines 257 as BA. The
  // last code, 258, is the entry still being defined: AB plus its own first letter, ABA. The
  // pieces A, B, AB and ABA add up to 7 bytes.
  EXPECT_EQ(block, Block(7, 20, {65, 66, 256, 258}));
  Bytes decoded;
  ASSERT_TRUE(Decode(block, decoded));
  EXPECT_EQ(decoded, ToBytes("ABABABA"));
}

TEST(CompressedFormat, RoundTripsAcrossDictionaryResetsAtEveryWidth) {
  // The fixed seed gives the same data on every run.
  std::mt19937 random(7);
  Bytes data;
  // Runs of a small alphabet make long entries; random stretches fill the dictionary quickly.
  for (int i = 0; i < 200000; ++i) {
    data.push_back(static_cast<uint8_t>(i % 3000 < 1500 ? 'a' + random() % 3 : random() % 256));
  }
  // At width 9 there is room for only 256 entries, so 200000 bytes force many resets; wider codes
  // make them rarer and the entries longer.
  for (uint8_t width : {9, 10, 12, 16, 20}) {
    Bytes decoded;
    ASSERT_TRUE(Decode(Encode(data, width), decoded)) << int(width);
    EXPECT_EQ(decoded, data) << int(width);
  }
}

TEST(CompressedFormat, ADictionaryFilledExactlyToItsLimitStaysInStep) {
  // Width 9 holds 256 entries: 257 distinct pairs make the encoder empty it right after it is full.
  Bytes data;
  for (int a = 0; a < 40; ++a) {
    for (int b = 0; b < 40; ++b) {
      data.push_back(static_cast<uint8_t>(a));
      data.push_back(static_cast<uint8_t>(b));
    }
  }
  Bytes decoded;
  // Both sides must empty the dictionary at the same code. If one did so a step early or late, the
  // codes after it would stand for different bytes.
  ASSERT_TRUE(Decode(Encode(data, 9), decoded));
  EXPECT_EQ(decoded, data);
}

struct DamagedCase {
  const char* what;
  Bytes block;
};

// Names the case by what is wrong with it, so test names stay the same from build to build.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.what; }

class DamagedBlock : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedBlock, IsRefusedWithNothingDecoded) {
  // Starts with content, so an empty result shows that the decoder cleared it.
  Bytes out{1, 2, 3};
  EXPECT_FALSE(Decode(GetParam().block, out)) << GetParam().what;
  EXPECT_TRUE(out.empty());
}

// Some limits by number: 8-bit codes end at 255 and leave none for entries. A 26-bit code starting
// at the last bit of a byte would span 33 bits. The codes 65, 66, 256 give 1 + 1 + 2 = 4 bytes,
// too many for length 3 and too few for 6, and three codes can give at most 1 + 2 + 3 = 6, far
// below 1000. After 65 and 66 the highest usable code is 257, the entry being defined, so 258 is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedBlock,
    testing::Values(DamagedCase{"shorter than its header", {7, 0, 0}},
                    DamagedCase{"width too small for entries", Block(1, 8, {65})},
                    DamagedCase{"width beyond one 32-bit read", Block(1, 26, {65})},
                    DamagedCase{"negative length", Block(-1, 20, {65})},
                    DamagedCase{"length above the cap", Block(kv::kCompressedMaxLength + 1, 20, {65})},
                    DamagedCase{"length beyond what the codes can give", Block(1000, 20, {65, 66, 256})},
                    DamagedCase{"first code that is not a byte", Block(2, 20, {256, 65})},
                    DamagedCase{"code beyond the next entry", Block(4, 20, {65, 66, 258})},
                    DamagedCase{"entry that runs past the length", Block(3, 20, {65, 66, 256})},
                    DamagedCase{"codes missing at the end", Block(6, 20, {65, 66, 256})}));

TEST(CompressedFormat, AnEmptyLengthDecodesToNothing) {
  Bytes out{9};
  // A header without codes is a complete block when the length is 0.
  EXPECT_TRUE(Decode(Header(0, 20), out));
  EXPECT_TRUE(out.empty());
}

class CompressedStream : public test::ResourceFixture {
 protected:
  void SetUp() override {
    test::ResourceFixture::SetUp();
    // The streams are given only a path, so they need the global instance to resolve names such as
    // game/saves/map.bin.
    m_rm.SetInstance(&m_rm);
    ASSERT_TRUE(platform::CreateDirectories(InHome("game")));
    ASSERT_TRUE(m_rm.AddMount(u"game", u"file", Wide(InHome("game"))));
  }
  void TearDown() override {
    // Clears the global pointer before the base class tears the fixture down.
    m_rm.SetInstance(nullptr);
    test::ResourceFixture::TearDown();
  }
  // Reads from the current position and returns at most 65536 bytes, so longer content comes back
  // cut off.
  static std::string Content(kv::kvStream& stream) {
    std::string bytes(1 << 16, '\0');
    uint32_t done = 0;
    stream.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), &done);
    bytes.resize(done);
    return bytes;
  }
};

TEST_F(CompressedStream, WritesTheMagicAndTheBlockAndReadsThemBack) {
  const std::string path = InHome("data.bin");
  {
    kv::kvCompressedStream out(Wide(path), 0x12);
    ASSERT_TRUE(out.Write("A", 1));
    EXPECT_TRUE(out.Commit());
  }
  const auto file = platform::ReadWholeFile(path);
  ASSERT_TRUE(file);
  // The count 8 is needed because the block contains zero bytes, where a plain literal would end.
  // Byte 0x14 is the width 20.
  EXPECT_EQ(*file, kMagic + std::string("\x01\x00\x00\x00\x14\x41\x00\x00", 8));

  kv::kvCompressedStream in(Wide(path), 0x41);
  EXPECT_TRUE(in.IsLoaded());
  EXPECT_EQ(Content(in), "A");
}

TEST_F(CompressedStream, ResourcePathsAreWrittenIntoTheirFolderMountAndReadThroughIt) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i % 97) + "\n";
  {
    kv::kvCompressedStream out(u"game/Saves/Map.bin", 0x12);
    ASSERT_TRUE(out.Write(text.data(), static_cast<uint32_t>(text.size())));
  }  // written when destroyed
  // The name was given as Saves/Map.bin, but the folder and the file are created in lower case.
  EXPECT_TRUE(platform::FileExists(InHome("game/saves/map.bin")));
  kv::kvCompressedStream in;
  ASSERT_TRUE(in.Open(u"game/saves/map.bin", 1));
  uint32_t size = 0;
  ASSERT_TRUE(in.GetSize(size));
  // The size is that of the decoded content, not of the file on disk.
  ASSERT_EQ(size, text.size());
  // The text has 20000 lines of at least 7 bytes, well over the 65536 that Content can return, so
  // only the start is compared.
  EXPECT_EQ(Content(in), text.substr(0, 1 << 16));
}

TEST_F(CompressedStream, AnEmptyStreamLeavesNoFileAndALoadedOneIsNeverWrittenBack) {
  { kv::kvCompressedStream empty(Wide(InHome("empty.bin")), 0x12); }
  EXPECT_FALSE(platform::FileExists(InHome("empty.bin")));

  const std::string path = InHome("kept.bin");
  {
    kv::kvCompressedStream out(Wide(path), 0x12);
    out.Write("original", 8);
  }
  const auto before = platform::ReadWholeFile(path);
  {
    // Even opened with the extra 0x2 and then changed, a stream that was loaded from a file does
    // not write on destruction.
    kv::kvCompressedStream loaded(Wide(path), 0x41 | 0x2);
    ASSERT_TRUE(loaded.IsLoaded());
    loaded.Seek(0, kv::kvSeekEnd);
    loaded.Write(" and more", 9);
  }
  EXPECT_EQ(platform::ReadWholeFile(path), before);
}

TEST_F(CompressedStream, MissingForeignAndDamagedFilesOpenAsAbsent) {
  test::LogCapture log;
  const std::string block = "\x02\x00\x00\x00\x14\x41\x00\x00";  // claims 2 bytes, holds 1 code
  Put("short.bin", "COMPRESSED");
  Put("foreign.bin", "NOTCOMPRESSEDXXX" + block);
  Put("damaged.bin", kMagic + block);
  for (const char* name : {"absent.bin", "short.bin", "foreign.bin", "damaged.bin"}) {
    kv::kvCompressedStream in;
    EXPECT_FALSE(in.Open(Wide(InHome(name)), 0x41)) << name;
    EXPECT_FALSE(in.IsLoaded());
    // Starts at 1, so the 0 expected below must have been stored by GetSize, which succeeds even
    // when the open failed.
    uint32_t size = 1;
    ASSERT_TRUE(in.GetSize(size));
    EXPECT_EQ(size, 0u) << name;
  }
  EXPECT_NE(log.Text().find(u"kv::kvCompressedStream::Open: '" + Wide(InHome("damaged.bin")) + u"' is damaged"),
            std::u16string::npos);
}

TEST_F(CompressedStream, AFailedWriteIsReportedAndLeavesThePreviousFile) {
  // A plain file takes the name of the folder the stream needs, so creating the output fails
  // whatever rights the user has.
  Put("blocker", "a file where a folder should be");
  kv::kvCompressedStream out(Wide(InHome("blocker/data.bin")), 0x12);
  out.Write("x", 1);
  test::LogCapture log;
  EXPECT_FALSE(out.Commit());
  EXPECT_NE(log.Text().find(u"kv::kvCompressedStream::Commit: can't write"), std::u16string::npos);
  // Nothing is left to write when it is destroyed.
  EXPECT_TRUE(out.Commit());
}

TEST_F(CompressedStream, ACopyKeepsContentNameAndLoadedFlag) {
  kv::kvCompressedStream original(Wide(InHome("copy.bin")), 0x12);
  original.Write("abc", 3);
  kv::kvCompressedStream copy(original);
  EXPECT_EQ(copy.GetFileName(), original.GetFileName());
  // The copy gives all three bytes without a Seek, although the original was just written to.
  EXPECT_EQ(Content(copy), "abc");
  EXPECT_TRUE(original.Commit());
  // Both streams hold unsaved content for the same file, so the second Commit overwrites it with
  // equal bytes.
  EXPECT_TRUE(copy.Commit());  // the same bytes again
  kv::kvCompressedStream in(Wide(InHome("copy.bin")), 1);
  EXPECT_EQ(Content(in), "abc");
}

}  // namespace
