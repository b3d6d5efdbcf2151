/*
 * Runs the SAX parser over short documents and checks the callbacks it makes or the error it
 * answers. A Recorder flattens the callbacks into lines of text, so names, attributes, text and
 * their order can be compared with a plain list. The refusals cover malformed input, document
 * types and nesting beyond the limit.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Xml/SaxReader.h"

namespace {

// Records the content as one line of text per callback.
class Recorder : public platform::xml::ContentHandler {
 public:
  void StartElement(std::u16string_view name, const std::vector<platform::xml::Attribute>& attributes) override {
    std::u16string line = u"<" + std::u16string(name);
    for (const auto& a : attributes) line += u" " + a.name + u"=" + a.value;
    lines.push_back(line);
  }
  void EndElement(std::u16string_view name) override { lines.push_back(u"/" + std::u16string(name)); }
  void Characters(std::u16string_view text) override {
    // The parser may hand over one run of text in several pieces, for instance around a character
    // reference. A start or end tag puts its own line in between, so separate runs stay separate.
    if (!lines.empty() && lines.back().starts_with(u"#")) {
      lines.back() += text;  // joins the pieces of one run of text
    } else {
      lines.push_back(u"#" + std::u16string(text));
    }
  }
  std::vector<std::u16string> lines;
};

TEST(SaxReader, ReportsElementsAttributesInOrderAndText) {
  Recorder r;
  auto result = platform::xml::ParseDocument(
      "<?xml version=\"1.0\"?><a z=\"1\" b='2' x:c=\"&amp;&lt;\"><x:b/>t&#233;xt</a>", r);
  ASSERT_TRUE(result.ok) << result.error;
  // Names arrive without their prefix (x:c as c, x:b as b), attributes keep the document's order,
  // and an empty element gives both a start and an end.
  const std::vector<std::u16string> expected = {u"<a z=1 b=2 c=&<", u"<b", u"/b", u"#t\u00e9xt", u"/a"};
  EXPECT_EQ(r.lines, expected);
}

TEST(SaxReader, ReadsUtf16AndWindows1252Documents) {
  Recorder r1252;
  // Byte 0x80 is the euro sign in windows-1252, U+20AC. It lands in lines[1], after the start of
  // the element.
  ASSERT_TRUE(platform::xml::ParseDocument("<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\x80</a>", r1252).ok);
  EXPECT_EQ(r1252.lines[1], u"#\u20ac");

  // The length is needed because the literal holds zero bytes: without it the string would end
  // after "<". The first two bytes are the little-endian byte order mark, the only hint at the
  // encoding here.
  const std::string utf16("\xff\xfe<\0a\0/\0>\0", 10);
  Recorder r16;
  ASSERT_TRUE(platform::xml::ParseDocument(utf16, r16).ok);
  EXPECT_EQ(r16.lines[0], u"<a");
}

TEST(SaxReader, RefusesMalformedDocumentsWithAPosition) {
  for (const char* bad : {"", "<a>", "<a></b>", "<a x='1' x='2'/>", "<a/><b/>", "text"}) {
    Recorder r;
    auto result = platform::xml::ParseDocument(bad, r);
    EXPECT_FALSE(result.ok) << bad;
    EXPECT_NE(result.error.find("line "), std::string::npos) << bad;
  }
}

TEST(SaxReader, RefusesDocumentTypesAndEntities) {
  const char* documents[] = {
      "<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>",
      "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>",
      "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>",
  };
  for (const char* doc : documents) {
    Recorder r;
    auto result = platform::xml::ParseDocument(doc, r);
    EXPECT_FALSE(result.ok) << doc;
    EXPECT_NE(result.error.find("not accepted"), std::string::npos) << result.error;
    // The refusal comes before any content is reported.
    EXPECT_TRUE(r.lines.empty());
  }
}

TEST(SaxReader, RefusesNestingDeeperThanTheLimit) {
  auto nested = [](int depth) {
    std::string doc;
    for (int i = 0; i < depth; ++i) doc += "<a>";
    for (int i = 0; i < depth; ++i) doc += "</a>";
    return doc;
  };
  Recorder ok;
  // The limit itself is still accepted; one level more is refused.
  EXPECT_TRUE(platform::xml::ParseDocument(nested(platform::xml::kMaxDepth), ok).ok);
  Recorder deep;
  auto result = platform::xml::ParseDocument(nested(platform::xml::kMaxDepth + 1), deep);
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("nested too deeply"), std::string::npos);
}

}  // namespace
