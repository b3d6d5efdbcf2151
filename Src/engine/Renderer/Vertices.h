#pragma once
// crv::Vertices: the renderer resource that holds mesh data. Its stream sets (VertexStreams:
// positions, normals, UVs, bone numbers, colours, triangles) are what scripts, vertices files,
// copies and appends fill; the back end uploads the sets marked dirty. Element setters and readers
// check every set index and element number and report the failed check's text.
// The sets are the one form of the mesh: counts, bounds, stamping, clipping, merging and drawing
// all read them (set 0 of a stream unless a set is named), the used counts saying how much.
// Rules: main thread; reference counted (engine/Core/Object.h). A static resource (restored so by
// its archive) still changes, but each change first writes "attempt to modify static vertices: %s"
// to the error log.
#include <cstdint>
#include <vector>

#include "engine/Core/ClassIds.h"
#include "engine/Renderer/Resource.h"
#include "engine/Math/crvVec.h"
#include "engine/Renderer/VertexStreams.h"
#include "engine/Renderer/rClothParams.h"

namespace crv {

class Vertices : public Resource, public VertexStreams {
 public:
  static constexpr const char* kTypeName = "class crv::Vertices";

  // Primitive type codes as the device takes them.
  static constexpr int32_t kTriangleList = 4;
  static constexpr int32_t kTriangleStrip = 5;
  static constexpr int32_t kTriangleFan = 6;
  // Vertices a resource may reach by `append` (16-bit corners).
  static constexpr int32_t kMaxAppendedVertices = 65536;

  Vertices() { setType(CRV_VERTICES); }

  // Archived (Vertices_archive.cpp): the resource part, the file and static flags and the
  // primitive type; a resource read from a vertices file stops there and a load reads the file
  // again (static again when it was), any other one keeps its counts, sets, attribute mask and
  // cloth records, and a load hands them to the device again (resetDeviceBuffers).
  void serialize(kv::Archive& ar) override;
  // A device back end's saved form (both builds write it): the vertices part, then the device's
  // primitive type. Answers the type a load read when it is a list, strip or fan, else `primitive`.
  int32_t serializeWithPrimitive(kv::Archive& ar, int32_t primitive);

  // The script's CreateVertices: the counts are bounded (16-bit indices); an index count is three
  // per triangle (rounded up). Makes the sets of `mask` through `create`.
  static constexpr int32_t kMaxVertices = 65536;
  static constexpr int32_t kMaxIndices = 3 * 1048576;
  void setup(int32_t vertexCount, int32_t indexCount, uint32_t mask);
  uint32_t attributeMask() const { return m_mask; }

  // ---- Element setters (the script names), into set 0 unless a set is given. A failed check
  // reports its text and writes nothing.
  void SetPosition(float index, float x, float y, float z);
  void SetUV(float index, float u, float v, float set);
  // The weight is not kept.
  void SetBoneNumbers(float index, float bone, float weight);
  // Stores the corners as a, c, b: the winding of every triangle set here is reversed.
  void SetTriangle(float index, int32_t a, int32_t b, float c);
  void SetNormal(float index, float x, float y, float z, float set);
  // Channels 0-255, packed as a << 24 | r << 16 | g << 8 | b.
  void SetColorInt(float index, int32_t r, int32_t g, float b, float a);
  void SetColor(float index, float argb);
  // The same with the colour as an integer (code and the file readers).
  void setColorValue(int32_t index, uint32_t argb);
  // In bone-number set 0, among the used vertices, every `from` becomes `to`.
  void ReplaceBoneIndices(float from, float to);
  // Adds two normal sets and fills the second and third with tangents and binormals.
  void GenerateTangentInfo();
  // Nothing in this system: only a restored archive makes a resource static.
  void MakeStatic() {}
  bool isStatic() const { return m_static; }
  // The archive's restore of the static flag (the only place that sets it).
  void setStatic(bool isStatic) { m_static = isStatic; }

