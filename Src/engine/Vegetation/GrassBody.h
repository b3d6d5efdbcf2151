#pragma once
// crv::GrassBody: one quadrant of the close-range grass around the camera. The four bodies of one
// AddGrass call share one table of grass cells (a regular grid over the 1024 x 1024 map; each
// cell holds one tuft's world matrix standing on the terrain, or is empty). Every frame a body
// copies the tuft mesh into the cells of its quadrant within its radius of the camera's cell and
// draws the result as one mesh.
// Rules: main thread; reference counted. A body registers with the global grass manager while it
// lives. Display-only: nothing here feeds the battle, and the random numbers come from the
// engine's cosmetic source. setup throws GrassLoadError; the manager catches it.
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/Math/crvVec.h"
#include "engine/Renderer/GeometryNode.h"

namespace crv {

class Camera1;
class Renderer;

// What a failed grass load throws after it has logged why.
class GrassLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the cells are placed by: the terrain's height and normal at a point and the real total
// time that seeds the placement. The facade's by default; tests install their own (a null entry
// keeps the facade's).
struct GrassTerrain {
  float (*height)(float x, float z) = nullptr;
  crvVec3 (*normal)(float x, float z) = nullptr;
  float (*realTime)() = nullptr;
};

class GrassBody : public GeometryBody {
 public:
  static constexpr const char* kTypeName = "class crv::GrassBody";
  // Flag bit 0: the cell table belongs to another body.
  static constexpr uint32_t kSharedCells = 1;
  // The y of an empty cell.
  static constexpr float kEmpty = -12000.0f;

  // A tuft's matrix in row-vector form: side axis, up axis (the terrain normal), forward axis,
  // position; the fourth column is (0, 0, 0, 1).
  struct Cell {
    crvVec3 side;
    float w0 = 0.0f;
    crvVec3 up;
    float w1 = 0.0f;
    crvVec3 forward;
    float w2 = 0.0f;
    crvVec3 position;
    float w3 = 1.0f;
    bool empty() const { return position.y == kEmpty; }
  };
  static_assert(sizeof(Cell) == 64, "a cell is a 4x4 float matrix");
  // The table the bodies of one load share: rows x columns + 8 cells, row-major.
  struct CellTable {
    std::vector<Cell> cells;
    int32_t columns = 0;
  };
  // The most cells a grass map may ask for (a spacing of 0.5 over the map): larger grids fail
  // the load instead of sizing memory from a script's number.
  static constexpr int64_t kMaxCells = int64_t{1} << 22;

  // Quadrant 0..3 (any other value: no quadrant, direction (0, 0, 1)); registers with the manager.
  explicit GrassBody(int32_t quadrant = -1);
  ~GrassBody() override;

  static void setTerrain(const GrassTerrain& terrain);

  // ---- Loading (GrassBody.cpp): the grass area, the shared table, the offsets, the mesh copies.
  // mesh: the tuft's vertices; texels: the grass map's 32-bit words (null throws). When `shared`
  // holds a table (built by an earlier body of the same load) the body shares it, else it builds
  // one and fills `shared`.
  void setup(const Vertices& mesh, ShaderParametersSet* meshTextures, const uint32_t* texels, int32_t width,
             int32_t height, float radius, float spacing, std::shared_ptr<CellTable>& shared);
  // The cells from a density array of width x height (GrassBody_cells.cpp).
  void placeCells(const std::vector<float>& densities, int32_t width, int32_t height);
  void buildOffsets();
  void buildMeshCopies(const Vertices& mesh);
  void setMotion(const crvVec3& frequency, const crvVec3& amplitude) {
    m_frequency = frequency;
    m_amplitude = amplitude;
  }

  // ---- Frame and removal (GrassBody_cells.cpp).
  // Copies the tufts of the quadrant near the camera position into the mesh; the sun direction
  // is the light camera's forward axis. Nothing when the mesh buffer cannot hold a tuft for every
  // offset (a loaded body whose buffer came back smaller).
  void update(float frameTime, const crvVec3& camera, const crvVec3& sunForward);
  // Empties this quadrant's part of the square of cells around the point.
  void clearCellsAround(float x, float z, float r);
  // The index of the cell under (x, z), at least 0; snaps x and z to that cell when it is in the
  // table.
  int32_t cellUnder(float& x, float& z) const;

  // Draws only while close-range grass is drawn this frame.
  void render(Camera1* camera, Renderer* renderer) override;
  void drawAllPasses(Renderer* renderer) override;
  void drawInPass(Renderer* renderer) override;

  // The grass body's fields after its crv::GeometryBody part: the cells as a buffer of matrices,
  // or, for a body that shares another's, a reference to that body's first cell. A load checks
  // every count against its buffer and what the frame's copy reads against what it has; a body
  // that fails keeps no grass (it draws nothing).
  void serialize(kv::Archive& ar) override;

  // The shader input "GrassMotion": (ax cos(fx t), ay cos(fy t), az cos(fz t), radius).
  std::array<float, 4> motion() const;

  uint32_t flags() const { return m_flags; }
  int32_t quadrant() const { return m_quadrant; }
  const crvVec3& direction() const { return m_direction; }
  int32_t columns() const { return m_columns; }
  int32_t cellCount() const { return m_cellCount; }
  const CellTable* cells() const { return m_cells.get(); }
  const Cell* cell(int32_t index) const {
    return m_cells && index >= 0 && static_cast<size_t>(index) < m_cells->cells.size() ? &m_cells->cells[static_cast<size_t>(index)] : nullptr;
  }
  const std::vector<int32_t>& offsets() const { return m_offsets; }
  int32_t drawnCells() const { return m_drawnCells; }
  float radius() const { return m_radius; }
  float spacing() const { return m_spacing; }
  float elapsed() const { return m_elapsed; }
  const crvVec3& mapMin() const { return m_mapMin; }
  const crvVec3& mapMax() const { return m_mapMax; }

  // The program-wide switch of the close-range grass drawn this frame (the manager's frame event
  // sets it).
  static bool drawnThisFrame();
  static void setDrawnThisFrame(bool drawn);

 private:
  void freeCells();
  void serializeCells(kv::Archive& ar);
  // After a load: whether the tuft counts fit the tuft and the grid can be walked (false frees the
  // grass).
  bool loadedStateFits() const;
  int32_t frameTriangles() const;

  uint32_t m_flags = 0;
  crvVec3 m_reserved;
  int32_t m_quadrant = -1;
  crvVec3 m_direction{0.0f, 0.0f, 1.0f};
  int32_t m_columns = 0;
  crvVec3 m_mapMin{-10.0f, -10.0f, -10.0f};
  crvVec3 m_mapMax{1034.0f, 500.0f, 1034.0f};
  float m_mapWidth = 0.0f;
  float m_mapDepth = 0.0f;
  int32_t m_drawnCells = 0;
  float m_radius = 400.0f;
  float m_spacing = 1.0f;
  std::vector<int32_t> m_offsets;
  std::shared_ptr<CellTable> m_cells;
  int32_t m_cellCount = 0;
  std::vector<crvVec3> m_tuft;
  int32_t m_tuftVertices = 0;
  int32_t m_tuftTriangles = 0;
  crvVec3 m_frequency;
  crvVec3 m_amplitude;
  float m_elapsed = 0.0f;
};

// The shader input "GrassMotion" of a body: a grass body's motion; for any other body the last
// value answered (zero before the first).
std::array<float, 4> getGrassMotion(const GeometryBody* body);
// Forgets the last motion and the drawn-this-frame switch (the global manager's end).
void resetGrassFrameState();

}  // namespace crv
