#pragma once
// The saved-game form of the prototype store, and of the records' references to prototypes.
//
// logic::PrototypeSerializer saves the store's prototypes as lists of names (units, companies,
// races, weapons, then five fixed dummies) and enters each as a cross-reference target, so that
// archived references to prototypes ("Cross(m_pPrototype)", logic::ProtoID) load as the same named
// prototypes, whatever indexes the loading run gives them. Loading resolves each name through the
// store (reading it from the data tree when needed); an unknown name stands for the kind's dummy.
// Rules: the store must be loaded before any record that refers to it, and modified copies must
// exist by then (the modifiers are loaded first). The store lock is held for the whole pass.
#include <cstdint>

#include "zorez/Archive/Archive.h"

namespace logic {

class PrototypeSerializer {
 public:
  static constexpr const char* kTypeName = "class logic::PrototypeSerializer";
  void Serialize(kv::Archive& ar);
};

// Saves or loads the whole store (counts of units, companies, races and weapons, each list of
// names, the five fixed targets). A count larger than the bytes left fails the load.
void SerializePrototypeStore(kv::Archive& ar);

// Saves or loads a prototype index as its kind and a cross reference to the prototype (kind 0 for
// -1, or an index the table no longer resolves); loading sets the index of the same named
// prototype in this run (-1 for kind 0).
void SerializeProtoID(kv::Archive& ar, int32_t& index);

// An int32 prototype index as an archive member: ar.Member("ProtoID(m_x)", logic::ProtoID(m_x)).
struct ProtoID : kv::Detail::ItemWrapper {
  explicit ProtoID(int32_t& value) : index(value) {}
  void Serialize(kv::Archive& ar) const { SerializeProtoID(ar, index); }
  int32_t& index;
};

}  // namespace logic
