#pragma once
// BILLBOARD_INFO: the plain record scripts fill to describe one billboard (a textured quad facing
// the camera) before they hand it to the billboard factory.
// Rules: plain data; the texture name is wide text.
#include <cstdint>
#include <string>

struct BILLBOARD_INFO {
  int32_t type = 0;
  float width = 0.0f;
  float height = 0.0f;
  float uv[4] = {};
  float reserved[3] = {};  // not settable from scripts
  std::u16string texture;
  float rotation = 0.0f;  // radians
  float heightOffset = 0.0f;
};
