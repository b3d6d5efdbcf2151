/*
 * Reads the text of an effect or an effect pool from a file and passes it to the matching
 * FromMemory function, whose result is returned unchanged. Both entry points clear the caller's
 * pointer before reading, so an unreadable file leaves it null and `errors` untouched.
 */
#include "platform/D3D10/D3DX10Effect.h"

#include <optional>

#include "platform/D3D9/D3D9Log.h"
#include "platform/System/Files.h"

namespace platform::d3d10 {
namespace {

std::optional<std::string> ReadEffectFile(const char* where, const std::string& path) {
  auto text = ReadWholeFile(path);
  // `where` is the public function's name, so the log record points to the call the renderer made
  // and not to this helper.
  if (!text) d3d9::LogError(where, "cannot read " + path);
  return text;
}

}  // namespace

Result CreateEffectFromFile(Device& device, const std::string& path, const std::vector<EffectMacro>& macros,
                            EffectIncludeHandler* includes, uint32_t /*shaderFlags*/, uint32_t /*effectFlags*/,
                            EffectPool* pool, std::shared_ptr<Effect>& effect, std::string* errors) {
  effect.reset();
  const auto text = ReadEffectFile("CreateEffectFromFile", path);
  if (!text) return Result::NotAvailable;
  // A local object: the handler pointer passed on is valid only until this function returns. A
  // handler from the caller takes precedence over it.
  d3d9::FolderIncludes beside(d3d9::EffectFolder(path));
  return CreateEffectFromMemory(device, *text, path, macros, includes ? includes : &beside, pool, effect, errors);
}

Result CreateEffectPoolFromFile(Device& device, const std::string& path, const std::vector<EffectMacro>& macros,
                                EffectIncludeHandler* includes, uint32_t /*shaderFlags*/, uint32_t /*effectFlags*/,
                                std::shared_ptr<EffectPool>& pool, std::string* errors) {
  pool.reset();
  const auto text = ReadEffectFile("CreateEffectPoolFromFile", path);
  if (!text) return Result::NotAvailable;
  d3d9::FolderIncludes beside(d3d9::EffectFolder(path));
  return CreateEffectPoolFromMemory(device, *text, path, macros, includes ? includes : &beside, pool, errors);
}

}  // namespace platform::d3d10
