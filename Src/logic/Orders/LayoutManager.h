#pragma once
// logic::rule::LayoutManager: turns the formation preferences ("preferences/layouts") into shapes
// for companies. The preferences name shape templates (a prototype shape with scale, noise and
// options) and, per company prototype (by name), which template serves which kind of formation
// ("creation", "movement", "default"). Every request yields a new shape owned by the caller, with
// its unit count and margin applied; the same request gives the same shape on every client.
// Template 0 is always "DummyShape", the answer whenever nothing better is defined.
// Rules: serves the logic and the main thread. The templates load once, completely, under the
// manager's lock before the manager counts as initialised, and never change afterwards; company
// layouts are filled and looked up under the lock, kept at stable addresses and never removed.
// Lock order: the manager's lock, then the prototype store's, then the data lock.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "logic/Orders/Layout.h"
#include "logic/Orders/Shape.h"
#include "zorez/Text/kvString.h"

namespace logic::rule {

// Template option flags, also registered as the data tree's named constants of the same names.
inline constexpr int32_t SHO_NONE = 0;
inline constexpr int32_t SHO_ATTACHABLE_TO_ROAD = 1;

// "creation" for mode 0, "movement" for mode 2, "default" for any other mode.
std::u16string_view LayoutKindName(int32_t mode);

class LayoutManager {
 public:
  struct ShapeTemplate {
    std::unique_ptr<Shape> prototype;  // none when the template node had no "data"
    kv::kvString name;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float noiseX = -1.0f;  // -1: not set
    float noiseY = -1.0f;
    int32_t index = -1;
    int32_t options = SHO_NONE;
  };
  struct CompanyShapeEntry {
    kv::kvString kind;
    int32_t templateIndex = 0;
  };
  struct CompanyLayout {
    kv::kvString name;
    std::vector<CompanyShapeEntry> entries;
  };

  // Loads the templates once; later calls return at once.
  static void Initialize();
  // Forgets templates and company layouts, so that the next call loads the preferences again.
  // Only while no other thread uses the manager (tests, a reload of the preferences).
  static void Reset();

  // The formation kinds a mode names: "creation", "default", "movement".
  static constexpr int32_t kModeCreation = 0;
  static constexpr int32_t kModeDefault = 1;
  static constexpr int32_t kModeMovement = 2;

  // CreateShape for LayoutKindName(mode).
  static std::unique_ptr<Shape> CreateShapeForMode(int32_t prototypeIndex, uint32_t count, float margin, int32_t mode);
  // A clone of the template chosen for the kind, with the template's scale and the count and
  // margin applied; anchor (0, 0, 0).
  static std::unique_ptr<Shape> CreateShape(int32_t prototypeIndex, std::u16string_view kind, uint32_t count, float margin);
  // The company's entry that fits the width best (entries ordered narrow to wide), scaled
  // sideways to the width.
  static std::unique_ptr<Shape> CreateShapeForWidth(int32_t prototypeIndex, float width, uint32_t count, float margin);
  // A clone of the template (template 0 for an index not in use or one without a prototype) with
  // the count and margin applied; the template's scale is not applied.
  static std::unique_ptr<Shape> CreateShapeByIndex(int32_t templateIndex, uint32_t count, float margin);
  // The template chosen for the kind; lives until Reset.
  static const ShapeTemplate& GetShapeTemplate(int32_t prototypeIndex, std::u16string_view kind);
  // The template index of the company's first entry of the kind, else of its first "default"
  // entry, else 0.
  static int32_t FindShapeIndex(int32_t prototypeIndex, std::u16string_view kind);
  // The company layout of the prototype index (-1: the dummy company prototype), made on first
  // use; lives until Reset.
  static const CompanyLayout& GetCompanyLayout(int32_t prototypeIndex);
  // Number of templates (template 0 included).
  static size_t TemplateCount();

  // Turns every shape of the layout to one direction, separates and packs them to the spacing
  // gap and re-anchors the layout at their centre; an empty layout is left unchanged.
  static void ArrangeShapes(Layout& layout);
  // Sets the layout's reference to the mean anchor and the better of the two mean directions
  // (about the +-pi seam or about 0) without moving any shape; an empty layout is left unchanged.
  static void RecentreLayout(Layout& layout);
  // Separates the shapes (all facing +x) in depth, then sideways, to the gap `spacing`.
  static void SeparateShapes(Layout& layout, float spacing);
};

}  // namespace logic::rule
