#pragma once
// crv::crvBillboardFactory's billboard types: the key of the factory's map from a type to its
// billboards, and the key order; and the billboards scripts add. The factory's drawing arrives
// with the vegetation, which fills it in place.
// Rules: main thread; plain data.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Vegetation/BILLBOARD_INFO.h"
#include "zorez/Archive/Archive.h"

namespace crv {

class crvBillboardFactory {
 public:
  // A kind (an enumeration) and a name. Archived: the name first, then the kind as an enum.
  struct BBType {
    static constexpr const char* kTypeName = "struct crv::crvBillboardFactory::BBType";
    void serialize(kv::Archive& ar);
    int32_t kind = 0;
    std::u16string name;
  };
  // Smaller kind first; equal kinds by name, compared without regard to case.
  struct BBTypeCmp {
    bool operator()(const BBType& a, const BBType& b) const;
  };

  // Adds a billboard described by the record (which stays the caller's) to the set of its type
  // and texture; its number, the factory's running count from 1.
  int32_t addBillboard(const BILLBOARD_INFO& info) {
    m_billboards.push_back(info);
    return static_cast<int32_t>(m_billboards.size());
  }
  const std::vector<BILLBOARD_INFO>& billboards() const { return m_billboards; }
  void clearBillboards() { m_billboards.clear(); }

 private:
  std::vector<BILLBOARD_INFO> m_billboards;
};

}  // namespace crv
