#pragma once
// crv::LandscapeBody: the geometry body of a landscape patch (priority 3; the scene manager gives
// each a depth copy at priority 2). Every live landscape body is listed by the one landscape body
// collector (LandscapeBodyCollector.h) from its construction to its destruction, or until the
// engine cleans up its scene; the patch merger and the surface clipping read that list.
// Rules: main thread; reference counted.
#include <cstdint>

#include "engine/Core/ClassIds.h"
#include "engine/Renderer/BoundVolume.h"
#include "engine/Scene/Nodes.h"

namespace crv {

class LandscapeBody : public GeometryBody {
 public:
  static constexpr const char* kTypeName = "class crv::LandscapeBody";
  // Saved: the crv::GeometryBody part, then the process-wide draw switch (the last one read wins).
  void serialize(kv::Archive& ar) override;
  static constexpr int32_t kPriority = 3;

  LandscapeBody();
  ~LandscapeBody() override;

  // The box of the body's vertex positions (empty without vertices).
  BoundVolume bounds() const;

  // Whether landscape bodies draw at all: one process-wide switch, on at start; each saved
  // landscape body carries it, so the last one loaded decides.
  static bool drawSwitch();
  static void setDrawSwitch(bool draw);
};

}  // namespace crv
