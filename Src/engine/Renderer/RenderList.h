#pragma once
// crv::RenderList: what one camera draws in a frame, grouped so that drawing changes as little
// renderer state as possible: 18 priority cells, each holding shader cells, each holding
// parameter-set cells, each holding vertices cells with their bodies. Groups keep the order in
// which they were first met and survive from frame to frame (clear keeps every cell, its array and
// its key), so that a body finds its cells through the hints it carries (three shared ones, and
// three per list for the lists holding a hint slot) and the draw order stays stable. Renderables that must not be grouped (a body flagged EN_FLAG_SKIP_RENDER_SORTING)
// are kept in a plain list per priority and drawn one by one, each with its own state.
// Drawing goes through the bodies' own operations (their pass shader, their drawing slots, the
// owning node's shadow-pass offset), so a derived body (cloth) draws what it would draw alone.
// Rules: main thread only; no locks. Entries are plain pointers valid for the frame that added
// them (drawing may change them: a node's shadow-pass offset, a fading body's shader); the cells
// hold counted references to their keys until the next reset.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Renderer/RenderListHints.h"
#include "engine/Renderer/RendererResources.h"

namespace crv {

class Camera1;
class GeometryBody;
class GeometryNode;
class Renderer;

// Render priorities: the order in which a list draws its cells (script constants EN_PRIOR_).
inline constexpr int32_t EN_PRIOR_BEFORE_DEFAULT = 0;
inline constexpr int32_t EN_PRIOR_DEFAULT = 4;
inline constexpr int32_t EN_PRIOR_SELECTION_NODEOUTER_2 = 16;
inline constexpr int32_t EN_PRIOR_BLENDED_ITEMS = 17;
inline constexpr int32_t EN_PRIOR_TOTAL = 18;
// The flag that keeps a body out of the groups.
inline constexpr uint32_t EN_FLAG_SKIP_RENDER_SORTING = 8192;

// One thing a camera draws: a body and the geometry node that places it.
struct Renderable {
  GeometryNode* node = nullptr;
  GeometryBody* body = nullptr;
  friend bool operator==(const Renderable&, const Renderable&) = default;
};

// The base of every cell: a key and an array of children in first-met order. The array grows in
// steps of kGrowth (the old entries move over) and is never shrunk by clear. Child cells live in
// their parent's array by value: finding a body's cells walks three arrays, not three arrays and
// three separate allocations.
template <class K, class V>
class r_vector {
 public:
  static constexpr uint32_t kGrowth = 10;

  explicit r_vector(K key) : m_key(std::move(key)), m_items(new V[kGrowth]), m_capacity(kGrowth) {}
  // An empty slot of a parent's array (no key, no array): only a moved-in cell gives it content.
  r_vector() = default;
  r_vector(const r_vector&) = delete;
  r_vector& operator=(const r_vector&) = delete;
  r_vector(r_vector&&) noexcept = default;
  r_vector& operator=(r_vector&&) noexcept = default;
  ~r_vector() = default;

  // The children stay allocated; only the count goes.
  void clear() { m_count = 0; }
  // Frees the array (and the children it owns) and drops the key.
  void release() {
    m_items.reset();
    m_count = 0;
    m_capacity = 0;
    m_key = K{};
  }

  const K& key() const { return m_key; }
  uint32_t count() const { return m_count; }
  uint32_t capacity() const { return m_capacity; }
  bool used() const { return m_used != 0; }
  const V& item(uint32_t index) const { return m_items[index]; }

 protected:
  void append(V value) {
    if (m_count == m_capacity) grow();
    m_items[m_count++] = std::move(value);
  }

  K m_key{};
  std::unique_ptr<V[]> m_items;
  // Rare (groups survive from frame to frame): kept out of the adds that inline append.
  [[gnu::noinline]] void grow() {
    std::unique_ptr<V[]> grown(new V[m_capacity + kGrowth]);
    for (uint32_t i = 0; i < m_count; ++i) grown[i] = std::move(m_items[i]);
    m_items = std::move(grown);
    m_capacity += kGrowth;
  }

