/*
 * Builds simple vertex and index lists from a tree description, and answers queries about the
 * tree's maps and materials and the current camera. LoadTree parses into a fresh Data, SetTreeSize
 * may then change the scale, and Compute builds the levels that GetGeometry hands out. Camera,
 * texture flip, fade angles and error text sit in one Globals object shared by all trees. Flip and
 * scale are baked into the vertices, so both must be set before Compute to show in the geometry.
 */
#include "platform/SpeedTree/SpeedTreeRT.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/SpeedTree/SpeedTreeFile.h"

namespace {

using platform::speedtree::TreeDescription;

struct Globals {
  bool textureFlip = false;
  float cameraPosition[3] = {0, 0, 0};
  float cameraDirection[3] = {0, 0, 1};
  // Sines of the angles below the horizon over which horizontal billboards fade in.
  float horzFadeStart = 0.5f, horzFadeEnd = 0.8660254f;
  std::string error;
};

Globals& State() {
  static Globals globals;
  return globals;
}

constexpr float kPi = 3.14159265f;

// A small deterministic sequence for placing leaves: the same tree and seed give the same tree.
class Sequence {
 public:
  // Seeds 0 and 1 give the same sequence.
  explicit Sequence(uint32_t seed) : m_state(seed == 0 ? 1u : seed) {}
  float Next() {
    m_state = m_state * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly, so the result is at least 0 and below 1: the largest is
    // 16777215 / 16777216.
    return static_cast<float>(m_state >> 8) / static_cast<float>(1u << 24);
  }

 private:
  uint32_t m_state;
};

}  // namespace

struct CSpeedTreeRT::Data : platform::speedtree::Allocated {
  TreeDescription tree;
  // Indexed by the values of EGeometry: 0 branches, 1 fronds, 2 leaf cards, 3 leaf meshes. Compute
  // adds to the two leaf lists together, so they have the same length even when one kind has no
  // leaves.
  Vector<SGeometryLevel> levels[4];
  bool deleted[4] = {false, false, false, false};
};

namespace {

// The flip is read while the vertex is built (v 0.25 becomes 0.75), so a later SetTextureFlip
// leaves finished geometry as it was.
CSpeedTreeRT::SVertex MakeVertex(float x, float y, float z, float nx, float ny, float nz, float u, float v) {
  const float flippedV = State().textureFlip ? 1.0f - v : v;
  return CSpeedTreeRT::SVertex{{x, y, z}, {nx, ny, nz}, {u, flippedV}};
}

// The trunk: a cylinder of `segments` sides from the ground to `height`, as one strip.
void Trunk(CSpeedTreeRT::SGeometryLevel& level, int32_t segments, float radius, float height) {
  // Runs up to and including segments, so the seam is stored twice, with u 0 and u 1; sharing one
  // column would run the texture backwards over the last side. Eight sides give 18 vertices,
  // indexed 0 to 17 in order.
  for (int32_t s = 0; s <= segments; ++s) {
    const float angle = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
    const float c = std::cos(angle), sn = std::sin(angle);
    const float u = static_cast<float>(s) / static_cast<float>(segments);
    level.vertices.push_back(MakeVertex(c * radius, 0.0f, sn * radius, c, 0.0f, sn, u, 0.0f));
    // The upper ring has half the radius, so the trunk tapers.
    level.vertices.push_back(MakeVertex(c * radius * 0.5f, height, sn * radius * 0.5f, c, 0.0f, sn, u, 1.0f));
    level.indices.push_back(static_cast<uint16_t>(2 * s));
    level.indices.push_back(static_cast<uint16_t>(2 * s + 1));
  }
}

}  // namespace

CSpeedTreeRT::CSpeedTreeRT() = default;
CSpeedTreeRT::~CSpeedTreeRT() = default;

void CSpeedTreeRT::SetAllocator(CSpeedTreeAllocator* allocator) { platform::speedtree::InstallAllocator(allocator); }
void CSpeedTreeRT::SetTextureFlip(bool flip) { State().textureFlip = flip; }
bool CSpeedTreeRT::GetTextureFlip() { return State().textureFlip; }

