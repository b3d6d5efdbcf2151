#pragma once
// Callbacks through which a package reports its entries and its errors. Every operation does
// nothing in this base; the package provider and the package tool override what they need.
// Calls come on the thread that runs the package operation.
#include <string>

namespace kv {

class kvPkgFile;
class kvPkgException;
struct kvPkgEntry;

class kvPkgHook {
 public:
  virtual ~kvPkgHook() = default;
  // After AddFile appended an entry.
  virtual void OnEntryAdded(kvPkgFile& package, const kvPkgEntry& entry);
  // By ListEntries, for each file entry in index order.
  virtual void OnEntryListed(kvPkgFile& package, const kvPkgEntry& entry);
  // By Open, for each index entry in index order while the package opens.
  virtual void OnEntryRead(kvPkgFile& package, const kvPkgEntry& entry);
  // After Extract wrote a file.
  virtual void OnEntryExtracted(kvPkgFile& package, const kvPkgEntry& entry,
                                const std::u16string& outputPath);
  // When a public operation fails, before it returns false.
  virtual void OnError(const kvPkgException& error);
};

}  // namespace kv
