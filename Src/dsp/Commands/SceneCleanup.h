#pragma once
// dsp::cmd::SceneCleanup: clears the display after a failed load and at the end of a battle. Its
// one step appends the scene's own clean-up command at the back of the queue and has the
// dispatcher delete every display entity, which also discards the rest of the running pass; the
// clean-up command empties the scene and silences its sounds when it goes, one pass later (the
// dispatcher's step, dsp/Units/SceneSteps.cpp).
// Rules: created and pushed like every display command; processed on the main thread.
#include "dsp/Commands/CmdBase.h"

namespace dsp::cmd {

class SceneCleanup : public CmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::SceneCleanup";

  // The dispatcher's step; finished after this one call.
  bool Process(CmdDispatcherBase* dispatcher) override;
  void Interrupt(int32_t /*channel*/) override {}
  // A new, default SceneCleanup.
  CmdBase* Clone() const override { return new SceneCleanup(); }
  // Only the base part, as "BaseClass<CmdBase>(*this)".
  void Serialize(kv::Archive& ar) override { ar.BaseClass<CmdBase>(*this); }
};

}  // namespace dsp::cmd
