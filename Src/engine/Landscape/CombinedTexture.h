#pragma once
// crv::CombinedTexture: many small textures gathered into one square atlas, so that geometry
// drawn with any of them shares one texture. The atlas is cut into square cells of kCellSize
// pixels; each texture entered takes the next free cell, left to right along a row, then the next
// row, and its pixels are drawn into the cell, scaled to the cell's size. An entry keeps the
// source texture's name and its cell as texture coordinates: left, top, right and bottom as
// fractions of the atlas, each edge moved one texel inwards so that filtering never reads the
// neighbouring cell.
// Rules: main thread. Made directly (no factory) and owned by the one object that holds it (the
// batched geometry node); the atlas texture is reference counted and lives in the renderer's
// texture container under the combined texture's name.
#include <cstdint>
#include <list>
#include <string>

#include "engine/Core/Pointer.h"
#include "engine/Math/crvQuat.h"

namespace kv {
class Archive;
}

namespace crv {

class Texture;

class CombinedTexture {
 public:
  static constexpr const char* kTypeName = "class crv::CombinedTexture";
  static constexpr const char16_t* kNamePrefix = u"COMB_TEXTURE_";
  // The atlas side of a combined texture made with a name, and the side of every cell.
  static constexpr int32_t kAtlasSize = 1024;
  static constexpr int32_t kCellSize = 128;
  // The largest atlas side a texture may have (the renderer's limit).
  static constexpr int32_t kMaxAtlasSize = 8192;

  // One texture in the atlas: its name and its cell (x left, y top, z right, w bottom).
  struct r_EnteredTex {
    static constexpr const char* kTypeName = "struct crv::CombinedTexture::r_EnteredTex";
    // Archived: the name as wide text, then the cell as a crvQuat value.
    void serialize(kv::Archive& ar);
    std::u16string name;
    crvQuat cell;
  };

  // Empty: no atlas, no size, no name, no entry (what a load reads into).
  CombinedTexture();
  // "COMB_TEXTURE_" + name, an atlas of kAtlasSize a side in cells of kCellSize. The atlas is a
  // dynamic A8R8G8B8 texture of that name made by the renderer; without a renderer (or when it
  // cannot make one) the combined texture keeps its cells without pixels.
  explicit CombinedTexture(const char16_t* name);
  virtual ~CombinedTexture();
  CombinedTexture(const CombinedTexture&) = delete;
  CombinedTexture& operator=(const CombinedTexture&) = delete;

  // The cell of the texture of that name: the one it has when it was entered before, else the
  // next free cell, into which its image file is drawn (scaled to the cell) when the renderer
  // can. Null when the atlas is full ("!!! NO ROOM FOR Combined Texture !!!" is reported) or the
  // name is empty. Cells never move (the entries are a list): a cell returned here or by
  // findTexture stays valid across later entries, until a load or the destructor replaces them.
  const crvQuat* enterTexture(const char16_t* sourceName);
  // The cell of an entered texture, or null.
  const crvQuat* findTexture(const char16_t* sourceName) const;

  Texture* texture() const { return m_texture.get(); }
  int32_t atlasSize() const { return m_atlasSize; }
  int32_t cellSize() const { return m_cellSize; }
  const std::u16string& name() const { return m_name; }
  const std::list<r_EnteredTex>& entries() const { return m_entries; }
  // How many cells the atlas has.
  int32_t capacity() const;

  // Archived (CombinedTexture_archive.cpp): the atlas texture, the atlas size, the cell size, the
  // name and the entries. A load fails when a size is out of range (an atlas of 1 to
  // kMaxAtlasSize, a cell of 1 to the atlas) or there are more entries than cells.
  virtual void serialize(kv::Archive& ar);

 private:
  Pointer<Texture> m_texture;
  int32_t m_atlasSize = 0;
  int32_t m_cellSize = 0;
  std::u16string m_name;
  std::list<r_EnteredTex> m_entries;
};

}  // namespace crv
