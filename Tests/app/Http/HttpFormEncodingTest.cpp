/*
 * Runs a table of UTF-16 texts through the form encoder and compares each result with the expected
 * string, which is also printed on a mismatch.
 */
#include <gtest/gtest.h>

#include "app/Http/HttpFormEncoding.h"

namespace app {
namespace {

struct EncodingCase {
  const char16_t* text;
  // Escapes follow the UTF-8 bytes, so the single character U+20AC becomes three: %e2%82%ac.
  const char* encoded;
};

TEST(HttpFormEncoding, KeepsOnlyTheSafeCharactersAndEscapesEveryOtherByteInLowerCaseHex) {
  const EncodingCase cases[] = {
      {u"", ""},
      {u"AZaz09~!*()'", "AZaz09~!*()'"},
      {u"x y", "x%20y"},
      {u"1.500", "1%2e500"},
      {u"a-b_c", "a%2db%5fc"},
      {u"a=b&c", "a%3db%26c"},
      {u"%", "%25"},
      {u"\u00e9", "%c3%a9"},
      {u"\u20ac", "%e2%82%ac"},
      {u"line\r\n", "line%0d%0a"},
  };
  for (const EncodingCase& c : cases) {
    EXPECT_EQ(EncodeFormComponent(c.text), c.encoded) << c.encoded;
  }
}

}  // namespace
}  // namespace app
