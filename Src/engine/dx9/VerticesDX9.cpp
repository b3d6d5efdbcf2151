#include "engine/dx9/VerticesDX9.h"

namespace crv {

VerticesDX9::VerticesDX9() { setType(CRV_VERTICESDX9); }

VerticesDX9::~VerticesDX9() = default;

void VerticesDX9::onLostDevice() {
  m_uploadsSuspended = true;
  if (!isStatic()) unload();
}

void VerticesDX9::onResetDevice() { m_uploadsSuspended = false; }

void VerticesDX9::onCreateDevice() { m_uploadsSuspended = false; }

}  // namespace crv
