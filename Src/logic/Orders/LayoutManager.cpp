/*
 * Makes company formation shapes from the preferences. Initialize loads the shape templates once,
 * behind a built-in one at index 0, and GetCompanyLayout reads each prototype's layout on first
 * request and keeps it. A layout maps kinds such as "movement" to template indices; the create
 * methods resolve an index, clone that template's prototype shape and set its unit count. Missing
 * data falls back to the default company layout or to template 0. All of this lives in one static
 * Tables, and Reset empties it, so references obtained earlier must not be used afterwards.
 */
#include "logic/Orders/LayoutManager.h"

#include <atomic>
#include <map>
#include <mutex>

#include "logic/Core/DataLock.h"
#include "logic/Units/Prototypes.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDMQuery.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"

namespace logic::rule {

namespace {

constexpr const char* kInitializeName = "logic::rule::LayoutManager::Initialize";

// The manager's tables. The template table is written only while loading, under the lock and
// before `initialised` is set; afterwards it is only read. Company layouts live in their own
// allocations, so a fill never moves one a reader holds.
struct Tables {
  std::recursive_mutex lock;
  std::atomic<bool> initialised{false};
  std::vector<LayoutManager::ShapeTemplate> templates;
  std::map<int32_t, std::unique_ptr<LayoutManager::CompanyLayout>> companies;  // by prototype index + 1
  LayoutManager::CompanyLayout defaultCompany;
};

// Built on the first call, so it is ready whichever caller comes first, even during static
// initialisation.
Tables& GetTables() {
  static Tables tables;
  return tables;
}

// The names are registered as a side effect of initialising this constant; the second is tried
// only if the first succeeds.
const bool g_constantsRegistered =
    kv::kvDataManager::RegisterNamedConstant(kv::kvString(u"SHO_NONE"), Variant::fromInt(SHO_NONE)) &&
    kv::kvDataManager::RegisterNamedConstant(kv::kvString(u"SHO_ATTACHABLE_TO_ROAD"),
                                             Variant::fromInt(SHO_ATTACHABLE_TO_ROAD));

float FloatValue(kv::kvDMNode* node, std::u16string_view key, float fallback) {
  return node->GetValueByPath(key, Variant::fromFloat(fallback)).toFloat();
}
int32_t IntValue(kv::kvDMNode* node, std::u16string_view key, int32_t fallback) {
  return node->GetValueByPath(key, Variant::fromInt(fallback)).toInt();
}
// A text value; a missing one is the text "0".
kv::kvString TextValue(kv::kvDMNode* node, std::u16string_view key) {
  return node->GetValueByPath(key, Variant::fromInt(0)).toWString();
}

// Stored before any loaded template, so index 0 can be used even when the preferences yield
// nothing.
LayoutManager::ShapeTemplate DummyTemplate() {
  LayoutManager::ShapeTemplate dummy;
  auto shape = std::make_unique<RectangularShape>();
  shape->width = 32.0f;
  shape->space = 4.0f;
  shape->row_space = 3.5f;
  dummy.prototype = std::move(shape);
  dummy.name = kv::kvString(u"DummyShape");
  dummy.index = 0;
  return dummy;
}

// The template read from one "shapes/shape" node.
LayoutManager::ShapeTemplate ReadTemplate(kv::kvDMNode* node) {
  LayoutManager::ShapeTemplate t;
  if (const kv::kvString* name = node->GetAttribute(u"name")) t.name = *name;
  t.scaleX = FloatValue(node, u"scale_x", 1.0f);
  t.scaleY = FloatValue(node, u"scale_y", 1.0f);
  t.noiseX = FloatValue(node, u"noise_x", -1.0f);
  t.noiseY = FloatValue(node, u"noise_y", -1.0f);
  t.options = IntValue(node, u"options", SHO_NONE);
  kv::kvDMNode* data = node->GetChild(u"data");
  // A template without data keeps a null prototype but still takes its place in the table;
  // TemplateAt answers template 0 for it.
  if (data == nullptr) return t;
  const kv::kvString type = TextValue(data, u"type");
  if (type == u"points") {
    auto shape = std::make_unique<PointedShape>();
    shape->setPointsFromText(TextValue(data, u"points"), IntValue(data, u"size", 1));
    t.prototype = std::move(shape);
  } else {
    std::unique_ptr<RectangularShape> shape;
    // Every type other than "points" and "chess" becomes a plain rectangle, including a missing
    // one, which reads as "0".
    if (type == u"chess")
      shape = std::make_unique<ChessShape>();
    else
      shape = std::make_unique<RectangularShape>();
    // The fallbacks equal the measures of DummyTemplate.
    shape->width = FloatValue(data, u"width", 32.0f);
    shape->space = FloatValue(data, u"space", 4.0f);
    shape->row_space = FloatValue(data, u"row_space", 3.5f);
    t.prototype = std::move(shape);
  }
  // Both branches have set a prototype by now, so it is not null here.
  t.prototype->setOptions(t.options);
  return t;
}

// The templates of the preferences; called once, under the lock, with template 0 stored.
void LoadTemplates(Tables& tables) {
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  kv::kvDMNode* root = data ? data->GetRoot() : nullptr;
  // On this and the other early returns just template 0 remains. Initialize still marks the tables
  // as loaded, so nothing is retried until Reset.
  if (data == nullptr || root == nullptr) {
    kv::kvLog::ErrorA("Internal error: in %s (%d)", kInitializeName, 75);
    return;
  }
  // Held to the end of the function, because the nodes found below belong to the shared tree.
  DataLock dataLock(*data);
  kv::kvDMNode* layouts = root->GetChildByPath(u"preferences/layouts");
  if (layouts == nullptr) {
    kv::kvLog::ErrorA("Internal error: in %s (%d)", kInitializeName, 75);
    return;
  }
  kv::kvDMNodeCollection nodes(2048);
  layouts->FindNodes(u"shapes/shape", nodes);
  if (nodes.Count() == 0) {
    kv::kvLog::ErrorA("Internal error: in %s (%d)", kInitializeName, 79);
    return;
  }
  for (kv::kvDMNode* node : nodes) {
    LayoutManager::ShapeTemplate t = ReadTemplate(node);
    // Taken before the push, so the index equals the position in the table: the first loaded
    // template gets 1. Lookups by index depend on this.
    t.index = static_cast<int32_t>(tables.templates.size());
    tables.templates.push_back(std::move(t));
  }
}

// The company layout read from the preferences for the prototype index; the default company
// layout when the company has no node or a node without shapes. Under the lock.
LayoutManager::CompanyLayout ReadCompanyLayout(Tables& tables, int32_t prototypeIndex) {
  // A negative index stands for the dummy company prototype; the cast to unsigned is reached only
  // for 0 and above.
  const CompanyPrototype* prototype =
      prototypeIndex < 0 ? GetDummyCompanyPrototype() : GetCompanyPrototypeByID(static_cast<uint32_t>(prototypeIndex));
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (prototype == nullptr || data == nullptr) return tables.defaultCompany;
  kv::kvString path;
  // For a prototype named Alpha the path ends in company[@name='Alpha'].
  if (!kv::kvDMQuery::Build(path, u"/root/preferences/layouts/companies/company[@name='%s']",
                            {std::u16string_view(prototype->name)}))
    return tables.defaultCompany;
  DataLock dataLock(*data);
  kv::kvDMNode* node = data->GetNode(path);
  if (node == nullptr) return tables.defaultCompany;
  kv::kvDMNodeCollection shapes(2048);
  node->FindNodes(u"shapes/shape", shapes);
  // A node without shapes counts as absent; the shared tree is left as it is.
  if (shapes.Count() == 0) return tables.defaultCompany;
  LayoutManager::CompanyLayout layout;
  if (const kv::kvString* name = node->GetAttribute(u"name")) layout.name = *name;
  for (kv::kvDMNode* shape : shapes) {
    LayoutManager::CompanyShapeEntry entry;
    entry.kind = TextValue(shape, u"type");
    const kv::kvString templateName = TextValue(shape, u"name");
    // The first template with the name wins, so a later duplicate is never chosen by name. With no
    // match the entry keeps its initial templateIndex.
    for (const LayoutManager::ShapeTemplate& t : tables.templates) {
      if (t.name == templateName) {
        entry.templateIndex = t.index;
        break;
      }
    }
    // Entries keep the order of the data, which CreateShapeForWidth relies on.
    layout.entries.push_back(std::move(entry));
  }
  return layout;
}

// The first entry of the kind decides. -1 means none, which FindShapeIndex takes as the sign to
// try the next fallback.
int32_t FindEntry(const LayoutManager::CompanyLayout& layout, std::u16string_view kind) {
  for (const LayoutManager::CompanyShapeEntry& entry : layout.entries)
    if (std::u16string_view(entry.kind) == kind) return entry.templateIndex;
  return -1;
}

// The template of the index, template 0 when the index is not in use or has no prototype.
const LayoutManager::ShapeTemplate& TemplateAt(int32_t index) {
  // Takes no lock, so Initialize must have run: it fills the table, and front() needs at least
  // template 0.
  const Tables& tables = GetTables();
  if (index >= 0 && static_cast<size_t>(index) < tables.templates.size() && tables.templates[static_cast<size_t>(index)].prototype)
    return tables.templates[static_cast<size_t>(index)];
  return tables.templates.front();
}

}  // namespace

// Any other mode, known or not, gives "default", the kind FindShapeIndex also falls back to.
std::u16string_view LayoutKindName(int32_t mode) {
  if (mode == LayoutManager::kModeCreation) return u"creation";
  if (mode == LayoutManager::kModeMovement) return u"movement";
  return u"default";
}

void LayoutManager::Initialize() {
  (void)g_constantsRegistered;
  Tables& tables = GetTables();
  // The quick path without the lock. The acquire pairs with the release store below, so a thread
  // that sees true also sees the finished tables.
  if (tables.initialised.load(std::memory_order_acquire)) return;
  std::lock_guard<std::recursive_mutex> guard(tables.lock);
  // Tested again because another thread may have finished loading while this one waited for the
  // lock.
  if (tables.initialised.load(std::memory_order_relaxed)) return;
  tables.defaultCompany.name = kv::kvString(u"DummyCompany");
  tables.defaultCompany.entries = {CompanyShapeEntry{kv::kvString(u"default"), 0}};
  tables.templates.clear();
  tables.templates.push_back(DummyTemplate());
  LoadTemplates(tables);
  // Set last: a thread that saw it earlier would read the templates while they are still being
  // added.
  tables.initialised.store(true, std::memory_order_release);
}

// Destroys the templates and layouts that earlier calls returned by reference, so no caller may
// still be using one. The next call that runs Initialize loads the templates again.
void LayoutManager::Reset() {
  Tables& tables = GetTables();
  std::lock_guard<std::recursive_mutex> guard(tables.lock);
  tables.initialised.store(false, std::memory_order_release);
  tables.companies.clear();
  tables.templates.clear();
}

// Counts the built-in template too, so the answer is at least 1.
size_t LayoutManager::TemplateCount() {
  Initialize();
  return GetTables().templates.size();
}

const LayoutManager::CompanyLayout& LayoutManager::GetCompanyLayout(int32_t prototypeIndex) {
  Initialize();
  Tables& tables = GetTables();
  std::lock_guard<std::recursive_mutex> guard(tables.lock);
  // Shifted by one to match the map's key: the dummy company's -1 is kept under 0 and prototype 0
  // under 1.
  std::unique_ptr<CompanyLayout>& slot = tables.companies[prototypeIndex + 1];
  // Filled once per prototype. A fallback is stored as a copy of the default layout, so a company
  // without a node is not searched for again.
  if (!slot) slot = std::make_unique<CompanyLayout>(ReadCompanyLayout(tables, prototypeIndex));
  return *slot;
}

int32_t LayoutManager::FindShapeIndex(int32_t prototypeIndex, std::u16string_view kind) {
  const CompanyLayout& layout = GetCompanyLayout(prototypeIndex);
  int32_t index = FindEntry(layout, kind);
  // If a layout has just "default" at template 3, asking for "movement" gives -1 first and then 3;
  // with neither kind the answer is template 0.
  if (index < 0) index = FindEntry(layout, u"default");
  return index < 0 ? 0 : index;
}

const LayoutManager::ShapeTemplate& LayoutManager::GetShapeTemplate(int32_t prototypeIndex, std::u16string_view kind) {
  const int32_t index = FindShapeIndex(prototypeIndex, kind);
  const Tables& tables = GetTables();
  // Tests the range but not the prototype, so unlike TemplateAt it can return a template whose
  // prototype is null.
  if (index >= 0 && static_cast<size_t>(index) < tables.templates.size()) return tables.templates[static_cast<size_t>(index)];
  return tables.templates.front();
}

std::unique_ptr<Shape> LayoutManager::CreateShapeByIndex(int32_t templateIndex, uint32_t count, float margin) {
  Initialize();
  // The clone is the caller's own; changing it leaves the shared template as it was. The
  // template's scale is not applied here, whereas CreateShape does apply it.
  std::unique_ptr<Shape> shape = TemplateAt(templateIndex).prototype->clone();
  shape->setUnitCount(count, margin);
  return shape;
}

std::unique_ptr<Shape> LayoutManager::CreateShape(int32_t prototypeIndex, std::u16string_view kind, uint32_t count,
                                                  float margin) {
  const ShapeTemplate& t = TemplateAt(FindShapeIndex(prototypeIndex, kind));
  std::unique_ptr<Shape> shape = t.prototype->clone();
  // The scale goes in before the unit count, the order CreateShapeForWidth keeps as well.
  shape->setScale(t.scaleX, t.scaleY);
  shape->setUnitCount(count, margin);
  return shape;
}

std::unique_ptr<Shape> LayoutManager::CreateShapeForMode(int32_t prototypeIndex, uint32_t count, float margin,
                                                         int32_t mode) {
  return CreateShape(prototypeIndex, LayoutKindName(mode), count, margin);
}

// Takes the last entry before the first one that is too wide, then stretches or shrinks it to the
// width. With sizes 20, 35 and 60 and a width of 50, the 35 is kept and scaled by 50 / 35, about
// 1.43.
std::unique_ptr<Shape> LayoutManager::CreateShapeForWidth(int32_t prototypeIndex, float width, uint32_t count,
                                                          float margin) {
  const CompanyLayout& layout = GetCompanyLayout(prototypeIndex);
  std::unique_ptr<Shape> kept;
  for (const CompanyShapeEntry& entry : layout.entries) {
    std::unique_ptr<Shape> candidate = CreateShapeByIndex(entry.templateIndex, count, margin);
    if (candidate->getSize().y > width) {
      // When even the first entry is too wide it is used all the same and shrunk: 60 for a width
      // of 50 is scaled by about 0.83. Entries after the break are not looked at, so a narrower
      // one listed later is not found.
      if (!kept) kept = std::move(candidate);
      break;
    }
    kept = std::move(candidate);
  }
  // Reached when the layout lists no entries, so that there is a shape to scale.
  if (!kept) kept = CreateShapeByIndex(0, count, margin);
  // The size is the one at the requested count and margin, without the template's own scale, so
  // this ratio alone brings it to the width.
  kept->setScale(1.0f, width / kept->getSize().y);
  // Set again because the scale has changed since CreateShapeByIndex set the count.
  kept->setUnitCount(count, margin);
  return kept;
}

}  // namespace logic::rule
