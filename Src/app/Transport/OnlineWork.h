#pragma once
// app::OnlineWork: what the transport thread asks of the online engine, which lives in a layer
// above. The online engine ("gs::Engine") implements it and is registered under that name; the
// transport boots it as a prerequisite and finds it through SubsystemRegistry::Require<OnlineWork>.
// Rules: Think runs on the transport thread only, between the transport's activation and its
// shutdown (the online engine, its prerequisite, outlives both).

namespace app {

class OnlineWork {
 public:
  // The registry name of the online engine.
  static constexpr const char* kTypeName = "gs::Engine";

  virtual ~OnlineWork() = default;
  // The online engine's per-turn work (its jobs and online services), called once per transport
  // turn outside the transport lock; it must not wait for network replies.
  virtual void Think() = 0;
};

}  // namespace app