  uint32_t m_count = 0;
  uint32_t m_capacity = 0;
  uint8_t m_used = 0;
};

// The positions of a cell's children by their key object's address: a flat vector sorted by
// address, searched by halving. A cell holds a handful to a few dozen children, so the search stays
// within a few cache lines where a node-based map would chase one allocation per step; a new key
// shifts the tail (new keys are rare: groups survive from frame to frame). Only looked up, never
// walked: the order of the draw comes from the items array alone.
class CellIndex {
 public:
  // The position of `key`, or -1.
  int32_t find(uintptr_t key) const {
    const auto at = lowerBound(key);
    return at != m_entries.end() && at->key == key ? static_cast<int32_t>(at->position) : -1;
  }
  // Enters a key that find did not find.
  void insert(uintptr_t key, uint32_t position) { m_entries.insert(lowerBound(key), Entry{key, position}); }
  void clear() { m_entries.clear(); }
  size_t size() const { return m_entries.size(); }

 private:
  struct Entry {
    uintptr_t key;
    uint32_t position;
  };
  std::vector<Entry>::const_iterator lowerBound(uintptr_t key) const {
    return std::lower_bound(m_entries.begin(), m_entries.end(), key,
                            [](const Entry& entry, uintptr_t wanted) { return entry.key < wanted; });
  }
  std::vector<Entry> m_entries;
};

// A cell whose children are cells keyed by an object: an index (by the key object's identity)
// finds a child's position, the items array alone gives the order.
template <class K, class ChildKey, class Child>
class IndexedCell : public r_vector<K, Child> {
  using Base = r_vector<K, Child>;

 public:
  using Base::Base;
  IndexedCell() = default;

  // Frees the children and forgets their positions.
  void release() {
    m_index.clear();
    Base::release();
  }
  const Child& child(uint32_t index) const { return this->m_items[index]; }
  // The child at `hint` when the hint is in range and that child is keyed by that very object,
  // else null; nothing is marked or written.
  Child* hintedChild(int32_t hint, const ChildKey* object) {
    const auto position = static_cast<uint32_t>(hint);
    return keyedBy(position, object) ? &this->m_items[position] : nullptr;
  }
  void markUsed() { this->m_used = 1; }

 protected:
  // Marks the cell used and returns the child keyed by `object`: the list's own hint's (when the
  // list has a hint slot), else the shared hint's, when it is in range and keyed by that very
  // object; else the index's (a new child appended when absent). Both hints are rewritten with the
  // position found.
  Child& childFor(ChildKey* object, RenderListHints::Position* own, RenderListHints::Position& shared) {
    this->m_used = 1;
    int32_t position = -1;
    if (own != nullptr && keyedBy(static_cast<uint32_t>(*own), object)) {
      position = *own;
    } else if (keyedBy(static_cast<uint32_t>(shared), object)) {
      position = shared;
    } else {
      const uintptr_t key = reinterpret_cast<uintptr_t>(object);
      position = m_index.find(key);
      if (position < 0) {
        position = static_cast<int32_t>(this->m_count);
        m_index.insert(key, this->m_count);
        this->append(Child(object));
      }
    }
    // Written only when they change: an unchanged body stays clean in the cache.
    const auto hint = static_cast<RenderListHints::Position>(position <= RenderListHints::kMaxPosition ? position : -1);
    if (own != nullptr && *own != hint) *own = hint;
    if (shared != hint) shared = hint;
    return this->m_items[position];
  }
  Child& mutableChild(uint32_t index) { return this->m_items[index]; }

 private:
  // A hint as a position: a negative one (none) turns into a position beyond any count, so that one
  // comparison checks both ends.
  bool keyedBy(uint32_t position, const ChildKey* object) const {
    return position < this->m_count && this->m_items[position].key().get() == object;
  }

