// The camera pass of the cull engine: the frustum against cells, then against the instances of
// the cells it cuts; levels of detail of what is visible.
#include <algorithm>
#include <cmath>

#include "engine/Vegetation/CSpeedTreeCullEngine.h"
#include "engine/Vegetation/CSpeedTreeWrapper.h"
#include "engine/Vegetation/TreeInstance.h"

namespace {

// The six planes of view × projection (row vectors: clip = p · M), pointing inwards and
// normalised. The near plane is the looser of the two depth conventions, so nothing in front of
// the camera is lost whichever the projection uses.
void FrustumPlanes(const float view[16], const float projection[16], std::array<float, 24>& planes) {
  float m[16];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += view[4 * r + k] * projection[4 * k + c];
      m[4 * r + c] = sum;
    }
  }
  const auto column = [&](int c, int r) { return m[4 * r + c]; };
  // Each pair is a column and a sign. The first gives w + x ≥ 0 in clip space, the left side; the
  // second w - x ≥ 0, the right; y and z follow alike.
  const int signs[6][2] = {{0, 1}, {0, -1}, {1, 1}, {1, -1}, {2, 1}, {2, -1}};
  for (size_t p = 0; p < 6; ++p) {
    float* plane = planes.data() + 4 * p;
    for (int r = 0; r < 4; ++r) {
      plane[r] = column(3, r) + static_cast<float>(signs[p][1]) * column(signs[p][0], r);
    }
    // Unit normals make the plane values distances in world units, which Cull needs to compare
    // them with sphere radii. A zero normal is left undivided.
    const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
    if (length > 0.0f) {
      for (int r = 0; r < 4; ++r) plane[r] /= length;
    }
  }
}

// 0 outside, 1 cut, 2 inside.
uint8_t BoxAgainst(const std::array<float, 24>& planes, const std::array<float, 6>& box) {
  uint8_t result = 2;
  for (size_t p = 0; p < 6; ++p) {
    const float* n = planes.data() + 4 * p;
    // The box corner farthest along the normal, and the nearest.
    float far = n[3], near = n[3];
    for (size_t a = 0; a < 3; ++a) {
      // For the plane x ≤ 10, normal (-1, 0, 0) and distance 10, a box from x 4 to 12 gives far 10
      // - 4 = 6 and near 10 - 12 = -2, so it is cut. Taking the larger product per axis finds the
      // farthest corner whatever the normal's signs.
      const float lo = n[a] * box[a], hi = n[a] * box[a + 3];
      far += std::max(lo, hi);
      near += std::min(lo, hi);
    }
    if (far < 0.0f) return 0;
    if (near < 0.0f) result = 1;
  }
  return result;
}

}  // namespace

void CSpeedTreeCullEngine::SetProjection(float aspect, float fieldOfView, float nearPlane, float farPlane) {
  m_aspect = aspect;
  m_fieldOfView = fieldOfView;
  m_nearPlane = nearPlane;
  m_farPlane = farPlane;
}

void CSpeedTreeCullEngine::Cull(const float position[3], const float view[16], const float projection[16]) {
  std::copy(position, position + 3, m_reference.begin());
  std::copy(view, view + 16, m_lastView);
  std::copy(projection, projection + 16, m_lastProjection);
  m_hasCamera = true;
  FrustumPlanes(view, projection, m_planes);
  const float px = m_reference[0], py = m_reference[1], pz = m_reference[2];
  for (size_t c : m_occupiedCells) {
    Cell& cell = m_cells[c];
    cell.visibility = BoxAgainst(m_planes, cell.sphereBounds);
    // The view flags and distances of a cell left out keep their old values, so readers must check
    // visibility before inView.
    if (cell.visibility == 0) continue;
    const size_t n = cell.instances.size();
    const Sphere* spheres = cell.spheres.data();
    uint8_t* inView = cell.inView.data();
    // sphereBounds encloses the cell's spheres, so a cell wholly inside needs no test per
    // instance.
    if (cell.visibility == 2) {
      std::fill(inView, inView + n, uint8_t{1});
    } else {
      const float* planes = m_planes.data();
      for (size_t i = 0; i < n; ++i) {
        const Sphere& s = spheres[i];
        bool in = true;
        // A sphere is dropped once it lies wholly behind one plane: with radius 2, a centre 1.5
        // outside stays and one 2.5 outside goes.
        for (size_t p = 0; p < 24 && in; p += 4) {
          in = planes[p] * s.x + planes[p + 1] * s.y + planes[p + 2] * s.z + planes[p + 3] >= -s.radius;
        }
        inView[i] = in ? 1 : 0;
      }
    }
    for (size_t i = 0; i < n; ++i) {
      if (inView[i] == 0) continue;
      Sphere& s = cell.spheres[i];
      const float dx = s.position[0] - px, dy = s.position[1] - py, dz = s.position[2] - pz;
      s.distance = std::sqrt(dx * dx + dy * dy + dz * dz);
      cell.instances[i]->distance = s.distance;
    }
  }
}

