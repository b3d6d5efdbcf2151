// The GUI's short texts from screen and skin files: the input's lines are font specifiers, effect
// strings, sprite strings, button region descriptions and label texts, read as a renderer's font
// table, an effect, a sprite description, a button's hit region and the word wrapper read them, at
// scale 1.5; each sprite is composed at a small size, drawn and copied to a frame; each region is
// copied and asked for points across the whole coordinate range; each text is wrapped at widths
// from none to wide, in the three alignments, by a fixed-metric font.
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/Support/FuzzTarget.h"
#include "fuzz/ZORez/XWin/FixedMetricRenderer.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/kvEffect.h"
#include "zorez/XWin/kvGUIRenderer.h"
#include "zorez/XWin/kvSpriteDesc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  kv::kvGUIRenderer::ResetScale();
  kv::kvGUIRenderer::PushScale(1.5f);
  fuzz::FixedMetricRenderer renderer;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    const kv::kvString line = kv::kvString::FromUtf8(bytes.substr(start, end - start));
    const int32_t font = renderer.FontCreate(line);
    if (font > 0) {
      (void)renderer.FontGetSpecifier(font);
      renderer.FontRelease(font);
    }
    kv::kvEffect effect;
    effect.Parse(line).Start();
    uint32_t colour = 0xFFFFFFFFu;
    effect.Apply(colour);
    kv::kvSpriteDesc sprite;
    sprite.Parse(line);
    sprite.DrawSimple(&renderer, kv::kvGUIRect{0, 0, 48, 24}, colour);
    kv::kvSpriteDesc frame;
    frame.SetFrameIndex(3);
    frame.Assign(sprite);
    frame.Layout(&renderer, 20, 7);
    (void)frame.IsEmpty();
    kv::XButtonRegion region;
    region.Parse(line);
    const kv::XButtonRegion copy = region;
    for (const kv::XPoint point : {kv::XPoint{0, 0}, kv::XPoint{20, 10}, kv::XPoint{-7, 33}, kv::XPoint{INT32_MAX, INT32_MIN},
                                   kv::XPoint{INT32_MIN, INT32_MAX}}) {
      (void)region.Contains(point);
      (void)copy.Contains(point);
    }
    for (const int32_t width : {0, 1, 10, 61, 400}) {
      for (const int32_t alignment : {kv::kvTextWrapper::kLeft, kv::kvTextWrapper::kRight, kv::kvTextWrapper::kCenter}) {
        kv::kvTextWrapper wrapper(&renderer);
        (void)wrapper.Wrap(line, width, 0, alignment);
        (void)wrapper.GetRect();
      }
    }
    start = end + 1;
  }
  kv::kvGUIRenderer::ResetScale();
  return 0;
}
