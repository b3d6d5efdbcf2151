// The HTML view's page layout, measured in the fixed-metric face (a size of 10 pt is 16 pixels
// high and every character 8 wide): wrapping, line breaks and blocks, the runs between children,
// computed styles, skipped contents, the parser's messages and the bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Html/HtmlLayout.h"

namespace {

namespace html = platform::html;
namespace d3d = platform::d3d9;

// Only the face name is swapped, so the requested size still decides the metrics: the same helper
// gives 8-pixel characters at 10 pt and 14-pixel ones at 18 pt. The expected rectangles then don't
// depend on the fonts a machine has.
html::Result LayOut(const std::string& body, int32_t width = 200) {
  html::Options options;
  options.width = width;
  options.faces = [](const d3d::FontDesc& desc) {
    d3d::FontDesc fixed = desc;
    fixed.faceName = std::u16string(d3d::kFixedMetricFace);
    return d3d::OpenFontFace(fixed);
  };
  return html::LayOutDocument("<html><body style='font-size:10pt'>" + body + "</body></html>", options);
}

// Every line piece of the page in element order, as "text@left,top,right,bottom".
std::vector<std::string> Pieces(const html::Page& page) {
  // The text is narrowed to char unit by unit, so expected pieces can only be compared reliably
  // for ASCII text.
  std::vector<std::string> out;
  for (const html::Element& e : page.elements) {
    for (const auto& run : e.texts) {
      for (const html::TextLine& line : run) {
        out.push_back(std::string(line.text.begin(), line.text.end()) + "@" + std::to_string(line.rect.left) + "," +
                      std::to_string(line.rect.top) + "," + std::to_string(line.rect.right) + "," +
                      std::to_string(line.rect.bottom));
      }
    }
  }
  return out;
}

// Gives the first element in page order whose tag matches exactly; the tests ask for tags in upper
// case. The pointer refers into page.elements, so the page must outlive it, and it is null when
// nothing matches.
const html::Element* Find(const html::Page& page, std::u16string_view tag) {
  for (const html::Element& e : page.elements) {
    if (e.tag == tag) return &e;
  }
  return nullptr;
}

TEST(HtmlLayout, TextWrapsAtSpacesAndBreaksAndBlocksStartLines) {
  // At width 80 a line holds ten characters. "aaaa bbbb" takes 9 * 8 = 72 and fits, while adding "
  // cccc" would need 112, so that word moves down and the space at the break is dropped. A
  // 21-character word is not split but runs over to 168. A second br leaves an empty 16-pixel
  // line, and spaces on both sides of a tag collapse into the first one.
  const struct {
    const char* body;
    std::vector<std::string> pieces;
  } cases[] = {
      {"<p>aa  bb\n\tcc</p>", {"aa bb cc@0,0,64,16"}},
      {"<p>aaaa bbbb cccc</p>", {"aaaa bbbb@0,0,72,16", "cccc@0,16,32,32"}},
      {"<p>x averyveryverylongword y</p>", {"x@0,0,8,16", "averyveryverylongword@0,16,168,32", "y@0,32,8,48"}},
      {"<p>a<br>b</p>", {"a@0,0,8,16", "b@0,16,8,32"}},
      {"<p>a<br><br>b</p>", {"a@0,0,8,16", "b@0,32,8,48"}},
      {"<div><p>a</p><p>b</p></div><p>c</p>", {"a@0,0,8,16", "b@0,16,8,32", "c@0,32,8,48"}},
      {"<p>one <b> two</b></p>", {"one @0,0,32,16", "two@32,0,56,16"}},
      {"<p>a<script>hidden()</script><style>p{}</style>b</p>", {"ab@0,0,16,16"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const html::Result result = LayOut(c.body, 80);
    EXPECT_TRUE(result.ok);
    // Comparing the whole list also catches extra pieces, such as script or style contents leaking
    // into the text.
    EXPECT_EQ(Pieces(result.page), c.pieces);
  }
}

TEST(HtmlLayout, RunsSitBetweenTheChildrenAndStylesAreInherited) {
  const html::Result result =
      LayOut("<p style='color:#123456'>x<font face='Courier New, mono' size='5'>y<a href='t.htm'>z</a></font>w"
             "<img src='i.tga' width='30' height='40'></p>");
  const html::Element* p = Find(result.page, u"P");
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->children.size(), 2u);
  // There is one run more than there are children: texts[i] precedes children[i] and the last run
  // follows the final child. Runs without text stay in place as empty entries, which keeps the
  // indexes aligned.
  ASSERT_EQ(p->texts.size(), 3u);
  EXPECT_EQ(p->texts[0].size(), 1u);
  EXPECT_EQ(p->texts[1].size(), 1u) << "w, between the font and the image";
  EXPECT_TRUE(p->texts[2].empty());
  // Children are indexes into page.elements, not pointers or nested elements.
  const html::Element& font = result.page.elements[p->children[0]];
  EXPECT_EQ(font.tag, u"FONT");
  EXPECT_EQ(font.color, u"#123456");
  EXPECT_EQ(font.fontFamily, u"Courier New, mono");
  EXPECT_EQ(font.fontSize, u"18pt");
  const html::Element* a = Find(result.page, u"A");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->anchor);
  EXPECT_EQ(a->href, u"t.htm");
  // The link sets no size itself; it inherits the 18pt that size='5' gave the enclosing font
  // element.
  EXPECT_EQ(a->fontSize, u"18pt");
  const html::Element* img = Find(result.page, u"IMG");
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->src, u"i.tga");
  // x (8) y and z at 18 pt (28 pixels high, 14 wide) w (8): the image follows on the line.
  EXPECT_EQ(img->box, (html::Rect{8 + 14 + 14 + 8, 0, 8 + 14 + 14 + 8 + 30, 40}));
  // The tallest item sets the line height: the 40-pixel image exceeds the 28-pixel text.
  EXPECT_EQ(result.page.height, 40);
  EXPECT_EQ(Find(result.page, u"BODY")->fontSize, u"10pt");
  EXPECT_EQ(html::FontPixelHeight(18), 28);
}

