#pragma once
// crv::ResourcesPool<T>: every live resource of one kind, indexed by its local id (its position).
// Pools only index: they hold no reference, and a resource takes itself out when it is destroyed.
// While the engine reads a scene nothing is added: the pool's own archive data rebuilds it with
// the saved scene's local ids (serialize, engine/Renderer/ResourcesPool_archive.cpp).
// Rules: main thread. Removing a resource moves the last one into its place, so local ids change.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace kv {
class Archive;
}

namespace crv {

// True while the engine main object reads a scene archive (its archive state is 1).
bool EngineIsReadingScene();
// Logs the failed local-id check of ResourcesPool::get.
void ReportPoolIdPastEnd();

template <class T>
class ResourcesPool {
 public:
  ResourcesPool() = default;
  virtual ~ResourcesPool() = default;
  ResourcesPool(const ResourcesPool&) = delete;
  ResourcesPool& operator=(const ResourcesPool&) = delete;

  // Appends the resource (null is ignored), except while a scene is read.
  void add(T* resource) {
    if (resource == nullptr || EngineIsReadingScene()) return;
    m_elements.push_back(resource);
  }
  // Takes out the first entry of the resource; the last entry moves into its place. Nothing when
  // it is absent.
  void remove(const T* resource) {
    const auto found = std::find(m_elements.begin(), m_elements.end(), resource);
    if (found == m_elements.end()) return;
    *found = m_elements.back();
    m_elements.pop_back();
  }
  // The resource with that local id; null (logged when the id is past the end) outside the pool.
  T* get(int32_t localId) const {
    if (localId >= static_cast<int32_t>(m_elements.size())) ReportPoolIdPastEnd();
    if (localId < 0 || localId >= static_cast<int32_t>(m_elements.size())) return nullptr;
    return m_elements[static_cast<size_t>(localId)];
  }
  // The entries that are not null.
  int32_t countLive() const {
    return static_cast<int32_t>(std::count_if(m_elements.begin(), m_elements.end(), [](const T* e) { return e != nullptr; }));
  }
  // The local id of the resource, -1 when it is not pooled.
  int32_t localId(const T* resource) const {
    const auto found = std::find(m_elements.begin(), m_elements.end(), resource);
    return found == m_elements.end() ? -1 : static_cast<int32_t>(found - m_elements.begin());
  }
  const std::vector<T*>& elements() const { return m_elements; }
  // Takes out the null slots (the later entries move down).
  void purge() { std::erase(m_elements, nullptr); }
  // Empties one slot in place (no entry moves: a load may still fill a later slot through its
  // address); nothing outside the pool.
  void clearSlot(int32_t localId) {
    if (localId >= 0 && localId < static_cast<int32_t>(m_elements.size())) m_elements[static_cast<size_t>(localId)] = nullptr;
  }

  // Every entry in index order as a cross reference (null entries as null), after its count as
  // int32; a load rebuilds the vector with the stored local ids and retains nothing. A kind that
  // declares kPoolArchivesNamedOnly (the textures) archives only its named entries, and a load
  // keeps the unnamed ones in front of those it reads. Defined for the renderer's six kinds.
  virtual void serialize(kv::Archive& ar);

 private:
  std::vector<T*> m_elements;
};

}  // namespace crv