  // ---- The back end's operations; the in-memory resource has no device buffers.
  virtual void resetDeviceBuffers() {}
  virtual void UpdateDirty() {}
  virtual void unload() {}
  virtual int32_t getDeviceMemorySize() const { return 0; }
  // UpdateDirty when some set changed since the last upload.
  void updateIfChanged() {
    if (changed()) UpdateDirty();
  }
  // Virtual: the back end keeps the device's own primitive code beside it.
  virtual void setPrimitiveType(int32_t code) { m_primitiveType = code; }
  int32_t getPrimitiveType() const { return m_primitiveType; }

  // ---- Building.
  // Sizes the resource (a negative count leaves that part) and adds the sets of a VA_ mask: one
  // position set (1), one UV set (16), one colour set (1024), five, four, two and three UV sets
  // (256, 128, 32, 64), one bone-number set (512), one, two and three normal sets (2, 4, 8).
  void create(int32_t vertices, int32_t triangles, uint32_t mask);
  // The other gets deep copies of every set, the counts and the used counts; nothing for null.
  void copyTo(Vertices* other) const;
  // The other gets the quantities and as many empty sets per stream; used counts 0.
  void copyLayoutTo(Vertices* other) const;
  // Joins the other's used vertices and triangles behind this resource's used ones (corners
  // offset). Refused with a log record, changing nothing, for another format or when the sum
  // would pass 65,536 vertices.
  void append(const Vertices* other);
  // The eight-vertex cube a failed load leaves, named "dummy_shape1.000_1.000_1.000_0XFFFFFFFF".
  void makeDummyShape();
  // The box of the whole resource (bone < 0) or of one bone number's vertices; false unless the
  // resource is static, or for a bone number no vertex has.
  bool getBounds(int32_t bone, crvVec3& min, crvVec3& max) const;

  // ---- Vertices files (Vertices_load.cpp, VerticesFileReaders.cpp).
  // Reads the file through the engine's file system; false (with the dummy shape when the bytes
  // were there but no reader took them) when it could not be read.
  bool loadFromFile(const char16_t* path);
  bool loadFromFileA(const char* path);
  // Drops the device buffers, the sets and the cloth records and reads the data again from the
  // file the resource is named after, for code that needs the file's full data (a static
  // resource's, or a mesh to merge); the resource is no longer static afterwards. False, as
  // loadFromFile, without a name or when the file cannot be read.
  bool reloadFromOwnFile();
  // Each reads a whole file's bytes into this resource; false when the bytes are not such a file.
  bool readFileV1(const uint8_t* buffer, int32_t size);
  bool readFileV2(const uint8_t* buffer, int32_t size);
  bool readSM02(const uint8_t* buffer, int32_t size);

  bool isFromFile() const { return m_fromFile; }
  void setFromFile(bool fromFile) { m_fromFile = fromFile; }
  // The index range of each cloth state of a clothed resource (its first index and triangle
  // count, engine/Renderer/GeometryBodyClothed.h, VerticesWrapper.h); empty otherwise.
  std::vector<rClothParams>& clothParams() { return m_clothParams; }
  const std::vector<rClothParams>& clothParams() const { return m_clothParams; }
  void addClothParams(uint32_t first, uint32_t count) {
    rClothParams record;
    record.first = first;
    record.second = count;
    m_clothParams.push_back(record);
  }

 protected:
  void warnIfStatic() const override;


 private:
  // Element number `index` of a script call, or -1 (reported with `check`) outside the quantity.
  int32_t vertexNumber(float index, const char16_t* check) const;

  uint32_t m_mask = 0;
  // Persistent fields besides the sets, in the order the archive keeps them.
  std::vector<rClothParams> m_clothParams;
  bool m_static = false;
  bool m_fromFile = false;
  int32_t m_primitiveType = kTriangleList;
};

}  // namespace crv
