// crv::GrassManager's loading: the files of a record, the triangle budget, the four bodies over
// one shared cell table and their global geometry nodes.
#include <cmath>
#include <memory>
#include <string>

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/Nodes.h"
#include "engine/Vegetation/GrassBody.h"
#include "engine/Vegetation/GrassManager.h"

namespace crv {
namespace {

// X8R8G8B8, the one grass map format.
constexpr int32_t kFormatX8R8G8B8 = 22;
// Longest tuft name passed to createItem, in UTF-16 units; anything beyond is cut off.
constexpr size_t kMaxItemName = 127;

// Reads the whole file just to learn that it is there, and frees the buffer it was given. An empty
// file counts as missing.
bool FileExists(const std::u16string& name) {
  uint8_t* bytes = nullptr;
  int32_t size = 0;
  const int32_t read = crv::EngineServices::callHeld<&crv::EngineServices::getFile>(
      u"getFile(in_file_name,out_pBuffer,out_i_size)", name.c_str(), &bytes, &size);
  delete[] bytes;
  return read > 0 && size > 0;
}

// The whole and the first three decimals of a value, as the texts print them (a negative
// fraction prints as 0).
int32_t Whole(float value) { return static_cast<int32_t>(value); }
int32_t Decimals(float value) {
  const auto decimals = static_cast<int32_t>((value - std::trunc(value)) * 1000.0f);
  return decimals < 0 ? 0 : decimals;
}

// The indices one body of the record draws: T × 3 × (cells / 4), computed wide so that no script
// number overflows it.
int64_t BodyIndices(const GrassManager::Grass& record, int32_t triangles) {
  // Radius 10 and spacing 0.5 give 21 steps, then trunc(441 × 3.1415925) = 1385 cells and 346 for
  // one body; a tuft of 4 triangles needs 4 × 3 × 346 = 4152 indices. The spacing must not be 0,
  // which plantGrass checks before the budget is worked out.
  const double steps = std::trunc(static_cast<double>(record.radius) / static_cast<double>(record.spacing)) + 1.0;
  const double cells = std::trunc(steps * steps * static_cast<double>(3.1415925f));
  const double indices = static_cast<double>(triangles) * 3.0 * std::trunc(cells / 4.0);
  // Saturates instead of overflowing in the cast; the result is still over the budget, so
  // fitBudget goes on shrinking the record.
  return indices >= 9.0e18 ? INT64_MAX : static_cast<int64_t>(indices);
}

// The vertices of the first level of detail of the first geometry node under the tuft item's
// first root node (searched depth first), or null.
const GeometryBody* TuftBody(Item* item) {
  Node1* root = item != nullptr ? item->getNode(0) : nullptr;
  if (root == nullptr) return nullptr;
  const size_t count = root->countNodes();
  for (size_t i = 0; i < count; ++i) {
    Node1* node = root->visitSubtree(i);
    if (node == nullptr || node->geometryNodes().empty()) continue;
    const GeometryBody* body = node->geometryNodes().front()->getBody(0);
    // The search ends at the first node that has geometry: if its body has no vertices the result
    // is null, and later nodes are not tried. The pointer belongs to the item, which must outlive
    // its use.
    return body != nullptr && body->vertices ? body : nullptr;
  }
  return nullptr;
}

// The spacing is a divisor in BodyIndices, and fitBudget only scales the two values: a spacing of
// 0 or an infinite radius would never change.
bool ScriptNumbersUsable(const GrassManager::Grass& record) {
  return std::isfinite(record.radius) && std::isfinite(record.spacing) && record.spacing > 0.0f;
}

}  // namespace

void GrassManager::addGrass(const char* map, const char* mesh, float radius, float spacing, float fx, float fy,
                            float fz, float ax, float ay, float az) {
  Grass record{map != nullptr ? map : "", mesh != nullptr ? mesh : "", radius, spacing, {fx, fy, fz}, {ax, ay, az}};
  loadGrass(record);
  // Stored after loadGrass, which takes the record by reference, so the kept radius and spacing
  // are the ones adjusted to the budget. A record whose load failed is kept as well.
  m_grass.push_back(std::move(record));
}

void GrassManager::fitBudget(Grass& record, int32_t triangles) {
  int32_t adjustments = 0;
  // Each round cuts the cell count by roughly 2 percent, since (0.99 / 1.001)² is about 0.978.
  // Once the radius is below the spacing there is 1 step, 3 cells and 3 / 4 truncated to 0, so a
  // tuft with any number of triangles fits.
  while (BodyIndices(record, triangles) >= kIndexBudget) {
    // Logged before the first change, so the text shows the numbers as they were asked for.
    if (adjustments == 0) {
      crvLogOutput(u"0 && \"density grass. Try IGNORE = auto adjust\"");
      crvLogOutputF2(u"source Grass:%S, density:%i.%i, dist:%i.%i", record.mesh.c_str(), Whole(record.radius),
                     Decimals(record.radius), Whole(record.spacing), Decimals(record.spacing));
    }
    if (adjustments >= kMaxAdjustments) {
      crvLogOutput(u"false&&\"Loading Grass:: loop_limit !\"");
      // Caught in plantGrass, which then drops all four bodies.
      throw GrassLoadError("grass budget loop limit");
    }
    record.spacing *= 1.001f;
    record.radius *= 0.99f;
    ++adjustments;
  }
  if (adjustments > 0) {
    crvLogOutputF2(u"%S was auto adjusted with: density:%i.%i, dist:%i.%i", record.mesh.c_str(), Whole(record.radius),
                   Decimals(record.radius), Whole(record.spacing), Decimals(record.spacing));
  }
}

void GrassManager::loadGrass(Grass& record) {
  const std::u16string mesh(toWideTemp(record.mesh.c_str()));
  // Both files are checked before any engine object is made, so a missing one ends the load with
  // only a log line.
  if (!FileExists(mesh)) {
    crvLogOutputF2(u"Loading Grass:: MESH NOT FOUND! file %S", record.mesh.c_str());
    return;
  }
  const std::u16string map(toWideTemp(record.map.c_str()));
  if (!FileExists(map)) {
    crvLogOutputF2(u"Loading Grass:: MAP NOT FOUND! file %S", record.map.c_str());
    return;
  }
  Pointer<Item> item(crv::EngineServices::callHeld<&crv::EngineServices::createItem>(
      u"createItem(pName)", mesh.substr(0, kMaxItemName).c_str()));
  // Three tries: a shader already known by name, then grass.msd from its file, then default.msd.
  // The cast gives null for an object of another type, which leads on to the next try. If all
  // fail, plantGrass leaves the bodies' shader unset.
  Shader* shader = dynamic_cast<Shader*>(
      crv::EngineServices::callHeld<&crv::EngineServices::getShaderByName>(u"getShaderByName(pName)", u"grass.msd"));
  if (shader == nullptr)
    shader = dynamic_cast<Shader*>(crv::EngineServices::callHeld<&crv::EngineServices::loadShaderFromFile>(
        u"loadShaderFromFile(pName)", u"grass.msd"));
  if (shader == nullptr)
    shader = dynamic_cast<Shader*>(crv::EngineServices::callHeld<&crv::EngineServices::loadShaderFromFile>(
        u"loadShaderFromFile(pName)", u"default.msd"));
  Pointer<Texture> texture(crv::EngineServices::callHeld<&crv::EngineServices::createTextureFromFile>(
      u"createTextureFromFile(pName,texType)", map.c_str(), 0));
  const GeometryBody* tuft = TuftBody(item.get());
  // Sources only borrows its pointers: item and texture are locals that hold the tuft and the map
  // until plantGrass has returned.
  Sources sources;
  sources.mesh = tuft != nullptr ? tuft->vertices.get() : nullptr;
  sources.meshTextures = tuft != nullptr ? tuft->parameters.get() : nullptr;
  sources.shader = shader;
  sources.map = texture.get();
  plantGrass(record, sources);
}

// Works in two stages: all four bodies are set up first, and only then does each get its node. A
// failure in the first stage therefore never leaves part of the grass in the scene.
bool GrassManager::plantGrass(Grass& record, const Sources& sources) {
  std::array<Pointer<GrassBody>, 4> bodies;
  try {
    if (!ScriptNumbersUsable(record)) {
      crvLogOutputF2(u"Loading Grass:: %S: dist must be a number above 0, density a number", record.mesh.c_str());
      throw GrassLoadError("grass numbers unusable");
    }
    for (int32_t quadrant = 0; quadrant < 4; ++quadrant) {
      bodies[static_cast<size_t>(quadrant)] = new GrassBody(quadrant);
      if (sources.shader != nullptr) bodies[static_cast<size_t>(quadrant)]->setShader(sources.shader);
    }
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
    int32_t format = 0;
    const auto* texels = sources.map != nullptr
                             ? static_cast<const uint32_t*>(sources.map->GetLockData(&width, &height, &pitch, &format))
                             : nullptr;
    // Without texels the set-up is skipped but not treated as a failure: the bodies still get
    // their nodes below.
    if (texels != nullptr) {
      if (format != kFormatX8R8G8B8) {
        // Unlocked by hand, as the guard that does it is only declared after this check.
        sources.map->UnlockData();
        crvLogOutput(u"false&&\"Loading Grass :: grass map format error!\"");
        crvLogOutputF(u"grass map file:%s", sources.map->getName() != nullptr ? sources.map->getName() : u"");
        for (Pointer<GrassBody>& body : bodies) body = nullptr;
        return false;
      }
      // Unlocks the map when the block is left, also when the mesh check, fitBudget or setup
      // throws. It has to live as long as the loop below, which reads the locked texels.
      struct Unlock {
        Texture* texture;
        ~Unlock() { texture->UnlockData(); }
      } unlock{sources.map};
      if (sources.mesh == nullptr) throw GrassLoadError("no tuft mesh");
      // Empty at first and handed to all four set-ups, so the bodies work on one cell table.
      std::shared_ptr<GrassBody::CellTable> shared;
      for (Pointer<GrassBody>& body : bodies) {
        // Only the first round can change the record. Later calls find it within the budget and
        // return without logging, so all four bodies share one radius and spacing.
        fitBudget(record, sources.mesh->GetTrianglesQuantity());
        body->setup(*sources.mesh, sources.meshTextures, texels, width, height, record.radius, record.spacing, shared);
        body->setMotion({record.f[0], record.f[1], record.f[2]}, {record.a[0], record.a[1], record.a[2]});
      }
    }
  } catch (const GrassLoadError&) {
    // Lets go of the bodies made so far, none of which has a node yet. Only GrassLoadError ends
    // here; other exceptions pass on to the caller.
    for (Pointer<GrassBody>& body : bodies) body = nullptr;
    crvLogOutput(u"false&&\"Loading Grass :: fatal error!\"");
    return false;
  }
  for (Pointer<GrassBody>& body : bodies) {
    Pointer<GeometryNode> node(new GeometryNode());
    node->addBody(body.get(), 10000.0f);
    body->setPriority(5);
    node->localVolume().setFromMinMax({-100.0f, -500.0f, -100.0f}, {1124.0f, 500.0f, 1224.0f});
    // The grass around the camera is never culled away: the box only stands for the whole map.
    node->setUnpartitioned(true);
    node->setWorldTransformation(node->worldTransformation());
    crv::EngineServices::callHeld<&crv::EngineServices::insertGlobalGeometryNode>(
        u"insertGlobalGeometryNode(pGeomNode)", node.get());
  }
  return true;
}

void crvAddGrass(const char* map, const char* mesh, float radius, float spacing, float fx, float fy, float fz,
                 float ax, float ay, float az) {
  // Without a manager the call is logged and dropped; nothing is kept for a scene made later.
  if (GrassManager* manager = GrassManager::instance()) {
    manager->addGrass(map, mesh, radius, spacing, fx, fy, fz, ax, ay, az);
  } else {
    crvLogOutput(u"AddGrass: no scene to add the grass to");
  }
}

}  // namespace crv
