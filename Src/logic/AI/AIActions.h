#pragma once
// The computer opponent's actions: small reference-counted requests (move, attack, attack ground,
// guard a zone, board or leave transports, stop) that its scripts queue for a group of companies.
// Running one for a group sends exactly one control command through the game client, like a
// player's order, or none when there is nothing to do; the command takes effect when it comes
// back stamped with a game time, never during Run. Two actions compare equal when a repeated
// request would give the same order, so the register runs a request only when it is new.
// Rules: logic thread only. The archive orders are part of the saved-game format. After loading
// the reference count is the loader's one reference: the holders count themselves again, the
// stored count never decides when an action is deleted.
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "logic/Core/PointT.h"
#include "logic/Core/Position.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Text/kvString.h"

namespace kv {
class Archive;
}

namespace logic {

class AIGroup;
class CombatState;
class CommonAIData;
class Company;
class GameClient;

namespace cmd::control {
class TransportLoading;
class TransportUnloading;
using CompanyList = std::list<int32_t>;
}  // namespace cmd::control

namespace aiaction {

// The ids of the companies, in list order.
cmd::control::CompanyList CompanyIds(const std::vector<Company*>& companies);
// The margin a company's shapes keep: its unit prototype's radius.
float UnitMargin(const Company& company);
// Where a company's new shape starts: its place in its group's current order, or, for a company
// without a group, its own centre and direction.
Position OrderAnchor(const CombatState& battle, const Company& company);

// What a run needs of the battle, handed down by the caller.
struct ActionContext {
  CombatState& battle;
  GameClient& client;
  const CommonAIData* aiData = nullptr;  // the battle's paths and zones; null: none
  int32_t combatantID = -1;              // the side the action is run for
};

// The intrusive reference count: the creator holds the first reference.
class RefCount {
 public:
  RefCount() = default;
  RefCount(const RefCount&) = delete;
  RefCount& operator=(const RefCount&) = delete;
  virtual ~RefCount() = default;
  // "dwRefCounter"; a loaded value is read and dropped (see the header note).
  virtual void Serialize(kv::Archive& ar);
  // The new count.
  uint32_t AddRef() { return ++dwRefCounter; }
  // Deletes the object when the last reference goes; true then.
  bool Release();
  uint32_t GetRefCount() const { return dwRefCounter; }

 private:
  uint32_t dwRefCounter = 1;
};

class IAction : public RefCount, public kv::UsingClassFactory<IAction> {
 public:
  static constexpr const char* kTypeName = "class logic::aiaction::IAction";
  // "BaseClass<RefCount>(*this)".
  void Serialize(kv::Archive& ar) override;
  // Sends the action's command for the group's companies; false when nothing was sent.
  virtual bool Run(const AIGroup& group, const ActionContext& context) = 0;
  // Whether other is an action of this class with equal parameters.
  virtual bool IsEqual(const IAction& other) const = 0;
  bool IsDifferent(const IAction& other) const { return !IsEqual(other); }
};

// Move to `point` (pathID -1) or along the battle's path pathID to its last point, each company
// in its sFinalShape layout, the layouts side by side facing `direction`.
class ActionMove : public IAction {
 public:
  static constexpr const char* kTypeName = "class logic::aiaction::ActionMove";
  // Base, "pathID", "direction", "bIgnoreEnemy", "point", "sTempShape", "sFinalShape", "fSpeedLimit".
  void Serialize(kv::Archive& ar) override;
  bool Run(const AIGroup& group, const ActionContext& context) override;
  bool IsEqual(const IAction& other) const override;

  float direction = 0.0f;  // radians
  common::PointT<float> point{-10000.0f, -10000.0f};
  bool bIgnoreEnemy = false;
  int32_t pathID = -1;
  kv::kvString sTempShape;
  kv::kvString sFinalShape;
  float fSpeedLimit = 3.4028235e38f;  // none
};

// Attack the listed enemy companies that still exist.
class ActionAttack : public IAction {
 public:
  static constexpr const char* kTypeName = "class logic::aiaction::ActionAttack";
  // Base, "lstEnemies", "bLeaveFortification", "bIgnoreEnemy".
  void Serialize(kv::Archive& ar) override;
  bool Run(const AIGroup& group, const ActionContext& context) override;
  // The same ids with the same multiplicities in any order, and the same flags.
  bool IsEqual(const IAction& other) const override;

  std::list<int32_t> lstEnemies;
  bool bLeaveFortification = false;
  bool bIgnoreEnemy = false;
};

// Fire at a point; bIgnoreEnemy only takes part in the comparison.
class ActionAttackGround : public IAction {
 public:
  static constexpr const char* kTypeName = "class logic::aiaction::ActionAttackGround";
  // Base, "bIgnoreEnemy", "point".
  void Serialize(kv::Archive& ar) override;
  bool Run(const AIGroup& group, const ActionContext& context) override;
  bool IsEqual(const IAction& other) const override;

  common::PointT<float> point{-10000.0f, -10000.0f};
  bool bIgnoreEnemy = false;
};

// Attack the enemy in the zone nearest the group's centre; never equal, so it runs every step.
class ActionGuardZone : public IAction {
 public:
  static constexpr const char* kTypeName = "class logic::aiaction::ActionGuardZone";
  // Base, "zoneID".
  void Serialize(kv::Archive& ar) override;
  bool Run(const AIGroup& group, const ActionContext& context) override;
  bool IsEqual(const IAction&) const override { return false; }

  int32_t zoneID = -1;
};

// Board the transports (bLoading) or leave them at `position` (bForced: without target places).
class TransportLoad : public IAction {
 public:
  static constexpr const char* kTypeName = "class logic::aiaction::TransportLoad";
  // A company whose state has this bit is named by its transport when unloading.
  static constexpr uint32_t kLoadedBit = 0x4u;
  // Base, "bForced", "bLoading", "position".
  void Serialize(kv::Archive& ar) override;
  bool Run(const AIGroup& group, const ActionContext& context) override;
  // Same bLoading and equal position; bForced is not compared.
  bool IsEqual(const IAction& other) const override;

  bool bForced = false;
  bool bLoading = false;
  Position position{-10000.0f, -10000.0f, 0.0f};

 private:
  std::unique_ptr<cmd::control::TransportLoading> MakeLoadingCommand(const AIGroup& group,
                                                                     const ActionContext& context) const;
  std::unique_ptr<cmd::control::TransportUnloading> MakeUnloadingCommand(const AIGroup& group,
                                                                         const ActionContext& context) const;
};

// Cancel every order; equal to any Stop.
class Stop : public IAction {
 public:
  static constexpr const char* kTypeName = "class logic::aiaction::Stop";
  bool Run(const AIGroup& group, const ActionContext& context) override;
  bool IsEqual(const IAction& other) const override;
};

}  // namespace aiaction
}  // namespace logic
