#pragma once
// CSpeedTreeRT: our own procedural tree library in place of the original's. A tree is read from
// the description file of SpeedTreeFile.h and yields, per level of detail, branch and frond
// triangle strips, leaf cards (six vertices each, two triangles) and leaf-mesh triangles, built
// from the bounding box; plus its 360 billboard images, map names, materials and lighting
// answers. Texture coordinates are flipped for Direct3D once SetTextureFlip(true) was called.
// All memory goes through the allocator of SetAllocator.
// Rules: main thread. Level 0 is the most detailed; the lowest is the count minus 1.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/SpeedTree/SpeedTreeAllocator.h"

namespace platform::speedtree {
struct TreeDescription;
}

class CSpeedTreeRT : public platform::speedtree::Allocated {
 public:
  template <typename T>
  using Vector = std::vector<T, platform::speedtree::Allocator<T>>;

  // One vertex: position, normal, texture coordinates.
  struct SVertex {
    float position[3];
    float normal[3];
    float texCoord[2];
  };
  // One level of detail of a kind: its vertices and (strips and leaf meshes) indices.
  struct SGeometryLevel {
    Vector<SVertex> vertices;
    Vector<uint16_t> indices;
  };
  // The tree's map names as its file gives them (possibly empty, possibly with a folder part).
  struct SMapBank {
    std::string compositeDiffuse;    // layer 0
    std::string compositeNormal;     // layer 2
    std::string billboardDiffuse;    // layer 0
    std::string billboardNormal;     // layer 2
    std::string selfShadow;
  };
  enum class EGeometry { Branches, Fronds, LeafCards, LeafMeshes };
  // What a level-of-detail value shows of a tree: per kind the level (−1 none) and its fade
  // (0-255, 255 fully shown); leaves cross-fade between two levels; the billboard's fade.
  struct SLodValues {
    int32_t branchLevel = -1;
    float branchFade = 0.0f;
    int32_t frondLevel = -1;
    float frondFade = 0.0f;
    int32_t leafLevels[2] = {-1, -1};
    float leafFades[2] = {0.0f, 0.0f};
    float billboardFade = 0.0f;
  };
  // The lighting of the camera-facing billboards: the normal, binormal and tangent of each of the
  // four corners (4 rows of 3 floats each).
  struct S360Billboard {
    float normals[12] = {};
    float binormals[12] = {};
    float tangents[12] = {};
  };
  // Values below this show the billboard fading in over the lowest levels; 0 is the billboard only.
  static constexpr float kBillboardBand = 0.1f;

  CSpeedTreeRT();
  ~CSpeedTreeRT();
  CSpeedTreeRT(const CSpeedTreeRT&) = delete;
  CSpeedTreeRT& operator=(const CSpeedTreeRT&) = delete;

  static void SetAllocator(CSpeedTreeAllocator* allocator);
  static void SetTextureFlip(bool flip);
  static bool GetTextureFlip();
  // The camera of the last SetCamera (position and direction, 3 floats each).
  static void SetCamera(const float position[3], const float direction[3]);
  static void GetCamera(float position[3], float direction[3]);
  // The camera's azimuth (about the up axis, from +x towards +z) and pitch (up positive), degrees.
  static void GetCameraAngles(float& azimuth, float& pitch);
  // Horizontal billboards fade in as the camera looks down from `start` to `end` degrees below
  // the horizon (defaults 30 and 60); the fade value of the current camera, 0 to 1.
  static void SetHorzBillboardFadeAngles(float start, float end);
  static float GetHorzBillboardFadeValue();
  // The corners' lighting frame of billboards facing the current camera.
  static void UpdateBillboardLighting(S360Billboard& billboard);
  // The error text of the last failed call, empty after a success.
  static const char* GetCurrentError();

  // Reads the tree from a file's bytes. False, with the error text set, for a bad file.
  bool LoadTree(const uint8_t* bytes, uint32_t size);
  // The number of wind matrices the geometry is computed for (at least 1).
  void SetNumWindMatrices(int32_t count);
  // Scale the tree to `size` (its height) varied by up to ± variance percent; only when both are
  // 0 or more, otherwise the file's size stays.
  void SetTreeSize(float size, float variance);
  // Builds the geometry of every level. False before LoadTree.
  bool Compute(uint32_t seed = 1);

  void GetBoundingBox(float box[6]) const;
  int32_t GetNumBranchLodLevels() const;
  int32_t GetNumFrondLodLevels() const;
  int32_t GetNumLeafLodLevels() const;
  // What the value (0 billboard only, 1 the most detailed) shows: each kind's levels spread over
  // (0, 1]; leaves cross-fade in the last quarter of a level; below kBillboardBand the lowest
  // levels fade out as the billboard fades in.
  void GetLodValues(float value, SLodValues& values) const;
  // The level, or null when the kind has none or its geometry was deleted.
  const SGeometryLevel* GetGeometry(EGeometry kind, int32_t level) const;
  void DeleteBranchGeometry();
  void DeleteFrondGeometry();
  void DeleteLeafGeometry();
  void DeleteTransientData();

  float GetLeafLightingAdjustment() const;
  void GetMapBank(SMapBank& bank) const;
  const std::string& GetBranchTextureFilename() const;
  const float* GetBranchMaterial() const;
  const float* GetFrondMaterial() const;
  const float* GetLeafMaterial() const;
  const float* GetLeafAngleScalars() const;
  bool GetBranchSelfShadow() const;
  bool GetFrondSelfShadow() const;
  int32_t GetNumBillboardImages() const;
  // Four floats a 360 image: left, top, width, height in the billboard atlas.
  Vector<float> GetBillboardTexCoords() const;

 private:
  // The description and the computed levels, allocated through the library's allocator.
  struct Data;
  std::unique_ptr<Data> m_data;
  float m_scale = 1.0f;
  int32_t m_windMatrices = 1;
  bool m_computed = false;
};
