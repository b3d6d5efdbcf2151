#pragma once
// The attack order tools: action::Attack targets the enemy company under the cursor (it keeps the
// target for kTargetGrace seconds after the cursor left the enemy) and sends AttackEnemy;
// action::AttackGround shows a ground marker and sends AttackGround at the cursor point;
// action::AttackToMoveSwitchProvider runs the attack tool and, for a right press, a passive move
// tool beside it, handing over to the move once the mouse has gone kSwitchDistance pixels.
// Rules: main thread; the marker lives no longer than the ground tool's activation.
#include <cstdint>
#include <memory>

#include "ui/Hud/UIActionContainer.h"
#include "ui/Hud/UIActionsMove.h"

namespace dsp {
class BaseController;
}

namespace action {

class Attack : public ProviderBase {
 public:
  static constexpr int32_t kTypeCode = 0x5000000;
  static constexpr float kTargetGrace = 0.025f;
  // Infantry counts this much more than other units in the reach assessment.
  static constexpr float kInfantryWeight = 32.0f / 7.0f;

  void CollectButtons(const gatherer::CompanyInfo* record, ActionButtonList& entries, int32_t level) override;
  int32_t GetTypeCode() const override { return kTypeCode; }
  int32_t doAction(int32_t event, int32_t argument1, int32_t argument2) override;
  bool IsDefaultAtCursor() override;
  bool CanOrder(const gatherer::CompanyInfo& record, int32_t kind) override;
  // 0 all selected units can hit the target, 1 some, 2 none (filter -1: every company).
  int32_t AssessReach(int32_t companyFilter, bool allUnits);

  int32_t target = -1;
};

class AttackGround : public ProviderBase {
 public:
  static constexpr int32_t kTypeCode = 0x9000000;
  static constexpr float kMarkerSize = 2.0f * 17.5f;
  ~AttackGround() override;
  void CollectButtons(const gatherer::CompanyInfo* record, ActionButtonList& entries, int32_t level) override;
  int32_t GetTypeCode() const override { return kTypeCode; }
  int32_t doAction(int32_t event, int32_t argument1, int32_t argument2) override;
  bool CanOrder(const gatherer::CompanyInfo& record, int32_t kind) override;
  bool IsTargetValid();
  // 0 every unit can fire at the cursor point, 1 some are blocked or must move, 2 none.
  int32_t AssessReach();
  const dsp::BaseController* marker() const { return m_marker; }

 private:
  void DeleteMarker();
  dsp::BaseController* m_marker = nullptr;
};

class AttackToMoveSwitchProvider : public ProviderBase {
 public:
  static constexpr float kSwitchDistance = 25.0f;
  AttackToMoveSwitchProvider();
  void SetOwner(UICombatantHuman* owner) override;
  void CollectButtons(const gatherer::CompanyInfo* record, ActionButtonList& entries, int32_t level) override {
    m_active->CollectButtons(record, entries, level);
  }
  int32_t GetTypeCode() const override { return m_active->GetTypeCode(); }
  int32_t doAction(int32_t event, int32_t argument1, int32_t argument2) override;
  bool IsDefaultAtCursor() override { return m_active->IsDefaultAtCursor(); }

  Attack& attack() { return m_attack; }
  Move& move() { return m_move; }
  bool switched() const { return m_switched; }

 private:
  Attack m_attack;
  Move m_move;
  ProviderBase* m_active;
  bool m_moveRunning = false;
  bool m_switched = false;
  float m_startX = 0.0f;
  float m_startY = 0.0f;
};

}  // namespace action
