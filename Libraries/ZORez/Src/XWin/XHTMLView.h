#pragma once
// kv::XHTMLView ("HTMLView"): a scroll pane showing a page of formatted text from an HTML file:
// coloured text in several fonts, bold runs, links and images. The page is laid out once per load
// at the view's client width (platform/Html) and copied into items of the pane: one
// kv::XHTMLTextElement per line piece of text, one kv::XHTMLImage per image. Scrolling, drawing
// and link clicks are the toolkit's alone. A click on a link posts the view's "OnNavigate" with
// the target (UTF-16 with its NUL); the view listens to it and loads the target in place of the
// page, so a clicked element is never destroyed inside its own handler.
// XHTMLParser exists during one load and walks the laid-out elements: each element's style is
// its parent's with the element's colour ("#rrggbb"), size, face and anchor target; "<B>" and
// "<STRONG>" make it bold; "<IMG>" makes an image. XHTMLBinaryStorage is the screen factory's
// provider of the two element types while a load runs.
// Rules: main thread only. Nothing of a page runs or is fetched; link targets and image sources
// are kept only as relative paths inside the program's folder (anything else is logged and
// loses its link). A failed load is logged ("Cause: ...") and keeps what was made.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XScrollPane.h"
#include "zorez/XWin/kvSpriteDesc.h"

namespace platform::html {
struct Element;
struct Page;
struct TextLine;
}  // namespace platform::html

namespace kv {

class XHTMLView : public XScrollPane {
 public:
  XHTMLView(XWin* parent, const kvString& name);
  ~XHTMLView() override;

  kvString GetClassName() const override;
  void onGUICreate() override;
  void InitValue(const char* key, const variant& value) override;

  // Replaces the page with the file's (an empty name leaves the view empty).
  void Navigate(const kvString& fileName);
  // Listener of "OnNavigate": loads the payload's target.
  void OnNavigateEvent();
  // Posts "OnNavigate" with the target; nothing for an empty one.
  void PostNavigate(const kvString& target);

  const kvString& GetHtmlFile() const { return m_htmlFile; }
  int32_t GetNavigateEvent() const { return m_navigateEvent; }

 private:
  kvString m_htmlFile;
  int32_t m_navigateEvent = -1;
};

// The style the parser passes down the element tree.
struct XHTMLStyle {
  static constexpr size_t kFaceSize = 64;
  static constexpr size_t kHrefSize = 256;
  int32_t color = 0;  // 0x00RRGGBB
  int32_t size = 16;
  int32_t weight = 400;
  char16_t face[kFaceSize] = u"Arial";
  char16_t href[kHrefSize] = {};
};

class XHTMLElement : public XScrollItem {
 public:
  explicit XHTMLElement(XHTMLView* view);
  ~XHTMLElement() override = default;

  // Places and sizes the element at the rectangle (relative to its parent's client rectangle);
  // a style with a link makes it take the mouse.
  void Init(const XHTMLStyle* style, const XRect* rect);
  int32_t onLeftButtonDown(XPoint point) override;
  int32_t onMouseIn() override;
  int32_t onMouseOut() override;

  const kvString& GetLink() const { return m_link; }
  XHTMLView* GetView() const;

 private:
  kvString m_link;
};

class XHTMLTextElement : public XHTMLElement {
 public:
  explicit XHTMLTextElement(XHTMLView* view) : XHTMLElement(view) {}
  ~XHTMLTextElement() override = default;

  kvString GetClassName() const override;
  // Colour: the style's, opaque; font: "face:%s,size:%d,weight:%d" with the size x 1.6.
  void Init(const XHTMLStyle* style, const XRect* rect, const char16_t* text);
  void onDraw() override;

  const kvString& GetText() const { return m_text; }
  const kvFontRef& GetFont() const { return m_font; }

 private:
  kvString m_text;
  kvFontRef m_font;
};

class XHTMLImage : public XHTMLElement {
 public:
  explicit XHTMLImage(XHTMLView* view) : XHTMLElement(view) {}
  ~XHTMLImage() override = default;

  kvString GetClassName() const override;
  void Init(const XHTMLStyle* style, const XRect* rect, const char16_t* path);
  // Moves, then shows itself while it overlaps the view's client rectangle at all.
  void Offset(int32_t dx, int32_t dy) override;
  // The picture as the sprite "texture:<path>, mode:stretch" over its rectangle.
  void onDraw() override;

  const kvString& GetPath() const { return m_path; }

 private:
  kvString m_path;
  kvSpriteDesc m_picture;
  bool m_pictureSet = false;
};

// The screen factory's maker of "XHTMLTextElement" and "XHTMLImage" as items of its view, while
// it exists.
class XHTMLBinaryStorage : public UIProvider {
 public:
  explicit XHTMLBinaryStorage(XHTMLView* view) : m_view(view) {}
  XWinLua* CreateControl(XWinLua* parent, const char* typeName, const kvString& controlName) override;

 private:
  XHTMLView* m_view;
};

class XHTMLParser {
 public:
  explicit XHTMLParser(XHTMLView* view) : m_view(view) {}
  XHTMLParser(const XHTMLParser&) = delete;
  XHTMLParser& operator=(const XHTMLParser&) = delete;

  // Lays the file out at the view's client width and builds its elements; failures are logged.
  void ParseHTMLFile(const kvString& fileName);
  // The style of an element from its parent's.
  void fillXHTMLStyle(XHTMLStyle* style, const platform::html::Element* element) const;
  // A page's link target or image source as a path relative to the program's folder; empty (and
  // one record) for a scheme, an absolute path or one that climbs out of the folder.
  kvString MakeRelativePath(const kvString& name) const;
  const kvString& GetBaseFolder() const { return m_baseFolder; }

 private:
  void BuildDHTMLTree(size_t element, const XHTMLStyle& parent, int32_t depth);
  void createXTextsFromRange(const std::vector<platform::html::TextLine>& range, int32_t x, int32_t y,
                             const XHTMLStyle& style);
  void createXImage(const platform::html::Element& element, int32_t x, int32_t y, const XHTMLStyle& style);

  XHTMLView* m_view;
  kvString m_baseFolder;  // the page's folder relative to the program's, "" or ending with "/"
  const platform::html::Page* m_body = nullptr;
};

}  // namespace kv
