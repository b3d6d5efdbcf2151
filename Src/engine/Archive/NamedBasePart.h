#pragma once
// A base part written by name: a "BaseClass" node of the given type name and version around the
// content, for a class whose stored form begins with a base that this code base folds into the
// class itself (the height map's grid part). The node is the one baseClass<B> writes.
// Rules: archive work, one thread at a time.
#include <cstdint>

#include "zorez/Archive/Archive.h"

namespace crv::archive {

template <class Content>
void namedBasePart(kv::Archive& ar, void* self, const char* typeName, int16_t version, Content content) {
  if (ar.Failed()) return;
  kv::ArchiveNode node(kv::Chunk::TypeBaseClass, version, "BaseClass");
  node.value = self;
  node.typeName = typeName;
  kv::ArchiveNodeScope open(ar, node);
  if (ar.BeginObject(node)) {
    content();
    ar.EndObject(node);
  }
}

}  // namespace crv::archive
