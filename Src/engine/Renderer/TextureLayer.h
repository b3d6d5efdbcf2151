#pragma once
// crv::TextureLayer: one drawing step of a texture the interface builds from parts, copied whole
// into the constructed texture. Kinds: 0 image file, 1 text, 2 points (the interface: a line strip),
// 3 lines (the interface: filled rectangles), 4 constructed texture, 5 end of drawing.
// Each element record holds nine words: for kinds 2 and 3 one point or line (x1, y1, x2, y2, four
// words not read, colour); for kinds 0 and 4 only the first record: source rectangle (texels; all
// four -1 = the whole image), destination rectangle (pixels; right and bottom -1 = left and top plus
// the source's size) and colour; for kind 1 the first record's destination rectangle is the text's
// and its colour the text colour. Counts never exceed kMaxElements; the text is null-ended within
// kMaxText.
#include <cstdint>

namespace crv {

struct TextureLayer {
  static constexpr int32_t kMaxElements = 64;
  static constexpr int32_t kElementWords = 9;
  static constexpr int32_t kColourWord = 8;
  static constexpr int32_t kDestinationWord = 4;  // the destination rectangle's first word
  static constexpr int32_t kMaxText = 256;        // code units, the terminator included
  // Kind 5: called with the row pitch in bytes, the texels and the user data while the texture is locked.
  using Callback = void (*)(int32_t pitch, void* texels, void* userData);

  int32_t stateBlock;  // the renderer's state block 0-7 for this layer (the interface's blend code)
  int32_t kind;
  int32_t elements[kMaxElements][kElementWords];
  int32_t elementCount;
  char16_t text[kMaxText];  // the image file name (kind 0) or the text (kind 1)
  // Font id (kind 1), point size in thousandths of a pixel (kind 2), source constructed-texture id
  // (kind 4); the interface's own value for its kind 4.
  int32_t value;
  Callback callback;  // may be null
  void* callbackData;
};

}  // namespace crv
