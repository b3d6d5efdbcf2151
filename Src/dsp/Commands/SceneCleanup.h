#pragma once
// dsp::cmd::SceneCleanup: clears the display after a failed load and at the end of a battle. Its
// one step appends a plain command at the back of the queue and has the dispatcher delete every
// display entity, which also discards the rest of the running pass.
// Rules: created and pushed like every display command; processed on the main thread.
#include "dsp/Commands/CmdBase.h"

namespace dsp::cmd {

class SceneCleanup : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::SceneCleanup";

  // Appends a plain command to the queue (under its lock), then the dispatcher's DestroyEntities.
  // Finished after this one call.
  bool Process(CmdDispatcherBase* dispatcher) override;
  // A new, default SceneCleanup.
  CmdBase* Clone() const override { return new SceneCleanup(); }
  // Only the base part, as "BaseClass<CmdBase>(*this)".
  void Serialize(kv::Archive& ar) override { ar.BaseClass<CmdBase>(*this); }
};

}  // namespace dsp::cmd
