#pragma once
// The sample's scene on the Direct3D 9 layer: a sky dome, a terrain of two texture layers over a
// 24 x 24 height grid and a textured crate, drawn with the sample's common.fx, lit by the sun and
// fogged, from a fixed camera. The golden-image test takes its picture; the scene benchmark draws
// it frame after frame.
// Rules: the scene goes before its device; every step's failure is kept in Errors() instead of
// ending the caller, so that a test reports it and a benchmark prints it.
#include <cstdint>
#include <string>
#include <vector>

namespace platform::d3d9 {
class Device;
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

  // Clears the back buffer and depth and draws sky, terrain and crate between BeginScene and
  // EndScene; Present is the caller's.
  void Draw();
  // What failed while making or drawing the scene, one line each (empty when nothing did).
  const std::vector<std::string>& Errors() const { return m_errors; }

  struct Body;  // one thing drawn, known only where the scene is made

 private:
  void DrawBody(const Body& body);

  platform::d3d9::Device& m_device;
  uint32_t m_width, m_height;
  std::vector<Body> m_bodies;
  std::vector<std::string> m_errors;
};

}  // namespace tests::d3d9
