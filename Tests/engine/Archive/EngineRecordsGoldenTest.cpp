// The exact bytes of one object of each persistent engine class of the resources, node base,
// animation, terrain, physics, trail, controller and item families. The golden files are the seeds of
// the engine_records fuzz target (its first byte picks the class, in the order of the target's
// table), so the fuzzer always starts from what the writers produce. After a deliberate format
// change, FIELDRUN_WRITE_GOLDEN=1 writes them again (and the test is skipped).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/IdentifiedList.h"
#include "engine/Core/Pointer.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Landscape/Trail.h"
#include "engine/Landscape/WaterLevels.h"
#include "engine/Renderer/crvWaterGeometry.h"
#include "engine/Landscape/r_TrailBlock.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Renderer/MetaShader.h"
#include "engine/Renderer/ResourcesPool.h"
#include "engine/Renderer/Shader.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Renderer/Texture.h"
#include "engine/Renderer/Vertices.h"
#include "engine/Renderer/AnimationClips.h"
#include "engine/Renderer/AnimationTrack.h"
#include "engine/Scene/AnimationInstances.h"
#include "engine/Scene/CameraWater.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/ItemController.h"
#include "engine/Scene/KeyframeAnimator.h"
#include "engine/Scene/NodeAnimator1.h"
#include "engine/Renderer/NodeBase.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/itemAnimator.h"
#include "engine/Landscape/CombinedTexture.h"
#include "engine/Vegetation/GrassBody.h"
#include "engine/Vegetation/GrassManager.h"
#include "engine/Landscape/MonoGeomNode.h"
#include "engine/Vegetation/crvBillboardFactory.h"
#include "engine/Renderer/tB_Sun.h"
#include "tests/engine/Archive/EngineArchivePass.h"
#include "tests/engine/Landscape/HeightMapFiles.h"
#include "tests/engine/Landscape/TrailDescription.h"
#include "tests/Support/LogCapture.h"
#include "zorez/Archive/BinaryArchive.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

// One row of the table: where the golden file lies, the byte that goes in front of the record, and
// the function that makes the record. The function is a plain pointer, so a row's lambda can
// capture nothing and has to build everything it writes.
struct Golden {
  const char* file;
  // Not unique: rows whose bytes are read in the same way share a number, such as 6 for the two
  // animation instances and 19 for three single cross references.
  uint8_t selector;
  std::vector<uint8_t> (*write)();
};

template <class Body>
std::vector<uint8_t> Save(Body body) {
  return test::SavePass(body);
}

// A null name leaves the texture unnamed, which is how the pool row gets its run-time texture. The
// caller receives the reference that keeps the texture alive, so it has to hold the result for as
// long as a raw pointer to it is used.
crv::Pointer<crv::Texture> NewTexture(const char16_t* name, int32_t type) {
  crv::Pointer<crv::Texture> texture(new crv::Texture());
  if (name != nullptr) texture->setName(name);
  texture->setTextureType(type);
  return texture;
}

