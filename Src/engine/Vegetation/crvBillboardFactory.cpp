#include "engine/Vegetation/crvBillboardFactory.h"

#include "engine/Archive/EngineArchive.h"
#include "zorez/Text/kvString.h"

namespace crv {

void crvBillboardFactory::BBType::serialize(kv::Archive& ar) {
  if (!ar.Failed()) ar.Unnamed(name);
  archive::enumMember(ar, kind);
}

bool crvBillboardFactory::BBTypeCmp::operator()(const BBType& a, const BBType& b) const {
  if (a.kind != b.kind) return a.kind < b.kind;
  // Both lower-cased by the framework's case tables, then compared unit by unit.
  kv::kvString left(a.name);
  kv::kvString right(b.name);
  left.MakeLower();
  right.MakeLower();
  return static_cast<const std::u16string&>(left) < static_cast<const std::u16string&>(right);
}

}  // namespace crv
