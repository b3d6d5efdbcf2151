#pragma once
// dsp::DisplayDecorationsBuilder: the display's builder of a map's decorations
// (logic/Combat/CreateDecorations.h), which the dispatcher installs when it starts. It makes an
// engine item per item record (hung things, scale, stored damage, animation, wires, its initial
// effect), a forest instance per tree record (one call per tree model, in ascending model order)
// and places a billboard per billboard record; the decorations the logic knows as map entities
// go into the dispatcher's tables, the others stay in the scene without a controller.
// Rules: main thread; random animations draw from app::SingletonRandom, never the battle's.
#include "logic/Combat/CreateDecorations.h"

namespace dsp {

class DisplayDecorationsBuilder : public cmd::DecorationsBuilder {
 public:
  static DisplayDecorationsBuilder& Instance();
  // Writes "Decorations (<records>) ..." on the status channel, builds every record in file order
  // (a record naming no model is skipped), hands each made one to the command's
  // OnDecorationCreated, places the trees and applies the terrain stamps the new items asked for.
  void Build(cmd::CreateDecorations& command, CmdDispatcherBase* dispatcher) override;
};

}  // namespace dsp
