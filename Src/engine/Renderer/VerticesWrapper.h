#pragma once
// crv::VerticesWrapper: builds the clothed vertices of a unit from the vertices of its cloth
// states (state 0 the base look): all states' triangles in one index stream, one record a state
// (states 0 to k), then the combinations of the base states with the later ones. The result is
// named with the state names joined (the combined name), so a later lookup of the same states,
// from this wrapper or another, finds it in the renderer instead of building it again.
// Rules: main thread; owned by the script that made it (not an engine object). State names are
// bounded (kMaxStateName) and so is their number (kMaxStates).
#include <cstdint>
#include <optional>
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
  // The state names joined in the order of adding, as the last lookup made it; null before the
  // first lookup and after one that found no states.
  const std::string* combinedName() const { return m_combinedName ? &*m_combinedName : nullptr; }
  // The renderer's vertices of the combined name, made again from the current states (letters
  // compared without regard to case); null without states or without such vertices. Adds no
  // reference.
  Vertices* findCombinedVertices();
  // The clothed vertices of the states: the ones a lookup finds, else the ones it builds from the
  // states' vertices (the renderer's of each name, else read from that file), named with the
  // combined name and kept by the renderer. Null without states, without renderer, when no
  // state's vertices could be loaded or when they do not combine (logged).
  Vertices* getClothedVertices();

 private:
  // Merges the states' vertices into a new resource of the combined name; null (logged) on failure.
  Vertices* buildCombinedVertices();

  std::vector<std::string> m_states;
  std::optional<std::string> m_combinedName;
};

// The cloth records of vertices whose index stream holds the triangles of the states in order
// (`stateTriangles` each): a record per state k over the triangles of states 0 to k, then, with
// three or more states, one for every run of the base states 0 to i-1 with the states after k
// (i from 1, k from i, both below the last), their triangles copied after the used ones; each
// record's first value then becomes an index position. False (nothing changed) when the counts
// do not add up to the stream or the result would pass the largest index stream.
bool AddClothCombinations(Vertices& vertices, const std::vector<uint32_t>& stateTriangles);

}  // namespace crv
