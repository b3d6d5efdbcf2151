#pragma once
// crv::tPS_list: the ordered, owning list of a parent's elements. Every pass skips null entries and
// purges them afterwards; the passes that update or touch device objects delete finished elements.
// An element that is deleted while a pass runs (its destructor leaves the list) only nulls its
// entry, so passes never lose their place.
// A referring list (an effect node's) holds elements that an owning list keeps: it is their
// containing list, so each leaves it when it is destroyed, but emptying it deletes nothing, and
// the owning list's moves leave that link alone.
// Rules: main thread.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Math/crvVec.h"

struct D3DXMATRIX;
namespace platform::d3d9 {
class Device;
}  // namespace platform::d3d9

namespace crv {

class tPS_Element;
struct FrameContext;

class tPS_list {
 public:
  tPS_list() = default;
  enum Referring { kReferring };
  explicit tPS_list(Referring) : m_owning(false) {}
  tPS_list(const tPS_list&) = delete;
  tPS_list& operator=(const tPS_list&) = delete;
  virtual ~tPS_list() { Clear(); }

  // Finished elements are deleted, the others get the call.
  virtual void InvalidateDeviceObjects();
  virtual void RestoreDeviceObjects(platform::d3d9::Device* device);

  // Takes ownership; the element's containing list becomes this one. A referring list only links
  // the element (it stays in its owning list).
  void Append(tPS_Element* element);
  // Moves every element of `other` to the end of this list, in order.
  void TakeAll(tPS_list& other);
  // Nulls the element's entry (its destructor calls this); purged after the running pass.
  void Remove(tPS_Element* element);

  // FrameMove on every element, then the finished ones are deleted.
  void FrameMove(float dt, const crvVec3* camera, FrameContext* context);
  // FrameRender on every element that is not finished.
  void FrameRender(platform::d3d9::Device* device, uint32_t param);
  void SetPosition(float x, float y, float z);
  void SetDirection(float x, float y, float z);
  void SetWorldMatrix(const D3DXMATRIX& matrix);
  void NotifyFlags(uint32_t mask, uint32_t reserved, bool on);
  void ForwardEvent(int32_t a, int32_t b);
  void SetLifetime(float lifetime);
  int32_t GetParticleCount() const;
  // Deletes every element; a referring list only unlinks them.
  void Clear();
  bool Owning() const { return m_owning; }
  // Stable sort by camera distance, farthest first.
  void SortByCameraDistance();

  // Entries, nulls included until the next purge.
  size_t Size() const { return m_entries.size(); }
  bool Empty() const { return m_entries.empty(); }
  tPS_Element* At(size_t index) const { return m_entries[index]; }

 private:
  class PassGuard;
  // Deletes the finished elements among entries `from` to `last`.
  void DeleteFinished(size_t from = 0, size_t last = SIZE_MAX);
  void Purge();
  template <class F>
  void ForEach(F&& f);

  std::vector<tPS_Element*> m_entries;
  // Passes running over this list (an element's call may start another pass).
  int32_t m_passes = 0;
  // Null entries waiting for the purge.
  size_t m_nulls = 0;
  bool m_owning = true;
};

}  // namespace crv