  CellIndex m_index;
  // Unused: it makes a cell 64 bytes, so that a parent's array is indexed by a shift.
  [[maybe_unused]] uint64_t m_spare = 0;
};

// The bodies that share one vertices object (plus its shader and parameter set above).
class VertexCell : public r_vector<Pointer<Vertices>, Renderable> {
 public:
  VertexCell() = default;
  explicit VertexCell(Vertices* vertices) : r_vector(Pointer<Vertices>(vertices)) {}
  // Inline for a body whose drawing is known while the array has room; the rest (insertSlowly)
  // is a call the adds end with, so that theirs need not save registers around it.
  void insert(const Renderable& entry);
  void draw(Camera1* camera, Renderer& renderer, bool shadowOffset) const { drawBodies(camera, renderer, false, shadowOffset); }
  void drawInPass(Camera1* camera, Renderer& renderer, bool shadowOffset) const {
    drawBodies(camera, renderer, true, shadowOffset);
  }
  // Ends the frame: unused, no bodies (the array stays).
  void endFrame() {
    m_used = 0;
    m_plain = 1;
    clear();
  }
  // Ask for what a draw of the cell reads (hints only): its bodies' array, some cells ahead; then,
  // once that array has come, the vertices' index list a plain group takes its triangle count
  // from, or the first bodies of any other group.
  void prefetchArray() const {
    if (used()) __builtin_prefetch(&m_items[0]);
  }
  void prefetchContent() const;

 private:
  // shadowOffset: the bodies' nodes take their shadow-pass offset first (the selection outline's
  // priority).
  void drawBodies(Camera1* camera, Renderer& renderer, bool inPass, bool shadowOffset) const;
  void insertSlowly(Renderable entry);

  // Every body this frame is a plain GeometryBody, whose drawing is the renderer's call over the
  // vertices' used triangles: the group draws without reading its bodies, which lie apart in memory.
  // Set while the cell holds no body, so that each insert only clears it for a body of its own
  // class.
  uint8_t m_plain = 1;
};

// The vertices groups of one parameter set.
class TextureCell : public IndexedCell<Pointer<ShaderParametersSet>, Vertices, VertexCell> {
 public:
  TextureCell() = default;
  explicit TextureCell(ShaderParametersSet* set) : IndexedCell(Pointer<ShaderParametersSet>(set)) {}
  // `hints`: the list's own hints in the body, null for a list without a hint slot.
  void insert(const Renderable& entry, RenderListHints* hints);
  void draw(Camera1* camera, Renderer& renderer, bool shadowOffset) const {
    drawGroups(camera, renderer, false, shadowOffset);
  }
  void drawInPass(Camera1* camera, Renderer& renderer, bool shadowOffset) const {
    drawGroups(camera, renderer, true, shadowOffset);
  }
  void endFrame();

 private:
  void drawGroups(Camera1* camera, Renderer& renderer, bool inPass, bool shadowOffset) const;
};

// The parameter-set groups of one shader.
class ShaderCell : public IndexedCell<Pointer<Shader>, ShaderParametersSet, TextureCell> {
 public:
  ShaderCell() = default;
  explicit ShaderCell(Shader* shader) : IndexedCell(Pointer<Shader>(shader)) {}
  void insert(const Renderable& entry, RenderListHints* hints);
  // Begins the effect the shader has for the camera's pass and quality once for the whole group
  // (nothing without one): with one pass the groups below draw in it, with more each body runs
  // every pass itself.
  void draw(Camera1* camera, Renderer& renderer, bool shadowOffset) const;
  void endFrame();
};

// One priority: the shader groups and the direct entries (drawn one by one, not counted).
class PriorityCell : public IndexedCell<int32_t, Shader, ShaderCell> {
 public:
  PriorityCell() : IndexedCell(0) {}
  // A sorted body into its shader cell.
  void insert(const Renderable& entry, RenderListHints* hints);
  // A skip-sorting body to the direct entries.
  void addDirect(const Renderable& entry) { m_direct.push_back(entry); }
  void draw(Camera1* camera, Renderer& renderer, bool shadowOffset) const;
  // Each direct entry through its body's own render operation.
  void drawDirect(Camera1* camera, Renderer& renderer) const;
  // Ends the frame: every cell below unused, the direct list and the vertices cells empty.
  void endFrame();
  // Every shader cell destroyed, the own array freed (the next insert allocates again).
  void reset();
  const std::vector<Renderable>& direct() const { return m_direct; }
  // Each vertices cell of the shader and parameter-set cells used this frame, in draw order, until
  // `visit` answers true; whether it did.
  template <class Visit>
  bool anyVertexCell(Visit&& visit) const {
    if (!used()) return false;
    for (uint32_t s = 0; s < count(); ++s) {
      const ShaderCell& shader = child(s);
      if (!shader.used()) continue;
      for (uint32_t t = 0; t < shader.count(); ++t) {
        const TextureCell& set = shader.child(t);
        if (!set.used()) continue;
        for (uint32_t v = 0; v < set.count(); ++v) {
          if (visit(set.child(v))) return true;
        }
      }
    }
    return false;
  }

