#pragma once
// The HTML text view's page layout: a page of a small HTML subset read with libxml2's HTML parser
// (recover mode, no network, its messages returned for the caller's log) and laid out at a given
// width into what the view copies into its windows: per element its tag, computed colour, font
// family, font size, children and anchor target; per text run its line pieces with their text;
// per image its rectangle and source; all in page coordinates (0, 0 the page's top left).
//
// The subset:
// - Text is wrapped at spaces (runs of white space count as one) to the width; a word wider than
//   a line stands alone on its line. `br` ends a line; the block elements (body, p, div, h1-h6,
//   li, tr, ul, ol, table, blockquote) start and end one.
// - Style: `font` (color, face, size 1-7 or +n/-n), the style properties color, font-family and
//   font-size (pt, px or a bare number of pixels), the heading sizes; `b` and `strong` measure
//   bold. Colours, families and sizes are inherited and reported as text, the colour as written.
//   A font size in points is measured at trunc(size x 1.6) pixels, the height the view draws at.
// - `a href` is an anchor, `img src width height` an inline box of the given size (0 without).
// - Nothing runs and nothing is fetched: script, style, head and title contents are skipped,
//   sources and targets are returned as written for the caller to check.
// Bounds: input size (kMaxBytes), element depth (kMaxDepth) and count (kMaxElements), words
// (kMaxWords); a page beyond a bound keeps what was laid out and says so in one message.
// Rules: no shared state; calls on different threads are independent.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/D3D9/D3D9Types.h"
#include "platform/D3D9/D3DXFont.h"

namespace platform::html {

inline constexpr size_t kMaxBytes = 1u << 20;
inline constexpr int32_t kMaxDepth = 64;
inline constexpr size_t kMaxElements = 10000;
inline constexpr size_t kMaxWords = 100000;
inline constexpr int32_t kMaxImageSide = 4096;
inline constexpr size_t kMaxMessages = 16;

// The device layer's rectangle: the layout measures and places with that layer's faces.
using Rect = platform::d3d9::Rect;

// One line's piece of a text run.
struct TextLine {
  Rect rect;
  std::u16string text;
};

struct Element {
  std::u16string tag;         // upper case: "BODY", "B", "IMG", "A"
  std::u16string color;       // computed, as written: "#ff0000", "red"
  std::u16string fontFamily;  // computed list: "Arial", "'Fixed Metric', serif"
  std::u16string fontSize;    // computed, in points: "12pt"
  std::u16string href;        // an anchor's target as written; empty for other elements
  bool anchor = false;
  // Images: the source as written and the box.
  std::u16string src;
  Rect box;
  // Element children, as indices into Page::elements, in document order.
  std::vector<size_t> children;
  // children.size() + 1 runs: texts[i] the text before child i, the last one after the last child.
  std::vector<std::vector<TextLine>> texts;
};

struct Page {
  std::vector<Element> elements;  // elements[0] is the body
  int32_t height = 0;             // bottom of the last line
};

// Opens the face the text is measured with; the default is the Direct3D 9 layer's OpenFontFace.
using FaceOpener = std::function<std::unique_ptr<d3d9::FontFace>(const d3d9::FontDesc&)>;

struct Options {
  int32_t width = 0;  // the page width in pixels; below 1 counts as 1
  FaceOpener faces;
};

struct Result {
  bool ok = false;                    // false: the file could not be read (the page is empty)
  std::string error;                  // why not ok
  std::vector<std::string> messages;  // the parser's and the bounds' messages, at most kMaxMessages
  Page page;
};

Result LayOutDocument(std::string_view bytes, const Options& options);
// Reads the file (at most kMaxBytes) and lays it out.
Result LayOutFile(const std::string& path, const Options& options);

// The first family of a list: a quoted name whole, else up to the first ",", ";" or blank.
std::u16string FirstFamily(std::u16string_view list);
// The pixel height a size in points is measured and drawn at: trunc(size x 1.6f).
int32_t FontPixelHeight(int32_t points);

}  // namespace platform::html
