/*
 * Turns a logical font record into the text key the renderer's font table is searched by and into
 * the description the extension font is made from. Both read the face through one helper that
 * stops at the terminator or at the end of the fixed array.
 */
#include "engine/dx9/FontDescriptions.h"

#include <algorithm>
#include <string_view>

#include "zorez/Text/kvString.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;

// The face up to its terminator, never beyond the record's units.
std::u16string_view FaceOf(const d3d::LOGFONTW& params) {
  const char16_t* face = params.lfFaceName;
  // Without a terminator find returns the end of the array, so the view then spans all kFaceSize
  // units.
  return std::u16string_view(face, static_cast<size_t>(std::find(face, face + d3d::LOGFONTW::kFaceSize, u'\0') - face));
}

}  // namespace

// The default record (Arial, height 16, weight 400, character set 1) starts with "Arial  16   0
// 0_". The field widths are minimums, so larger numbers lengthen the key instead of being cut.
std::u16string RenderFontKey(const d3d::LOGFONTW& p) {
  const std::u16string face(FaceOf(p));
  return kv::kvString::Format(u"%s%4i%4i%4i_%4i%4i%2i_%2i%2i%2i_%2i%2i%2i_%2i", face.c_str(), p.lfHeight, p.lfWidth,
                              p.lfEscapement, p.lfOrientation, p.lfWeight, int32_t{p.lfItalic}, int32_t{p.lfUnderline},
                              int32_t{p.lfStrikeOut}, int32_t{p.lfCharSet}, int32_t{p.lfOutPrecision},
                              int32_t{p.lfClipPrecision}, int32_t{p.lfQuality}, int32_t{p.lfPitchAndFamily});
}

d3d::FontDesc FontDescriptionOf(const d3d::LOGFONTW& params) {
  d3d::FontDesc description{0, 0, 0, 0, false, 0, 0, 0, 0, {}};
  description.height = params.lfHeight;
  // Width and weight are unsigned in the description; a negative value would wrap to a huge one,
  // so it becomes 0. The height keeps its sign.
  description.width = static_cast<uint32_t>(std::max(params.lfWidth, 0));
  description.weight = static_cast<uint32_t>(std::max(params.lfWeight, 0));
  description.mipLevels = 0;
  description.italic = params.lfItalic != 0;
  description.charSet = params.lfCharSet;
  description.outputPrecision = params.lfOutPrecision;
  description.quality = params.lfQuality;
  description.pitchAndFamily = params.lfPitchAndFamily;
  // The extension font's face holds 31 characters and its terminator.
  const std::u16string_view face = FaceOf(params);
  description.faceName.assign(face.substr(0, std::min<size_t>(face.size(), d3d::LOGFONTW::kFaceSize - 1)));
  return description;
}

}  // namespace crv
