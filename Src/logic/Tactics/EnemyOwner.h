#pragma once
// logic::taskforce::EnemyOwner: the list of enemy companies that the attack task forces and the
// fortification task forces hold, in the order they were added, each id once. A class deriving
// from it overrides Serialize with its own complete form, so that archiving through either base
// writes the whole object. The companies are looked up in the battle of the task force that
// holds the list.
// Rules: logic thread only; companies are named by id.
#include <cstdint>
#include <list>

namespace kv {
class Archive;
}

namespace logic::taskforce {

class EnemyOwner {
 public:
  static constexpr const char* kTypeName = "class logic::taskforce::EnemyOwner";
  virtual ~EnemyOwner() = default;
  // "m_EnemyCompanies".
  virtual void Serialize(kv::Archive& ar);
  // Nothing when the id is listed already. Otherwise an infantry company that occupies a house
  // brings the house's own company in first, then the id is appended: the house is fired at
  // before the infantry inside it.
  void AddEnemyCompany(int32_t companyID);

  std::list<int32_t> m_EnemyCompanies;

 private:
  void add(int32_t companyID, int32_t depth);
};

}  // namespace logic::taskforce
