#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/Engine/GUI_Renderer.h"
#include "engine/Facade/corvidEng.h"

namespace crv {
namespace {

// Copies at most the layer's text limit and ends it with a null.
void CopyText(const kv::kvString& text, char16_t (&out)[corvidEngTextureLayer::kMaxText + 1]) {
  const size_t length = std::min<size_t>(text.size(), corvidEngTextureLayer::kMaxText);
  std::copy_n(text.data(), length, out);
  out[length] = 0;
}

void CopyElement(const kv::kvTextureElement& element, corvidEngTextureLayer& layer, int32_t index) {
  for (int32_t i = 0; i < 4; ++i) layer.elements[index][i] = element.values[static_cast<size_t>(i)];
  layer.elementColours[index] = element.colour;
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
void ToEngineLayer(const kv::kvTextureLayer& in, corvidEngTextureLayer& out) {
  out = corvidEngTextureLayer{};
  out.blend = EngineBlendCode(in.blend);
  out.kind = in.kind;
  const int32_t available = static_cast<int32_t>(
      std::min<size_t>(in.elements.size(), corvidEngTextureLayer::kMaxElements));
  switch (in.kind) {
    case 0:  // image: its name and two rectangles
      CopyText(in.text, out.text);
      for (int32_t i = 0; i < std::min(available, 2); ++i) CopyElement(in.elements[static_cast<size_t>(i)], out, i);
      out.elementCount = 1;
      out.colour = 0xFFFFFFFFu;
      break;
    case 1:  // text in a rectangle
      out.fontId = in.fontId;
      CopyText(in.text, out.text);
      out.colour = in.colour;
      if (available > 0) CopyElement(in.elements[0], out, 0);
      out.elementCount = 1;
      break;
    case 2:  // line strip
      for (int32_t i = 0; i < available; ++i) CopyElement(in.elements[static_cast<size_t>(i)], out, i);
      out.elementCount = available;
      out.lineWidthThousandths = WidthInThousandths(in.lineWidth);
      break;
    case 3:  // filled rectangles
      for (int32_t i = 0; i < available; ++i) CopyElement(in.elements[static_cast<size_t>(i)], out, i);
      out.elementCount = available;
      out.colour = in.colour;
      break;
    case 4:  // eight numbers and one extra value
      for (int32_t i = 0; i < std::min(available, 2); ++i) CopyElement(in.elements[static_cast<size_t>(i)], out, i);
      out.extra = in.extra;
      out.elementCount = 1;
      out.colour = 0xFFFFFFFFu;
      break;
    default:
      break;
  }
}

}  // namespace

GUITexture::~GUITexture() {
  if (m_engineId > 0) corvidEngRemoveConstructedTexture(m_engineId);
}

bool GUITexture::Load(const std::vector<kv::kvTextureLayer>& layers, uint32_t flags) {
  std::vector<corvidEngTextureLayer> engineLayers(layers.size());
  for (size_t i = 0; i < layers.size(); ++i) ToEngineLayer(layers[i], engineLayers[i]);
  m_engineId = corvidEngConstructTexture(m_engineId, SizeA(), SizeB(), engineLayers.data(),
                                         static_cast<int32_t>(engineLayers.size()), flags);
  return m_engineId > 0;
}

}  // namespace crv
