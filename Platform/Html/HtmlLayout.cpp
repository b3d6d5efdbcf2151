/*
 * Turns the bytes of an HTML page into positioned text pieces and image boxes in two passes.
 * LayOutDocument has libxml2 build a tree, finds the body and hands it to a Builder, whose Walk
 * creates the page's elements and flattens text, images and line ends into one item list,
 * measuring each as it goes. LayOut then breaks that list into lines and writes rectangles back
 * into the elements by index, so Walk must come first. Both passes write to the caller's Result,
 * and exceeding a bound stops the walk but not the layout of what was gathered.
 */
#include "platform/Html/HtmlLayout.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <tuple>

namespace platform::html {
namespace {

// ---- Text helpers

std::u16string Utf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // A stray byte, or a sequence the input cuts off, becomes U+FFFD and advances by one byte, so
    // the loop moves on for any input. A complete one is assembled from its low bits: E2 82 AC
    // gives 0x2000 + 0x80 + 0x2C = U+20AC.
    char32_t cp = 0xFFFD;
    size_t n = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 0x6 && i + 1 < utf8.size()) {
      cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      n = 2;
    } else if ((c >> 4) == 0xE && i + 2 < utf8.size()) {
      cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
      n = 3;
    } else if ((c >> 3) == 0x1E && i + 3 < utf8.size()) {
      cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 12) |
           ((static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(utf8[i + 3]) & 0x3Fu);
      n = 4;
    }
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp >= 0x10000) {
      // A code point above U+FFFF needs two UTF-16 units: U+1F600 less 0x10000 is 0xF600, whose
      // upper bits give D83D and lower ten bits DE00.
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += n;
  }
  return out;
}

std::u16string Utf16(const xmlChar* text) {
  return text == nullptr ? std::u16string() : Utf16(std::string_view(reinterpret_cast<const char*>(text)));
}

// Only ASCII letters change, whatever the locale; the tag comparisons further down rely on
// lower-case names.
std::string Lower(const xmlChar* name) {
  std::string s = name != nullptr ? reinterpret_cast<const char*>(name) : "";
  for (char& c : s) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return s;
}

std::u16string Upper(std::string_view name) {
  std::u16string s;
  for (const char c : name) s.push_back(static_cast<char16_t>((c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c));
  return s;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

std::u16string Trim(std::u16string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && IsBlank(s[a])) ++a;
  while (b > a && IsBlank(s[b - 1])) --b;
  return std::u16string(s.substr(a, b - a));
}

// xmlGetProp hands back a copy that the caller must free, or null when the attribute is absent. A
// missing, an empty and an all-blank attribute therefore all come back as an empty string, which
// callers read as "not given".
std::u16string AttributeOf(xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  std::u16string out = Utf16(value);
  xmlFree(value);
  return Trim(out);
}

// A leading decimal number (an optional sign, digits), bounded; fallback when there is none.
int32_t LeadingNumber(std::u16string_view s, int32_t fallback, bool* sign = nullptr) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
    negative = s[i] == u'-';
    // Set as soon as a sign is seen and never cleared, so the caller has to start it at false.
    if (sign != nullptr) *sign = true;
    ++i;
  }
  if (i >= s.size() || s[i] < u'0' || s[i] > u'9') return fallback;
  int64_t v = 0;
  // The cap is applied after every digit, so a long run of digits settles at 1048576 instead of
  // overflowing.
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) v = std::min<int64_t>(v * 10 + (s[i] - u'0'), 1 << 20);
  return static_cast<int32_t>(negative ? -v : v);
}

std::u16string Points(int32_t points) {
  std::string s = std::to_string(points) + "pt";
  return std::u16string(s.begin(), s.end());
}

// ---- Style

struct Style {
  std::u16string color = u"#000000";
  std::u16string family = u"Arial";
  int32_t points = 12;
  bool bold = false;
};

constexpr int32_t kFontSizes[] = {8, 10, 12, 14, 18, 24, 36};  // the HTML sizes 1-7 in points

