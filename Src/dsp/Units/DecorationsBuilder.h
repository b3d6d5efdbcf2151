#pragma once
// dsp::DisplayDecorationsBuilder: the display's builder of a map's decorations
// (logic/Combat/CreateDecorations.h), which the dispatcher installs when it starts. It makes an
// engine item per item record (hung things, scale, stored damage, animation, wires, its initial
// effect), a forest instance per tree record (one call per tree model, in ascending model order)
// and places a billboard per billboard record; the decorations the logic knows as map entities
// go into the dispatcher's tables, the others stay in the scene without a controller.
// Rules: main thread; random animations draw from app::SingletonRandom, never the battle's.
#include <cstdint>
#include <vector>

#include "logic/Combat/CreateDecorations.h"

namespace crv {
struct ItemWireData_t;
}

namespace dsp {

// The saved wires of an item record's block (a binary archive of the wire record, outside bytes of
// a decorations file), read by the process's one reader; false, with nothing to attach, when the
// block does not read. Main thread.
bool ReadDecorationWires(const std::vector<uint8_t>& block, crv::ItemWireData_t& out);

class DisplayDecorationsBuilder : public cmd::DecorationsBuilder {
 public:
  static DisplayDecorationsBuilder& Instance();
  // Writes "Decorations (<records>) ..." on the status channel, builds every record in file order
  // (a record naming no model is skipped), hands each made one to the command's
  // OnDecorationCreated, places the trees and applies the terrain stamps the new items asked for.
  void Build(cmd::CreateDecorations& command, CmdDispatcherBase* dispatcher) override;
};

}  // namespace dsp
