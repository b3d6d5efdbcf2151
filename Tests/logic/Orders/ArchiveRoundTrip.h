#pragma once
// Saving and loading one root object through the archives, as the order tests use them: saved
// games use the binary archive, orders inside network commands the simple one.
#include <cstdint>
#include <vector>

#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Stream/kvMemStream.h"

namespace order_test {

using Bytes = std::vector<uint8_t>;

template <class T>
Bytes Save(T& root, bool simple = false) {
  ArchiveHolder h;
  kv::kvMemStream stream;
  if (!kv::SaveRoot(simple ? *h.CreateSimple() : *h.CreateBinary(), stream, root)) return {};
  return stream.ToBytes();
}

template <class T>
bool Load(const Bytes& bytes, T& root, bool simple = false) {
  ArchiveHolder h;
  kv::kvMemStream stream(const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), true);
  return kv::LoadRoot(simple ? *h.CreateSimple() : *h.CreateBinary(), stream, root);
}

}  // namespace order_test
