#pragma once
// The frame move both Direct3D back ends run before their frame render: the engine timer, then,
// unless the device is lost (engine event 25 alone), the post-processing object's time, engine
// event 4, the effects factory's time, the renderer's scene update and engine event 5; then, of
// their frame render, the passes ahead of the main scene and the end.
// Rules: main thread; nothing happens without an engine main object.
namespace crv {

class Renderer;
class SceneManager;
struct FrameMatrices;

void runFrameMove(Renderer& renderer, double time, bool deviceLost);

// The passes of a frame's render ahead of the main scene, in their order: the static shadow bake,
// the shadow map, the up-snapshot, the water's passes.
void renderPrePasses(Renderer& renderer, SceneManager* scene);
// The end of a frame's render both back ends share, the scene drawn or not: the post-processing
// object's frame ends, the interface draws (engine event 20 with the main scene's matrices), the
// engine's statistics, the pending constructed textures and the draw queue, then the scene ends.
void finishFrameRender(Renderer& renderer, FrameMatrices& matrices);

}  // namespace crv
