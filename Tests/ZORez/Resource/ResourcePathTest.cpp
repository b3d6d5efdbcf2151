/*
 * Checks the free functions that prepare resource paths for lookup: lower-casing and slash
 * changes, mask matching, the test for paths that stay inside their folder, and the splits into
 * mount and rest or folder and name. The tests share no state, and where one runs through a table
 * of inputs, the input is printed as UTF-8 when a check fails.
 */
#include <gtest/gtest.h>

#include "zorez/Resource/ResourcePath.h"

namespace {

// Text before the first star must start the name and text after the last one must end it, without
// sharing characters. For "ab" against "ab*b" the prefix uses up the name and leaves no b for the
// end; for "acb" against "a*cb*b" the middle part does.
TEST(ResourcePath, MasksMatchAsTheListingRuleSays) {
  struct Case {
    const char16_t* name;
    const char16_t* mask;
    bool matches;
  };
  const Case cases[] = {
      {u"anything.dds", u"*", true},
      {u"english.txt", u"*.txt", true},
      {u"a.TXT", u"*.txt", false},  // exact comparison
      {u"common_grass.dds", u"common_*.dds", true},
      {u"uncommon_grass.dds", u"common_*.dds", false},
      {u"common_grass.tga", u"common_*.dds", false},
      {u"readme.txt", u"me.txt", true},  // no star: the name's end
      {u"abxb", u"ab*b", true},
      {u"ab", u"ab*b", false},  // the last part must follow the prefix
      {u"abcab", u"a*c*b", true},
      {u"acb", u"a*cb*b", false},
      {u"x", u"x*", true},
      {u"", u"*", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kv::MatchMask(c.name, c.mask), c.matches)
        << "mask " << kv::Utf8FromWide(c.mask) << " name " << kv::Utf8FromWide(c.name);
  }
}

TEST(ResourcePath, NormalisingLowerCasesAndTurnsBackslashesIntoSlashes) {
  EXPECT_EQ(kv::NormaliseResourcePath(u"Data\\Local/ENGLISH.txt"), u"data/local/english.txt");
  EXPECT_EQ(kv::NormaliseResourcePath(u"\u00C9T\u00C9\\\u0416"), u"\u00E9t\u00E9/\u0436");
  EXPECT_EQ(kv::LowerWide(u"\u00D7\u00DF"), u"\u00D7\u00DF");  // sign and sharp s have no case
}

TEST(ResourcePath, ContainedPathsRefuseTraversalEmptyPartsAndAbsoluteForms) {
  for (const char16_t* ok : {u"", u"a", u"local/english.txt", u"a..b/c", u"...x"}) {
    EXPECT_TRUE(kv::IsContainedRelativePath(ok)) << kv::Utf8FromWide(ok);
  }
  for (const char16_t* bad : {u"..", u"../x", u"a/../../x", u"a/..", u"/etc/passwd", u"a//b",
                              u"a/", u"c:/windows", u"a/b:c", u"a\\..\\b"}) {
    EXPECT_FALSE(kv::IsContainedRelativePath(bad)) << kv::Utf8FromWide(bad);
  }
  // The explicit length 3 keeps the zero unit and the b behind it; without it the string would be
  // a plain "a", which is accepted.
  EXPECT_FALSE(kv::IsContainedRelativePath(std::u16string(u"a\0b", 3)));
}

// The cut is made at the first slash even when the path is refused, so mount and rest hold their
// text while contained is false. A path without a slash is wholly the mount and leaves the rest
// empty.
TEST(ResourcePath, MountSplitsTakeTheFirstPartAsTheMountAndCheckBothParts) {
  struct Case {
    const char16_t* path;
    const char16_t* mount;
    const char16_t* rest;
    bool hasSlash;
    bool contained;
  };
  const Case cases[] = {
      {u"data/local/english.txt", u"data", u"local/english.txt", true, true},
      {u"data/", u"data", u"", true, true},  // the mount's top
      {u"data", u"data", u"", false, true},
      {u"readme.txt", u"readme.txt", u"", false, true},
      {u"", u"", u"", false, false},
      {u"/etc/passwd", u"", u"etc/passwd", true, false},
      {u"../x", u"..", u"x", true, false},
      {u"..", u"..", u"", false, false},
      {u"c:/windows", u"c:", u"windows", true, false},
      {u"c:", u"c:", u"", false, false},
      {u"data/a/../../x", u"data", u"a/../../x", true, false},
      {u"data//x", u"data", u"/x", true, false},
      {u"data/x/", u"data", u"x/", true, false},
      {u"data/a:b", u"data", u"a:b", true, false},
      {u"a..b/...x", u"a..b", u"...x", true, true},
  };
  for (const Case& c : cases) {
    const kv::MountSplit split = kv::SplitAtMount(c.path);
    EXPECT_EQ(split.mount, std::u16string_view(c.mount)) << kv::Utf8FromWide(c.path);
    EXPECT_EQ(split.rest, std::u16string_view(c.rest)) << kv::Utf8FromWide(c.path);
    EXPECT_EQ(split.hasSlash, c.hasSlash) << kv::Utf8FromWide(c.path);
    EXPECT_EQ(split.contained, c.contained) << kv::Utf8FromWide(c.path);
  }
  EXPECT_FALSE(kv::SplitAtMount(std::u16string(u"data/a\0b", 8)).contained);
}

TEST(ResourcePath, NormalisingLeavesNoUpperCaseNorBackslashInAnyScript) {
  // The ASCII pass must leave other units to the second one, whatever their low bits say.
  EXPECT_EQ(kv::NormaliseResourcePath(u"A\\Z@[`{\u0141\u0130\u0100\u0410\u0391x"),
            u"a/z@[`{\u0142i\u0101\u0430\u03B1x");
  // U+015C has the low byte of a backslash, 0x5C, so a test on low bytes alone would turn it into
  // a slash instead of U+015D.
  EXPECT_EQ(kv::NormaliseResourcePath(u"\u0161\u015C/\u2160"), u"\u0161\u015D/\u2160");
}

TEST(ResourcePath, SplitsAtTheLastSeparatorOfEitherKind) {
  std::u16string folder, name;
  kv::SplitLastSeparator(u"gui/fonts\\big.fnt", &folder, &name);
  EXPECT_EQ(folder, u"gui/fonts");
  EXPECT_EQ(name, u"big.fnt");
  // The strings still hold the first call's parts, so this also shows that folder is emptied when
  // the path has no separator.
  kv::SplitLastSeparator(u"top.txt", &folder, &name);
  EXPECT_EQ(folder, u"");
  EXPECT_EQ(name, u"top.txt");
}

}  // namespace
