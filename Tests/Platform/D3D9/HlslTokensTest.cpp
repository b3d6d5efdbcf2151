// The tokeniser the effect reader and the shader translator share: kinds, strings without their
// quotes, numbers with exponents, comments and directives skipped, and "#line" followed, so that
// a token names the file line it came from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/D3D9/HlslTokens.h"

namespace {

using platform::d3d9::HlslToken;
using platform::d3d9::TokeniseHlsl;
using Kind = HlslToken::Kind;

TEST(HlslTokensTest, TokensCarryTheirKindTextLineAndFile) {
  const auto out = TokeniseHlsl(
      "float4 c = 1.5e-3f; // a comment, then a line\n"
      "string s = \"a \\\"b\\\" c\"; /* two\nlines */ x.y\n"
      "#line 40 \"common.fx\"\n"
      "  #define IGNORED 1\n"
      "int i;",
      "gui.fx");
  struct Expected {
    Kind kind;
    const char* text;
    uint32_t line;
    const char* file;
  };
  const std::vector<Expected> expected = {
      {Kind::Identifier, "float4", 1, "gui.fx"}, {Kind::Identifier, "c", 1, "gui.fx"},
      {Kind::Punctuation, "=", 1, "gui.fx"},     {Kind::Number, "1.5e-3f", 1, "gui.fx"},
      {Kind::Punctuation, ";", 1, "gui.fx"},     {Kind::Identifier, "string", 2, "gui.fx"},
      {Kind::Identifier, "s", 2, "gui.fx"},      {Kind::Punctuation, "=", 2, "gui.fx"},
      {Kind::String, "a \"b\" c", 2, "gui.fx"},  {Kind::Punctuation, ";", 2, "gui.fx"},
      {Kind::Identifier, "x", 3, "gui.fx"},      {Kind::Punctuation, ".", 3, "gui.fx"},
      {Kind::Identifier, "y", 3, "gui.fx"},      {Kind::Identifier, "int", 41, "common.fx"},
      {Kind::Identifier, "i", 41, "common.fx"},  {Kind::Punctuation, ";", 41, "common.fx"},
      {Kind::End, "", 41, "common.fx"},
  };
  ASSERT_EQ(out.tokens.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const HlslToken& t = out.tokens[i];
    EXPECT_EQ(t.kind, expected[i].kind) << i;
    EXPECT_EQ(t.text, expected[i].text) << i;
    EXPECT_EQ(t.line, expected[i].line) << i;
    EXPECT_EQ(out.files.at(t.file), expected[i].file) << i;
  }
}

// Text that ends inside a string, a comment or a directive still ends with one End token.
TEST(HlslTokensTest, UnclosedStringsCommentsAndDirectivesEndTheText) {
  const struct {
    const char* text;
    size_t tokens;  // with the End token
  } cases[] = {{"\"open", 2}, {"a /* open", 2}, {"#line", 1}, {"#line 7 \"open", 1}, {"\"\\", 2}};
  for (const auto& c : cases) {
    const auto out = TokeniseHlsl(c.text);
    ASSERT_EQ(out.tokens.size(), c.tokens) << c.text;
    EXPECT_EQ(out.tokens.back().kind, Kind::End) << c.text;
  }
}

}  // namespace
