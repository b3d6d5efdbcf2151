/*
 * Normalises a shader file name, reads the file and logs a failure.
 */
#include "engine/Particles/PS_ShaderFile.h"

#include <string_view>

#include "engine/Core/LogOutput.h"
#include "engine/Particles/PS_Log.h"

namespace crv {

bool PS_ReadShaderFile(const std::u16string& shaderFile, FileBlob& blob, std::u16string& fileName) {
  std::u16string_view name(shaderFile);
  // Only one separator is dropped, so "//a" becomes "/a". The shortened name is handed back even
  // when the load fails.
  if (!name.empty() && (name.front() == u'/' || name.front() == u'\\')) name.remove_prefix(1);
  fileName = std::u16string(name);
  blob.Load(fileName.c_str(), FileBlob::kReadNow);
  if (blob.IsLoaded()) return true;
  PS_LogInfoF("Shaders not found :<%s>", toNarrowTemp(fileName.c_str()));
  return false;
}

}  // namespace crv
