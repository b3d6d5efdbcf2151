#pragma once
// The two script-built groups beside logic::AIGroup, which differ only in how their ids stand for
// companies: a LogicGroup brings each company's transport along (removing, destroying or handing
// over a company takes its vehicles with it), an AttackGroup keeps only companies that can fire.
// Rules: logic thread only; as AIGroup, neither is ever archived (a register holding one between
// steps fails its save).
#include <memory>
#include <vector>

#include "logic/AI/AIGroup.h"

namespace logic {

class LogicGroup : public AIGroup {
 public:
  using AIGroup::AIGroup;
  std::unique_ptr<AIGroup> Clone() const override;
  // In id order: each existing company, then the company it is linked to as transport
  // (m_transportCompany, else m_nLastTransportCompany) when that one exists.
  std::vector<Company*> GetCompanies(const CombatState& battle) const override;
};

class AttackGroup : public AIGroup {
 public:
  using AIGroup::AIGroup;
  std::unique_ptr<AIGroup> Clone() const override;
  // AIGroup's list without the entries whose default weapon deals no damage (or is missing).
  std::vector<Company*> GetCompanies(const CombatState& battle) const override;
  // Whether the company's default weapon deals some direct or splash damage.
  static bool CanAttack(const Company& company);
};

}  // namespace logic