// Needs a Cull before it, since it reads the visibility, view flags and distances left there. The
// lists are refilled from empty, so they hold this pass only.
void CSpeedTreeCullEngine::FinishLods(float maxLod) {
  m_lastMaxLod = maxLod;
  for (auto& list : m_visible) list.clear();
  m_billboardCells.clear();
  const float span = m_far - m_near;
  CSpeedTreeRT::SLodValues values;
  for (size_t c : m_occupiedCells) {
    Cell& cell = m_cells[c];
    if (cell.visibility == 0) continue;
    bool billboard = false;
    for (size_t i = 0; i < cell.instances.size(); ++i) {
      if (cell.inView[i] == 0) continue;
      Sphere& s = cell.spheres[i];
      // With near 50 and far 300, distance 175 gives 125 / 250 = 0.5, 50 gives 1 and 300 gives 0.
      // When the span is not positive, the level switches from 1 to 0 at the near distance.
      float lod = span > 0.0f ? (m_far - s.distance) / span : (s.distance <= m_near ? 1.0f : 0.0f);
      lod = std::min(std::max(lod, 0.0f), maxLod);
      // Applied after the cap, so a falling tree keeps 0.5 even when maxLod is 0.3.
      if (s.falling) lod = std::max(lod, 0.5f);
      // Beyond the far distance a tree is its billboard; one that was already needs no writes.
      if (!(lod > 0.0f) && s.billboardOnly) {
        billboard = true;
        continue;
      }
      TreeInstance& instance = *cell.instances[i];
      CSpeedTreeWrapper* tree = instance.baseTree;
      if (tree != nullptr) {
        tree->Tree().GetLodValues(lod, values);
      } else {
        // An instance without a base tree shows its billboard at full fade and stays out of the
        // per-tree lists.
        values = CSpeedTreeRT::SLodValues{};
        values.billboardFade = 255.0f;
      }
      instance.branchLod = static_cast<int8_t>(values.branchLevel);
      instance.branchFade = values.branchFade;
      instance.frondLod = static_cast<int8_t>(values.frondLevel);
      instance.frondFade = values.frondFade;
      instance.leafLods[0] = static_cast<int8_t>(values.leafLevels[0]);
      instance.leafLods[1] = static_cast<int8_t>(values.leafLevels[1]);
      instance.leafFades[0] = values.leafFades[0];
      instance.leafFades[1] = values.leafFades[1];
      const bool geometry = values.branchLevel >= 0 || values.frondLevel >= 0 || values.leafLevels[0] >= 0 ||
                            values.leafLevels[1] >= 0;
      // Set after the levels are written, so the first pass at level 0 still writes them and later
      // ones may skip.
      s.billboardOnly = !(lod > 0.0f);
      if (geometry && tree != nullptr && static_cast<size_t>(tree->Index()) < m_visible.size()) {
        m_visible[static_cast<size_t>(tree->Index())].push_back(&instance);
      }
      if (values.billboardFade > 0.0f) billboard = true;
      SetBillboardFade(cell, i, values.billboardFade);
    }
    if (billboard) m_billboardCells.push_back(static_cast<int32_t>(c));
  }
}

// The list behind the reference is emptied and refilled by the next FinishLods, so callers must
// not rely on its contents across passes.
const std::vector<TreeInstance*>& CSpeedTreeCullEngine::VisibleInstances(int32_t baseTree) const {
  static const std::vector<TreeInstance*> kNone;
  if (baseTree < 0 || static_cast<size_t>(baseTree) >= m_visible.size()) return kNone;
  return m_visible[static_cast<size_t>(baseTree)];
}

bool CSpeedTreeCullEngine::CellVisible(int32_t cell) const {
  return cell >= 0 && static_cast<size_t>(cell) < m_cells.size() && m_cells[static_cast<size_t>(cell)].visibility != 0;
}
