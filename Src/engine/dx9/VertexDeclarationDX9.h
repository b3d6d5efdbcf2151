#pragma once
// VertexDeclarationDX9: the vertex declaration an effect asks for, and its binding to the streams
// of a vertex set. An effect names its vertex input as the members of the structure parameter
// "InputVertexDeclaration"; each known semantic among them becomes one element on a stream of
// its own (positions, colours, normals, tangents, texture coordinates, bone numbers, in that
// order), so a vertex set binds one device buffer per element.
// Rules: main thread, the device's thread. The declaration owns its device object; a device loss
// clears it (clear) and the next Initialize makes it again.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/D3D9/D3D9Resources.h"

namespace platform::d3d9 {
class Effect;
}  // namespace platform::d3d9

namespace crv {

class Vertices;

class VertexDeclarationDX9 {
 public:
  // Builds the elements from the effect's "InputVertexDeclaration" and creates the device
  // declaration (FinalizeDeclaration). A null effect or no device is reported; nothing is made.
  void Initialize(platform::d3d9::Effect* effect);
  // Appends the end marker, creates the device declaration and counts the elements per usage.
  void FinalizeDeclaration();
  // Binds the vertex set's buffers to the declaration's streams and sets the declaration (and the
  // set's index buffer) on the device. False, with the failed check reported, when the set holds
  // fewer buffers of a kind than the declaration needs: then nothing is bound and the caller
  // draws nothing for that set.
  bool BindSources(Vertices& vertices);
  // Elements, counts and the device declaration are dropped.
  void clear();

  const std::vector<platform::d3d9::VertexElement>& elements() const { return m_elements; }
  const std::shared_ptr<platform::d3d9::VertexDeclaration>& d3dDeclaration() const { return m_d3dDeclaration; }

  int32_t PositionsStreamsCount = 0;
  int32_t ColorsStreamsCount = 0;
  int32_t NormalsStreamsCount = 0;
  int32_t TangentsStreamsCount = 0;
  int32_t TextureCoordinatesStreamsCount = 0;
  int32_t BoneNumbersStreamsCount = 0;

 private:
  std::vector<platform::d3d9::VertexElement> m_elements;
  std::shared_ptr<platform::d3d9::VertexDeclaration> m_d3dDeclaration;
};

}  // namespace crv
