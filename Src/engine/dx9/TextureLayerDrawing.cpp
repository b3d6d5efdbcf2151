/*
 * Turns the raw words of texture layers and texture requests into values the renderers can use
 * directly. Counts and text are bounded first, -1 markers in rectangles are replaced by real
 * sizes, and a request becomes a creation record. The functions keep no state; DrawTextLayer is
 * the one that draws, and it builds on LayerText.
 */
#include "engine/dx9/TextureLayerDrawing.h"

#include <algorithm>
#include <string>

#include "engine/Renderer/DrawQueue.h"
#include "engine/Renderer/Renderer.h"

namespace crv {
namespace {

constexpr int32_t kFormatA8R8G8B8 = 21;
constexpr int32_t kFormatX8R8G8B8 = 22;

}  // namespace

int32_t LayerElementCount(const TextureLayer& layer) {
  return std::clamp(layer.elementCount, 0, TextureLayer::kMaxElements);
}

std::u16string_view LayerText(const TextureLayer& layer) {
  const char16_t* end = std::find(layer.text, layer.text + TextureLayer::kMaxText, u'\0');
  // Without a terminator the last unit stands for it.
  if (end == layer.text + TextureLayer::kMaxText) --end;
  return {layer.text, static_cast<size_t>(end - layer.text)};
}

void DrawTextLayer(Renderer& renderer, const TextureLayer& layer) {
  // The view may have no terminator behind it when the array is full, so a terminated copy is
  // made; it must live until drawTextRecord returns, as the record points into it.
  const std::u16string text(LayerText(layer));
  textOutputData record;
  record.text = text.c_str();
  record.length = static_cast<int32_t>(text.size());
  record.fontId = layer.value;
  const int32_t* destination = layer.elements[0] + TextureLayer::kDestinationWord;
  record.rect = {destination[0], destination[1], destination[2], destination[3]};
  record.color = static_cast<uint32_t>(layer.elements[0][TextureLayer::kColourWord]);
  record.format = 0;
  renderer.drawTextRecord(record);
}

LayerRects CompleteLayerRects(const int32_t (&words)[TextureLayer::kElementWords], uint32_t w, uint32_t h) {
  int32_t sl = words[0], st = words[1], sr = words[2], sb = words[3];
  // Only four times -1 means the whole image; a single -1 is taken as a coordinate.
  if (sl == -1 && st == -1 && sr == -1 && sb == -1) {
    sl = 0;
    st = 0;
    sr = static_cast<int32_t>(w);
    sb = static_cast<int32_t>(h);
  }
  const int32_t* destination = words + TextureLayer::kDestinationWord;
  int32_t dl = destination[0], dt = destination[1], dr = destination[2], db = destination[3];
  // Uses the source already completed above: a 64 x 32 image with source -1 throughout and
  // destination 10, 20, -1, -1 ends at 74, 52.
  if (dr == -1 && db == -1) {
    dr = dl + (sr - sl);
    db = dt + (sb - st);
  }
  return {static_cast<float>(sl), static_cast<float>(st), static_cast<float>(sr), static_cast<float>(sb),
          static_cast<float>(dl), static_cast<float>(dt), static_cast<float>(dr), static_cast<float>(db)};
}

bool FilledByProgram(const UpdatableTextureParams& params) {
  // The pointer and count are tested before the first layer is read.
  return params.layers != nullptr && params.layerCount > 0 && params.layers[0].kind == kLayerEnd;
}

rSpecCreated UpdatableTextureSpec(const UpdatableTextureParams& params) {
  rSpecCreated spec;
  spec.creatorFlag = params.keepFlag == 0;
  // A negative size becomes 0 before the cast; -1 would otherwise turn into 4294967295.
  spec.width = static_cast<uint32_t>(std::max(params.width, 0));
  spec.height = static_cast<uint32_t>(std::max(params.height, 0));
  spec.mipLevels = 1;
  spec.pool = 0;
  if (FilledByProgram(params)) {
    spec.usage = rSpecCreated::kUsageDynamic;
    spec.format = kFormatX8R8G8B8;
    spec.dynamic = true;
  } else {
    spec.usage = rSpecCreated::kUsageRenderTarget;
    spec.format = kFormatA8R8G8B8;
  }
  return spec;
}

}  // namespace crv
