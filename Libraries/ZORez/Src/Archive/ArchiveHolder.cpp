/*
 * Each Create call puts a new archive in the holder's one slot and deletes the one held before, so
 * pointers returned earlier dangle; Rebind attaches an archive to a stream for a pass.
 */
#include "zorez/Archive/ArchiveHolder.h"

kv::Archive* ArchiveHolder::CreateBinary(int32_t debugFlags) {
  m_archive = std::make_unique<BinaryArchive>("", debugFlags, true);
  return m_archive.get();
}

kv::Archive* ArchiveHolder::CreateBinarySigned(const std::string& signature, int32_t debugFlags, bool namedMembers) {
  m_archive = std::make_unique<BinaryArchive>(signature, debugFlags, namedMembers);
  return m_archive.get();
}

kv::Archive* ArchiveHolder::CreateSimple() {
  m_archive = std::make_unique<SimpleArchive>();
  return m_archive.get();
}

void ArchiveHolder::Release() { m_archive.reset(); }

namespace kv {

void Rebind(Archive& ar, kvStream& stream, bool load) {
  // The cast yields null for an archive not built on BasicStreamArchive, which is then left as it
  // was.
  if (auto* bound = dynamic_cast<BasicStreamArchive*>(&ar)) bound->Attach(&stream, load, true);
}

}  // namespace kv