// Limits a CSS size before it is scaled to pixels: 200 points is the most, which FontPixelHeight
// turns into 320.
int32_t BoundedPoints(int32_t points) { return std::clamp(points, 1, 200); }

// A CSS length as points: "12pt", "16px" (three quarters), a bare number counts as pixels.
bool CssPoints(std::u16string_view value, int32_t& points) {
  const int32_t n = LeadingNumber(value, -1);
  if (n < 0) return false;
  const bool pt = value.find(u"pt") != std::u16string_view::npos;
  // Adding 2 before dividing by 4 rounds to the nearest point, halves upward: 16px gives 50 / 4 =
  // 12 and 14px gives 44 / 4 = 11.
  points = BoundedPoints(pt ? n : (n * 3 + 2) / 4);
  return true;
}

// Overwrites only the properties it finds, so the others keep their inherited values, and a
// repeated property takes its last usable value. "color: Red; font-size: 16px" sets the colour to
// "Red", case kept, and the size to 12 points.
void ApplyStyleAttribute(std::u16string_view css, Style& style) {
  size_t start = 0;
  while (start < css.size()) {
    size_t end = css.find(u';', start);
    if (end == std::u16string_view::npos) end = css.size();
    const std::u16string_view item = css.substr(start, end - start);
    // Moved on before the checks, since the `continue` statements below would otherwise loop on
    // the same item for ever.
    start = end + 1;
    const size_t colon = item.find(u':');
    if (colon == std::u16string_view::npos) continue;
    std::u16string name = Trim(item.substr(0, colon));
    for (char16_t& c : name) c = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
    const std::u16string value = Trim(item.substr(colon + 1));
    if (value.empty()) continue;
    if (name == u"color") {
      style.color = value;
    } else if (name == u"font-family") {
      style.family = value;
    } else if (name == u"font-size") {
      CssPoints(value, style.points);
    }
  }
}

bool IsBlockTag(std::string_view tag) {
  static constexpr std::string_view kBlocks[] = {"body", "p",  "div", "h1", "h2", "h3", "h4",        "h5",
                                                 "h6",   "li", "tr",  "ul", "ol", "table", "blockquote"};
  return std::find(std::begin(kBlocks), std::end(kBlocks), tag) != std::end(kBlocks);
}

// The whole subtree of such a tag is passed over and no element is made for it, so the text before
// and after it stays in one run of the parent.
bool IsSkippedTag(std::string_view tag) { return tag == "script" || tag == "style" || tag == "head" || tag == "title"; }

// ---- Inline items: the flattened page before it is broken into lines

enum class ItemKind { Word, Space, Image, Break, Block };

// For words and spaces, element and run name the texts entry that receives the piece; for an
// image, element is the image itself and run is unused. Indices are kept rather than pointers
// because the element vector moves as it grows.
struct Item {
  ItemKind kind;
  size_t element = 0;  // the element whose run holds it
  size_t run = 0;
  std::u16string text;
  int32_t width = 0;
  int32_t height = 0;  // the font's line height, or the image's height
};

// Identifies one opened face by what affects measuring: the first family, the pixel height and
// boldness. Colour is left out, so differently coloured text shares a face.
struct FaceKey {
  std::u16string family;
  int32_t height;
  bool bold;
  friend bool operator<(const FaceKey& a, const FaceKey& b) {
    return std::tie(a.family, a.height, a.bold) < std::tie(b.family, b.height, b.bold);
  }
};

class Builder {
 public:
  Builder(const Options& options, Result& result) : m_options(options), m_result(result) {}

  void Walk(xmlNode* body) {
    Style style;
    ApplyStyleAttribute(AttributeOf(body, "style"), style);
    Describe(NewElement("body"), style);
    WalkChildren(body, 0, style, 1);
  }

  void LayOut();

