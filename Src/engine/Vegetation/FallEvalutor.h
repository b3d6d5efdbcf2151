#pragma once
// FallEvalutor: the animation of a falling tree, owned by the instance that falls and carried by
// its placement record when the forest exports or saves it. Its keyframes come with the falling
// trees; here it is the owned object the renderer's instances and placements pass along.
// Rules: main thread.

class FallEvalutor {
 public:
  virtual ~FallEvalutor() = default;
};
