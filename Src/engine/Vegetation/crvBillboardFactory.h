#pragma once
// crv::crvBillboardFactory's billboard types: the key of the factory's map from a type to its
// billboards, and the key order. The factory itself arrives with the vegetation.
// Rules: main thread; plain data.
#include <cstdint>
#include <string>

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
};

}  // namespace crv
