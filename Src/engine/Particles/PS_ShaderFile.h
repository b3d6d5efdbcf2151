#pragma once
// The text of a particle effect file, shared by both graphics interfaces' effect shaders: a leading
// "/" or "\" is dropped from the name and the file read whole through the engine file system; a
// file that cannot be opened is reported as "Shaders not found :<name>".
// Rules: main thread.
#include <string>

#include "engine/Particles/FileBlob.h"

namespace crv {

// True when `blob` holds the file's bytes; `fileName` is the name read (for later messages).
bool PS_ReadShaderFile(const std::u16string& shaderFile, FileBlob& blob, std::u16string& fileName);

}  // namespace crv
