#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/Engine/GUI_Renderer.h"
#include "engine/Facade/corvidEng.h"

namespace crv {
namespace {

using Layer = corvidEngTextureLayer;
using Command = kv::kvDrawCommand;

// Copies what fits of the null-ended text (the last unit is the terminator); the layer is zeroed.
template <size_t N>
void CopyText(const char16_t (&text)[N], char16_t (&out)[Layer::kMaxText]) {
  for (size_t i = 0; i < N && i + 1 < static_cast<size_t>(Layer::kMaxText) && text[i] != u'\0'; ++i) out[i] = text[i];
}

void CopyRect(const kv::kvGUIRect& rect, int32_t (&record)[Layer::kElementWords], int32_t word) {
  record[word] = rect.left;
  record[word + 1] = rect.top;
  record[word + 2] = rect.right;
  record[word + 3] = rect.bottom;
}

// A missing destination (four -1) is the texture's corner at the source's size.
kv::kvGUIRect Destination(const kv::kvGUIRect& rect) {
  if (rect.left == -1 && rect.top == -1 && rect.right == -1 && rect.bottom == -1) return kv::kvGUIRect{0, 0, -1, -1};
  return rect;
}

// A point size in thousandths, truncated; sizes beyond what 32 bits hold (or not a number) are
// limited instead of overflowing the conversion.
int32_t SizeInThousandths(float size) {
  const float thousandths = size * 1000.0f;
  if (!(thousandths > -2147483520.0f)) return thousandths != thousandths ? 0 : INT32_MIN;
  if (thousandths >= 2147483520.0f) return INT32_MAX;
  return static_cast<int32_t>(thousandths);
}

constexpr int32_t kWhite = static_cast<int32_t>(0xFFFFFFFFu);

// The engine's record of one draw command; text and texture commands name the toolkit's fonts and
// textures, the engine draws with its own ids.
void ToEngineLayer(const Command& in, const GUI_Renderer* renderer, Layer& out) {
  out = Layer{};
  out.stateBlock = EngineBlendCode(in.mode);
  out.kind = in.kind;
  switch (in.kind) {
    case Command::kSpriteFromFile:
      CopyText(in.sprite.fileName, out.text);
      CopyRect(in.sprite.source, out.elements[0], 0);
      CopyRect(Destination(in.sprite.destination), out.elements[0], Layer::kDestinationWord);
      out.elements[0][Layer::kColourWord] = kWhite;
      out.elementCount = 1;
      break;
    case Command::kText:
      out.value = renderer ? renderer->EngineFontId(in.text.fontId) : -1;
      CopyText(in.text.text, out.text);
      CopyRect(in.text.rect, out.elements[0], Layer::kDestinationWord);
      out.elements[0][Layer::kColourWord] = kWhite;
      out.elementCount = 1;
      break;
    case Command::kPoints: {
      const int32_t count = std::clamp(in.points.count, 0, Layer::kMaxElements);
      for (int32_t i = 0; i < count; ++i) {
        const Command::Point& p = in.points.points[i];
        out.elements[i][0] = p.x;
        out.elements[i][1] = p.y;
        out.elements[i][Layer::kColourWord] = static_cast<int32_t>(p.colour);
      }
      out.elementCount = count;
      out.value = SizeInThousandths(in.points.size);
      break;
    }
    case Command::kLines: {
      const int32_t count = std::clamp(in.lines.count, 0, Layer::kMaxElements);
      for (int32_t i = 0; i < count; ++i) {
        const Command::Segment& s = in.lines.segments[i];
        out.elements[i][0] = s.x1;
        out.elements[i][1] = s.y1;
        out.elements[i][2] = s.x2;
        out.elements[i][3] = s.y2;
        out.elements[i][Layer::kColourWord] = static_cast<int32_t>(s.colour);
      }
      out.elementCount = count;
      break;
    }
    case Command::kSpriteFromTexture:
      out.value = renderer ? renderer->EngineTextureId(in.texture.textureId) : -1;
      CopyRect(in.texture.source, out.elements[0], 0);
      CopyRect(Destination(in.texture.destination), out.elements[0], Layer::kDestinationWord);
      out.elements[0][Layer::kColourWord] = kWhite;
      out.elementCount = 1;
      break;
    default:
      // A kind the engine does not draw from the toolkit's records: an empty image.
      out.kind = -1;
      break;
  }
}

}  // namespace

// Engine texture ids start at 0; -1 is none.
GUITexture::~GUITexture() {
  if (m_engineId >= 0) corvidEngRemoveConstructedTexture(m_engineId);
}

bool GUITexture::Load(int32_t /*targetId*/, const kv::kvDrawCommandList& commands, uint8_t flags) {
  std::vector<corvidEngTextureLayer> engineLayers(commands.size());
  for (size_t i = 0; i < commands.size(); ++i) ToEngineLayer(commands[i], m_renderer, engineLayers[i]);
  m_engineId = corvidEngConstructTexture(m_engineId, Width(), Height(), engineLayers.data(),
                                         static_cast<int32_t>(engineLayers.size()), flags);
  return m_engineId >= 0;
}

}  // namespace crv