 private:
  // The reference holds only until the next element is added, which may move the vector. The one
  // empty run added here is the start of the rule that an element has one run more than it has
  // children.
  Element& NewElement(std::string_view tag) {
    m_result.page.elements.emplace_back();
    Element& e = m_result.page.elements.back();
    e.tag = Upper(tag);
    e.texts.emplace_back();
    return e;
  }
  static void Describe(Element& e, const Style& s) {
    e.color = s.color;
    e.fontFamily = s.family;
    e.fontSize = Points(s.points);
  }
  void Message(const std::string& text) {
    if (m_result.messages.size() < kMaxMessages) m_result.messages.push_back(text);
  }
  void Truncate(const std::string& why) {
    // Only the first bound that is hit gets a message; the flag then ends the loops in AddText and
    // WalkChildren, so the recursion unwinds.
    if (!m_truncated) Message("the page is cut short: " + why + "; the rest is left out");
    m_truncated = true;
  }

  d3d9::FontFace& Face(const Style& s) {
    const FaceKey key{FirstFamily(s.family), FontPixelHeight(s.points), s.bold};
    auto it = m_faces.find(key);
    if (it == m_faces.end()) {
      d3d9::FontDesc desc;
      desc.height = key.height;
      desc.weight = s.bold ? 700 : 400;
      desc.faceName = key.family.substr(0, 31);
      std::unique_ptr<d3d9::FontFace> face = m_options.faces ? m_options.faces(desc) : d3d9::OpenFontFace(desc);
      // A face that cannot be opened is replaced by the fixed-metric one, and the replacement is
      // cached under the requested key, so the failed opening is not tried again for each word.
      if (!face) face = d3d9::OpenFontFace(d3d9::FontDesc{key.height, 0, 400, 0, false, 0, 0, 0, 0, std::u16string(d3d9::kFixedMetricFace)});
      it = m_faces.emplace(key, std::move(face)).first;
    }
    return *it->second;
  }

