// The credits page's running text: its style texts and its credits file. The input is split at
// its first form feed (0x0C): the lines before it are style texts, added as the control's
// "style..." keys add them (the first also read as the default style), ahead of the sample page's
// two prefixed styles; the rest is a credits file (without a form feed, the whole input), read and
// classified by those styles as the control reads it. Every styled line is localised and measured
// with its style's font on a fixed-metric renderer; every spacer's height is taken.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/Localization/Localization.h"
#include "fuzz/Support/FuzzTarget.h"
#include "fuzz/ZORez/XWin/FixedMetricRenderer.h"
#include "ui/FrontEnd/UIRunningStringCtrl.h"
#include "zorez/Text/CodePage.h"

namespace {

// The sample credits page's styles.
constexpr const char16_t* kSampleStyles[] = {
    u"prefix: #, face:Arial, size:20, weight:700, text_color: 0xE8C850, text_alpha: 255",
    u"prefix: *, face:Arial, size:14, text_color: 0xF0F0F0",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t split = bytes.find('\f');
  const std::string_view styleTexts = split == std::string_view::npos ? std::string_view() : bytes.substr(0, split);
  const std::string_view file = split == std::string_view::npos ? bytes : bytes.substr(split + 1);

  // The fonts are released through the renderer that made them: it outlives the styles.
  fuzz::FixedMetricRenderer renderer;
  UIRunningStringCtrl::Styles styles;
  UIRunningStringCtrl::Style defaultStyle;
  bool first = true;
  size_t start = 0;
  while (start < styleTexts.size()) {
    size_t end = styleTexts.find('\n', start);
    if (end == std::string_view::npos) end = styleTexts.size();
    const kv::kvString text(kv::NarrowToWide(styleTexts.substr(start, end - start)));
    UIRunningStringCtrl::AddStyle(styles, text);
    if (first) {
      kv::kvString ignored;
      UIRunningStringCtrl::ParseStyle(text, defaultStyle, ignored);
      first = false;
    }
    start = end + 1;
  }
  for (const char16_t* text : kSampleStyles) UIRunningStringCtrl::AddStyle(styles, kv::kvString(text));

  std::vector<UIRunningStringCtrl::ReadLine> lines;
  if (!UIRunningStringCtrl::ReadCredits(file, styles, kv::kvString(u"fuzz/credits.txt"), lines)) return 0;
  for (const UIRunningStringCtrl::ReadLine& line : lines) {
    if (line.spacer) {
      (void)UIRunningStringCtrl::SpacerHeight(line.text);
      continue;
    }
    UIRunningStringCtrl::Style& style = line.style != nullptr ? *line.style : defaultStyle;
    const kv::kvString shown = app::LocalizeIfKey(line.text);
    kv::kvGUIRect measured;
    renderer.MeasureText(style.font.Acquire(&renderer), shown.empty() ? u"Test" : shown.c_str(), measured);
  }
  return 0;
}
