#include "engine/Particles/tPS_list.h"

#include <algorithm>
#include <cstdint>

#include "engine/Particles/tPS_Element.h"

namespace crv {

// Counts a running pass, also when an element's call throws out of it, and purges the nulls once
// the outermost pass is over.
class tPS_list::PassGuard {
 public:
  explicit PassGuard(tPS_list& list) : m_list(list) { ++m_list.m_passes; }
  ~PassGuard() {
    --m_list.m_passes;
    m_list.Purge();
  }
  PassGuard(const PassGuard&) = delete;
  PassGuard& operator=(const PassGuard&) = delete;

 private:
  tPS_list& m_list;
};

template <class F>
void tPS_list::ForEach(F&& f) {
  PassGuard pass(*this);
  // Indices, not iterators: a call may append to this list.
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (tPS_Element* element = m_entries[i]) f(element);
  }
}

void tPS_list::Append(tPS_Element* element) {
  if (element == nullptr) return;
  if (!m_owning) {
    if (element->m_list != nullptr && element->m_list != this && !element->m_list->m_owning) {
      element->m_list->Remove(element);
    }
    element->m_list = this;
    m_entries.push_back(element);
    return;
  }
  // An element held by a referring list keeps that link: it leaves that list when destroyed.
  if (element->m_list != nullptr && element->m_list != this && element->m_list->m_owning) {
    element->m_list->Remove(element);
  }
  if (element->m_list == nullptr || element->m_list->m_owning) element->m_list = this;
  m_entries.push_back(element);
}

void tPS_list::TakeAll(tPS_list& other) {
  if (&other == this) return;
  std::vector<tPS_Element*> moved;
  moved.swap(other.m_entries);
  other.m_nulls = 0;
  for (tPS_Element* element : moved) {
    if (element == nullptr) continue;
    if (element->m_list == &other) element->m_list = this;
    m_entries.push_back(element);
  }
}

void tPS_list::Remove(tPS_Element* element) {
  for (tPS_Element*& entry : m_entries) {
    if (entry == element) {
      entry = nullptr;
      ++m_nulls;
    }
  }
  if (element != nullptr && element->m_list == this) element->m_list = nullptr;
  Purge();
}

void tPS_list::Purge() {
  if (m_passes > 0 || m_nulls == 0) return;
  std::erase(m_entries, nullptr);
  m_nulls = 0;
}

void tPS_list::DeleteFinished(size_t from, size_t last) {
  PassGuard pass(*this);
  for (size_t i = from; i < m_entries.size() && i <= last; ++i) {
    tPS_Element* element = m_entries[i];
    if (element == nullptr || !element->IsFinished()) continue;
    // Taken out first, so that its destructor need not search the list.
    m_entries[i] = nullptr;
    ++m_nulls;
    if (element->m_list == this) element->m_list = nullptr;
    delete element;
  }
}

void tPS_list::InvalidateDeviceObjects() {
  DeleteFinished();
  ForEach([](tPS_Element* e) { e->InvalidateDeviceObjects(); });
}

void tPS_list::RestoreDeviceObjects(platform::d3d9::Device* device) {
  DeleteFinished();
  ForEach([device](tPS_Element* e) { e->RestoreDeviceObjects(device); });
}

void tPS_list::FrameMove(float dt, const crvVec3* camera, FrameContext* context) {
  // Most frames finish nothing: the deleting pass runs only when this one saw an element finish,
  // and from the first of them (particles of one emitter finish oldest first), inside this pass so
  // that no purge has moved the entries yet. One that another element's update finished waits for
  // the next pass (it is never drawn). The deleting pass stops at the last one seen finishing, so
  // it does not walk the young particles behind them.
  PassGuard pass(*this);
  size_t firstFinished = SIZE_MAX;
  size_t lastFinished = 0;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    tPS_Element* e = m_entries[i];
    if (e == nullptr) continue;
    e->FrameMove(dt, camera, context);
    if (e->IsFinished()) {
      if (firstFinished == SIZE_MAX) firstFinished = i;
      lastFinished = i;
    }
  }
  if (firstFinished != SIZE_MAX) DeleteFinished(firstFinished, lastFinished);
}

void tPS_list::FrameRender(platform::d3d9::Device* device, uint32_t param) {
  ForEach([&](tPS_Element* e) {
    if (!e->IsFinished()) e->FrameRender(device, param);
  });
}

void tPS_list::SetPosition(float x, float y, float z) {
  ForEach([&](tPS_Element* e) { e->SetPosition(x, y, z); });
}

void tPS_list::SetDirection(float x, float y, float z) {
  ForEach([&](tPS_Element* e) { e->SetDirection(x, y, z); });
}

void tPS_list::SetWorldMatrix(const D3DXMATRIX& matrix) {
  ForEach([&](tPS_Element* e) { e->SetWorldMatrix(matrix); });
}

void tPS_list::NotifyFlags(uint32_t mask, uint32_t reserved, bool on) {
  ForEach([&](tPS_Element* e) { e->NotifyFlags(mask, reserved, on); });
}

void tPS_list::ForwardEvent(int32_t a, int32_t b) {
  ForEach([&](tPS_Element* e) { e->ForwardEvent(a, b); });
}

void tPS_list::SetLifetime(float lifetime) {
  ForEach([&](tPS_Element* e) { e->SetLifetime(lifetime); });
}

int32_t tPS_list::GetParticleCount() const {
  int32_t count = 0;
  for (const tPS_Element* e : m_entries) {
    if (e != nullptr) count += e->GetParticleCount();
  }
  return count;
}

void tPS_list::Clear() {
  std::vector<tPS_Element*> entries;
  entries.swap(m_entries);
  m_nulls = 0;
  for (tPS_Element* element : entries) {
    if (element == nullptr) continue;
    if (element->m_list == this) element->m_list = nullptr;
    if (m_owning) delete element;
  }
}

void tPS_list::SortByCameraDistance() {
  Purge();
  const auto farther = [](const tPS_Element* a, const tPS_Element* b) {
    return a->CameraDistance() > b->CameraDistance();
  };
  // From frame to frame the order mostly holds: checking is one pass, sorting allocates.
  if (std::is_sorted(m_entries.begin(), m_entries.end(), farther)) return;
  std::stable_sort(m_entries.begin(), m_entries.end(), farther);
}

}  // namespace crv
