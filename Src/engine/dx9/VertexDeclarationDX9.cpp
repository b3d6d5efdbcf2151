/*
 * Builds a vertex declaration from the inputs an effect names, and later feeds it from a vertex
 * set. Initialize walks the table of known semantics and gives each one found a stream of its own;
 * FinalizeDeclaration creates the device object and counts the streams by kind. BindSources uses
 * those counts to check the set and to number the streams again. The numbers agree only because
 * the table and the list of kinds in BindSources follow the same order, so the two must be changed
 * together.
 */
#include "engine/dx9/VertexDeclarationDX9.h"

#include <array>
#include <string_view>

#include "engine/Core/LogOutput.h"
#include "engine/dx9/DeviceOwnerDX9.h"
#include "engine/dx9/VerticesDX9.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3DXEffect.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;

// One row of the table: the name looked up in the effect, and the data type and usage its element
// gets. The type also fixes the stride that BindSources must use for that kind.
struct InputSemantic {
  std::string_view semantic;
  uint8_t type;
  uint8_t usage;
};

// The semantics a declaration knows, in the order their elements (and streams) are laid out.
constexpr std::array<InputSemantic, 12> kInputSemantics{{
    {"POSITION0", d3d::DeclType::Float3, d3d::DeclUsage::Position},
    {"COLOR0", d3d::DeclType::Color, d3d::DeclUsage::Color},
    {"NORMAL0", d3d::DeclType::Float3, d3d::DeclUsage::Normal},
    {"NORMAL1", d3d::DeclType::Float3, d3d::DeclUsage::Normal},
    {"NORMAL2", d3d::DeclType::Float3, d3d::DeclUsage::Normal},
    {"TANGENT0", d3d::DeclType::Float3, d3d::DeclUsage::Tangent},
    {"TEXCOORD0", d3d::DeclType::Float2, d3d::DeclUsage::TexCoord},
    {"TEXCOORD1", d3d::DeclType::Float2, d3d::DeclUsage::TexCoord},
    {"TEXCOORD2", d3d::DeclType::Float2, d3d::DeclUsage::TexCoord},
    {"TEXCOORD3", d3d::DeclType::Float2, d3d::DeclUsage::TexCoord},
    {"TEXCOORD4", d3d::DeclType::Float2, d3d::DeclUsage::TexCoord},
    {"BLENDINDICES0", d3d::DeclType::UByte4, d3d::DeclUsage::BlendIndices},
}};

constexpr const char16_t* kNoEffect = u"VertexDeclarationDX9::Initialize(LP_EFFECT Effect ==NULL)";
constexpr const char16_t* kFinalizeNoDevice = u"VertexDeclarationDX9::FinalizeDeclaration failed no Device";
constexpr const char16_t* kBindNoDevice = u"VertexDeclarationDX9::BindSources failed no Device";

d3d::Device* CurrentDevice() {
  DeviceOwnerDX9* owner = DeviceOwnerDX9::current();
  return owner != nullptr ? owner->getDevice() : nullptr;
}

// One stream kind of a vertex set: where its buffers are, their stride, how many the declaration
// takes, and the failed check reported when the set has fewer.
struct StreamKind {
  Vertices::Stream stream;
  uint32_t stride;
  int32_t needed;
  const char16_t* check;
};

}  // namespace

// The counters must return to zero here, because FinalizeDeclaration only adds to them.
void VertexDeclarationDX9::clear() {
  m_elements.clear();
  PositionsStreamsCount = ColorsStreamsCount = NormalsStreamsCount = TangentsStreamsCount = 0;
  TextureCoordinatesStreamsCount = BoneNumbersStreamsCount = 0;
  m_d3dDeclaration.reset();
}

void VertexDeclarationDX9::Initialize(d3d::Effect* effect) {
  // Comes first, so every early return below leaves an empty declaration rather than the one of an
  // earlier effect.
  clear();
  if (effect == nullptr) {
    crvLogOutput(kNoEffect);
    return;
  }
  if (CurrentDevice() == nullptr) {
    crvLogOutput(kFinalizeNoDevice);
    return;
  }
  const d3d::EffectHandle input = effect->GetParameterByName(0, "InputVertexDeclaration");
  // An effect without this parameter is not reported; the declaration just stays empty.
  if (input == 0) return;
  for (const InputSemantic& known : kInputSemantics) {
    if (effect->GetParameterBySemantic(input, known.semantic) == 0) continue;
    d3d::VertexElement element;
    // The stream number is the element's place in the list: with POSITION0, NORMAL0 and TEXCOORD0
    // found, they get streams 0, 1 and 2.
    element.stream = static_cast<uint16_t>(m_elements.size());
    element.type = known.type;
    element.usage = known.usage;
    // The usage index counts the elements of the same usage taken so far and does not read the
    // digit in the name. TEXCOORD0 and TEXCOORD1 get 0 and 1; TANGENT0 has a usage of its own and
    // starts at 0.
    uint8_t sameUsage = 0;
    for (const d3d::VertexElement& earlier : m_elements) sameUsage += earlier.usage == known.usage ? 1 : 0;
    element.usageIndex = sameUsage;
    m_elements.push_back(element);
  }
  FinalizeDeclaration();
}

