#pragma once
// dsp::cmd::CreateDecorations: one loaded map-entity file for the display layer to build, and the
// builder through which the display does it.
// Rules: filled on the logic thread, then pushed; processed on the main thread, where the display
// installs its builder when its dispatcher starts.
#include <cstdint>

#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/CmdBase.h"
#include "logic/Movement/MapEntitiesFileData.h"

namespace dsp::cmd {

class CreateDecorations;

// Makes on screen what a decorations file holds (items, trees, billboards) and registers the
// decorations the logic knows as map entities with the dispatcher; the display implements it.
class DecorationsBuilder {
 public:
  virtual ~DecorationsBuilder() = default;
  // Builds every record of the command's file in one go (main thread).
  virtual void Build(CreateDecorations& command, CmdDispatcherBase* dispatcher) = 0;
};

// The builder CreateDecorations hands its file to; null removes it. Main thread.
void SetDecorationsBuilder(DecorationsBuilder* builder);
DecorationsBuilder* GetDecorationsBuilder();

// Not registered by name: a saved queue keeps it as a plain command.
class CreateDecorations : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::CreateDecorations";
  // Hands the file to the installed builder; without one, one record and nothing is built.
  // Finished after this call.
  bool Process(CmdDispatcherBase* dispatcher) override;
  // A new command with an empty file; its creator fills it in.
  CmdBase* Clone() const override;
  // Called by the builder once per decoration it made, with the controller the display keeps for
  // it (null for static decorations, trees and billboards); nothing here.
  virtual void OnDecorationCreated(const logic::MapEntityFileDataBase& /*record*/, BaseController* /*controller*/) {}

  logic::MapEntitiesFileData m_data;
};

}  // namespace dsp::cmd
