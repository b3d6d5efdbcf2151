// The saved forms of the engine's resources, pools, node base, animation state, height maps,
// physics manager, trail blocks, item controllers, items, vertex sets, animation tracks, parameter
// sets, materials, the sun, water cameras, trails with their mono node, billboard geometry, grass
// bodies, node animators, the billboard factory and the grass manager, each read on its own: the
// first byte picks the class, the rest is one binary archive ("\r\nSL.02\r\n") whose items are
// the object's serialize. The scene file reaches these classes only through the objects that hold
// them.
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/IdentifiedList.h"
#include "engine/Core/Pointer.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Landscape/WaterLevels.h"
#include "engine/Landscape/r_TrailBlock.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/MetaShader.h"
#include "engine/Renderer/ResourcesPool.h"
#include "engine/Renderer/Shader.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Renderer/Texture.h"
#include "engine/Renderer/Vertices.h"
#include "engine/Renderer/AnimationClips.h"
#include "engine/Renderer/AnimationTrack.h"
#include "engine/Scene/AnimationInstances.h"
#include "engine/Scene/ItemController.h"
#include "engine/Scene/NodeAnimator1.h"
#include "engine/Renderer/NodeBase.h"
#include "engine/Scene/itemAnimator.h"
#include "engine/Renderer/tB_Sun.h"
#include "engine/Vegetation/GrassManager.h"
#include "engine/Vegetation/crvBillboardFactory.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/BinaryArchive.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

// Takes what a load made into the pool (nothing owns it yet) so it is freed; one resource may
// fill several slots, so every reference is held until all are taken.
template <class T>
void ownPool(const crv::ResourcesPool<T>& pool) {
  std::vector<crv::Pointer<T>> owners(pool.elements().begin(), pool.elements().end());
}

// One load pass over the body: the pass ends (and fills in or clears every reference still
// waiting for its object) while the objects it reads into are alive.
template <class Body>
void pass(kv::Archive& ar, Body body) {
  kv::ArchiveScope scope(ar);
  body();
}

void readRecord(uint8_t which, kv::Archive& ar) {
  switch (which % 23) {
    case 0: {
      crv::ResourcesPool<crv::Texture> pool;
      pass(ar, [&] { pool.serialize(ar); });
      ownPool(pool);
      break;
    }
    case 1: {
      crv::ResourcesPool<crv::Shader> pool;
      pass(ar, [&] { pool.serialize(ar); });
      ownPool(pool);
      break;
    }
    case 2: {
      crv::Pointer<crv::Texture> texture(new crv::Texture());
      pass(ar, [&] { texture->serialize(ar); });
      break;
    }
    case 3: {
      crv::Pointer<crv::NodeBase> node(new crv::NodeBase());
      pass(ar, [&] { node->serialize(ar); });
      break;
    }
    case 4: {
      std::list<crv::AnimationClips> sets;
      crv::itemAnimator animator;
      pass(ar, [&] {
        crv::archive::identifiedList(ar, sets);
        animator.serialize(ar);
      });
      break;
    }
    case 5: {
      crv::NodeAnimator1 animator;
      pass(ar, [&] { animator.serialize(ar); });
      break;
    }
    case 6: {
      crv::AnimationInstance1* instance = nullptr;
      pass(ar, [&] { crv::archive::owned(ar, instance); });
      delete instance;
      break;
    }
    case 7: {
      crv::HeightMap* map = nullptr;
      pass(ar, [&] { crv::archive::owned(ar, map); });
      if (map != nullptr) {
        volatile float height = map->heightAt(1.0f, 1.0f, nullptr);
        volatile uint32_t normal = map->packedNormal(map->columns() - 1u, map->rows() - 1u);
        (void)height;
        (void)normal;
      }
      delete map;
      break;
    }
    case 8: {
      crv::PhysicsManager physics;
      pass(ar, [&] { physics.serialize(ar); });
      break;
    }
    case 9: {
      crv::r_TrailBlock block;
      pass(ar, [&] { block.serialize(ar); });
      break;
    }
    case 10: {
      crv::Pointer<crv::ItemController> controller(new crv::ItemController());
      pass(ar, [&] { controller->serialize(ar); });
      break;
    }
    case 11: {
      crv::Pointer<crv::Shader> shader(new crv::Shader());
      pass(ar, [&] { shader->serialize(ar); });
      break;
    }
    case 13: {
      crv::Pointer<crv::Vertices> vertices(new crv::Vertices());
      pass(ar, [&] { vertices->serialize(ar); });
      // Every set read holds its quantity: the accessors may write that many elements.
      for (int32_t set = 0; set < static_cast<int32_t>(vertices->positionSets()); ++set) {
        crvVec3* positions = vertices->editPosition(set);
        if (vertices->GetVerticesQuantity() > 0) positions[vertices->GetVerticesQuantity() - 1] = crvVec3{};
      }
      break;
    }
    case 14: {
      crv::Pointer<crv::AnimationTrack> track(new crv::AnimationTrack());
      pass(ar, [&] { track->serialize(ar); });
      if (track->keysN() > 0) {
        volatile float x = track->getLocalTransformation(static_cast<uint32_t>(track->keysN() - 1))->translation.x;
        (void)x;
        (void)track->getWorldTransformation(static_cast<uint32_t>(track->keysN() - 1));
      }
      break;
    }
    case 15: {
      crv::Pointer<crv::ShaderParametersSet> set(new crv::ShaderParametersSet());
      pass(ar, [&] { set->serialize(ar); });
      break;
    }
    case 16: {
      crv::Pointer<crv::MetaShader> material(new crv::MetaShader());
      pass(ar, [&] { material->serialize(ar); });
      break;
    }
    case 17: {
      crv::tB_Sun sun;
      pass(ar, [&] { sun.serialize(ar); });
      break;
    }
    case 18: {
      // A trail after the mono node it joins, as the scene's global geometry comes first; the
      // node may own a combined texture.
      crv::Object* mono = nullptr;
      crv::Object* trail = nullptr;
      pass(ar, [&] {
        crv::archive::crossReference(ar, mono);
        crv::archive::crossReference(ar, trail);
      });
      const crv::Pointer<crv::Object> monoOwner(mono);
      const crv::Pointer<crv::Object> trailOwner(trail);
      if (trail != nullptr) trail->dispose();
      if (mono != nullptr) mono->dispose();
      break;
    }
    case 20: {
      // A node animator of its own class (the keyframe animator among them).
      crv::NodeAnimator1* animator = nullptr;
      pass(ar, [&] { crv::archive::owned(ar, animator); });
      delete animator;
      break;
    }
    case 21: {
      crv::crvBillboardFactory factory;
      pass(ar, [&] { factory.serialize(ar); });
      break;
    }
    case 22: {
      crv::GrassManager grass;
      pass(ar, [&] { grass.serialize(ar); });
      break;
    }
    default: {
      // An item with its trees and geometry (12), or (19) a water camera with its water, a
      // billboard list's node and body or a grass body: created by the class tag as the scene
      // holds it.
      crv::Object* object = nullptr;
      pass(ar, [&] { crv::archive::crossReference(ar, object); });
      const crv::Pointer<crv::Object> owner(object);
      if (object != nullptr) object->dispose();
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = crv::RegisterEngineClasses();
  (void)registered;
  if (size < 1 || size > UINT32_MAX) return 0;
  std::vector<uint8_t> bytes(data + 1, data + size);
  BinaryArchive archive;
  kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  kv::Rebind(archive, stream, true);
  readRecord(data[0], archive);
  // A load replaces the process-wide water levels: start every input from none.
  crv::setWaterLevel(-1000.0f);
  return 0;
}
