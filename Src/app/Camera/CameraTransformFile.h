#pragma once
// Camera transform files: a text file of white-space separated tokens, read by the scripted
// camera moves and the cinematic camera (which also reads two more layouts: key files and
// closing-up files, below). Tokens 1-2 are words (ignored), 3-5 the camera position
// x, y, z, 6-14 the rotation matrix row after row. A transform is handed on as 3 x 4: the nine
// rotation values, then the three position values. Values the file does not supply keep their
// start values (identity rotation, position 0, 0, 0); reading stops at the first token that is
// not a number, as a text stream's reads do.
// Numbers are read in the C locale, whatever the user's locale, and a file is read only when its
// size is within the caller's bound: the whole file is held in memory.
// Rules: any thread; the reader goes through the resource manager, which locks itself.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// The console variable "max_camera_file_bytes" (64 KiB unless the switch of that name says
// otherwise): the largest camera file any reader here takes; 0 or below takes none.
uint32_t MaxCameraFileBytes();

// The whole resource at path into bytes, when it is a resource path inside a mount and its size
// is within maxBytes; false otherwise (nothing logged: each caller says what failed).
bool ReadCameraFile(const kv::kvString& path, uint32_t maxBytes, std::string& bytes);

// A key file of the cinematic camera: optionally five leading numbers (an offset origin x, y, z
// and two more), then, while a first token can be read, two words and twelve numbers: a key's
// position x, y, z and its rotation rows. A key whose numbers run out is dropped, and reading
// ends there.
struct CameraKeysFile {
  crvVec3 origin;
  std::array<float, 2> extra = {0.0f, 0.0f};
  std::vector<CameraTransform> keys;
};
CameraKeysFile ParseCameraKeys(std::string_view text, bool withOrigin);

// A closing-up file: the offset origin x, y, z, then a transform as ParseCameraTransform reads
// it. What cannot be read keeps its start value (origin 0, identity pose).
struct CameraPoseFile {
  crvVec3 origin;
  CameraTransform pose = kIdentityCameraTransform;
};
CameraPoseFile ParseCameraPose(std::string_view text);

}  // namespace app
