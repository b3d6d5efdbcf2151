#pragma once
// Camera transform files: a text file of white-space separated tokens, read by the scripted
// camera moves and the cinematic camera. Tokens 1-2 are words (ignored), 3-5 the camera position
// x, y, z, 6-14 the rotation matrix row after row. A transform is handed on as 3 x 4: the nine
// rotation values, then the three position values. Values the file does not supply keep their
// start values (identity rotation, position 0, 0, 0); reading stops at the first token that is
// not a number, as a text stream's reads do.
// Numbers are read in the C locale, whatever the user's locale, and a file is read only when its
// size is within the caller's bound: the whole file is held in memory.
// Rules: any thread; the reader goes through the resource manager, which locks itself.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/Math/crvMatrix.h"
#include "zorez/Text/kvString.h"

namespace app {

// A 3 x 3 rotation row after row, then the position; the identity pose at the origin.
using CameraTransform = std::array<float, 12>;
constexpr CameraTransform kIdentityCameraTransform = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f,
                                                      0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};

// The engine's 3 x 4 transformation of a transform: the rows, then the position.
inline crvMat34 ToCameraMatrix(const CameraTransform& t) {
  return {{t[0], t[1], t[2]}, {t[3], t[4], t[5]}, {t[6], t[7], t[8]}, {t[9], t[10], t[11]}};
}

// The transform the text holds (read up to its first NUL). Never fails: what cannot be read keeps
// its start value. Numbers that are not finite end the reading.
CameraTransform ParseCameraTransform(std::string_view text);

// Reads the resource at path and parses it. false, with the record "failed to fill stringstream
// from file '%s'" (the path), when the path is not a resource path inside a mount, the file cannot
// be opened or read, or it is larger than maxBytes; out is unchanged then.
bool ReadCameraTransformFile(const kv::kvString& path, uint32_t maxBytes, CameraTransform& out);

}  // namespace app