void CSpeedTreeRT::SetCamera(const float position[3], const float direction[3]) {
  std::copy(position, position + 3, State().cameraPosition);
  std::copy(direction, direction + 3, State().cameraDirection);
}

void CSpeedTreeRT::GetCamera(float position[3], float direction[3]) {
  if (position != nullptr) std::copy(State().cameraPosition, State().cameraPosition + 3, position);
  if (direction != nullptr) std::copy(State().cameraDirection, State().cameraDirection + 3, direction);
}

namespace {

constexpr float kDegreesPerRadian = 57.29578f;

// The camera direction of unit length; a zero direction looks along +z.
void UnitDirection(float d[3]) {
  std::copy(State().cameraDirection, State().cameraDirection + 3, d);
  const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // Written as a negation so that a NaN length takes the fallback as well.
  if (!(length > 0.0f)) {
    d[0] = d[1] = 0.0f;
    d[2] = 1.0f;
    return;
  }
  for (int i = 0; i < 3; ++i) d[i] /= length;
}

}  // namespace

void CSpeedTreeRT::GetCameraAngles(float& azimuth, float& pitch) {
  float d[3];
  UnitDirection(d);
  azimuth = std::atan2(d[2], d[0]) * kDegreesPerRadian;
  // Rounding can leave d[1] just beyond 1, where asin would give NaN. A direction of (0, -1, 1)
  // gives azimuth 90 and pitch -45.
  pitch = std::asin(std::clamp(d[1], -1.0f, 1.0f)) * kDegreesPerRadian;
}

void CSpeedTreeRT::SetHorzBillboardFadeAngles(float start, float end) {
  // Stored as sines because the y part of a unit direction, negated, is the sine of the angle
  // below the horizon; the fade can then compare the two directly.
  State().horzFadeStart = std::sin(start / kDegreesPerRadian);
  State().horzFadeEnd = std::sin(end / kDegreesPerRadian);
}

float CSpeedTreeRT::GetHorzBillboardFadeValue() {
  float d[3];
  UnitDirection(d);
  const float span = State().horzFadeEnd - State().horzFadeStart;
  // When end is not above start there is no ramp to divide by, and the fade becomes a step at end.
  if (!(span > 0.0f)) return -d[1] >= State().horzFadeEnd ? 1.0f : 0.0f;
  // The ramp is linear in the sine, not in the angle. With the default range, looking down 45
  // degrees gives (0.707 - 0.5) / 0.366, about 0.57.
  return std::clamp((-d[1] - State().horzFadeStart) / span, 0.0f, 1.0f);
}

void CSpeedTreeRT::UpdateBillboardLighting(S360Billboard& billboard) {
  float d[3];
  UnitDirection(d);
  // The billboards face the camera: their normal points back along its horizontal direction.
  float nx = -d[0], nz = -d[2];
  const float length = std::sqrt(nx * nx + nz * nz);
  // Looking straight up or down leaves no horizontal part to normalise. The fallback is the normal
  // that a camera looking along +z would get.
  if (length > 0.0f) {
    nx /= length;
    nz /= length;
  } else {
    nx = 0.0f;
    nz = -1.0f;
  }
  // A billboard is flat, so its four corners all get the same frame.
  for (int corner = 0; corner < 4; ++corner) {
    float* n = billboard.normals + 3 * corner;
    float* b = billboard.binormals + 3 * corner;
    float* t = billboard.tangents + 3 * corner;
    n[0] = nx, n[1] = 0.0f, n[2] = nz;
    b[0] = 0.0f, b[1] = 1.0f, b[2] = 0.0f;
    // binormal × normal: the billboard's right.
    t[0] = nz, t[1] = 0.0f, t[2] = -nx;
  }
}

// The pointer goes into the shared error string: a later LoadTree or Compute on any tree can
// change the text or invalidate the pointer.
const char* CSpeedTreeRT::GetCurrentError() { return State().error.c_str(); }