void VertexDeclarationDX9::FinalizeDeclaration() {
  d3d::Device* device = CurrentDevice();
  if (device == nullptr) {
    crvLogOutput(kFinalizeNoDevice);
    return;
  }
  // The end marker is added only when it is missing, as the device reads the array up to it and is
  // given no length.
  if (m_elements.empty() || !(m_elements.back() == d3d::kDeclarationEnd)) m_elements.push_back(d3d::kDeclarationEnd);
  if (d3d::Failed(device->CreateVertexDeclaration(m_elements.data(), m_d3dDeclaration))) m_d3dDeclaration.reset();
  for (const d3d::VertexElement& element : m_elements) {
    // Skips the end marker, whose usage field is 0 in Direct3D 9, the same as Position; it would
    // otherwise count as one more position stream.
    if (element.type == d3d::DeclType::Unused) continue;
    switch (element.usage) {
      case d3d::DeclUsage::Position: ++PositionsStreamsCount; break;
      case d3d::DeclUsage::Color: ++ColorsStreamsCount; break;
      case d3d::DeclUsage::Normal: ++NormalsStreamsCount; break;
      case d3d::DeclUsage::Tangent: ++TangentsStreamsCount; break;
      case d3d::DeclUsage::TexCoord: ++TextureCoordinatesStreamsCount; break;
      case d3d::DeclUsage::BlendIndices: ++BoneNumbersStreamsCount; break;
      default: break;
    }
  }
}

bool VertexDeclarationDX9::BindSources(Vertices& vertices) {
  // Brings the set up to date first, so that the buffers counted and bound below match its current
  // contents.
  vertices.updateIfChanged();
  d3d::Device* device = CurrentDevice();
  if (device == nullptr) {
    crvLogOutput(kBindNoDevice);
    return false;
  }
  auto* dx9 = dynamic_cast<VerticesDX9*>(&vertices);
  // A set of another class has no Direct3D 9 buffers to offer, so it is refused without a log
  // line.
  if (dx9 == nullptr) return false;
  using Stream = Vertices::Stream;
  // The strides match the element types in the table: 12 bytes for three floats, 4 for a packed
  // colour, 8 for two floats. Tangents have no stream kind of their own but are read from the
  // normals, right after the last normal used: with NORMAL0, NORMAL1 and TANGENT0 the tangent is
  // normal set 2.
  const std::array<StreamKind, 4> kinds{{
      {Stream::Positions, 12, PositionsStreamsCount,
       u"\"Shader requires more Positions components than current Vertices has\" && "
       u"\"(int)data->positions9.size() >= PositionsStreamsCount\""},
      {Stream::Colors, 4, ColorsStreamsCount,
       u"\"Shader requires more color components than current Vertices has\" && "
       u"\"(int)data->colors9.size() >= ColorsStreamsCount\""},
      {Stream::Normals, 12, NormalsStreamsCount + TangentsStreamsCount,
       u"\"Shader requires more normal components than current Vertices has\" && "
       u"\"(int)data->normals9.size() >= NormalsStreamsCount + TangentsStreamsCount\""},
      {Stream::UVs, 8, TextureCoordinatesStreamsCount,
       u"\"Shader requires more TextureCoordinates components than current Vertices has\" && "
       u"\"(int)data->UVs9.size() >= TextureCoordinatesStreamsCount\""},
  }};
  const StreamKind bones{Stream::BoneNumbers, 4, BoneNumbersStreamsCount,
                         u"\"Shader requires more BoneNumbers components than current Vertices has\" && "
                         u"\"(int)data->bonenumbers9.size() >= BoneNumbersStreamsCount\""};
  // Every kind is checked before anything is bound: a set that cannot feed the declaration binds
  // no stream at all, and the body is not drawn.
  bool complete = true;
  // Does not stop at the first shortage, so the log names every kind that falls short.
  for (const StreamKind* kind : {&kinds[0], &kinds[1], &kinds[2], &kinds[3], &bones}) {
    if (static_cast<int32_t>(dx9->deviceBufferCount(kind->stream)) < kind->needed) {
      crvLogOutput(kind->check);
      complete = false;
    }
  }
  if (!complete) return false;
  // Runs on across the kinds while set starts again for each: one position, one normal and two
  // texture coordinate sets go to streams 0, 1, 2 and 3. A kind with a count of 0 takes no number.
  uint32_t stream = 0;
  for (const StreamKind* kind : {&kinds[0], &kinds[1], &kinds[2], &kinds[3], &bones}) {
    for (int32_t set = 0; set < kind->needed; ++set, ++stream) {
      std::shared_ptr<d3d::Buffer> buffer = dx9->sharedDeviceBuffer(kind->stream, static_cast<size_t>(set));
      // The cast gives null for a missing buffer or one that is not a vertex buffer, and the
      // stream is then set to none.
      device->SetStreamSource(stream, std::dynamic_pointer_cast<d3d::VertexBuffer>(buffer), 0, kind->stride);
    }
  }
  device->SetVertexDeclaration(m_d3dDeclaration);
  // A set without triangles leaves the device's index buffer as it was, so such a body must be
  // drawn without indices.
  if (vertices.GetTrianglesQuantity() > 0) {
    device->SetIndices(std::dynamic_pointer_cast<d3d::IndexBuffer>(dx9->sharedDeviceBuffer(Stream::Triangles, 0)));
  }
  return true;
}

}  // namespace crv
