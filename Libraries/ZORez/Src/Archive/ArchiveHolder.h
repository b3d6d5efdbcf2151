#pragma once
// ArchiveHolder: owns one archive made on the heap, and the forms the system creates them in.
// Also the whole-pass helpers: kv::SaveRoot / kv::LoadRoot rebind, open the pass, serialise the
// root as a cross value (so that cross pointers inside the graph may point at it) and end it.
#include <cstdint>
#include <memory>
#include <string>

#include "zorez/Archive/Archive.h"
#include "zorez/Archive/BinaryArchive.h"
#include "zorez/Archive/SimpleArchive.h"
#include "zorez/Stream/kvStream.h"

class ArchiveHolder {
 public:
  ArchiveHolder() = default;
  ~ArchiveHolder() { Release(); }
  ArchiveHolder(const ArchiveHolder&) = delete;
  ArchiveHolder& operator=(const ArchiveHolder&) = delete;

  // A binary archive without signature text, named members on.
  kv::Archive* CreateBinary(int32_t debugFlags = 0);
  // A binary archive with a signature text (saved games: debug flags 0, named members off).
  kv::Archive* CreateBinarySigned(const std::string& signature, int32_t debugFlags = 0, bool namedMembers = true);
  kv::Archive* CreateSimple();
  // Deletes the held archive, if any.
  void Release();
  kv::Archive* Get() const { return m_archive.get(); }

 private:
  std::unique_ptr<kv::Archive> m_archive;
};

namespace kv {

// Rebinds the archive (any stream archive: binary, simple, text) to the stream for one pass.
void Rebind(Archive& ar, kvStream& stream, bool load);

// One saving pass of root into stream. True when nothing failed.
template <class T>
bool SaveRoot(Archive& ar, kvStream& stream, T& root) {
  Rebind(ar, stream, false);
  ArchiveScope scope(ar);
  auto item = CrossTarget(root);
  Detail::SerializeItem(ar, item);
  scope.End();
  return Archive::SerializeVersioned(ar) == 0;
}

// One loading pass from stream into root. True when nothing failed.
template <class T>
bool LoadRoot(Archive& ar, kvStream& stream, T& root) {
  Rebind(ar, stream, true);
  ArchiveScope scope(ar);
  auto item = CrossTarget(root);
  Detail::SerializeItem(ar, item);
  scope.End();
  return Archive::SerializeVersioned(ar) == 0;
}

}  // namespace kv
