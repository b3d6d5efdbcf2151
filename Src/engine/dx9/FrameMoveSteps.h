#pragma once
// The frame move both Direct3D back ends run before their frame render: the engine timer, then,
// unless the device is lost (engine event 25 alone), the post-processing object's time, engine
// event 4, the effects factory's time, the renderer's scene update and engine event 5.
// Rules: main thread; nothing happens without an engine main object.
namespace crv {

class Renderer;

void runFrameMove(Renderer& renderer, double time, bool deviceLost);

}  // namespace crv
