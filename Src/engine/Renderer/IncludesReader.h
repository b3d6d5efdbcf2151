#pragma once
// crv::includesReader: the one include handler the engine gives the effect compiler. Each include
// is read whole through the file system of the current engine main object; a resolver of the
// caller's turns the name an effect asks for into the engine file name, so every caller (the renderer's
// effects, the particle batch shaders, the forest) shares one reader and differs only in its
// resolver. Names come from effect files, that is from outside: a resolved name that is absolute
// or holds a ".." or empty component is refused here, and a resolver may refuse more.
// Rules: the device's thread. Open hands out a buffer the reader owns until Close.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/D3D9/EffectPreprocessor.h"

namespace crv {

// The engine file name of an include, or nullopt to refuse it.
using IncludeNameResolver = std::function<std::optional<std::u16string>(std::string_view name)>;

class includesReader final : public platform::d3d9::EffectIncludeHandler {
 public:
  // Longest include name taken, in characters (the engine file system's path limit).
  static constexpr size_t kMaxNameLength = 260;

  // `spareBytes` zero bytes follow the file's bytes in every buffer Open gives.
  explicit includesReader(IncludeNameResolver resolver, size_t spareBytes = 0);
  ~includesReader() override;
  includesReader(const includesReader&) = delete;
  includesReader& operator=(const includesReader&) = delete;

  // Reads the include: its bytes (size bytes, then the spare zero bytes) in a new buffer. False,
  // with nothing handed out, when the resolver refuses the name or the file is missing or empty.
  bool Open(platform::d3d9::IncludeType type, std::string_view name, const void** data, uint32_t* size);
  // Frees a buffer Open gave; null does nothing.
  void Close(const void* data);

  // The effect layer's door: Open, the bytes as text, Close.
  bool Open(platform::d3d9::IncludeType type, const std::string& name, const std::string& parent,
            std::string& text) override;

  // Buffers handed out and not closed (tests).
  size_t OpenBuffers() const { return m_open; }

 private:
  IncludeNameResolver m_resolver;
  size_t m_spareBytes;
  size_t m_open = 0;
};

// The renderer's resolver: the name as given (narrow to wide, at most kMaxNameLength characters).
std::optional<std::u16string> IncludeNameAsGiven(std::string_view name);

}  // namespace crv
