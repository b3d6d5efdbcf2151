/*
 * Drives XmlWriter call by call and compares the finished bytes, then checks what it refuses. A
 * refused call marks the writer as failed, and Finish() then answers false, as it does for a
 * document that is still incomplete.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Xml/XmlWriter.h"

namespace {

using platform::xml::XmlWriter;

TEST(XmlWriter, WritesTheExactFormat) {
  XmlWriter w;
  ASSERT_TRUE(w.StartElement(u"root"));
  ASSERT_TRUE(w.AddAttribute(u"a", u"q\"<&>\t\n\r\u00e9"));
  ASSERT_TRUE(w.AddWhitespace(u"\r\n\t"));
  ASSERT_TRUE(w.StartElement(u"empty"));
  ASSERT_TRUE(w.EndElement());
  ASSERT_TRUE(w.AddWhitespace(u"\r\n\t"));
  ASSERT_TRUE(w.StartElement(u"v"));
  ASSERT_TRUE(w.AddText(u"1 < 2 & \"x\"\r\n"));
  ASSERT_TRUE(w.EndElement());
  ASSERT_TRUE(w.AddWhitespace(u"\r\n"));
  ASSERT_TRUE(w.EndElement());
  std::string out;
  ASSERT_TRUE(w.Finish(out));
  // In attributes, tab and line breaks become references, because a parser would read them back as
  // spaces. In text only the \r does, since a parser turns \r\n into \n. AddWhitespace writes its
  // characters as they are, and the last \r\n comes from Finish().
  EXPECT_EQ(out,
            "<root a=\"q&quot;&lt;&amp;&gt;&#9;&#10;&#13;\xc3\xa9\">\r\n\t<empty/>\r\n\t"
            "<v>1 &lt; 2 &amp; \"x\"&#13;\n</v>\r\n</root>\r\n");
}

TEST(XmlWriter, RefusesWhatCouldNotBeReadBack) {
  struct Case {
    const char* what;
    // Lambdas without captures convert to this pointer. In the chained cases the last call is the
    // one to be refused.
    bool (*write)(XmlWriter&);
  };
  const Case cases[] = {
      {"element name with a space", [](XmlWriter& w) { return w.StartElement(u"a b"); }},
      {"element name starting with a digit", [](XmlWriter& w) { return w.StartElement(u"1a"); }},
      {"empty element name", [](XmlWriter& w) { return w.StartElement(u""); }},
      {"bad attribute name", [](XmlWriter& w) { return w.StartElement(u"a") && w.AddAttribute(u"@x", u""); }},
      {"control character", [](XmlWriter& w) { return w.StartElement(u"a") && w.AddText(u"\x01"); }},
      {"lone surrogate", [](XmlWriter& w) { return w.StartElement(u"a") && w.AddAttribute(u"x", std::u16string(1, char16_t(0xD800))); }},
      {"attribute after content", [](XmlWriter& w) { return w.StartElement(u"a") && w.AddText(u"t") && w.AddAttribute(u"x", u""); }},
      {"second document element", [](XmlWriter& w) { return w.StartElement(u"a") && w.EndElement() && w.StartElement(u"b"); }},
      {"text as white space", [](XmlWriter& w) { return w.StartElement(u"a") && w.AddWhitespace(u" x"); }},
  };
  for (const auto& c : cases) {
    // Each case needs a new writer, as a failed one stays failed.
    XmlWriter w;
    EXPECT_FALSE(c.write(w)) << c.what;
    EXPECT_TRUE(w.Failed()) << c.what;
    std::string out;
    EXPECT_FALSE(w.Finish(out)) << c.what;
  }
}

TEST(XmlWriter, UnfinishedDocumentsProduceNothing) {
  XmlWriter w;
  std::string out;
  EXPECT_FALSE(w.Finish(out));
  // Asking for the result too early isn't a failure: the writer still accepts elements afterwards.
  ASSERT_TRUE(w.StartElement(u"a"));
  EXPECT_FALSE(w.Finish(out));
}

TEST(XmlWriter, AcceptsNonAsciiNames) {
  EXPECT_TRUE(platform::xml::IsXmlName(u"\u00e9l\u00e9ment_1.x-y"));
  EXPECT_TRUE(platform::xml::IsXmlName(u"a:b"));
  // A hyphen may stand inside a name but not begin it.
  EXPECT_FALSE(platform::xml::IsXmlName(u"-a"));
}

}  // namespace
