// crv::Object's persistent part, which every engine object's archive form begins with through
// its chain of base parts.
#include "engine/Archive/EngineArchive.h"
#include "engine/Core/Object.h"

namespace crv {

void Object::serialize(kv::Archive& ar) {
  archive::enumMember(ar, m_type);
  archive::ulong32(ar, m_flags);
  archive::wideText(ar, m_name);
}

}  // namespace crv
