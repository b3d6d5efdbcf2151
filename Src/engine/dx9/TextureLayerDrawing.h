#pragma once
// What both graphics interfaces read from a constructed texture's layers: the layer kinds, the
// bounded element count and text, an image layer's completed rectangles, a text layer's draw, and
// the creation record of the device texture a constructed texture draws into.
#include <cstdint>
#include <string_view>

#include "engine/Archive/EngineRecords.h"
#include "engine/Renderer/TextureLayer.h"
#include "engine/Renderer/UpdatableTextureParams.h"

namespace crv {

class Renderer;

enum TextureLayerKind : int32_t {
  kLayerImage = 0,
  kLayerText = 1,
  kLayerPoints = 2,
  kLayerLines = 3,
  kLayerConstructed = 4,
  kLayerEnd = 5
};

// Layers come from the interface and from programs: the count is read as at most the records
// there are, the text within its array.
int32_t LayerElementCount(const TextureLayer& layer);
std::u16string_view LayerText(const TextureLayer& layer);
// A text layer drawn by the renderer's fonts into the bound target: its text in its font (the
// layer's value), destination rectangle and colour, without format flags.
void DrawTextLayer(Renderer& renderer, const TextureLayer& layer);

// The source and destination rectangles of an image layer with its source of w x h texels: a
// source of four -1 is the whole image, a destination right and bottom of -1 take the source's size.
struct LayerRects {
  float sourceLeft, sourceTop, sourceRight, sourceBottom;
  float left, top, right, bottom;
};
LayerRects CompleteLayerRects(const int32_t (&words)[TextureLayer::kElementWords], uint32_t w, uint32_t h);

// A texture its program fills (first layer of kind 5) is a dynamic X8R8G8B8 one; every other is
// an A8R8G8B8 render target; one level, the request's size.
bool FilledByProgram(const UpdatableTextureParams& params);
rSpecCreated UpdatableTextureSpec(const UpdatableTextureParams& params);

}  // namespace crv
