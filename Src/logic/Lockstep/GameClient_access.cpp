// The interface thread's view of the running battle. The game-client lock keeps the client and
// its battle alive while they are read; the logic thread may be changing what is read.
#include <mutex>
#include <optional>

#include "logic/Combat/Combat.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Map.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Lockstep/GameClientLock.h"

namespace logic {

namespace {

CombatState* CurrentBattleState() {
  GameClient* client = GetCurrentGameClient();
  return client != nullptr && client->GetCombat() != nullptr ? client->GetCombat()->GetCombatState() : nullptr;
}

// The cell under the point; the caller holds the game-client lock.
int32_t HeldBattleGridCell(const common::PointT<float>& point) {
  const GameClient* client = GetCurrentGameClient();
  if (client == nullptr || client->GetPhase() != ClientPhase::Running) return -1;
  const CombatState* state = CurrentBattleState();
  if (state == nullptr || state->m_pMap == nullptr) return -1;
  return state->m_pMap->GetCellFlags(point.x, point.y);
}

}  // namespace

int32_t GetBattleGridCell(const common::PointT<float>& point) {
  std::lock_guard hold(GameClientLock());
  return HeldBattleGridCell(point);
}

std::optional<int32_t> TryGetBattleGridCell(const common::PointT<float>& point) {
  std::unique_lock hold(GameClientLock(), std::try_to_lock);
  if (!hold.owns_lock()) return std::nullopt;
  return HeldBattleGridCell(point);
}

common::PointT<float> FindBattlePassablePoint(int32_t layerType, const common::PointT<float>& point, float radius,
                                              float towardX, float towardY) {
  std::lock_guard hold(GameClientLock());
  const CombatState* state = CurrentBattleState();
  if (state == nullptr) return point;
  return state->FindPassablePoint(layerType, point.x, point.y, radius, towardX, towardY);
}

}  // namespace logic
