#pragma once
// crv::VerticesWrapper: the vertex states of clothed geometry (one vertex set per named state).
// It keeps the state names scripts add until the cloth renderer fills it in place; no clothed
// vertex set is made yet.
// Rules: main thread; owned by the script that made it (not an engine object).
#include <string>
#include <vector>

#include "engine/Renderer/RendererResources.h"

namespace crv {

class VerticesWrapper {
 public:
  void addVerticesState(const char* name) {
    if (name != nullptr) m_states.emplace_back(name);
  }
  const std::vector<std::string>& states() const { return m_states; }
  // The vertex set of the clothed states, null until the cloth renderer builds it.
  Vertices* getClothedVertices() { return nullptr; }

 private:
  std::vector<std::string> m_states;
};

}  // namespace crv