  int32_t Width(d3d9::FontFace& face, std::u16string_view text) {
    int64_t w = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      char32_t c = text[i];
      // A surrogate pair is joined into one code point, so it is measured as one character; an
      // unpaired half is passed on as it is.
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        ++i;
      }
      w += face.Advance(c);
    }
    return static_cast<int32_t>(std::min<int64_t>(w, 1 << 24));
  }

  void Push(Item item) {
    // Every item counts against the bound, not just words: a paragraph holding "a b" uses five,
    // namely two block marks, two words and a space.
    if (m_words >= kMaxWords) {
      Truncate("more than " + std::to_string(kMaxWords) + " words");
      return;
    }
    ++m_words;
    m_items.push_back(std::move(item));
  }

  void AddText(const std::u16string& text, size_t element, size_t run, const Style& style) {
    d3d9::FontFace& face = Face(style);
    const int32_t height = face.LineHeight();
    size_t i = 0;
    while (i < text.size() && !m_truncated) {
      if (IsBlank(text[i])) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        // A run of blanks becomes a single space item here; blanks that meet across element
        // borders are merged later, in LayOut.
        Push(Item{ItemKind::Space, element, run, u" ", Width(face, u" "), height});
        continue;
      }
      size_t end = i;
      while (end < text.size() && !IsBlank(text[end])) ++end;
      std::u16string word = text.substr(i, end - i);
      const int32_t w = Width(face, word);
      Push(Item{ItemKind::Word, element, run, std::move(word), w, height});
      i = end;
    }
  }

  // Takes the element's index rather than a reference, because walking a child adds elements and
  // can move the vector.
  void WalkChildren(xmlNode* node, size_t index, const Style& style, int32_t depth) {
    for (xmlNode* child = node->children; child != nullptr && !m_truncated; child = child->next) {
      if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
        // Text goes into the newest run, the one opened after the last child. For "a<b>x</b>c" the
        // parent gets "a" in run 0 and "c" in run 1.
        AddText(Utf16(child->content), index, m_result.page.elements[index].texts.size() - 1, style);
      } else if (child->type == XML_ELEMENT_NODE) {
        WalkElement(child, index, style, depth);
      }
    }
  }

  void WalkElement(xmlNode* node, size_t parent, const Style& inherited, int32_t depth) {
    const std::string tag = Lower(node->name);
    if (IsSkippedTag(tag)) return;
    // The body's children start at depth 1, so with a limit of 64 the body and 63 levels below it
    // are kept. These refusals come before the parent is touched, which keeps its children and
    // runs in step.
    if (depth >= kMaxDepth) {
      Truncate("elements nested deeper than " + std::to_string(kMaxDepth));
      return;
    }
    if (m_result.page.elements.size() >= kMaxElements) {
      Truncate("more than " + std::to_string(kMaxElements) + " elements");
      return;
    }
    // A copy, so that changes reach this element's descendants but not its siblings. The tag's own
    // effect comes first, then the font attributes, and the style attribute last, so that it wins.
    Style style = inherited;
    if (tag == "b" || tag == "strong") style.bold = true;
    if (tag.size() == 2 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6') {
      static constexpr int32_t kHeadings[] = {24, 18, 14, 12, 10, 8};
      style.points = kHeadings[tag[1] - '1'];
    }
    if (tag == "font") {
      if (std::u16string c = AttributeOf(node, "color"); !c.empty()) style.color = c;
      if (std::u16string f = AttributeOf(node, "face"); !f.empty()) style.family = f;
      if (std::u16string s = AttributeOf(node, "size"); !s.empty()) {
        bool relative = false;
        const int32_t n = LeadingNumber(s, 0, &relative);
        // A signed size counts from the HTML default of 3: "+1" gives size 4, 14 points, while
        // "-5" gives -2, which is clamped to size 1, 8 points. An unsigned 0 or a value without a
        // number leaves the size alone.
        if (relative || n != 0) style.points = kFontSizes[std::clamp(relative ? 3 + n : n, 1, 7) - 1];
      }
    }
    ApplyStyleAttribute(AttributeOf(node, "style"), style);

    const size_t index = m_result.page.elements.size();
    // The child's index is recorded before the element exists; nothing may add an element between
    // reading the size and the NewElement call below.
    m_result.page.elements[parent].children.push_back(index);
    {
      Element& e = NewElement(tag);
      Describe(e, style);
      if (tag == "a") {
        e.anchor = true;
        e.href = AttributeOf(node, "href");
      }
    }
    // The parent's next run starts after this child.
    const auto closeParent = [&] { m_result.page.elements[parent].texts.emplace_back(); };

    if (tag == "img") {
      Element& e = m_result.page.elements[index];
      e.src = AttributeOf(node, "src");
      // A missing or unreadable size gives 0 and a negative one is raised to 0, so the box never
      // has its right edge left of its left one.
      const int32_t w = std::clamp(LeadingNumber(AttributeOf(node, "width"), 0), 0, kMaxImageSide);
      const int32_t h = std::clamp(LeadingNumber(AttributeOf(node, "height"), 0), 0, kMaxImageSide);
      Push(Item{ItemKind::Image, index, 0, std::u16string(), w, h});
      closeParent();
      return;
    }
    const bool block = IsBlockTag(tag);
    // Marked on both sides of the content. LayOut ignores a mark on an empty line, so neighbouring
    // or nested blocks leave no blank lines between them.
    if (block) Push(Item{ItemKind::Block, index, 0, {}, 0, 0});
    if (tag == "br") Push(Item{ItemKind::Break, index, 0, {}, 0, Face(style).LineHeight()});
    WalkChildren(node, index, style, depth + 1);
    if (block) Push(Item{ItemKind::Block, index, 0, {}, 0, 0});
    closeParent();
  }

  const Options& m_options;
  Result& m_result;
  std::vector<Item> m_items;
  // Lives as long as the Builder, so a face is opened once per document; the references Face
  // returns stay valid while the map grows.
  std::map<FaceKey, std::unique_ptr<d3d9::FontFace>> m_faces;
  size_t m_words = 0;
  bool m_truncated = false;
};