bool CSpeedTreeRT::LoadTree(const uint8_t* bytes, uint32_t size) {
  State().error.clear();
  // The old tree goes before the new data is checked, so a failed load leaves the object empty and
  // its getters return their no-tree answers.
  m_data.reset();
  m_computed = false;
  if (bytes == nullptr || size == 0) {
    State().error = "CSpeedTreeRT::LoadTree: no tree data";
    return false;
  }
  auto data = std::unique_ptr<Data>(new Data);
  std::string error;
  if (!platform::speedtree::ReadTreeFile(std::string_view(reinterpret_cast<const char*>(bytes), size), data->tree,
                                         error)) {
    State().error = "CSpeedTreeRT::LoadTree: " + error;
    return false;
  }
  // Data is taken over only after a full parse, so m_data never holds a half-read description.
  m_data = std::move(data);
  m_scale = 1.0f;
  return true;
}

void CSpeedTreeRT::SetNumWindMatrices(int32_t count) { m_windMatrices = std::max(1, count); }

void CSpeedTreeRT::SetTreeSize(float size, float variance) {
  // A size of 0 keeps the present scale, as does calling this before a tree is loaded.
  if (m_data == nullptr || size < 0.0f || variance < 0.0f || size == 0.0f) return;
  const float height = m_data->tree.boundingBox[4] - m_data->tree.boundingBox[1];
  // Measured from the unscaled box, so repeated calls do not compound: a box 20 high and a size of
  // 10 give 0.5 each time. GetBoundingBox follows at once, the geometry only at the next Compute.
  m_scale = size / height;
  (void)variance;  // one tree has one size here; the variance spreads the instances' scales
}

