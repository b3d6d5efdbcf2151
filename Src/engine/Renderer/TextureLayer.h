#pragma once
// crv::TextureLayer: one layer of a texture the interface builds from parts (kinds 0-4: see
// crv::GUITexture for how the interface fills them). Counts never exceed kMaxElements; the text is
// null-ended within kMaxText.
#include <cstdint>

namespace crv {

struct TextureLayer {
  static constexpr int32_t kMaxElements = 64;
  static constexpr int32_t kMaxText = 256;
  int32_t kind;
  int32_t blend;  // engine blend code
  int32_t fontId;
  uint32_t colour;
  int32_t elementCount;
  int32_t lineWidthThousandths;
  int32_t extra;
  char16_t text[kMaxText + 1];
  int32_t elements[kMaxElements][4];
  uint32_t elementColours[kMaxElements];
};

}  // namespace crv
