#pragma once
// kv::kvResourceConfigReader: what the resource manager needs of the data manager when it boots:
// its configuration file ("game/rm_data.xml") read as a list of mounts. The data tree and its XML
// loader sit above the resource manager (they read their files through it), so the data manager
// implements this interface and the resource manager finds it registered under its type name.
// Rules: main thread, while the resource manager boots.
#include <vector>

#include "zorez/Resource/kvResourceProvider.h"
#include "zorez/Text/kvString.h"

namespace kv {

class kvResourceConfigReader {
 public:
  // The type name of the registered subsystem that implements it.
  static constexpr const char* kTypeName = "kv::kvDataManager";

  virtual ~kvResourceConfigReader() = default;
  // Reads the XML file at the file-system path (no mount exists yet) and appends one mount per
  // child of its root that names a "mount_type", in file order, with its "mount_path" (empty when
  // absent). False when the file could not be read.
  virtual bool ReadResourceConfig(const kvString& file, std::vector<kvResourceMount>& mounts) = 0;
};

}  // namespace kv