void Builder::LayOut() {
  const int32_t width = std::max(1, m_options.width);
  struct Placed {
    size_t item;
    int32_t x;
  };
  // Starts with one open line so that lines.back() is always valid. breakHeights has one entry per
  // line, and newLine extends both together.
  std::vector<std::vector<Placed>> lines(1);
  std::vector<int32_t> breakHeights(1, 0);  // the height of a line that only a `br` ends
  int32_t x = 0;
  const auto newLine = [&] {
    // Spaces at a line's end take no room.
    while (!lines.back().empty() && m_items[lines.back().back().item].kind == ItemKind::Space) lines.back().pop_back();
    lines.emplace_back();
    breakHeights.push_back(0);
    x = 0;
  };
  for (size_t i = 0; i < m_items.size(); ++i) {
    const Item& item = m_items[i];
    switch (item.kind) {
      case ItemKind::Block:
        if (!lines.back().empty()) newLine();
        break;
      case ItemKind::Break:
        // With "a<br><br>b" the first break just ends the line of "a"; the second finds an empty
        // line and gives it the font's height, which makes a blank line.
        if (lines.back().empty()) breakHeights.back() = item.height;
        newLine();
        break;
      case ItemKind::Space:
        // Spaces at the start of a line and a second space in a row are dropped, even when they
        // come from different elements.
        if (lines.back().empty() || m_items[lines.back().back().item].kind == ItemKind::Space) break;
        lines.back().push_back(Placed{i, x});
        x += item.width;
        break;
      case ItemKind::Word:
      case ItemKind::Image: {
        // At width 100, a word of 60, a space of 5 and a word of 50 would reach 115, so the second
        // word moves down; one of 35 ends exactly at 100 and stays. The check for an empty line
        // lets an item wider than the page be placed instead of wrapping endlessly.
        if (!lines.back().empty() && x + item.width > width) newLine();
        lines.back().push_back(Placed{i, x});
        x = static_cast<int32_t>(std::min<int64_t>(int64_t{x} + item.width, 1 << 24));
        break;
      }
    }
  }
  // Drops the trailing spaces of the last line. The empty line it opens has height 0 and adds
  // nothing to the page.
  newLine();

  int32_t top = 0;
  for (size_t l = 0; l < lines.size(); ++l) {
    const std::vector<Placed>& line = lines[l];
    int32_t height = breakHeights[l];
    for (const Placed& p : line) height = std::max(height, m_items[p.item].height);
    // Consecutive items of one run make one piece.
    for (size_t k = 0; k < line.size();) {
      const Item& first = m_items[line[k].item];
      if (first.kind == ItemKind::Image) {
        Element& e = m_result.page.elements[first.element];
        // Images and text alike hang from the top of the line; the tallest item only decides where
        // the next line starts.
        e.box = Rect{line[k].x, top, line[k].x + first.width, top + first.height};
        ++k;
        continue;
      }
      TextLine piece;
      piece.rect = Rect{line[k].x, top, line[k].x, top};
      size_t j = k;
      // A run that wraps gets one piece for each line it touches, and a change of element or run
      // within a line starts a new piece, so a piece never mixes styles.
      for (; j < line.size(); ++j) {
        const Item& it = m_items[line[j].item];
        if (it.kind == ItemKind::Image || it.element != first.element || it.run != first.run) break;
        piece.text += it.text;
        piece.rect.right = line[j].x + it.width;
        piece.rect.bottom = std::max(piece.rect.bottom, top + it.height);
      }
      m_result.page.elements[first.element].texts[first.run].push_back(std::move(piece));
      k = j;
    }
    top = static_cast<int32_t>(std::min<int64_t>(int64_t{top} + height, 1 << 24));
  }
  m_result.page.height = top;
}

struct Collector {
  std::vector<std::string>* messages;
  size_t dropped = 0;
};

// Called by libxml2 for each parser message while LayOutDocument has it installed. Messages past
// the limit are discarded, and the line ends libxml2 puts after its text are cut off.
void Collect(void* data, xmlErrorPtr error) {
  auto* collector = static_cast<Collector*>(data);
  if (error == nullptr || collector == nullptr) return;
  if (collector->messages->size() >= kMaxMessages) return;
  std::string text = "line " + std::to_string(error->line) + ": " + (error->message != nullptr ? error->message : "?");
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  collector->messages->push_back(std::move(text));
}

