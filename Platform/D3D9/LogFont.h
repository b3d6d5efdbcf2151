#pragma once
// The logical font record the device framework's fonts are described by: five 32-bit values, eight
// bytes and a face name of 32 UTF-16 units (null-ended within them). The Direct3D font uses height,
// width, weight, italic, character set, output precision, quality, pitch and family and the face;
// escapement, orientation, underline, strike-out and clip precision only take part in a font's key.
#include <cstdint>

namespace platform::d3d9 {

struct LOGFONTW {
  static constexpr int32_t kFaceSize = 32;
  int32_t lfHeight;
  int32_t lfWidth;
  int32_t lfEscapement;
  int32_t lfOrientation;
  int32_t lfWeight;
  uint8_t lfItalic;
  uint8_t lfUnderline;
  uint8_t lfStrikeOut;
  uint8_t lfCharSet;
  uint8_t lfOutPrecision;
  uint8_t lfClipPrecision;
  uint8_t lfQuality;
  uint8_t lfPitchAndFamily;
  char16_t lfFaceName[kFaceSize];
};
static_assert(sizeof(LOGFONTW) == 92);

}  // namespace platform::d3d9
