/*
 * Ties a holder's on and off state to one count on the handler's lock, remembering which handler
 * took it.
 */
#include "app/Camera/CameraModifier.h"

#include "app/Camera/CameraHandler.h"

namespace app {

CameraHoldingModifier::~CameraHoldingModifier() { SetActive(false); }

void CameraHoldingModifier::SetActive(bool active) {
  if (active && !IsActive()) {
    m_pHolding = CameraHandler::Instance();
    if (m_pHolding != nullptr) m_pHolding->IncrementLockCount();
  } else if (!active && IsActive()) {
    if (m_pHolding != nullptr && m_pHolding == CameraHandler::Instance()) m_pHolding->DecrementLockCount();
    m_pHolding = nullptr;
  }
  // Comes last because both tests above need the old state.
  CameraModifier::SetActive(active);
}

}  // namespace app
