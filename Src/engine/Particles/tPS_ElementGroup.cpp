/*
 * Repeats calls made on a group on its child list, so that one call at the top works its way down
 * the tree. Position, direction and flags are also stored on the group itself. When time runs out
 * the children are made to expire first, and the group waits for them.
 */
#include "engine/Particles/tPS_ElementGroup.h"

namespace crv {

tPS_ElementGroup::~tPS_ElementGroup() { m_list.Clear(); }

void tPS_ElementGroup::AddEmitter(tPS_Element* child) {
  if (child != nullptr) m_list.Append(child);
}

void tPS_ElementGroup::SetPosition(float x, float y, float z) {
  tPS_Element::SetPosition(x, y, z);
  m_list.SetPosition(x, y, z);
}

void tPS_ElementGroup::SetDirection(float x, float y, float z) {
  tPS_Element::SetDirection(x, y, z);
  m_list.SetDirection(x, y, z);
}

void tPS_ElementGroup::SetWorldMatrix(const D3DXMATRIX& matrix) { m_list.SetWorldMatrix(matrix); }

void tPS_ElementGroup::ForwardEvent(int32_t a, int32_t b) { m_list.ForwardEvent(a, b); }

void tPS_ElementGroup::SetFlagRecursive(uint32_t mask, bool on) {
  if (on) {
    SetFlags(mask);
  } else {
    ClearFlags(mask);
  }
  m_list.NotifyFlags(mask, 0, on);
}

void tPS_ElementGroup::FrameRender(platform::d3d9::Device* device, uint32_t param) {
  m_list.FrameRender(device, param);
}

void tPS_ElementGroup::InvalidateDeviceObjects() { m_list.InvalidateDeviceObjects(); }

void tPS_ElementGroup::RestoreDeviceObjects(platform::d3d9::Device* device) { m_list.RestoreDeviceObjects(device); }

int32_t tPS_ElementGroup::GetParticleCount() const { return m_list.GetParticleCount(); }

intptr_t tPS_ElementGroup::RegisterGroupInBrowser(const PS_BrowserCallback& callback, intptr_t parent,
                                                  int32_t kind, const char16_t* label) {
  // The group's node is made first because its handle is the parent of the children's nodes.
  const intptr_t handle = callback(parent, kind, label, this);
  for (size_t i = 0; i < m_list.Size(); ++i) {
    if (tPS_Element* child = m_list.At(i)) child->RegisterInBrowser(callback, handle);
  }
  return handle;
}

void tPS_ElementGroup::ExpireChildren() {
  // The children must get the old lifetime before the next line replaces it; in the other order
  // they would be given 10000 s.
  m_list.SetLifetime(Lifetime());
  SetLifetime(kLingerLifetime);
}

}  // namespace crv
