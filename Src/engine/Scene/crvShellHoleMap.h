#pragma once
// crv::crvShellHoleMap: where shell holes may still be stamped on the terrain, and the crater
// items placed so far. Owned by the scene manager; it keeps the picture's name the scene asked for
// and places no crater yet.
// Rules: main thread.
#include <string>

namespace crv {

class crvShellHoleMap {
 public:
  crvShellHoleMap() = default;
  crvShellHoleMap(const crvShellHoleMap&) = delete;
  crvShellHoleMap& operator=(const crvShellHoleMap&) = delete;

  // Keeps the picture's name (null: none); whether the picture was applied (not yet: false).
  bool setupShellHoleMap(const char16_t* path) {
    m_path = path != nullptr ? path : u"";
    return false;
  }
  const std::u16string& path() const { return m_path; }
  // The craters leave the scene and the map empties (the scene's clean-up).
  void clear() { m_path.clear(); }

 private:
  std::u16string m_path;
};

}  // namespace crv
