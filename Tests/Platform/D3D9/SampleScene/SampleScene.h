#pragma once
// The sample's scene on the Direct3D 9 layer: a sky dome, a terrain of two texture layers over a
// 24 x 24 height grid with a pond dug into it and a textured crate, drawn with the sample's
// common.fx, lit by the sun and fogged, from a fixed camera, and the water over the pond. The
// water is drawn as the renderer draws it: a reflection pass first renders sky, terrain and crate
// from the camera mirrored in the water plane, through common_water.fx (which drops what lies
// below the water), into a render target of the screen size; after the opaque bodies the water
// surface (a flat quad at the water level, hidden by the ground where it is higher) is blended
// over them with water.fx, which samples that target through the reflection camera's matrix.
// The golden-image test takes its picture; the scene benchmark draws it frame after frame.
// Rules: the scene goes before its device; every step's failure is kept in Errors() instead of
// ending the caller, so that a test reports it and a benchmark prints it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::d3d9 {
class Device;
class Surface;
class Texture;
}  // namespace platform::d3d9

namespace tests::d3d9 {

class SampleScene {
 public:
  // Makes the bodies, their textures and their material effects on `device`, for a back buffer of
  // `width` x `height` (the camera's aspect).
  SampleScene(platform::d3d9::Device& device, uint32_t width, uint32_t height);
  ~SampleScene();
  SampleScene(const SampleScene&) = delete;
  SampleScene& operator=(const SampleScene&) = delete;

  // Draws the reflection pass into its target, then clears the back buffer and depth and draws
  // sky, terrain, crate and water, each pass between BeginScene and EndScene; Present is the
  // caller's.
  void Draw();
  // What failed while making or drawing the scene, one line each (empty when nothing did).
  const std::vector<std::string>& Errors() const { return m_errors; }

  struct Body;  // one thing drawn, known only where the scene is made
  struct View;  // the camera and its reflection camera

 private:
  enum class Pass { Reflection, Normal };
  void DrawBody(const Body& body, Pass pass);

  platform::d3d9::Device& m_device;
  uint32_t m_width, m_height;
  std::unique_ptr<View> m_view;
  std::shared_ptr<platform::d3d9::Texture> m_reflection;
  std::shared_ptr<platform::d3d9::Surface> m_reflectionDepth;
  std::vector<Body> m_bodies;     // sky, terrain, crate: drawn in both passes
  std::unique_ptr<Body> m_water;  // drawn last, in the normal view only
  std::vector<std::string> m_errors;
};

}  // namespace tests::d3d9
