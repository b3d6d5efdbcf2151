// The saved wires of a decoration's item record, as the display reads them from the decorations
// file's block before it attaches them to the item: one binary archive of the wire record.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dsp/Units/DecorationsBuilder.h"
#include "engine/Landscape/crvWireFactory.h"
#include "fuzz/Support/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> block(data, data + size);
  crv::ItemWireData_t wires;
  dsp::ReadDecorationWires(block, wires);
  return 0;
}
