#pragma once
// crv::ItemController: drives one item of the scene (its effects, animations, selection ring).
// So far it declares only its effect request record; the controller itself is completed here, in
// place, with the scene's items.
// Rules: main thread only; archive work on one thread at a time.
#include <cstdint>

#include "engine/Scene/AnimationInstanceParams.h"

namespace kv {
class Archive;
}

namespace crv {

class ItemController {
 public:
  // A request to start an effect description on the controlled item at a later engine time; the
  // controller keeps its requests by value in a list. Owns nothing.
  struct rEffectInfo final {
    static constexpr const char* kTypeName = "class crv::ItemController::rEffectInfo";

    // Archived: effectId, startTime, params as an embedded value, stopFlag.
    virtual void serialize(kv::Archive& ar);

    // An effect description of the effects factory.
    int32_t effectId = 0;
    // Engine game time at which the effect starts; 0 once started.
    float startTime = 0.0f;
    // Passed to the effect's stages; params.reserved is set when the request carries them.
    AnimationInstanceParams params;
    // Passed to the effect start. Always initialised, so a default request archives a known value.
    bool stopFlag = false;
  };
};

}  // namespace crv
