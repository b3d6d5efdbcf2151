/*
 * Runs DecodeChunkedBody over a table of raw bodies and checks both its verdict and the bytes it
 * decoded. Chunks completed before a fault stay in the output, while an empty body, or one that
 * stops after a whole chunk, counts as good.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/Http/HttpChunkedBody.h"

namespace app {
namespace {

using namespace std::string_view_literals;

struct ChunkCase {
  const char* name;
  // A view with its own length, so a body can hold a zero byte.
  std::string_view raw;
  bool ok;
  std::string_view decoded;
};

TEST(HttpChunkedBody, DecodesChunksAndKeepsWhatCameBeforeAFault) {
  const ChunkCase cases[] = {
      {"one chunk", "5\r\nhello\r\n0\r\n\r\n"sv, true, "hello"sv},
      {"several chunks, upper-case size", "3\r\nabc\r\nA\r\n0123456789\r\n0\r\n\r\n"sv, true,
       "abc0123456789"sv},
      {"extension after the size", "5;name=v\r\nhello\r\n0\r\n\r\n"sv, true, "hello"sv},
      {"binary bytes with line ends inside", "4\r\n\r\n\0x\r\n0\r\n"sv, true, "\r\n\0x"sv},
      {"no final chunk", "2\r\nhi\r\n"sv, true, "hi"sv},
      {"empty body", ""sv, true, ""sv},
      {"missing line end", "5\r\nhello\r\n3"sv, false, "hello"sv},
      {"size field of nine digits", "000000005\r\nhello\r\n"sv, false, ""sv},
      {"size field not hexadecimal", "2\r\nhi\r\nzz\r\nxx\r\n"sv, false, "hi"sv},
      {"empty size field", ";x\r\nhello\r\n"sv, false, ""sv},
      {"chunk past the data", "2\r\nhi\r\n10\r\nshort\r\n"sv, false, "hi"sv},
      {"huge chunk size", "ffffffff\r\nabc\r\n"sv, false, ""sv},
  };
  for (const ChunkCase& c : cases) {
    std::vector<uint8_t> decoded;
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.raw.data());
    EXPECT_EQ(DecodeChunkedBody({bytes, c.raw.size()}, decoded), c.ok) << c.name;
    // Checked for failures too: in the case "chunk past the data" the size 10 is hexadecimal, so
    // 16 bytes are wanted, 7 are left, and just "hi" remains.
    EXPECT_EQ(std::string(decoded.begin(), decoded.end()), c.decoded) << c.name;
  }
}

}  // namespace
}  // namespace app
