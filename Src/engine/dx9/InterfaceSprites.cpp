/*
 * Turns a sprite into the values the interface effect takes and maps its kind to a technique name.
 * Nothing here touches a device: the caller looks up the variables by name, picks the technique
 * and uploads the values.
 */
#include "engine/dx9/InterfaceSprites.h"

#include "platform/D3D9/D3DXMath.h"

namespace crv {

namespace d3d = platform::d3d9;

// In the order of the InterfaceVariable enum, which indexes this array.
const char* const kInterfaceVariableNames[kInterfaceVariables] = {
    "mGUI_ViewProjection", "vPosSize", "vTexParams", "vTexSize", "vColor", "texGUI", "fAngle", "fZ"};

const char* InterfaceTechnique(int32_t kind) {
  switch (kind) {
    case 2: return "TechDefault";
    case 3: return "TechBlend";
    case 4: return "TechBlendSaveAlpha";
    case 5: return "TechVideo";
    case 7: return "TechModulateBlend";
    default: return nullptr;
  }
}

// Both texture sizes must be nonzero, since their reciprocals are taken.
InterfaceSpriteValues InterfaceSpriteValuesOf(const r_SpriteData& sprite, float targetWidth, float targetHeight,
                                              float textureWidth, float textureHeight, bool flat) {
  InterfaceSpriteValues values{};
  const d3d::Matrix projection = d3d::MatrixOrthoOffCenterLH(0.0f, targetWidth, targetHeight, 0.0f, -1.0f, 1.0f);
  const d3d::Matrix transposed = d3d::MatrixTranspose(projection);
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) values.viewProjection[row * 4 + column] = transposed(row, column);
  }
  const crvRectF& destination = sprite.destRect;
  values.posSize = {destination.left, destination.top, destination.right - destination.left,
                    destination.bottom - destination.top};
  const crvRectF& source = sprite.sourceRect;
  const float sourceWidth = source.right == 0.0f ? textureWidth : source.right - source.left;
  const float sourceHeight = source.bottom == 0.0f ? textureHeight : source.bottom - source.top;
  values.texParams = {source.left, source.top, sourceWidth, sourceHeight};
  values.texSize = {1.0f / textureWidth, 1.0f / textureHeight, 0.0f, 0.0f};
  // The colour is packed with alpha in the top byte, then red, green and blue: 0x80FF0000 gives
  // red 1, green 0, blue 0 and alpha about 0.5.
  const auto channel = [&sprite](int shift) { return static_cast<float>((sprite.color >> shift) & 0xFFu) / 255.0f; };
  values.colour = {channel(16), channel(8), channel(0), channel(24)};
  values.angle = sprite.angle;
  values.depth = -1.0f;
  if (sprite.position.z > 0.0f && !flat) {
    const d3d::Vector3 at{sprite.position.x, sprite.position.y, sprite.position.z};
    // Uses the projection before transposing, as D3DX multiplies row vectors. The depth range -1
    // to 1 maps to 0 to 1, so a z of 0.5 becomes 0.75.
    values.depth = d3d::Vec3TransformCoord(at, projection).z;
  }
  return values;
}

}  // namespace crv