 private:
  std::vector<Renderable> m_direct;
  // Unused: it makes the cell 96 bytes (three times 32), so that the list's array of them is
  // indexed by an add and a shift.
  [[maybe_unused]] uint64_t m_spare = 0;
};

class RenderList {
 public:
  // What the dump file is called; it is written into the current directory.
  static constexpr const char* kDumpFileName = "Sorted_Render_List.txt";

  // Takes a free hint slot of the bodies (RenderListHints), when one is left.
  RenderList();
  ~RenderList();
  RenderList(const RenderList&) = delete;
  RenderList& operator=(const RenderList&) = delete;

  // Sorts the renderable into its cells by priority, shader, parameter set and vertices (a
  // skip-sorting body goes to its priority's direct list). A sorted body without a shader, a
  // parameter set or vertices is not added, nor is a skip-sorting plain GeometryBody without them
  // (a derived one draws through its own render, which may need none); a priority outside 0-17 is
  // clamped into that range, logged once per body. Taken by value: the two pointers come in
  // registers.
  void add(Renderable entry);
  // Priorities 0-16 (each priority's direct entries, then its groups), then the requested dump;
  // nothing is drawn without a camera or a renderer.
  void draw(Camera1* camera, Renderer* renderer);
  // Priority 17: its groups, then its direct entries.
  void drawSecond(Camera1* camera, Renderer* renderer) const;
  bool hasContent() const { return m_empty == 0; }
  // Ends a frame: nothing is freed, every group keeps its position.
  void clear();
  // Destroys every group; the next frame builds them again.
  void reset();
  // Every sorted body of the other list, used this frame or not, is added here; direct entries
  // are not copied. The other list's empty flag comes along.
  void copyFrom(const RenderList& other);

  // The next draw of any list writes the dump (one-shot, process-wide).
  static void requestDump() { s_dumpRequested = true; }
  static bool dumpRequested() { return s_dumpRequested; }
  // The grouping as the dump's lines, names in UTF-8; writeDump puts them into the file (false
  // when it cannot be written).
  std::string dumpText() const;
  bool writeDump(const std::string& path) const;

  const PriorityCell& cell(int32_t priority) const { return m_cells[priority]; }
  // Every renderable added this frame, sorted and direct.
  size_t size() const { return m_added; }

 private:
  // The priority cell of a body (its priority clamped into 0-17).
  PriorityCell& cellFor(const GeometryBody& body);
  // The add of a sorted body whose three hints of this list's slot still name its cells (a body
  // the list placed in an earlier frame): false, with nothing changed, when any of them does not.
  bool addAtOwnHints(Renderable entry);
  // Every other add: the cells found through the hints or the indices, made when absent.
  void addSearching(Renderable entry);

  uint8_t m_empty = 1;
  size_t m_added = 0;
  int32_t m_hintSlot = -1;  // none: the shared hints alone
  PriorityCell m_cells[EN_PRIOR_TOTAL];
  static bool s_dumpRequested;
};

}  // namespace crv
