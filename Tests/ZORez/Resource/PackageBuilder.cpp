/*
 * Lays out a package as bytes: the version text in UTF-16LE, the file data, the index, then a
 * 12-byte footer with index size, index offset and flags. AddData grows the data block and records
 * an entry pointing into it, while AddEntry takes any entry unchecked, so the index can disagree
 * with the data. Build writes entries in the order they were added.
 */
#include "tests/ZORez/Resource/PackageBuilder.h"

namespace test {

void AppendLe32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void AppendUtf16Le(std::string& out, const std::u16string& text) {
  for (char16_t c : text) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
}

CraftedEntry PackageBuilder::AddData(const std::u16string& name, const std::string& bytes) {
  CraftedEntry entry;
  entry.name = name;
  // Offsets count from the start of the file: 42 is the 21 UTF-16 units of the default version
  // text, so a version of another length shifts the data away from these offsets.
  entry.dataOffset = static_cast<uint32_t>(42 + m_data.size());
  entry.dataSize = static_cast<uint32_t>(bytes.size());
  m_data += bytes;
  m_entries.push_back(entry);
  return entry;
}

CraftedEntry PackageBuilder::Folder(const std::u16string& name) {
  return CraftedEntry{name, 0xFFFFFFFFu, 0xFFFFFFFFu, 0};
}

std::string PackageBuilder::Build(const std::u16string& version, int64_t indexSize,
                                  int64_t indexOffset, uint32_t flags) const {
  std::string out;
  AppendUtf16Le(out, version);
  out += m_data;
  const auto realOffset = static_cast<uint32_t>(out.size());
  std::string index;
  for (const CraftedEntry& e : m_entries) {
    AppendLe32(index, e.entrySize != 0 ? e.entrySize : static_cast<uint32_t>(16 + 2 * e.name.size()));
    AppendLe32(index, e.dataOffset);
    AppendLe32(index, e.dataSize);
    AppendLe32(index, 0x12345678);
    AppendUtf16Le(index, e.name);
  }
  out += index;
  AppendLe32(out, indexSize >= 0 ? static_cast<uint32_t>(indexSize) : static_cast<uint32_t>(index.size()));
  AppendLe32(out, indexOffset >= 0 ? static_cast<uint32_t>(indexOffset) : realOffset);
  AppendLe32(out, flags);
  return out;
}

}  // namespace test
