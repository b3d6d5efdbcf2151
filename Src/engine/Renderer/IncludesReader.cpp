#include "engine/Renderer/IncludesReader.h"

#include <cstring>
#include <utility>

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "zorez/Resource/ResourcePath.h"

namespace crv {

includesReader::includesReader(IncludeNameResolver resolver, size_t spareBytes)
    : m_resolver(std::move(resolver)), m_spareBytes(spareBytes) {}

includesReader::~includesReader() = default;

bool includesReader::Open(platform::d3d9::IncludeType, std::string_view name, const void** data, uint32_t* size) {
  if (data != nullptr) *data = nullptr;
  if (size != nullptr) *size = 0;
  if (data == nullptr || name.empty() || name.size() > kMaxNameLength || !m_resolver) return false;
  const std::optional<std::u16string> fileName = m_resolver(name);
  // Whatever the resolver made of it, an include stays inside the game's files.
  if (!fileName || fileName->empty() || !kv::IsContainedRelativePath(kv::NormaliseResourcePath(*fileName))) {
    return false;
  }

  uint8_t* bytes = nullptr;
  int32_t length = 0;
  // The engine that compiles the effect reads its includes, as it read the effect itself: while an
  // engine is taken down its effects are still rebuilt, after the facade has let go of it.
  EngineServices* engine = EngineServices::running;
  const int32_t read = engine != nullptr ? engine->getFile(fileName->c_str(), &bytes, &length) : 0;
  if (read <= 0 || length <= 0 || bytes == nullptr) {
    delete[] bytes;
    return false;
  }
  auto* buffer = new uint8_t[static_cast<size_t>(length) + m_spareBytes];
  std::memcpy(buffer, bytes, static_cast<size_t>(length));
  std::memset(buffer + length, 0, m_spareBytes);
  delete[] bytes;
  *data = buffer;
  if (size != nullptr) *size = static_cast<uint32_t>(length);
  ++m_open;
  return true;
}

void includesReader::Close(const void* data) {
  if (data == nullptr) return;
  delete[] static_cast<const uint8_t*>(data);
  if (m_open > 0) --m_open;
}

bool includesReader::Open(platform::d3d9::IncludeType type, const std::string& name, const std::string&,
                          std::string& text) {
  const void* data = nullptr;
  uint32_t size = 0;
  if (!Open(type, std::string_view(name), &data, &size)) return false;
  text.assign(static_cast<const char*>(data), size);
  Close(data);
  return true;
}

std::optional<std::u16string> IncludeNameAsGiven(std::string_view name) {
  if (name.empty() || name.size() > includesReader::kMaxNameLength) return std::nullopt;
  const std::string narrow(name);
  return std::u16string(toWideTemp(narrow.c_str()));
}

}  // namespace crv
