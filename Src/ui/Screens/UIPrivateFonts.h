#pragma once
// UIPrivateFonts: the game's own font files, registered for this process only while the object
// holds them: every "*.ttf", then every "*.otf" of a resource folder, read whole through the
// resource manager and handed to the font layer, which finds them by family name before the
// system's fonts.
// Rules: main thread. A file that cannot be opened or sized is skipped without a word; one that
// cannot be read whole or that the font layer refuses is logged as "AddFontResource failed, '%s'"
// and skipped.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "zorez/Text/kvString.h"

class UIPrivateFonts {
 public:
  UIPrivateFonts() = default;
  ~UIPrivateFonts() { Free(); }
  UIPrivateFonts(const UIPrivateFonts&) = delete;
  UIPrivateFonts& operator=(const UIPrivateFonts&) = delete;

  // Registers the folder's fonts (after those already held); how many were added.
  size_t Load(const kv::kvString& folder);
  // Removes every font held.
  void Free();
  size_t Count() const { return m_handles.size(); }

 private:
  std::vector<uintptr_t> m_handles;  // the font layer's handles, in load order
};
