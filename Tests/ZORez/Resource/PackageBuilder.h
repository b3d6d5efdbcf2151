#pragma once
// Builds package bytes by hand, so that tests can craft packages the writer would never make.
#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct CraftedEntry {
  std::u16string name;
  uint32_t dataOffset = 0;
  uint32_t dataSize = 0;
  uint32_t entrySize = 0;  // 0: 16 + the name's bytes
};

class PackageBuilder {
 public:
  // Appends file data after the header and returns its entry (offset and size filled in).
  CraftedEntry AddData(const std::u16string& name, const std::string& bytes);
  static CraftedEntry Folder(const std::u16string& name);
  void AddEntry(const CraftedEntry& entry) { m_entries.push_back(entry); }

  // The whole file; the footer fields can be overridden to craft broken packages.
  std::string Build(const std::u16string& version = u"PKG_FILE_VERSION:0005", int64_t indexSize = -1,
                    int64_t indexOffset = -1, uint32_t flags = 0x41) const;

 private:
  std::string m_data;
  std::vector<CraftedEntry> m_entries;
};

void AppendLe32(std::string& out, uint32_t value);
void AppendUtf16Le(std::string& out, const std::u16string& text);

}  // namespace test
