#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/Engine/GUI_Renderer.h"
#include "engine/Facade/corvidEng.h"

namespace crv {
namespace {

using Layer = corvidEngTextureLayer;

// Copies what fits of the text (the last unit is the terminator) and ends it with a null.
void CopyText(const kv::kvString& text, char16_t (&out)[Layer::kMaxText]) {
  const size_t length = std::min<size_t>(text.size(), Layer::kMaxText - 1);
  std::copy_n(text.data(), length, out);
  out[length] = 0;
}

// Four values of the element into the record from `word` on.
void CopyValues(const kv::kvTextureElement& element, int32_t (&record)[Layer::kElementWords], int32_t word) {
  for (int32_t i = 0; i < 4; ++i) record[word + i] = element.values[static_cast<size_t>(i)];
}

// A line width in thousandths, truncated; widths beyond what 32 bits hold (or not a number) are
// limited instead of overflowing the conversion.
int32_t WidthInThousandths(float width) {
  const float thousandths = width * 1000.0f;
  if (!(thousandths > -2147483520.0f)) return thousandths != thousandths ? 0 : INT32_MIN;
  if (thousandths >= 2147483520.0f) return INT32_MAX;
  return static_cast<int32_t>(thousandths);
}

// The engine's record of one toolkit layer.
void ToEngineLayer(const kv::kvTextureLayer& in, Layer& out) {
  out = Layer{};
  out.stateBlock = EngineBlendCode(in.blend);
  out.kind = in.kind;
  const int32_t available = static_cast<int32_t>(std::min<size_t>(in.elements.size(), Layer::kMaxElements));
  const auto element = [&in](int32_t i) -> const kv::kvTextureElement& { return in.elements[static_cast<size_t>(i)]; };
  switch (in.kind) {
    case 0:  // image: its name, the source and the destination rectangle, drawn white
    case 4:  // two rectangles and the interface's own value
      if (in.kind == 0) CopyText(in.text, out.text);
      if (in.kind == 4) out.value = in.extra;
      if (available > 0) CopyValues(element(0), out.elements[0], 0);
      if (available > 1) CopyValues(element(1), out.elements[0], Layer::kDestinationWord);
      out.elements[0][Layer::kColourWord] = static_cast<int32_t>(0xFFFFFFFFu);
      out.elementCount = 1;
      break;
    case 1:  // text in a rectangle
      out.value = in.fontId;
      CopyText(in.text, out.text);
      if (available > 0) CopyValues(element(0), out.elements[0], Layer::kDestinationWord);
      out.elements[0][Layer::kColourWord] = static_cast<int32_t>(in.colour);
      out.elementCount = 1;
      break;
    case 2:  // line strip: each point with its colour
    case 3:  // filled rectangles, all in the layer's colour
      for (int32_t i = 0; i < available; ++i) {
        CopyValues(element(i), out.elements[i], 0);
        out.elements[i][Layer::kColourWord] = static_cast<int32_t>(in.kind == 2 ? element(i).colour : in.colour);
      }
      out.elementCount = available;
      if (in.kind == 2) out.value = WidthInThousandths(in.lineWidth);
      break;
    default:
      break;
  }
}

}  // namespace

// Engine texture ids start at 0; -1 is none.
GUITexture::~GUITexture() {
  if (m_engineId >= 0) corvidEngRemoveConstructedTexture(m_engineId);
}

bool GUITexture::Load(const std::vector<kv::kvTextureLayer>& layers, uint32_t flags) {
  std::vector<corvidEngTextureLayer> engineLayers(layers.size());
  for (size_t i = 0; i < layers.size(); ++i) ToEngineLayer(layers[i], engineLayers[i]);
  m_engineId = corvidEngConstructTexture(m_engineId, SizeA(), SizeB(), engineLayers.data(),
                                         static_cast<int32_t>(engineLayers.size()), flags);
  return m_engineId >= 0;
}

}  // namespace crv