// A map of 3 by 3 heights in which only the first one varies: base, then 1 to 8. Two maps with
// different bases can thus be told apart in the bytes. A failed load is reported with EXPECT, as
// ASSERT cannot be used in a function that returns a value.
std::unique_ptr<crv::HeightMap> SmallMap(float base) {
  auto map = std::make_unique<crv::HeightMap>();
  const std::vector<uint8_t> file = test::HeightMapFile(3, 3, {base, 1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_TRUE(map->loadFromFileData(file.data(), file.size(), 30.0f, 30.0f, u"small.hmap"));
  return map;
}

// Each row is independent of the others and releases what it made. The numbers have to agree with
// the fuzz target's table, whatever the order of the rows here; a new kind of record needs an
// entry there as well. Values are chosen to be unlike the defaults or each other, so that a lost
// or swapped field changes the bytes.
const Golden kGolden[] = {
    {"texture_pool.dat", 0,
     [] {
       crv::Pointer<crv::Texture> a = NewTexture(u"grass.tga", crv::TT_2D);
       crv::Pointer<crv::Texture> runTime = NewTexture(nullptr, crv::TT_2D);
       crv::Pointer<crv::Texture> b = NewTexture(u"sky.dds", crv::TT_CUBE);
       crv::ResourcesPool<crv::Texture> pool;
       // The unnamed texture is put between the two named ones, so the bytes also fix what the
       // pool does with such an entry and that its neighbours keep their order.
       for (crv::Texture* t : {a.get(), runTime.get(), b.get()}) pool.add(t);
       return Save([&](kv::Archive& ar) { pool.serialize(ar); });
     }},
    {"shader_pool.dat", 1,
     [] {
       crv::Pointer<crv::Shader> s(new crv::Shader());
       s->setName(u"plain.fx");
       s->setUserFlag(true);
       crv::ResourcesPool<crv::Shader> pool;
       // The same shader is added twice on purpose: the golden bytes fix how the pool treats a
       // repeated entry.
       for (crv::Shader* e : {s.get(), s.get()}) pool.add(e);
       return Save([&](kv::Archive& ar) { pool.serialize(ar); });
     }},
    {"texture.dat", 2,
     [] {
       crv::Pointer<crv::Texture> t = NewTexture(u"water.dds", crv::TT_3D);
       return Save([&](kv::Archive& ar) { t->serialize(ar); });
     }},
    {"node_base.dat", 3,
     [] {
       crv::Pointer<crv::NodeBase> node(new crv::NodeBase());
       node->setName(u"root");
       node->setPriority(7);
       return Save([&](kv::Archive& ar) { node->serialize(ar); });
     }},
    {"clip_sets_and_animator.dat", 4,
     [] {
       std::list<crv::AnimationClips> sets(3);
       sets.back().setName(u"walk");
       sets.back().emplace_back(nullptr, 2u);
       crv::itemAnimator animator;
       // The animator keeps the address of the last of three sets. A std::list never moves its
       // elements, so the address stays good. The set already has its one clip here, which makes
       // index 0 below a valid choice.
       animator.setClipTable(&sets.back());
       animator.setCurrentClip(0);
       return Save([&](kv::Archive& ar) {
         // The sets are written ahead of the animator that points at one of them, so a reader
         // knows the three sets by the time it has to find the animator's own.
         crv::archive::identifiedList(ar, sets);
         animator.serialize(ar);
       });
     }},
    {"node_animator.dat", 5,
     [] {
       crv::Pointer<crv::Node1> node(new crv::Node1());
       crv::NodeAnimator1 animator(node.get());
       crv::AnimationInstanceParams params;
       params.y = 1.0f;
       params.value = 30.0f;
       params.endTime = 1.0f;
       animator.startRotateAnimation(node.get(), params, 0.0f);
       animator.startTranslateAnimation(node.get(), params, 0.0f);
       return Save([&](kv::Archive& ar) { animator.serialize(ar); });
     }},
    {"animation_instance.dat", 6,
     [] {
       // Held through the base class, so the record has to name the concrete class for a reader to
       // make the right one. The row for the tilt instance differs from this one only in that
       // class.
       crv::AnimationInstance1* instance = new crv::TranslateAnimationInstance();
       std::vector<uint8_t> bytes = Save([&](kv::Archive& ar) { crv::archive::owned(ar, instance); });
       delete instance;
       return bytes;
     }},
    {"height_map.dat", 7,
     [] {
       std::unique_ptr<crv::HeightMap> map = SmallMap(0.5f);
       EXPECT_TRUE(map->setCoarseGrid(2, 15.0f, 15.0f, {{0.0f, 1.0f}, {3.0f, 4.0f}}));
       // owned() takes a pointer variable it can replace when loading, so it is given a plain copy
       // of the address. Saving leaves the object alone, and the unique_ptr still deletes the map.
       crv::HeightMap* held = map.get();
       return Save([&](kv::Archive& ar) { crv::archive::owned(ar, held); });
     }},
    {"physics_manager.dat", 8,
     [] {
       crv::PhysicsManager physics;
       // The two maps start with 2 and -1 and are otherwise equal, so writing them in the wrong
       // order would show in the bytes.
       physics.setTerrain(SmallMap(2.0f));
       physics.setHeightMap_Ext(SmallMap(-1.0f));
       // The debug-drawing switch on and the accelerator flag off: the two places differ.
       physics.setShowPhysics(true);
       return Save([&](kv::Archive& ar) { physics.serialize(ar); });
     }},
    {"trail_block.dat", 9,
     [] {
       crv::r_TrailBlock block;
       block.vertices = std::make_unique<crv::r_TrailVertices>();
       block.vertices->allocate(3);
       block.vertices->positions[2] = crvVec3{1.0f, 2.0f, 3.0f};
       block.indices = {{0, 1, 2}};
       // The counts are set separately from the buffers and have to agree with them: three
       // allocated vertices and the one triangle 0, 1, 2. The only position set is that of the
       // last vertex, so a record cut one vertex short would differ.
       block.vertexCount = 3;
       block.triangleCount = 1;
       block.timer1 = 4.0f;
       return Save([&](kv::Archive& ar) { block.serialize(ar); });
     }},
    {"item_controller.dat", 10,
     [] {
       crv::Pointer<crv::ItemController> controller(new crv::ItemController());
       crv::AnimationInstanceParams params;
       params.value = 45.0f;
       controller->playEffectAt(3, true, 0.0f, 4.0f, &params);
       controller->setSelectionRadius(7.5f);
       return Save([&](kv::Archive& ar) { controller->serialize(ar); });
     }},
    {"shader.dat", 11,
     [] {
       crv::Pointer<crv::Shader> shader(new crv::Shader());
       shader->setName(u"bump.fx");
       shader->setUserFlag(true);
       return Save([&](kv::Archive& ar) { shader->serialize(ar); });
     }},
    {"item.dat", 12,
     [] {
       crv::Pointer<crv::Item> item(new crv::Item());
       item->setName(u"tank");
       crv::Pointer<crv::Node1> root(new crv::Node1());
       crv::Pointer<crv::Node1> tower(new crv::Node1());
       root->setName(u"root");
       tower->setName(u"guntower0");
       root->attachChild(tower.get());
       crv::Pointer<crv::GeometryNode> geometry(new crv::GeometryNode());
       geometry->setName(u"hull.geo");
       tower->addGeometryNode(geometry.get());
       // The tree is complete before it goes into the item: root, below it guntower0, and the
       // geometry node on the tower.
       item->insertNodesTree(root.get());
       crv::Object* object = item.get();
       std::vector<uint8_t> bytes = Save([&](kv::Archive& ar) { crv::archive::crossReference(ar, object); });
       // Disposed of only after the bytes are taken, as the record has to show the item with its
       // tree still in place.
       item->dispose();
       return bytes;
     }},
    {"vertices.dat", 13,
     [] {
       crv::Pointer<crv::Vertices> v(new crv::Vertices());
       v->setName(u"quad");
       // Four vertices and two triangles with positions and colours only. The edits below stay
       // within that: vertex 3 and triangle 1 are the last ones, and the triangle's indices 2, 1
       // and 3 are all below 4.
       v->create(4, 2, crv::VertexStreams::kPosition1 | crv::VertexStreams::kColor1);
       v->editPosition(0)[3] = crvVec3{1.0f, 2.0f, 3.0f};
       v->editColor(0)[1] = 0xFF00FF00u;
       v->editTriangle(0)[1] = {2, 1, 3};
       v->addClothParams(0, 2);
       return Save([&](kv::Archive& ar) { v->serialize(ar); });
     }},
    {"animation_track.dat", 14,
     [] {
       crv::Pointer<crv::AnimationTrack> track(new crv::AnimationTrack());
       track->AddTranslatingKey(0.0f, 1.0f, 0.0f, 0.0f);
       track->AddTranslatingKey(0.04f, 2.0f, 0.0f, 0.0f);
       track->SetAnimationSequenceInfo(0, true, 0.0f, 0.04f, "step");
       track->finalize(u"step", 0.0f);
       track->storeWorldTransformation(0, crvMat34{});
       return Save([&](kv::Archive& ar) { track->serialize(ar); });
     }},
    {"shader_parameters_set.dat", 15,
     [] {
       crv::Pointer<crv::Texture> rock = NewTexture(u"rock.dds", crv::TT_2D);
       crv::Pointer<crv::ShaderParametersSet> set(new crv::ShaderParametersSet());
       set->assignTexture(rock.get(), 0);
       // The same texture goes into places 0 and 2 and place 1 stays empty, so the bytes cover
       // both a gap and an object that is named twice.
       set->assignTexture(rock.get(), 2);
       set->resizeConstants(1);
       return Save([&](kv::Archive& ar) { set->serialize(ar); });
     }},
    {"meta_shader.dat", 16,
     [] {
       crv::Pointer<crv::Shader> plain(new crv::Shader());
       plain->setName(u"plain.fx");
       crv::Pointer<crv::MetaShader> material(new crv::MetaShader());
       material->SetSpecialRenderShader(plain.get(), 1, 2);
       return Save([&](kv::Archive& ar) { material->serialize(ar); });
     }},
    {"sun.dat", 17,
     [] {
       crv::tB_Sun sun;
       const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
       sun.addFlare(u"lens.dds", 0.5f, 10.0f, white);
       sun.setUpdateParams(0.1f, 0.5f, -3.0f, 4.0f);
       return Save([&](kv::Archive& ar) { sun.serialize(ar); });
     }},
    {"camera_water.dat", 19,
     [] {
       crv::Pointer<crv::CameraWater> camera(new crv::CameraWater());
       // Off-centre bounds take no tangent: a constructed camera's 60-degree view does, which an
       // optimised build may work out while compiling and round otherwise than the library.
       camera->setPerspectiveOffCenter(-4.0f, 4.0f, -3.0f, 3.0f, 10.0f, 1000.0f);
       // The reflection camera is part of the record and has a view of its own, so it gets the
       // same bounds; otherwise its constructed view would bring the tangent back.
       camera->reflectionCamera().setPerspectiveOffCenter(-4.0f, 4.0f, -3.0f, 3.0f, 10.0f, 1000.0f);
       camera->collectRenderables(nullptr);
       camera->reflectionCamera().collectRenderables(nullptr);
       crv::Pointer<crv::crvWaterGeometry> water(new crv::crvWaterGeometry());
       camera->setWaterGeometry(water.get(), 12.0f, true);
       camera->selectWaterPlane();
       camera->setScale(4.0f, 8.0f, false);
       crv::Object* object = camera.get();
       return Save([&](kv::Archive& ar) { crv::archive::crossReference(ar, object); });
     }},
    {"trail.dat", 18,
     [] {
       // No scene: no mono node of its own.
       crv::Pointer<crv::Trail> trail =
           test::TrailAlongZ(test::TrailDescription(4.0f, 2.0f, 3.0f, u"trail_params", u"trail.fx"));
       crv::Pointer<crv::MonoGeomNode> mono(new crv::MonoGeomNode());
       mono->setName(u"trails_mono_meshtrail_params");
       mono->addMember(trail.get());
       crv::Object* first = mono.get();
       crv::Object* second = trail.get();
       std::vector<uint8_t> bytes = Save([&](kv::Archive& ar) {
         // The batch is written first and then its member trail, two references in all. The next
         // row shares the selector and keeps this shape by writing a null second reference.
         crv::archive::crossReference(ar, first);
         crv::archive::crossReference(ar, second);
       });
       trail->dispose();
       mono->dispose();
       return bytes;
     }},
    {"mono_combined_texture.dat", 18,
     [] {
       // A batch owning a combined texture of two entries (no renderer: no atlas), then no trail.
       crv::Pointer<crv::MonoGeomNode> mono(new crv::MonoGeomNode());
       mono->setName(u"trails_mono_meshtrail_params");
       auto* combined = new crv::CombinedTexture(u"trails");
       combined->enterTexture(u"track.dds");
       combined->enterTexture(u"ruts.dds");
       // The node takes the combined texture over here; nothing in this row deletes it afterwards.
       mono->setCombinedTexture(combined);
       crv::Object* first = mono.get();
       crv::Object* second = nullptr;
       return Save([&](kv::Archive& ar) {
         crv::archive::crossReference(ar, first);
         crv::archive::crossReference(ar, second);
       });
     }},
    {"billboard_geometry.dat", 19,
     [] {
       crv::Pointer<crv::BillboardGeometryNode> node(new crv::BillboardGeometryNode());
       node->setName(u"bb_list");
       // The temporary pointer holds the new body only until the end of this statement. The node
       // has to take its own reference during the call, or the body would be gone before the save.
       node->addBody(crv::Pointer<crv::GeometryBody>(new crv::BillboardGeometryBody()).get(), 1000.0f);
       crv::Object* object = node.get();
       return Save([&](kv::Archive& ar) { crv::archive::crossReference(ar, object); });
     }},
    {"grass_body.dat", 19,
     [] {
       // A quadrant's body before its grass is planted: every field, the buffers empty; the shared
       // draw switch as the process starts.
       crv::GrassBody::setDrawnThisFrame(false);
       crv::Pointer<crv::GrassBody> body(new crv::GrassBody(2));
       // Six different values, each exact in binary floating point, so an exchange of any two
       // shows and no rounding enters the bytes.
       body->setMotion({1.0f, 2.0f, 3.0f}, {0.5f, 0.25f, 0.125f});
       crv::Object* object = body.get();
       return Save([&](kv::Archive& ar) { crv::archive::crossReference(ar, object); });
     }},
    {"tilt_instance.dat", 6,
     [] {
       crv::AnimationInstance1* instance = new crv::TiltAnimationInstance();
       std::vector<uint8_t> bytes = Save([&](kv::Archive& ar) { crv::archive::owned(ar, instance); });
       delete instance;
       return bytes;
     }},
    {"keyframe_animator.dat", 20,
     [] {
       std::list<crv::AnimationClips> sets(1);
       sets.back().emplace_back(nullptr, 1u);
       crv::NodeAnimator1* animator = new crv::KeyframeAnimator(&sets.back());
       std::vector<uint8_t> bytes = Save([&](kv::Archive& ar) {
         crv::archive::identifiedList(ar, sets);
         crv::archive::owned(ar, animator);
       });
       // The animator was made with the address of a set in the list, so it is deleted while the
       // list still exists.
       delete animator;
       return bytes;
     }},
    {"billboard_factory.dat", 21,
     [] {
       crv::crvBillboardFactory factory;
       return Save([&](kv::Archive& ar) { factory.serialize(ar); });
     }},
    {"grass_manager.dat", 22,
     [] {
       crv::GrassManager grass;
       grass.removeGrassAround(10.0f, 20.0f, 3.0f);
       return Save([&](kv::Archive& ar) { grass.serialize(ar); });
     }},
};

std::string GoldenPath(const char* file) { return std::string(FIELDRUN_ENGINE_RECORD_SEEDS) + "/" + file; }

TEST(EngineRecordsGolden, EachClassWritesTheBytesOfItsGoldenFile) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  // Only the presence of the variable counts: an empty value or 0 also switches writing on.
  const bool write = std::getenv("FIELDRUN_WRITE_GOLDEN") != nullptr;
  for (const Golden& golden : kGolden) {
    SCOPED_TRACE(golden.file);
    // A golden file is the selector byte followed by the record: texture_pool.dat, for instance,
    // begins with 0 and then holds the bytes from its writer. The comparison below covers both
    // parts, so a changed selector fails the test as well.
    std::vector<uint8_t> expected{golden.selector};
    // The height maps store the engine's water levels: the process's start values.
    crv::setWaterLevel(-1000.0f);
    const std::vector<uint8_t> bytes = golden.write();
    expected.insert(expected.end(), bytes.begin(), bytes.end());
    // A row may have moved the level, which is one value for the whole process, so it is set back
    // for whatever runs next.
    crv::setWaterLevel(-1000.0f);
    if (write) {
      // The stream is a temporary and closes at the end of the statement. Binary mode matters here
      // and for reading, as text mode can translate bytes that look like line ends.
      std::ofstream(GoldenPath(golden.file), std::ios::binary)
          .write(reinterpret_cast<const char*>(expected.data()), static_cast<std::streamsize>(expected.size()));
      continue;
    }
    std::ifstream in(GoldenPath(golden.file), std::ios::binary);
    // A missing file ends the whole test at once, while different bytes are only noted below and
    // the loop goes on, so one run lists each record that changed.
    ASSERT_TRUE(in.good()) << "no golden file";
    const std::vector<uint8_t> stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(stored, expected);
  }
  // Nothing was compared in a writing run, so it is reported as skipped and cannot be taken for a
  // pass.
  if (write) GTEST_SKIP() << "golden files written";
}

// Inputs that once crashed a load through a null entry (an item's root, a water geometry's offset
// matrices whose buffer step is absent) or a circle of nodes (a child list that names a node it
// lies under, walked until the stack ended) fail it with the record that names the fault, and what
// was read is disposed of safely.
TEST(EngineRecordsGolden, TheReproducersOfPastCrashesFailTheirLoadWithTheirRecord) {
  ASSERT_TRUE(crv::RegisterEngineClasses());
  const struct {
    const char* file;
    const char16_t* record;
  } reproducers[] = {
      {"item_root_names_no_node.dat", u"a node entry of the item names no node"},
      {"water_offset_buffer_unread.dat", u"an offset matrix buffer names no matrices"},
      {"node_lists_its_ancestor_as_child.dat", u"a child entry names the node or a node it lies under"},
  };
  for (const auto& reproducer : reproducers) {
    SCOPED_TRACE(reproducer.file);
    std::ifstream in(GoldenPath(reproducer.file), std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that cannot be opened gives an empty vector and is caught here. The check also keeps
    // the stream below valid, since that starts one byte in and is one byte shorter.
    ASSERT_GT(bytes.size(), 1u);
    test::LogCapture log;
    BinaryArchive archive;
    // The selector byte is left out, so a file of 100 bytes gives the archive 99. The stream reads
    // from the vector's memory, which is declared first and so outlives it.
    kv::kvMemStream stream(bytes.data() + 1, static_cast<uint32_t>(bytes.size() - 1), false);
    kv::Rebind(archive, stream, true);
    crv::Object* object = nullptr;
    {
      // The scope is closed before the object is looked at, so the read is over by the time the
      // result is disposed of.
      kv::ArchiveScope scope(archive);
      crv::archive::crossReference(archive, object);
    }
    // Depending on where the load failed there may be an object or none. The pointer takes a
    // reference first, so the object stays alive during dispose and is released at the end of the
    // round.
    const crv::Pointer<crv::Object> owner(object);
    if (object != nullptr) object->dispose();
    // The whole captured text is searched, as other records may stand before or after the one that
    // names the fault.
    EXPECT_NE(log.Text().find(reproducer.record), std::u16string::npos);
    // What was read may have changed the process-wide water level, so the next file and later
    // tests start from the same value again.
    crv::setWaterLevel(-1000.0f);
  }
}

}  // namespace
