// Package files: the header, footer and index a package reader checks, then every file entry read
// whole through the reader's bounds checks.
#include <vector>

#include "fuzz/Support/FuzzTarget.h"
#include "zorez/Resource/kvPkgFile.h"
#include "zorez/Resource/ResourcePath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An empty file would be made into a new package: not a read.
  if (size == 0) return 0;
  const std::string path = fuzz::WriteScratchFile(data, size, ".pkg");
  kv::kvPkgFile package;
  if (!package.Open(kv::WideFromUtf8(path), 0x41)) return 0;
  package.ListEntries();
  std::vector<uint8_t> buffer(4096);
  for (const kv::kvPkgEntry& entry : package.Entries()) {
    if (entry.IsFolder()) continue;
    package.FindEntry(entry.name);
    uint32_t done = 0;
    for (uint32_t position = 0; position < entry.dataSize && position < (1u << 20); position += done) {
      if (!package.ReadEntry(entry, buffer.data(), static_cast<uint32_t>(buffer.size()), position, &done) || done == 0) {
        break;
      }
    }
  }
  package.Close();
  return 0;
}
