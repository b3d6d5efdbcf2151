#pragma once
// The object the archive targets load: data-tree nodes as a saved object holds them (an owned
// subtree, a node by value, a cross pointer into the subtree) between plain values.
#include <cstdint>
#include <memory>

#include "zorez/Archive/Archive.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeLink.h"

namespace fuzz {

struct NodeHolder {
  int32_t before = 0;
  kv::kvDMNodeLink* picked = nullptr;
  std::unique_ptr<kv::kvDMNode> tree;
  kv::kvDMNode inPlace;
  std::u16string text;
  int32_t after = 0;

  void Serialize(kv::Archive& ar) {
    ar.Member("m_before", before)
        .Member("Cross(m_picked)", kv::Cross(picked))
        .Member("Owner(m_tree)", tree)
        .Member("m_inPlace", inPlace)
        .Member("m_text", text)
        .Member("m_after", after);
  }
};

}  // namespace fuzz
