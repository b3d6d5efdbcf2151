// BinaryArchive loading a saved object that holds data-tree nodes; what loads is queried and
// saved again, as a loaded game would use it.
#include "fuzz/Support/FuzzTarget.h"
#include "fuzz/ZORez/Archive/ArchiveFuzzHolder.h"
#include "zorez/Archive/ArchiveHolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ArchiveHolder holder;
  fuzz::LoadAndUseNodeHolder(*holder.CreateBinary(), data, size);
  return 0;
}