// Searches in document order, each node before its children. The depth limit keeps the recursion
// short even for a deeply nested page, as the body normally sits just below the html element.
xmlNode* FindBody(xmlNode* node, int32_t depth) {
  for (; node != nullptr && depth < 4; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    if (Lower(node->name) == "body") return node;
    if (xmlNode* found = FindBody(node->children, depth + 1)) return found;
  }
  return nullptr;
}

}  // namespace

// "'Fixed Metric', serif" gives "Fixed Metric", while an unquoted "Times New Roman" gives only
// "Times". A quote that is never closed takes the rest of the list, and a blank list gives an
// empty name.
std::u16string FirstFamily(std::u16string_view list) {
  size_t i = 0;
  while (i < list.size() && IsBlank(list[i])) ++i;
  if (i < list.size() && (list[i] == u'\'' || list[i] == u'"')) {
    const size_t close = list.find(list[i], i + 1);
    return std::u16string(list.substr(i + 1, close == std::u16string_view::npos ? std::u16string_view::npos : close - i - 1));
  }
  const size_t end = list.find_first_of(u",; \t\r\n", i);
  return std::u16string(list.substr(i, end == std::u16string_view::npos ? std::u16string_view::npos : end - i));
}

// 12 points give 19.2, cut to 19. The float factor is slightly above 1.6, so products that should
// be whole, such as 10 points to 16, do not fall just below and lose a pixel.
int32_t FontPixelHeight(int32_t points) {
  // The single-precision factor, widened, as the view's font specifiers use it.
  return static_cast<int32_t>(static_cast<double>(points) * static_cast<double>(1.6f));
}

Result LayOutDocument(std::string_view bytes, const Options& options) {
  static std::once_flag init;
  // libxml2's global set-up must be finished before several threads parse, so it runs once however
  // many calls arrive together.
  std::call_once(init, [] { xmlInitParser(); });
  Result result;
  result.ok = true;
  if (bytes.size() > kMaxBytes) {
    result.messages.push_back("the page is larger than " + std::to_string(kMaxBytes) + " bytes; the rest is left out");
    bytes = bytes.substr(0, kMaxBytes);
  }
  Builder builder(options, result);
  xmlNode* body = nullptr;
  htmlDocPtr doc = nullptr;
  if (!bytes.empty()) {
    Collector collector{&result.messages};
    // The collector is a local variable, so the handler is removed right after the parse; left
    // installed, it would point at a dead object.
    xmlSetStructuredErrorFunc(&collector, &Collect);
    // The size fits an int because of the cut above. The page is read as UTF-8 whatever charset it
    // declares, and the parser repairs broken markup instead of giving up.
    doc = htmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, "UTF-8",
                         HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_IGNORE_ENC | HTML_PARSE_COMPACT);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    if (doc != nullptr) body = FindBody(doc->children, 0);
  }
  if (body != nullptr) {
    builder.Walk(body);
  } else {
    // Without a body, as for empty input, the page still gets one element with one run, so callers
    // can rely on elements[0].
    result.page.elements.emplace_back();
    result.page.elements[0].tag = u"BODY";
    result.page.elements[0].texts.emplace_back();
  }
  // The tree can go before the layout, because the items hold copies of their text and no node
  // pointers.
  if (doc != nullptr) xmlFreeDoc(doc);
  builder.LayOut();
  return result;
}

Result LayOutFile(const std::string& path, const Options& options) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Result failed;
    failed.error = "cannot open \"" + path + "\"";
    return failed;
  }
  // One byte more than the limit, so that LayOutDocument can tell an oversized file from one of
  // exactly kMaxBytes and report the cut.
  std::string bytes(kMaxBytes + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  // Reading a file shorter than the buffer sets the end and fail flags as a matter of course, so
  // only bad() counts as a read error; gcount gives the real length.
  if (in.bad()) {
    Result failed;
    failed.error = "cannot read \"" + path + "\"";
    return failed;
  }
  return LayOutDocument(bytes, options);
}

}  // namespace platform::html