bool CSpeedTreeRT::Compute(uint32_t seed) {
  State().error.clear();
  if (m_data == nullptr) {
    State().error = "CSpeedTreeRT::Compute: no tree loaded";
    return false;
  }
  const TreeDescription& tree = m_data->tree;
  const float* box = tree.boundingBox.data();
  const float height = (box[4] - box[1]) * m_scale;
  const float width = std::max(box[3] - box[0], box[5] - box[2]) * m_scale;
  const float centre[3] = {(box[0] + box[3]) * 0.5f * m_scale, box[1] * m_scale, (box[2] + box[5]) * 0.5f * m_scale};
  // Allows Compute to run again on the same tree. Level pointers handed out earlier by GetGeometry
  // become invalid here.
  for (auto& levels : m_data->levels) levels.clear();

  for (uint32_t l = 0; l < tree.branchLevels; ++l) {
    SGeometryLevel& level = m_data->levels[0].emplace_back();
    // Sides go 8, 4, then 3 for each further level, since fewer than three enclose no volume.
    Trunk(level, std::max(3, 8 >> l), width * 0.04f, height * 0.7f);
  }
  for (uint32_t l = 0; l < tree.frondLevels; ++l) {
    SGeometryLevel& level = m_data->levels[1].emplace_back();
    // One frond: a single upright quad across the crown, as a strip of four vertices.
    const float h = height * 0.5f, r = width * 0.3f;
    // The order left, right, then the same one row up is what a strip needs: triangles 0-1-2 and
    // 1-2-3 cover the quad.
    level.vertices.push_back(MakeVertex(-r, h, 0, 0, 1, 0, 0, 0));
    level.vertices.push_back(MakeVertex(r, h, 0, 0, 1, 0, 1, 0));
    level.vertices.push_back(MakeVertex(-r, h + r, 0, 0, 1, 0, 0, 1));
    level.vertices.push_back(MakeVertex(r, h + r, 0, 0, 1, 0, 1, 1));
    for (const uint16_t i : {0, 1, 2, 3}) level.indices.push_back(i);
  }
  // One sequence runs through all levels, and each leaf draws x, y, z in that order. Adding,
  // removing or reordering a draw moves every later leaf for the same seed.
  Sequence sequence(seed);
  const float canopyBase = centre[1] + height * 0.45f;
  for (uint32_t l = 0; l < tree.leafLevels; ++l) {
    SGeometryLevel& cards = m_data->levels[2].emplace_back();
    SGeometryLevel& meshes = m_data->levels[3].emplace_back();
    // The count halves with each level but stays at least 1 when the file asks for leaves at all:
    // 10 cards over five levels give 10, 5, 2, 1, 1.
    const uint32_t cardCount = tree.leafCards == 0 ? 0 : std::max(1u, tree.leafCards >> l);
    const uint32_t meshCount = tree.leafMeshes == 0 ? 0 : std::max(1u, tree.leafMeshes >> l);
    // The edge length doubles as the count halves: a width of 10 gives 0.8, 1.6, 3.2. Leaf meshes
    // use the same edge.
    const float card = width * 0.08f * static_cast<float>(1u << l);
    for (uint32_t c = 0; c < cardCount; ++c) {
      // Next() - 0.5 lies between -0.5 and 0.5, so leaves spread up to 40% of the width either
      // side of the centre; y runs from 45% to 95% of the height.
      const float x = centre[0] + (sequence.Next() - 0.5f) * width * 0.8f;
      const float y = canopyBase + sequence.Next() * height * 0.5f;
      const float z = centre[2] + (sequence.Next() - 0.5f) * width * 0.8f;
      // The six corners of a card as two triangles; the shader spreads them by the texture corner.
      const float corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
      for (const auto& corner : corners) {
        // Cards get no indices; their six vertices are already in triangle-list order.
        cards.vertices.push_back(MakeVertex(x + (corner[0] - 0.5f) * card, y + (corner[1] - 0.5f) * card, z, 0, 0, 1,
                                            corner[0], corner[1]));
      }
    }
    for (uint32_t m = 0; m < meshCount; ++m) {
      // Fits 16 bits because the file reader caps leaf meshes at kMaxLeaves: 4096 quads of four
      // vertices end at index 16383.
      const auto base = static_cast<uint16_t>(meshes.vertices.size());
      const float x = centre[0] + (sequence.Next() - 0.5f) * width * 0.8f;
      const float y = canopyBase + sequence.Next() * height * 0.5f;
      const float z = centre[2] + (sequence.Next() - 0.5f) * width * 0.8f;
      meshes.vertices.push_back(MakeVertex(x, y, z, 0, 1, 0, 0, 0));
      meshes.vertices.push_back(MakeVertex(x + card, y, z, 0, 1, 0, 1, 0));
      meshes.vertices.push_back(MakeVertex(x + card, y, z + card, 0, 1, 0, 1, 1));
      meshes.vertices.push_back(MakeVertex(x, y, z + card, 0, 1, 0, 0, 1));
      for (const int i : {0, 1, 2, 0, 2, 3}) meshes.indices.push_back(static_cast<uint16_t>(base + i));
    }
  }
  // Kinds removed by the Delete calls have just been rebuilt, so GetGeometry may return them
  // again.
  for (bool& d : m_data->deleted) d = false;
  m_computed = true;
  return true;
}

void CSpeedTreeRT::GetBoundingBox(float box[6]) const {
  for (int i = 0; i < 6; ++i) box[i] = m_data != nullptr ? m_data->tree.boundingBox[i] * m_scale : 0.0f;
}

// The level counts come from the description, so they are known before Compute and do not drop
// after a Delete call. A level within the count can therefore still give null from GetGeometry.
int32_t CSpeedTreeRT::GetNumBranchLodLevels() const {
  return m_data != nullptr ? static_cast<int32_t>(m_data->tree.branchLevels) : 0;
}
int32_t CSpeedTreeRT::GetNumFrondLodLevels() const {
  return m_data != nullptr ? static_cast<int32_t>(m_data->tree.frondLevels) : 0;
}
int32_t CSpeedTreeRT::GetNumLeafLodLevels() const {
  return m_data != nullptr ? static_cast<int32_t>(m_data->tree.leafLevels) : 0;
}

// The pointer goes into the level list and holds until the next Compute, LoadTree or Delete call
// for that kind, or the end of the tree. A leaf level without leaves is returned as an empty
// level, not as null.
const CSpeedTreeRT::SGeometryLevel* CSpeedTreeRT::GetGeometry(EGeometry kind, int32_t level) const {
  if (m_data == nullptr || !m_computed || level < 0) return nullptr;
  const auto k = static_cast<size_t>(kind);
  if (m_data->deleted[k] || static_cast<size_t>(level) >= m_data->levels[k].size()) return nullptr;
  return &m_data->levels[k][static_cast<size_t>(level)];
}

