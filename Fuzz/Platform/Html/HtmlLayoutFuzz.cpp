// The HTML view's page layout over libxml2's parser: any bytes lay out within the bounds, and the
// page it returns is well formed (each element's runs one more than its children, children after
// their parent, every line piece inside the page's height).
#include <cstdint>
#include <string_view>

#include "fuzz/Support/FuzzTarget.h"
#include "platform/Html/HtmlLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace html = platform::html;
  namespace d3d = platform::d3d9;
  html::Options options;
  // The width from the first byte, so narrow pages (a word per line) are reached too.
  options.width = size > 0 ? 8 + data[0] * 4 : 300;
  options.faces = [](const d3d::FontDesc& desc) {
    d3d::FontDesc fixed = desc;
    fixed.faceName = std::u16string(d3d::kFixedMetricFace);
    return d3d::OpenFontFace(fixed);
  };
  const html::Result result =
      html::LayOutDocument(std::string_view(reinterpret_cast<const char*>(data), size), options);
  const html::Page& page = result.page;
  if (!result.ok || page.elements.empty() || page.elements.size() > html::kMaxElements) __builtin_trap();
  if (result.messages.size() > html::kMaxMessages) __builtin_trap();
  for (size_t i = 0; i < page.elements.size(); ++i) {
    const html::Element& e = page.elements[i];
    if (e.texts.size() != e.children.size() + 1) __builtin_trap();
    for (const size_t child : e.children) {
      if (child <= i || child >= page.elements.size()) __builtin_trap();
    }
    for (const auto& run : e.texts) {
      for (const html::TextLine& line : run) {
        if (line.rect.top < 0 || line.rect.bottom < line.rect.top || line.rect.bottom > page.height) __builtin_trap();
        if (line.rect.right < line.rect.left || line.text.empty()) __builtin_trap();
      }
    }
  }
  return 0;
}
