#pragma once
// The object the archive targets load: data-tree nodes as a saved object holds them (an owned
// subtree, a node by value, a cross pointer into the subtree) between plain values.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/Support/ArchiveKind.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeLink.h"
#include "zorez/Stream/kvMemStream.h"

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

// Loads the bytes as a saved NodeHolder through the archive; what loads is queried and saved
// again, as a loaded game would use it.
inline void LoadAndUseNodeHolder(kv::Archive& archive, const uint8_t* data, size_t size) {
  NodeHolder loaded;
  if (!LoadRootFromBytes(archive, data, size, loaded)) return;
  if (loaded.picked) loaded.picked->GetTarget();
  if (loaded.tree) loaded.tree->GetNode(u"//*[@id]");
  kv::kvMemStream again;
  kv::SaveRoot(archive, again, loaded);
}

}  // namespace fuzz