// Frees the vertices and indices but keeps the description, so Compute can build them again.
void CSpeedTreeRT::DeleteBranchGeometry() {
  if (m_data == nullptr) return;
  m_data->levels[0].clear();
  m_data->deleted[0] = true;
}
void CSpeedTreeRT::DeleteFrondGeometry() {
  if (m_data == nullptr) return;
  m_data->levels[1].clear();
  m_data->deleted[1] = true;
}
void CSpeedTreeRT::DeleteLeafGeometry() {
  if (m_data == nullptr) return;
  // Cards and meshes are both leaves and go together.
  for (size_t k : {2u, 3u}) {
    m_data->levels[k].clear();
    m_data->deleted[k] = true;
  }
}
void CSpeedTreeRT::DeleteTransientData() {
  // Level tables, materials and billboard data stay; the geometry copies are what is transient.
  DeleteBranchGeometry();
  DeleteFrondGeometry();
  DeleteLeafGeometry();
}

float CSpeedTreeRT::GetLeafLightingAdjustment() const {
  return m_data != nullptr ? m_data->tree.leafLightingAdjust : 0.0f;
}

void CSpeedTreeRT::GetMapBank(SMapBank& bank) const {
  // Emptied first, so that no names of another tree stay in a reused bank.
  bank = SMapBank{};
  if (m_data == nullptr) return;
  const TreeDescription& t = m_data->tree;
  // Filled by position: the order here must match the members of SMapBank.
  bank = SMapBank{t.compositeDiffuse, t.compositeNormal, t.billboardDiffuse, t.billboardNormal, t.selfShadow};
}

const std::string& CSpeedTreeRT::GetBranchTextureFilename() const {
  // A reference needs a string that outlives the call, hence the static one for the no-tree case.
  static const std::string none;
  return m_data != nullptr ? m_data->tree.branchMap : none;
}

namespace {
// Also stands in for the leaf angle scalars, where only two floats may be read from a loaded tree;
// the materials have four.
const float kWhite[4] = {1, 1, 1, 1};
}
const float* CSpeedTreeRT::GetBranchMaterial() const {
  return m_data != nullptr ? m_data->tree.branchMaterial.data() : kWhite;
}
const float* CSpeedTreeRT::GetFrondMaterial() const {
  return m_data != nullptr ? m_data->tree.frondMaterial.data() : kWhite;
}
const float* CSpeedTreeRT::GetLeafMaterial() const {
  return m_data != nullptr ? m_data->tree.leafMaterial.data() : kWhite;
}
const float* CSpeedTreeRT::GetLeafAngleScalars() const {
  return m_data != nullptr ? m_data->tree.leafAngleScalars.data() : kWhite;
}
bool CSpeedTreeRT::GetBranchSelfShadow() const { return m_data != nullptr && m_data->tree.branchSelfShadow; }
bool CSpeedTreeRT::GetFrondSelfShadow() const { return m_data != nullptr && m_data->tree.frondSelfShadow; }

int32_t CSpeedTreeRT::GetNumBillboardImages() const {
  return m_data != nullptr ? static_cast<int32_t>(m_data->tree.billboardImages) : 0;
}

// The images lie side by side over the full height: of four, image 1 gives 0.25, 0, 0.25, 1.
// Flipped, top is 1 and height -1, which matches the 1 - v of MakeVertex, but the flip is read at
// this call rather than at Compute. No images give an empty list, and the division is never
// reached.
CSpeedTreeRT::Vector<float> CSpeedTreeRT::GetBillboardTexCoords() const {
  Vector<float> coords;
  const int32_t n = GetNumBillboardImages();
  for (int32_t i = 0; i < n; ++i) {
    const float width = 1.0f / static_cast<float>(n);
    coords.push_back(static_cast<float>(i) * width);
    coords.push_back(State().textureFlip ? 1.0f : 0.0f);
    coords.push_back(width);
    coords.push_back(State().textureFlip ? -1.0f : 1.0f);
  }
  return coords;
}
