/*
 * Builds a page out of child windows. Navigate empties the scroll area and has an XHTMLParser,
 * which lives for one load, lay the file out and walk the resulting element tree. The walk hands a
 * style down by value and makes text and image items that are already placed, so nothing of the
 * layout result is needed afterwards. Links and image sources pass through MakeRelativePath before
 * an item gets them. A click travels back as a posted event: element, PostNavigate, event queue,
 * OnNavigateEvent, then Navigate again.
 */
#include "zorez/XWin/XHTMLView.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Html/HtmlLayout.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"

namespace kv {

// Their per-frame work and their hit tests are the window's own.
namespace {
[[maybe_unused]] const bool g_plain = XWin::RunsAsWindow<XHTMLView, XHTMLElement, XHTMLTextElement, XHTMLImage>() &&
                                      XWin::HitsAsWindow<XHTMLView, XHTMLElement, XHTMLTextElement, XHTMLImage>();
}  // namespace
namespace {

// Where a failed load says it was caught.
constexpr const char* kSourceName = "Libraries/ZORez/Src/XWin/XHTMLView";
constexpr int32_t kSourceLine = 203;
// Below this many nested elements the walk stops (the layout caps its depth the same way).
constexpr int32_t kMaxDepth = platform::html::kMaxDepth + 1;

// Distance between two edges in either order: Span(10, 4) is 6. The subtraction is done in 64 bits
// because two far apart int32 values would overflow, and the result is capped at INT32_MAX.
int32_t Span(int32_t a, int32_t b) { return static_cast<int32_t>(std::min<int64_t>(std::llabs(int64_t{a} - b), INT32_MAX)); }

// Copies at most capacity - 2 units and the NUL.
void CopyBounded(char16_t* target, size_t capacity, std::u16string_view text) {
  // The capacity must be at least 2, or the unsigned subtraction wraps. Longer text is cut without
  // a message: a face keeps 62 units, a link 254. The rest of the buffer is filled, so nothing of
  // a longer inherited value stays behind the new one.
  const size_t n = std::min(text.size(), capacity - 2);
  std::copy_n(text.data(), n, target);
  std::fill(target + n, target + capacity, u'\0');
}

// The variant's integer conversion of a text: an optional sign and decimal digits, or after "0x"
// hexadecimal digits, up to the first other character; 0 without digits.
int32_t IntegerOf(std::u16string_view text, bool hex) {
  int64_t value = 0;
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  // Only decimal text may carry a sign; in hexadecimal a "-" is already the first other character
  // and gives 0.
  if (!hex && i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    int32_t digit = -1;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (hex && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (hex && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    if (digit < 0) break;
    // Capping at 32 bits on each digit keeps the 64-bit product from overflowing however long the
    // text is. The return then reinterprets the bits, so decimal 4294967295 comes back as -1.
    value = std::min<int64_t>(value * (hex ? 16 : 10) + digit, 0xFFFFFFFFll);
  }
  return static_cast<int32_t>(static_cast<uint32_t>(negative ? -value : value));
}

}  // namespace

// ---- View ----

XHTMLView::XHTMLView(XWin* parent, const kvString& name) : XScrollPane(parent, kPlainArea, name) {
  m_navigateEvent = RegisterEvent(kvString(u"OnNavigate"));
  if (kvEventManager* events = kvEventManager::Instance(); events != nullptr && m_navigateEvent >= 0) {
    events->AddListener(m_navigateEvent, GetEventerId(), this, &XHTMLView::OnNavigateEvent, GetEventQueue());
  }
}

XHTMLView::~XHTMLView() = default;

kvString XHTMLView::GetClassName() const { return kvString(u"XHTMLView"); }

// Only stores the name. The load happens in onGUICreate, so a value set after creation shows
// nothing until Navigate is called.
void XHTMLView::InitValue(const char* key, const variant& value) {
  if (key != nullptr && std::string_view(key) == "html_file") {
    m_htmlFile = value.AsString();
  } else {
    XScrollPane::InitValue(key, value);
  }
}

void XHTMLView::onGUICreate() {
  XScrollPane::onGUICreate();
  Navigate(m_htmlFile);
}

void XHTMLView::Navigate(const kvString& fileName) {
  // The loop relies on Destroy taking the child out of the area's list, which is why the front is
  // read anew on each turn.
  if (XWinLua* area = GetScrollArea()) {
    while (!area->GetChildren().empty()) area->GetChildren().front()->Destroy();
  }
  // The active child may have been one of the elements just destroyed, so the reference is dropped
  // before anything uses it.
  SetActiveChild(nullptr);
  SetFocus();
  // Brings the bars in line with the emptied pane, which is the final state for an empty name or a
  // load that makes nothing; a load updates them again once its items exist.
  UpdateScrollBars();
  if (fileName.empty()) return;
  {
    // Never used by name: its lifetime is its purpose. Declared before the parser, it is destroyed
    // after it.
    XHTMLBinaryStorage storage(this);
    XHTMLParser parser(this);
    parser.ParseHTMLFile(fileName);
    UpdateScrollBars();
  }
}

void XHTMLView::OnNavigateEvent() {
  kvEventManager* events = kvEventManager::Instance();
  const kvEventManager::CurrentEvent* current = events != nullptr ? events->GetCurrentEvent(GetEventQueue()) : nullptr;
  if (current == nullptr || current->payload == nullptr || current->size < 2) return;
  // The payload is UTF-16 text; only what lies inside it is read, up to its first NUL.
  const auto* units = static_cast<const char16_t*>(current->payload);
  const size_t count = current->size / 2;
  const size_t length = static_cast<size_t>(std::find(units, units + count, u'\0') - units);
  Navigate(kvString(std::u16string_view(units, length)));
}

void XHTMLView::PostNavigate(const kvString& target) {
  kvEventManager* events = kvEventManager::Instance();
  if (events == nullptr || target.empty()) return;
  // The size is in bytes and includes the NUL: "a.htm" has 5 units, so 2 x 5 + 2 = 12.
  // OnNavigateEvent turns this back into 6 units and stops at the NUL, at length 5.
  events->PostEvent(m_navigateEvent, GetEventerId(), target.c_str(), static_cast<uint32_t>(2 * target.size() + 2));
}

// ---- Elements ----

XHTMLElement::XHTMLElement(XHTMLView* view) : XScrollItem(view) { ModifyFlags(kTransparent, kTabStop); }

// Null when the pane is not an XHTMLView, so each caller checks the result.
XHTMLView* XHTMLElement::GetView() const { return dynamic_cast<XHTMLView*>(GetPane()); }

void XHTMLElement::Init(const XHTMLStyle* style, const XRect* rect) {
  if (rect != nullptr) {
    SetPosition(rect->left, rect->top);
    SetSize(Span(rect->left, rect->right), Span(rect->top, rect->bottom));
    // Placed at no size first: the visibility rule applies again to the whole rectangle.
    Offset(0, 0);
  }
  // The constructor set kTransparent; only an element with a link has it cleared again.
  // ModifyFlags takes the flags to set first, then those to clear.
  if (style != nullptr && style->href[0] != u'\0') {
    ModifyFlags(0, kTransparent);
    m_link = kvString(style->href);
  }
}

int32_t XHTMLElement::onLeftButtonDown(XPoint /*point*/) {
  if (m_link.empty()) return 1;
  if (XHTMLView* view = GetView()) view->PostNavigate(m_link);
  return 0;
}

int32_t XHTMLElement::onMouseIn() {
  if (m_link.empty()) return 1;
  // Masks the alpha only: 0xFFFF8000 becomes 0x55FF8000. onMouseOut sets the alpha bits again,
  // which restores the exact colour because text colours start out opaque.
  SetColour(GetColour() & 0x55FFFFFFu);
  return 0;
}

int32_t XHTMLElement::onMouseOut() {
  if (m_link.empty()) return 1;
  SetColour(GetColour() | 0xFF000000u);
  return 0;
}

kvString XHTMLTextElement::GetClassName() const { return kvString(u"XHTMLTextElement"); }

void XHTMLTextElement::Init(const XHTMLStyle* style, const XRect* rect, const char16_t* text) {
  XHTMLElement::Init(style, rect);
  if (text != nullptr) m_text = kvString(text);
  if (style != nullptr) {
    SetColour(static_cast<uint32_t>(style->color) | 0xFF000000u);
    // The fraction is cut off, not rounded: size 16 gives 25.6 and so 25, size 10 gives 16.
    const auto size = static_cast<int32_t>(static_cast<double>(style->size) * static_cast<double>(1.6f));
    m_font.SetSpecifier(kvString::Format(u"face:%s,size:%d,weight:%d", style->face, size, style->weight));
  }
}

void XHTMLTextElement::onDraw() {
  // The parser only constructs and initialises elements, so one not yet created is created at its
  // first draw.
  if (!IsCreated()) onGUICreate();
  XHTMLView* view = GetView();
  kvGUIRenderer* renderer = GetRenderer();
  if (view == nullptr || renderer == nullptr) return;
  const XRect client = view->GetClientRect();
  // Only the right and bottom edges are clipped to the client. Left and top stay, since the text
  // starts there and moving them would shift it.
  const XRect r{m_rect.left, m_rect.top, std::min(m_rect.right, client.right), std::min(m_rect.bottom, client.bottom)};
  renderer->DrawText(m_font.Acquire(renderer), m_text.c_str(), r, GetColour(), 0);
}

kvString XHTMLImage::GetClassName() const { return kvString(u"XHTMLImage"); }

void XHTMLImage::Init(const XHTMLStyle* style, const XRect* rect, const char16_t* path) {
  XHTMLElement::Init(style, rect);
  m_path = kvString(path != nullptr ? path : u"");
}

void XHTMLImage::Offset(int32_t dx, int32_t dy) {
  // The move comes first because the test below needs the new rectangle. XHTMLElement::Init also
  // ends up here through its virtual Offset(0, 0), which sets the initial visibility.
  XWinLua::Offset(dx, dy);
  XHTMLView* view = GetView();
  if (view == nullptr) return;
  const XRect c = view->GetClientRect();
  // Strict comparisons, so touching edges do not count: with the client's top at 0, an image from
  // -40 to 0 is hidden and one from -39 to 1 is shown.
  const bool overlaps = m_rect.left < c.right && m_rect.right > c.left && m_rect.top < c.bottom && m_rect.bottom > c.top;
  ModifyFlags(overlaps ? kVisible : 0u, overlaps ? 0u : kVisible);
}

void XHTMLImage::onDraw() {
  if (!IsCreated()) onGUICreate();
  XHTMLView* view = GetView();
  if (view == nullptr || m_path.empty()) return;
  // The sprite is described once, at the first draw; a path changed after that does not reach the
  // picture while m_pictureSet stays true.
  if (!m_pictureSet) {
    m_picture.Set(kvString::Format(u"texture:%s, mode:stretch", m_path.c_str()));
    m_pictureSet = true;
  }
  m_picture.DrawSimple(GetRenderer(), m_rect, 0xFFFFFFFFu);
}

// ---- Storage ----

XWinLua* XHTMLBinaryStorage::CreateControl(XWinLua* /*parent*/, const char* typeName, const kvString& /*controlName*/) {
  const std::string_view type(typeName != nullptr ? typeName : "");
  if (type == "XHTMLTextElement") return new XHTMLTextElement(m_view);
  if (type == "XHTMLImage") return new XHTMLImage(m_view);
  return nullptr;
}

// ---- Parser ----

namespace {

// The folder part of a path (up to and with its last separator), "/" separators.
std::u16string FolderOf(std::u16string path) {
  std::replace(path.begin(), path.end(), u'\\', u'/');
  const size_t slash = path.rfind(u'/');
  return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
}

}  // namespace

void XHTMLParser::ParseHTMLFile(const kvString& fileName) {
  static constexpr const char16_t* kFunction = u"XHTMLParser::ParseHTMLFile";
  const auto fail = [](const char16_t* function, int32_t number) {
    const kvString cause = kvString::Format(u"%s : %d", function, number);
    kvLog::Error(u"Cause: \"%s\"\n\nFile: %S Line: %d", cause.c_str(), kSourceName, kSourceLine);
  };
  if (m_view == nullptr) return;
  std::u16string path(fileName);
  std::replace(path.begin(), path.end(), u'\\', u'/');
  // The page's folder relative to the program's; an absolute page outside it has none, and then
  // every relative target resolves outside and is refused.
  std::filesystem::path full(kvString(path).ToUtf8());
  std::error_code error;
  // With the program in C:/game, C:/game/docs/a.htm becomes docs/a.htm and the base folder
  // "docs/". C:/other/a.htm becomes ../other/a.htm, whose base makes MakeRelativePath refuse a
  // plain "b.htm".
  if (full.is_absolute()) full = full.lexically_relative(std::filesystem::current_path(error));
  full = full.lexically_normal();
  m_baseFolder = kvString(FolderOf(kvString::FromUtf8(full.generic_string())));

  // Measured with the Direct3D 9 layer's faces, which the engine draws the text with.
  platform::html::Options options;
  const XRect client = m_view->GetClientRect();
  options.width = Span(client.left, client.right);
  const platform::html::Result result = platform::html::LayOutFile(kvString(path).ToUtf8(), options);
  for (const std::string& message : result.messages) {
    kvLog::Warning(u"%s: %S: %S", kFunction, kvString(path).ToUtf8().c_str(), message.c_str());
  }
  if (!result.ok) {
    fail(kFunction, 178);
    return;
  }
  // Points into the local result, so it is valid only during the walk and is cleared before the
  // result goes away.
  m_body = &result.page;
  XHTMLStyle style;
  BuildDHTMLTree(0, style, 0);
  m_body = nullptr;
}

void XHTMLParser::BuildDHTMLTree(size_t index, const XHTMLStyle& parent, int32_t depth) {
  if (m_body == nullptr || index >= m_body->elements.size() || depth > kMaxDepth) return;
  const platform::html::Element& element = m_body->elements[index];
  // The layout's coordinates are page coordinates already: no scroll offset to add.
  constexpr int32_t scrollTop = 0;
  const kvString tag = kvString::Format(u"<%s>", element.tag.c_str());
  // A copy, so changes reach this element's descendants but not its siblings. Bold is applied
  // after the fill and is inherited; no tag sets the weight back.
  XHTMLStyle style = parent;
  fillXHTMLStyle(&style, &element);
  if (tag == u"<B>" || tag == u"<STRONG>") style.weight = 700;
  if (tag == u"<IMG>") {
    createXImage(element, 0, scrollTop, style);
    return;
  }
  const size_t n = element.children.size();
  for (size_t i = 0; i < n; ++i) {
    // texts[i] is the text before child i and texts[n] what follows the last child. For
    // "a<b>b</b>c" the order is texts[0] "a", the child, then texts[1] "c", so items are made in
    // reading order.
    if (i < element.texts.size()) createXTextsFromRange(element.texts[i], 0, scrollTop, style);
    BuildDHTMLTree(element.children[i], style, depth + 1);
  }
  if (n < element.texts.size()) createXTextsFromRange(element.texts[n], 0, scrollTop, style);
}

void XHTMLParser::createXTextsFromRange(const std::vector<platform::html::TextLine>& range, int32_t x, int32_t y,
                                        const XHTMLStyle& style) {
  for (const platform::html::TextLine& line : range) {
    if (line.text.empty()) continue;
    auto* text = new XHTMLTextElement(m_view);
    const XRect r{line.rect.left + x, line.rect.top + y, line.rect.right + x, line.rect.bottom + y};
    text->Init(&style, &r, line.text.c_str());
  }
}

void XHTMLParser::createXImage(const platform::html::Element& element, int32_t x, int32_t y, const XHTMLStyle& style) {
  const platform::html::Rect& b = element.box;
  auto* image = new XHTMLImage(m_view);
  const XRect r{b.left + x, b.top + y, b.right + x, b.bottom + y};
  // A refused source gives an empty path: the image still exists with its rectangle and link, but
  // draws nothing.
  image->Init(&style, &r, MakeRelativePath(kvString(element.src)).c_str());
}

void XHTMLParser::fillXHTMLStyle(XHTMLStyle* style, const platform::html::Element* element) const {
  static constexpr const char16_t* kFunction = u"XHTMLParser::fillXHTMLStyle";
  if (style == nullptr || element == nullptr) return;
  if (!element->color.empty()) {
    if (element->color[0] == u'#') {
      // "#FF8000" is read without its "#" as 0xFF8000. A colour in any other form is logged and
      // the parent's colour stays.
      style->color = IntegerOf(std::u16string_view(element->color).substr(1), true);
    } else {
      kvLog::Error(u"%s: error parsing '%s' as color", kFunction, element->color.c_str());
    }
  }
  if (!element->fontSize.empty()) style->size = IntegerOf(element->fontSize, false);
  if (const std::u16string face = platform::html::FirstFamily(element->fontFamily); !face.empty()) {
    CopyBounded(style->face, XHTMLStyle::kFaceSize, face);
  }
  // An anchor overwrites the inherited link even when its own target is refused or empty, so the
  // text inside it then has no link.
  if (element->anchor) CopyBounded(style->href, XHTMLStyle::kHrefSize, MakeRelativePath(kvString(element->href)));
}

kvString XHTMLParser::MakeRelativePath(const kvString& given) const {
  static constexpr const char16_t* kFunction = u"XHTMLParser::MakeRelativePath";
  std::u16string name(given);
  // A fragment or query names a place in a page, not another file.
  if (const size_t mark = name.find_first_of(u"#?"); mark != std::u16string::npos) name.resize(mark);
  if (name.empty()) return kvString();
  std::replace(name.begin(), name.end(), u'\\', u'/');
  const size_t colon = name.find(u':');
  // A colon before the first slash marks a scheme, which also covers "mailto:x" with no slash and
  // a drive such as "C:/x". In "a/b:c" the slash comes first, so it passes this test.
  const bool scheme = colon != std::u16string::npos && name.find(u'/') > colon;
  bool refused = scheme || name[0] == u'/';
  std::filesystem::path joined;
  if (!refused) {
    // Normalising before the check resolves inner "..": from "docs/", "../img/a.png" becomes
    // "img/a.png" and is kept, while "../../a.png" becomes "../a.png" and is refused.
    // Unnormalised, both would begin with "docs".
    joined = std::filesystem::path(kvString(std::u16string(m_baseFolder) + name).ToUtf8()).lexically_normal();
    const std::string first = joined.empty() ? std::string() : joined.begin()->generic_string();
    refused = joined.empty() || joined.is_absolute() || first == ".." || joined.generic_string() == ".";
  }
  if (refused) {
    kvLog::Warning(u"%s: '%s' is not a file inside the program's folder; it is shown without a link", kFunction,
                   given.c_str());
    return kvString();
  }
  return kvString::FromUtf8(joined.generic_string());
}

}  // namespace kv