// Without quotes a space ends the name as well as a comma or semicolon, hence "Times". Leading
// spaces are skipped, and a quote that is never closed takes the rest of the string.
TEST(HtmlLayout, FirstFamilyTakesAQuotedNameWholeElseUpToASeparator) {
  EXPECT_EQ(html::FirstFamily(u"Arial, sans-serif"), u"Arial");
  EXPECT_EQ(html::FirstFamily(u"Times New Roman"), u"Times");
  EXPECT_EQ(html::FirstFamily(u" 'Fixed Metric', serif"), u"Fixed Metric");
  EXPECT_EQ(html::FirstFamily(u"\"Open"), u"Open");
  EXPECT_EQ(html::FirstFamily(u"a;b"), u"a");
  EXPECT_EQ(html::FirstFamily(u""), u"");
}

TEST(HtmlLayout, BoundsKeepWhatWasLaidOutAndSaySoOnce) {
  std::string deep;
  // Each unclosed div nests one level deeper and carries its own number, so every level that is
  // laid out adds a piece to count.
  for (int i = 0; i < 200; ++i) deep += "<div>" + std::to_string(i);
  const html::Result nested = LayOut(deep);
  size_t cut = 0;
  for (const std::string& m : nested.messages) cut += m.find("cut short") != std::string::npos ? 1 : 0;
  // One message covers the whole cut, rather than one for each dropped level.
  EXPECT_EQ(cut, 1u);
  EXPECT_LT(nested.page.elements.size(), 80u);
  EXPECT_GT(Pieces(nested.page).size(), 50u) << "the levels above the bound are laid out";

  std::string many;
  // These are siblings, so the element count is exceeded without deep nesting.
  for (size_t i = 0; i < html::kMaxElements + 10; ++i) many += "<b>x</b>";
  const html::Result wide = LayOut(many);
  EXPECT_LE(wide.page.elements.size(), html::kMaxElements);
  EXPECT_FALSE(wide.messages.empty());

  const html::Result big = LayOut(std::string(html::kMaxBytes + 100, 'a'));
  // Input over the byte bound still counts as a success.
  EXPECT_TRUE(big.ok);
  EXPECT_LE(big.messages.size(), html::kMaxMessages);
}

TEST(HtmlLayout, BrokenMarkupIsRecoveredAndReportedAndAMissingFileFails) {
  // A stray end tag, an unclosed p and a td outside a table lose no text: a, b and c each remain a
  // piece.
  const html::Result broken = LayOut("<p>a</x><p>b<td>c");
  EXPECT_TRUE(broken.ok);
  EXPECT_FALSE(broken.messages.empty());
  EXPECT_EQ(Pieces(broken.page).size(), 3u);

  const html::Result empty = html::LayOutDocument("", html::Options{});
  // Even empty input yields a BODY element.
  ASSERT_EQ(empty.page.elements.size(), 1u);
  EXPECT_EQ(empty.page.elements[0].tag, u"BODY");

  const html::Result missing = html::LayOutFile("/nonexistent/page.htm", html::Options{});
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.error.find("/nonexistent/page.htm"), std::string::npos);
}

}  // namespace
