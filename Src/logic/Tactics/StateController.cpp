#include "logic/Tactics/StateController.h"

namespace logic {

void StateController::Initialize(int32_t width, int32_t height, int32_t interval) {
  if (interval < 1) interval = 1;
  m_cellsX = width < 1 ? 0 : (width - 1) / interval + 1;
  m_cellsY = height < 1 ? 0 : (height - 1) / interval + 1;
}

}  // namespace logic
