// The ".phs" reader over files of every version from the test writer: defaults of absent fields,
// the mesh-block rule, truncated files, and hostile counts and strings refused whole.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/Physics/ScytheScene.h"
#include "tests/Support/LogCapture.h"
#include "tests/engine/Physics/ScytheFileWriter.h"
#include "tests/engine/Physics/PhysicsFilesFixture.h"

namespace {

using crv::ScytheScene;

// The type and the hasMesh flag are set apart so that they can disagree, which is what tells the
// mesh-block rules of the versions from each other. The mesh is filled in either way, and each
// value differs from what the reader leaves when the field is absent.
crv::ScytheShapeRecord Shape(int32_t type, bool hasMesh) {
  crv::ScytheShapeRecord shape;
  shape.type = type;
  shape.size = {2.0f, 4.0f, 6.0f};
  shape.hasMesh = hasMesh;
  shape.name.assign("hull");
  shape.meshFile.assign("meshes/hull.mesh");
  shape.mesh.convex = true;
  shape.mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  shape.mesh.vertices2 = shape.mesh.vertices;
  shape.mesh.triangles = {{0, 1, 2}};
  shape.mesh.doubleSided = true;
  shape.fluidDrain = true;
  return shape;
}

// One actor "chassis" with a shape and an attachment, a skeleton point and a revolute joint.
ScytheScene Sample() {
  ScytheScene scene;
  crv::ScytheActorRecord actor;
  actor.name.assign("chassis");
  actor.position = {1.0f, 2.0f, 3.0f};
  actor.density = 2.5f;
  actor.useMassCentre = true;
  actor.noGravity = true;
  // 12 and the skeleton index 0 differ from the defaults 4 and -1, so a test can tell a value that
  // was read from one that was left alone.
  actor.solverIterations = 12;
  actor.skeletonIndex = 0;
  actor.boneName.assign("bone01");
  // A mesh type without the flag: up to 1.1 this shape has no mesh block, from 1.2 it has one.
  actor.shapes.push_back(Shape(crv::kScytheMesh, false));
  crv::ScythePointRecord point;
  point.name.assign("hook");
  actor.attachments.push_back(point);
  actor.auxiliaries.resize(1);
  // A single marked byte inside the record shows that the block was copied from the right offset.
  actor.auxiliaries[0].bytes[7] = 42;
  scene.actors.push_back(actor);
  crv::ScythePointRecord skeleton;
  skeleton.name.assign("spine");
  scene.skeletons.push_back(skeleton);
  crv::ScytheJointRecord joint;
  // Joint fields are set by their byte offset in the raw record. The tests read some back through
  // accessors: 48 as type(), 88 as limit1() and 300 as jointSpringTarget().
  joint.setInt(48, crv::kScytheRevolute);
  joint.setFloat(88, 30.0f);
  joint.setInt(108, -1);
  joint.setInt(112, 0);
  joint.setFloat(300, 7.0f);
  joint.setName("hinge");
  scene.joints.push_back(joint);
  scene.jointsEx.resize(1);
  scene.shapes.push_back(Shape(4, false));
  scene.points.push_back(point);
  scene.auxiliaries.resize(2);
  return scene;
}

// The result is checked with EXPECT, not ASSERT, because a function that returns a value can't use
// ASSERT. The scene is therefore returned even when loading went the wrong way, and the caller has
// to check its size before indexing.
ScytheScene Read(const std::vector<uint8_t>& bytes, bool loads = true) {
  ScytheScene scene;
  EXPECT_EQ(scene.loadFromMemory(bytes.data(), bytes.size()), loads);
  return scene;
}

// Used for new scenes and for refused files alike: after a refusal nothing already parsed may stay
// behind, so each list is checked along with the version.
void ExpectEmpty(const ScytheScene& scene) {
  EXPECT_FLOAT_EQ(scene.version, 1.4f);
  EXPECT_TRUE(scene.actors.empty());
  EXPECT_TRUE(scene.skeletons.empty());
  EXPECT_TRUE(scene.joints.empty());
  EXPECT_TRUE(scene.jointsEx.empty());
  EXPECT_TRUE(scene.shapes.empty());
  EXPECT_TRUE(scene.points.empty());
  EXPECT_TRUE(scene.auxiliaries.empty());
}

TEST(ScytheScene, ANewSceneIsVersion14AndEmpty) { ExpectEmpty(ScytheScene()); }

TEST(ScytheScene, AVersion10FileHasTheBaseLayoutOnly) {
  ScytheScene source = Sample();
  // In a 1.0 file the flag decides, not the type. Both shapes have the mesh type, but only the
  // first carries the flag, so only the first should come back with a mesh block.
  source.actors[0].shapes[0].hasMesh = true;
  source.actors[0].shapes.push_back(Shape(crv::kScytheMesh, false));
  const ScytheScene scene = Read(test::ScytheFileWriter(1.0f).write(source));
  ASSERT_EQ(scene.actors.size(), 1u);
  const crv::ScytheActorRecord& actor = scene.actors[0];
  // The 1.0 layout has no actor name, so "chassis" is lost and the default "Actor" stays. In the
  // same way 12 iterations become 4, skeleton index 0 becomes -1 and the joint "hinge" becomes
  // "Joint". Density, position and the attachment's name belong to the base layout and survive.
  EXPECT_EQ(actor.name.view(), "Actor");
  EXPECT_EQ(actor.solverIterations, 4);
  EXPECT_EQ(actor.skeletonIndex, -1);
  EXPECT_FALSE(actor.useMassCentre);
  EXPECT_FALSE(actor.noGravity);
  EXPECT_EQ(actor.boneName.view(), "");
  EXPECT_FLOAT_EQ(actor.density, 2.5f);
  EXPECT_EQ(actor.position, (crvVec3{1.0f, 2.0f, 3.0f}));
  ASSERT_EQ(actor.shapes.size(), 2u);
  EXPECT_TRUE(actor.shapes[0].hasMeshBlock);
  EXPECT_EQ(actor.shapes[0].mesh.vertices.size(), 3u);
  EXPECT_FALSE(actor.shapes[0].mesh.doubleSided) << "the flags come with 1.2";
  EXPECT_FALSE(actor.shapes[1].hasMeshBlock);
  EXPECT_EQ(actor.shapes[0].meshFile.view(), "");
  EXPECT_FALSE(actor.shapes[0].fluidDrain);
  ASSERT_EQ(actor.attachments.size(), 1u);
  EXPECT_EQ(actor.attachments[0].name.view(), "hook");
  ASSERT_EQ(actor.auxiliaries.size(), 1u);
  EXPECT_EQ(actor.auxiliaries[0].bytes[7], 42);
  EXPECT_TRUE(scene.skeletons.empty());
  ASSERT_EQ(scene.joints.size(), 1u);
  EXPECT_EQ(scene.joints[0].name(), "Joint");
  EXPECT_EQ(scene.joints[0].type(), crv::kScytheRevolute);
  EXPECT_FLOAT_EQ(scene.joints[0].limit1(), 30.0f);
  EXPECT_FLOAT_EQ(scene.joints[0].jointSpringTarget(), 7.0f) << "the last field of the 312 bytes";
  // These lists follow the joints. Their right sizes show that the reader took neither too many
  // nor too few bytes for the records before them.
  EXPECT_EQ(scene.jointsEx.size(), 1u);
  EXPECT_EQ(scene.shapes.size(), 1u);
  EXPECT_EQ(scene.points.size(), 1u);
  EXPECT_EQ(scene.auxiliaries.size(), 2u);
}

TEST(ScytheScene, AType9ShapeOfA11FileWithoutHasMeshHasNoMeshBlock) {
  const ScytheScene scene = Read(test::ScytheFileWriter(1.1f).write(Sample()));
  ASSERT_EQ(scene.actors.size(), 1u);
  // The mass centre flag is already read at 1.1, while the actor's name still has its default and
  // first arrives with 1.2.
  EXPECT_TRUE(scene.actors[0].useMassCentre);
  EXPECT_EQ(scene.actors[0].name.view(), "Actor");
  ASSERT_EQ(scene.actors[0].shapes.size(), 1u);
  EXPECT_FALSE(scene.actors[0].shapes[0].hasMeshBlock);
  // If the reader took a mesh block here because of the type, it would consume the attachment's
  // bytes as mesh data and everything behind them would shift.
  EXPECT_EQ(scene.actors[0].attachments.size(), 1u) << "the records after the shape are in step";
}

TEST(ScytheScene, FromVersion12TheTypeDecidesTheMeshBlock) {
  ScytheScene source = Sample();
  // The reverse of the sample's shape: the flag is set but the type is not a mesh. Together the
  // two show that the flag no longer counts: shape 0 has a block without it, shape 1 has none in
  // spite of it.
  source.actors[0].shapes.push_back(Shape(4, true));
  const ScytheScene scene = Read(test::ScytheFileWriter(1.2f).write(source));
  ASSERT_EQ(scene.actors.size(), 1u);
  const crv::ScytheActorRecord& actor = scene.actors[0];
  EXPECT_EQ(actor.name.view(), "chassis");
  EXPECT_TRUE(actor.noGravity);
  // The file is older than 1.3, so the sample's 12 iterations are absent and the default stays.
  EXPECT_EQ(actor.solverIterations, 4);
  ASSERT_EQ(actor.shapes.size(), 2u);
  EXPECT_TRUE(actor.shapes[0].hasMeshBlock);
  EXPECT_TRUE(actor.shapes[0].mesh.convex);
  EXPECT_TRUE(actor.shapes[0].mesh.doubleSided);
  EXPECT_EQ(actor.shapes[0].mesh.triangles.size(), 1u);
  EXPECT_EQ(actor.shapes[0].meshFile.view(), "meshes/hull.mesh");
  EXPECT_TRUE(actor.shapes[0].fluidDrain);
  EXPECT_FALSE(actor.shapes[1].hasMeshBlock);
  EXPECT_TRUE(actor.shapes[1].fluidDrain);
  ASSERT_EQ(scene.joints.size(), 1u);
  EXPECT_EQ(scene.joints[0].name(), "hinge");
}

TEST(ScytheScene, Version139ReadsTheFieldsUpTo13AndVersion14All) {
  // 1.39 lies just under the last step: the iterations of 1.3 are read, but the skeleton index,
  // the bone name and the skeleton list are not expected in the file. The joint must still be
  // found where the shorter layout puts it.
  const ScytheScene older = Read(test::ScytheFileWriter(1.39f).write(Sample()));
  ASSERT_EQ(older.actors.size(), 1u);
  EXPECT_EQ(older.actors[0].solverIterations, 12);
  EXPECT_EQ(older.actors[0].skeletonIndex, -1);
  EXPECT_TRUE(older.skeletons.empty());
  EXPECT_EQ(older.joints.size(), 1u);

  // The version is a float, and 1.4f is slightly less than the double 1.4. A bound of "at least
  // 1.4" has to be compared as float, or the newest files would be read with the older layout.
  const ScytheScene newest = Read(test::ScytheFileWriter(1.4f).write(Sample()));
  ASSERT_EQ(newest.actors.size(), 1u);
  EXPECT_EQ(newest.actors[0].skeletonIndex, 0);
  EXPECT_EQ(newest.actors[0].boneName.view(), "bone01");
  ASSERT_EQ(newest.skeletons.size(), 1u);
  EXPECT_EQ(newest.skeletons[0].name.view(), "spine");
  EXPECT_EQ(newest.joints.size(), 1u);
  EXPECT_EQ(newest.shapes.size(), 1u);
  EXPECT_EQ(newest.auxiliaries.size(), 2u);
}

TEST(ScytheScene, EmptyStringsLeaveEmptyNames) {
  ScytheScene source = Sample();
  source.actors[0].name.assign("");
  source.actors[0].shapes[0].name.assign("");
  source.actors[0].attachments[0].name.assign("");
  const ScytheScene scene = Read(test::ScytheFileWriter(1.4f).write(source));
  ASSERT_EQ(scene.actors.size(), 1u);
  // A string that is present with length 0 replaces the default, so the name is "" and not
  // "Actor". The default is only for files whose version lacks the field.
  EXPECT_EQ(scene.actors[0].name.view(), "");
  EXPECT_EQ(scene.actors[0].shapes[0].name.view(), "");
  EXPECT_EQ(scene.actors[0].attachments[0].name.view(), "");
  EXPECT_EQ(scene.actors[0].boneName.view(), "bone01");
}

TEST(ScytheScene, ATruncatedFileKeepsTheDefaultsOfWhatIsMissing) {
  ScytheScene source = Sample();
  // With these six lists empty, the file ends in nothing but their counts, 4 bytes each. Cutting 6
  // * 4 = 24 bytes therefore stops the file exactly behind the last actor.
  source.joints.clear();
  source.jointsEx.clear();
  source.shapes.clear();
  source.points.clear();
  source.auxiliaries.clear();
  source.skeletons.clear();
  std::vector<uint8_t> bytes = test::ScytheFileWriter(1.4f).write(source);
  bytes.resize(bytes.size() - 6 * 4);  // every count after the actors
  // Running out of data where a count should stand is no error: the load succeeds and the lists
  // stay empty. It differs from a count that is present but promises more than the file holds,
  // which refuses the file.
  const ScytheScene scene = Read(bytes);
  ASSERT_EQ(scene.actors.size(), 1u);
  EXPECT_EQ(scene.actors[0].name.view(), "chassis");
  EXPECT_TRUE(scene.joints.empty());

  // The first 4 bytes are the version, so this file ends before its actor count.
  const std::vector<uint8_t> versionOnly(bytes.begin(), bytes.begin() + 4);
  const ScytheScene bare = Read(versionOnly);
  EXPECT_FLOAT_EQ(bare.version, 1.4f);
  EXPECT_TRUE(bare.actors.empty());

  // Even zero bytes count as a successful load and leave a new scene's state.
  ExpectEmpty(Read({}));
}

// A file that breaks a bound: the scene is empty and one error record says so.
struct Hostile {
  const char* what;
  std::vector<uint8_t> bytes;
};

// Each case starts from a valid file and breaks one thing, so only that bound can cause the
// refusal. Offsets: the version is at 0, the actor count at 4 and the first actor begins at 8,
// with its shape count there and its auxiliary count at 16. The file system test uses the first
// entry as its bad file.
std::vector<Hostile> HostileFiles() {
  std::vector<Hostile> files;
  {
    std::vector<uint8_t> bytes = test::ScytheFileWriter(1.4f).write(Sample());
    const int32_t negative = -1;
    std::memcpy(bytes.data() + 4, &negative, 4);
    files.push_back({"a negative actor count", bytes});
  }
  {
    std::vector<uint8_t> bytes = test::ScytheFileWriter(1.4f).write(Sample());
    // The largest int32. A check that multiplied it by a record size in 32 bits would overflow and
    // might let it pass, so the bound has to hold for this value too.
    const int32_t huge = 0x7FFFFFFF;
    std::memcpy(bytes.data() + 4, &huge, 4);
    files.push_back({"an actor count beyond the file", bytes});
  }
  {
    std::vector<uint8_t> bytes = test::ScytheFileWriter(1.4f).write(Sample());
    const int32_t huge = 1000;
    std::memcpy(bytes.data() + 8, &huge, 4);  // the actor's shape count
    files.push_back({"a shape count beyond the file", bytes});
  }
  {
    std::vector<uint8_t> bytes = test::ScytheFileWriter(1.4f).write(Sample());
    const int32_t negative = -5;
    std::memcpy(bytes.data() + 16, &negative, 4);  // the actor's auxiliary count
    files.push_back({"a negative auxiliary count", bytes});
  }
  {
    ScytheScene source = Sample();
    // The 2000 vertices make up nearly the whole file, so half of it ends among them. The count
    // itself is intact and is read, but the vertices it promises are not all there.
    source.actors[0].shapes[0].mesh.vertices.resize(2000);
    std::vector<uint8_t> bytes = test::ScytheFileWriter(1.4f).write(source);
    bytes.resize(bytes.size() / 2);
    files.push_back({"a vertex count beyond the file", bytes});
  }
  {
    ScytheScene source;
    source.actors.resize(1);
    std::vector<uint8_t> bytes = test::ScytheFileWriter(1.4f).write(source);
    // The name's length sits after the 142 bytes of the fields before it.
    const int32_t huge = 1 << 30;
    std::memcpy(bytes.data() + 8 + 142, &huge, 4);
    files.push_back({"a string length beyond the file", bytes});
  }
  return files;
}

TEST(ScytheScene, AHostileCountOrStringRefusesTheWholeFile) {
  for (const Hostile& file : HostileFiles()) {
    SCOPED_TRACE(file.what);
    // A new capture per file, made before the read, so the count below covers this file's records
    // alone.
    test::LogCapture records;
    const ScytheScene scene = Read(file.bytes, false);
    ExpectEmpty(scene);
    size_t errors = 0;
    // Each matching line adds 1. The sum must be exactly 1: a failure deep inside an actor may not
    // be reported again by the levels above it.
    for (const std::u16string& line : records.Lines()) errors += line.find(u"ScytheScene::load") != std::u16string::npos;
    EXPECT_EQ(errors, 1u);
  }
}

TEST(ScytheScene, AnOverlongStringKeepsTheFieldsBytesAndReadsPastTheRest) {
  ScytheScene source = Sample();
  test::ScytheFileWriter writer(1.4f);
  std::vector<uint8_t> bytes = writer.write(source);
  // Rewrite the actor's name (after 142 bytes of fields) as 350 letters.
  const size_t at = 8 + 142;
  const std::string longName(350, 'n');
  std::vector<uint8_t> name;
  const int32_t length = 350;
  name.insert(name.end(), reinterpret_cast<const uint8_t*>(&length), reinterpret_cast<const uint8_t*>(&length) + 4);
  name.insert(name.end(), longName.begin(), longName.end());
  // The old name takes 4 bytes of length and 7 letters of "chassis". Those 11 bytes go and 354
  // come in at the same place, so the rest of the file stays as it was, 343 bytes further on.
  bytes.erase(bytes.begin() + at, bytes.begin() + at + 4 + 7);
  bytes.insert(bytes.begin() + at, name.begin(), name.end());
  const ScytheScene scene = Read(bytes);
  ASSERT_EQ(scene.actors.size(), 1u);
  // The field holds 300 characters: these are kept and the other 50 are skipped. Unlike a length
  // beyond the file, 350 is backed by real bytes, so the file is accepted.
  EXPECT_EQ(scene.actors[0].name.view(), std::string(300, 'n'));
  EXPECT_TRUE(scene.actors[0].noGravity) << "the fields after the name are in step";
  EXPECT_EQ(scene.actors[0].boneName.view(), "bone01");
  EXPECT_EQ(scene.joints.size(), 1u);
}

using ScytheSceneFiles = test::PhysicsFilesTest;

TEST_F(ScytheSceneFiles, TheFileComesThroughTheEngineFileSystemAndStaysInsideIt) {
  Files()[u"physics/tank.phs"] = test::ScytheFileWriter(1.4f).write(Sample());
  Files()[u"physics/hostile.phs"] = HostileFiles().front().bytes;
  ScytheScene refused;
  EXPECT_FALSE(refused.load("physics/hostile.phs"));
  ExpectEmpty(refused);
  // The file does exist under the outside path, so the refusal below comes from the path itself
  // and not from a missing file.
  Files()[u"../tank.phs"] = Files()[u"physics/tank.phs"];
  ScytheScene scene;
  EXPECT_TRUE(scene.load("physics/tank.phs"));
  EXPECT_EQ(scene.actors.size(), 1u);
  ScytheScene outside;
  EXPECT_FALSE(outside.load("../tank.phs"));
  ExpectEmpty(outside);
  ScytheScene missing;
  // A file that can't be opened gives false, whereas an empty buffer passed to loadFromMemory
  // gives true.
  EXPECT_FALSE(missing.load("physics/none.phs"));
  ExpectEmpty(missing);
  ScytheScene longPath;
  // 256 letters and ".phs" make a path of 260 characters.
  EXPECT_FALSE(longPath.load((std::string(256, 'a') + ".phs").c_str()));
  ExpectEmpty(longPath);
}

}  // namespace
