#pragma once
// crv::VerticesWrapper: builds the clothed vertices of a unit from the vertices of its cloth
// states (state 0 the base look): all states' triangles in one index stream, one record a state
// (states 0 to k), then the combinations of the base states with the later ones. The result is
// named with the state names joined, so a second wrapper of the same states finds it.
// Rules: main thread; owned by the script that made it (not an engine object). State names are
// bounded (kMaxStateName) and so is their number (kMaxStates).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Renderer/RendererResources.h"

namespace crv {

class VerticesWrapper {
 public:
  static constexpr size_t kMaxStateName = 255;
  static constexpr size_t kMaxStates = 32;

  virtual ~VerticesWrapper() = default;

  // Appends a state's vertices name; a name shorter than 5 characters, longer than
  // kMaxStateName or past kMaxStates is refused with a log.
  void addVerticesState(const char* name);
  const std::vector<std::string>& states() const { return m_states; }
  // The state names joined, as the last getClothedVertices made it.
  const std::string& joinedName() const { return m_joinedName; }
  // The clothed vertices of the states: the renderer's vertices of the joined name. Null without
  // states, with a joined name of 4 characters or fewer, or when the renderer holds none of that
  // name (the states are joined once their vertices are in the renderer: AddClothCombinations).
  Vertices* getClothedVertices();

 private:
  std::vector<std::string> m_states;
  std::string m_joinedName;
};

// The cloth records of vertices whose index stream holds the triangles of the states in order
// (`stateTriangles` each): a record per state k over the triangles of states 0 to k, then, with
// three or more states, one for every run of the base states 0 to i-1 with the states after k
// (i from 1, k from i, both below the last), their triangles copied after the used ones; each
// record's first value then becomes an index position. False (nothing changed) when the counts
// do not add up to the stream or the result would pass the largest index stream.
bool AddClothCombinations(Vertices& vertices, const std::vector<uint32_t>& stateTriangles);

}  // namespace crv
