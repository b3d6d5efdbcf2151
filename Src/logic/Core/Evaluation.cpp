#include "logic/Core/Evaluation.h"

#include <typeinfo>

#include "zorez/Text/StringId.h"

namespace logic {

int32_t Evaluation::GetPeriod() { return kTimeNever; }

void Evaluation::Run(CombatState&) {}

void Evaluation::Serialize(kv::Archive& ar) {
  if (ar.IsLoading() && StandsInForUnknownClass(ar)) {
    // A stored evaluation of another class begins with its base part: read the four fields from
    // there (this call comes back through the base-class node), and the archive skips the rest.
    ar.BaseClass<Evaluation>(*this);
    return;
  }
  ar.Member("m_objectID", m_objectID)
      .Member("m_typeID", m_typeID)
      .Member("m_time", m_time)
      .Member("m_heapIndex", m_heapIndex);
}

void Evaluation::Init(int32_t time, int32_t kind, int32_t number) {
  m_time = time;
  m_objectID = MakeTypeId(kind, number);
}

bool Evaluation::StandsInForUnknownClass(const kv::Archive& ar) const {
  if (typeid(*this) != typeid(Evaluation)) return false;
  const kv::ArchiveNode* node = ar.CurrentNode();
  return node != nullptr && node->kind == static_cast<uint8_t>(kv::Chunk::TypeOwnerPointer) &&
         static_cast<uint32_t>(node->typeCode) != StringId::Of(kFactoryKey);
}

}  // namespace logic
