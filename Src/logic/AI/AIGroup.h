#pragma once
// logic::AIGroup: the companies a computer-opponent action is run for, as the script listed their
// ids. Its company list stands companies riding in a transport by that transport, so a command
// reaches the vehicles that carry them; two riders of one transport list it twice.
// Rules: logic thread only; archived as the plain sequence of its ids.
#include <cstdint>
#include <memory>
#include <vector>

#include "logic/Core/CombatStateAccessor.h"
#include "zorez/Factory/PatternFactory.h"

namespace kv {
class Archive;
}

namespace logic {

class Company;

class AIGroup : public std::vector<int32_t>,
                public kv::UsingClassFactory<AIGroup>,
                public ConstCombatStateAccessor,
                public CombatStateAccessor {
 public:
  static constexpr const char* kTypeName = "class logic::AIGroup";
  // A company riding with state bits kRidingBits all set is stood for by its transport.
  static constexpr uint32_t kRidingBits = 0x10000u | 0x2u;

  AIGroup() = default;
  explicit AIGroup(std::vector<int32_t> ids) : std::vector<int32_t>(std::move(ids)) {}
  virtual ~AIGroup() = default;
  // A new group of the same class holding a copy of the ids.
  virtual std::unique_ptr<AIGroup> Clone() const;
  // In id order: ids naming no company of the battle are skipped, riders are replaced by their
  // transport (skipped when it is gone); not de-duplicated.
  virtual std::vector<Company*> GetCompanies(const CombatState& battle) const;
  // The ids.
  void Serialize(kv::Archive& ar);
};

}  // namespace logic
