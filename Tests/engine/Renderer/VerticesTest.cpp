// crv::Vertices: sets per stream and the format mask, change tracking, the element setters with
// their checks, create, copies, appends, the dummy cube and the bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Renderer/Vertices.h"
#include "tests/Support/LogCapture.h"
#include "tests/engine/Core/EngineLogCapture.h"

namespace {

using crv::crvTriangle16;
using crv::Vertices;

// A resource of 4 vertices and 2 triangles with one position, normal and UV set, used counts 4/2.
crv::Pointer<Vertices> Quad() {
  crv::Pointer<Vertices> v(new Vertices());
  // The new sets hold zeros, which is what several tests below compare against to show that
  // nothing was written.
  v->create(4, 2, Vertices::kPosition1 | Vertices::kNormal1 | Vertices::kUV1);
  return v;
}

TEST(Vertices, ANewResourceHasNoSetsAndCountsAsChanged) {
  Vertices v;
  EXPECT_EQ(v.streamFormat(), 0u);
  EXPECT_EQ(v.GetVerticesQuantity(), 0);
  EXPECT_EQ(v.GetTrianglesQuantity(), 0);
  EXPECT_TRUE(v.changed());
  EXPECT_FALSE(v.isStatic());
  EXPECT_FALSE(v.isFromFile());
  EXPECT_EQ(v.getPrimitiveType(), Vertices::kTriangleList);
}

TEST(Vertices, CreateWithPositionNormalAndUvGivesFormat19AndTheUsedCounts) {
  crv::Pointer<Vertices> v = Quad();
  // 19 is 1 for the positions, 2 for the normals and 16 for the UVs.
  EXPECT_EQ(v->streamFormat(), 19u);
  EXPECT_EQ(v->positionSets(), 1u);
  EXPECT_EQ(v->normalSets(), 1u);
  EXPECT_EQ(v->uvSets(), 1u);
  EXPECT_EQ(v->triangleSets(), 1u);
  EXPECT_EQ(v->getUsedVertices(), 4);
  EXPECT_EQ(v->getUsedTriangles(), 2);
}

TEST(Vertices, MaskBitsAddUpAndCountsOutsideTheTableGiveNoBit) {
  Vertices v;
  // UV bits given together add their counts: kUV1 and kUV2 ask for 1 + 2 = 3 sets, and the mask
  // then reports those three as the single bit kUV3.
  v.create(2, -1, Vertices::kUV1 | Vertices::kUV2);
  EXPECT_EQ(v.uvSets(), 3u);
  EXPECT_EQ(v.streamFormat(), Vertices::kUV3);
  EXPECT_EQ(v.triangleSets(), 0u) << "a negative triangle count adds no index set";
  Vertices six;
  six.create(2, -1, Vertices::kUV5);
  EXPECT_EQ(six.streamFormat(), Vertices::kUV5);
  // The table ends at five UV sets. With a sixth the mask reads 0, the same as for a resource
  // without sets, so the number of sets must be asked for separately.
  six.addUVsSet();
  EXPECT_EQ(six.streamFormat(), 0u) << "a sixth UV set loses the UV bit";
  six.addColorsSet();
  EXPECT_EQ(six.streamFormat(), Vertices::kColor1);
  six.addColorsSet();
  EXPECT_EQ(six.streamFormat(), 0u) << "a second colour set loses bit 1024";
}

TEST(Vertices, SetTriangleStoresTheCornersWithTheWindingReversed) {
  crv::Pointer<Vertices> v = Quad();
  // The last two corners are swapped on storing: 1, 2, 3 becomes 1, 3, 2.
  v->SetTriangle(0, 1, 2, 3);
  EXPECT_EQ(v->getTriangle(0)[0], (crvTriangle16{1, 3, 2}));
}

TEST(Vertices, SetColorIntPacksAlphaRedGreenBlue) {
  Vertices v;
  v.create(1, -1, Vertices::kColor1);
  // After the vertex come red, green, blue and alpha. Alpha 128 is 0x80 and takes the top byte,
  // red 255 the next one.
  v.SetColorInt(0, 255, 0, 0, 128);
  EXPECT_EQ(v.getColor(0)[0], 0x80FF0000u);
}

TEST(Vertices, SettersWriteSetZeroAndMarkTheSetAndTheResource) {
  crv::Pointer<Vertices> v = Quad();
  v->clearChanged();
  EXPECT_FALSE(v->positionSetDirty(0)) << "a resized set is clean";
  v->SetPosition(3, 1, 2, 3);
  v->SetNormal(3, 0, 1, 0, 0);
  v->SetUV(3, 0.25f, 0.75f, 0);
  EXPECT_TRUE(v->changed());
  EXPECT_TRUE(v->positionSetDirty(0));
  EXPECT_EQ(v->getPosition(0)[3], (crvVec3{1, 2, 3}));
  EXPECT_EQ(v->getNormal(0)[3], (crvVec3{0, 1, 0}));
  EXPECT_EQ(v->getUV(0)[3], (crvVec2{0.25f, 0.75f}));
}

TEST(Vertices, AFailedCheckReportsItsTextAndWritesNothing) {
  // The lambdas capture nothing, so they convert to a plain function pointer.
  struct Case {
    const char* what;
    void (*call)(Vertices&);
    std::u16string text;
  };
  const Case cases[] = {
      {"vertex past the quantity", [](Vertices& v) { v.SetPosition(4, 1, 1, 1); },
       u"VertexNumber >= 0 && VertexNumber < GetVerticesQuantity()"},
      {"negative vertex", [](Vertices& v) { v.SetNormal(-1, 1, 1, 1, 0); },
       u"VertexNumber >= 0 && VertexNumber < GetVerticesQuantity()"},
      {"colour vertex", [](Vertices& v) { v.SetColorInt(9, 1, 1, 1, 1); },
       u"VertIndex >= 0 && VertIndex < GetVerticesQuantity()"},
      {"uv vertex", [](Vertices& v) { v.SetUV(4, 0, 0, 0); }, u"UVNumber >= 0 && UVNumber < GetVerticesQuantity()"},
      {"triangle", [](Vertices& v) { v.SetTriangle(2, 0, 1, 2); },
       u"TriangleNumber >= 0 && TriangleNumber < GetTrianglesQuantity()"},
      {"missing colour set", [](Vertices& v) { v.SetColor(0, 5); }, u"colors_set < (int)colors.size()"},
      {"missing bone set", [](Vertices& v) { v.SetBoneNumbers(0, 5, 1); },
       u"bone_number_set < (int)bonenumbers.size()"},
      {"second normal set", [](Vertices& v) { v.SetNormal(0, 1, 1, 1, 1); }, u"normals_set < (int)normals.size()"},
      {"negative uv set", [](Vertices& v) { v.SetUV(0, 1, 1, -1); }, u"UV_set >= 0"},
      {"read of a missing set", [](Vertices& v) { EXPECT_EQ(v.getTriangle(1), nullptr); },
       u"triangles_set < (int)indices.size()"},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh resource with neither colours nor bone numbers, which is what makes
    // the missing-set cases fail.
    crv::Pointer<Vertices> v = Quad();
    test::EngineLogCapture log;
    c.call(*v);
    // The comparison is with exactly one line: a call stops at its first failed check and does not
    // go on to report others.
    EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{c.text})) << c.what;
    EXPECT_EQ(v->getPosition(0)[0], (crvVec3{})) << c.what;
  }
}

TEST(Vertices, QuantitiesOfZeroChangeNothingAndKeepHoldsTheFirstElements) {
  crv::Pointer<Vertices> v = Quad();
  v->SetPosition(1, 7, 7, 7);
  test::EngineLogCapture log;
  // Zero is ignored by both setters, but only the triangle one logs it.
  v->setVerticesQuantity(0, true);
  EXPECT_EQ(v->GetVerticesQuantity(), 4);
  EXPECT_TRUE(log.Lines().empty());
  v->setTrianglesQuantity(0, true);
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"nTriangles > 0"}));
  EXPECT_EQ(v->GetTrianglesQuantity(), 2);
  v->setVerticesQuantity(8, true);
  EXPECT_EQ(v->getPosition(0)[1], (crvVec3{7, 7, 7})) << "growing with keep";
  v->setVerticesQuantity(2, true);
  EXPECT_EQ(v->getPosition(0)[1], (crvVec3{7, 7, 7})) << "shrinking keeps the first";
  // From 2 to 3 vertices without keep, even the elements that would have fitted are dropped:
  // vertex 1 goes from 7, 7, 7 back to zeros.
  v->setVerticesQuantity(3, false);
  EXPECT_EQ(v->getPosition(0)[1], (crvVec3{})) << "without keep the set starts empty";
  // A hostile quantity sizes nothing.
  log.Clear();
  // One past the limit is refused with a log line, and the quantity stays at 3.
  v->setVerticesQuantity(Vertices::kMaxSetElements + 1, false);
  EXPECT_EQ(v->GetVerticesQuantity(), 3);
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"data"}));
}

TEST(Vertices, CopyToMakesDirtyDeepCopiesAndCopyLayoutToOnlyTheSets) {
  crv::Pointer<Vertices> v = Quad();
  v->SetPosition(2, 1, 2, 3);
  v->setUsedVertices(3);
  crv::Pointer<Vertices> copy(new Vertices());
  // The copy takes over the used count of 3 and marks its sets dirty, and it has arrays of its
  // own.
  v->copyTo(copy.get());
  EXPECT_EQ(copy->streamFormat(), 19u);
  EXPECT_EQ(copy->getUsedVertices(), 3);
  EXPECT_TRUE(copy->positionSetDirty(0));
  EXPECT_EQ(copy->getPosition(0)[2], (crvVec3{1, 2, 3}));
  copy->SetPosition(2, 9, 9, 9);
  EXPECT_EQ(v->getPosition(0)[2], (crvVec3{1, 2, 3})) << "the copy owns its arrays";
  crv::Pointer<Vertices> layout(new Vertices());
  // The layout copy makes the same sets at the same size, but leaves them zeroed and the used
  // count at 0.
  v->copyLayoutTo(layout.get());
  EXPECT_EQ(layout->streamFormat(), 19u);
  EXPECT_EQ(layout->GetVerticesQuantity(), 4);
  EXPECT_EQ(layout->getUsedVertices(), 0);
  EXPECT_EQ(layout->getPosition(0)[2], (crvVec3{}));
  // A null target is ignored by both.
  v->copyTo(nullptr);
  v->copyLayoutTo(nullptr);
}

// The other set starts at the used count and not at the quantity: 3 of 4 vertices are used, so it
// fills 3 to 6 and the total is 7, not 8. Its triangle 0, 1, 2 was stored as 0, 2, 1 and becomes
// 3, 5, 4: each corner is raised by 3, and the winding is not reversed a second time.
TEST(Vertices, AppendPlacesTheOtherBehindTheUsedVerticesWithItsCornersOffset) {
  crv::Pointer<Vertices> a = Quad();
  a->setUsedVertices(3);
  a->setUsedTriangles(1);
  crv::Pointer<Vertices> b = Quad();
  b->SetPosition(0, 5, 5, 5);
  b->SetTriangle(0, 0, 1, 2);
  b->SetTriangle(1, 1, 2, 3);
  a->append(b.get());
  EXPECT_EQ(a->getUsedVertices(), 7);
  EXPECT_EQ(a->getUsedTriangles(), 3);
  EXPECT_EQ(a->GetVerticesQuantity(), 7);
  EXPECT_EQ(a->getPosition(0)[3], (crvVec3{5, 5, 5}));
  EXPECT_EQ(a->getTriangle(0)[1], (crvTriangle16{3, 5, 4}));
  EXPECT_EQ(a->getTriangle(0)[2], (crvTriangle16{4, 6, 5}));
}

TEST(Vertices, AppendIsRefusedForAnotherFormatOrPast65536VerticesAndChangesNothing) {
  crv::Pointer<Vertices> a = Quad();
  a->setName(u"hull");
  crv::Pointer<Vertices> other(new Vertices());
  other->setName(u"cape");
  other->create(4, 2, Vertices::kPosition1);
  test::EngineLogCapture log;
  a->append(other.get());
  EXPECT_EQ(
      log.Lines(),
      (std::vector<std::u16string>{u"Vertices <hull> were NOT Appended by cloth<cape> (different vertex format)."}));
  EXPECT_EQ(a->GetVerticesQuantity(), 4);
  EXPECT_EQ(other->GetVerticesQuantity(), 4);

  crv::Pointer<Vertices> big(new Vertices());
  // 19 is the mask of the quad, so the format agrees and only the vertex limit can refuse the
  // append.
  big->create(65534, 1, 19);
  log.Clear();
  big->append(a.get());  // 65534 + 4 > 65536
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find(u"NOT Appended"), std::u16string::npos);
  EXPECT_EQ(big->GetVerticesQuantity(), 65534);
  EXPECT_EQ(big->getUsedTriangles(), 1);
  // The limit counts used vertices: with 2 of its 4 in use the quad brings the total to 65534 + 2
  // = 65536, whose last index, 65535, still fits in 16 bits.
  a->setUsedVertices(2);
  big->append(a.get());  // exactly 65536
  EXPECT_EQ(big->getUsedVertices(), 65536);
}

TEST(Vertices, TheDummyCubeHasEightCornersTwelveTrianglesAndItsName) {
  Vertices v;
  v.makeDummyShape();
  EXPECT_EQ(v.streamFormat(), 1u | 8u | 64u | 512u | 1024u);
  EXPECT_EQ(v.GetVerticesQuantity(), 8);
  // Two triangles for each of the six faces.
  EXPECT_EQ(v.GetTrianglesQuantity(), 12);
  EXPECT_EQ(std::u16string(v.getName()), u"dummy_shape1.000_1.000_1.000_0xffffffff");
  EXPECT_EQ(v.getPosition(0)[6], (crvVec3{-1, 1, 1}));
  EXPECT_EQ(v.getColor(0)[7], 0xFFFFFFFFu);
  // The cube writes its corners directly, without the swap that SetTriangle makes.
  EXPECT_EQ(v.getTriangle(0)[11], (crvTriangle16{4, 0, 3})) << "stored as given";
}

TEST(Vertices, BoundsAreAnsweredForStaticResourcesOnly) {
  Vertices v;
  v.makeDummyShape();
  crvVec3 low;
  crvVec3 high;
  // Bounds are refused until the resource is static. Bone -1 takes in every vertex; a bone number
  // takes only the vertices that carry it, and false means there are none.
  EXPECT_FALSE(v.getBounds(-1, low, high));
  v.setStatic(true);
  test::LogCapture errors;
  ASSERT_TRUE(v.getBounds(-1, low, high));
  EXPECT_EQ(low, (crvVec3{-1, -1, -1}));
  EXPECT_EQ(high, (crvVec3{1, 1, 1}));
  EXPECT_TRUE(v.getBounds(0, low, high));
  EXPECT_FALSE(v.getBounds(3, low, high)) << "no vertex has bone 3";
  EXPECT_TRUE(errors.Lines().empty()) << "reading bounds changes nothing";
}

TEST(Vertices, AStaticResourceStillChangesButSaysSoInTheErrorLog) {
  Vertices v;
  v.create(2, -1, Vertices::kPosition1);
  v.setName(u"rock");
  // The resource is filled and named before it becomes static, so the one change made afterwards
  // is what the error log has to report.
  v.setStatic(true);
  test::LogCapture errors;
  // Being static does not block the write: the value is stored and the log names the resource.
  v.SetPosition(1, 1, 1, 1);
  EXPECT_EQ(v.getPosition(0)[1], (crvVec3{1, 1, 1}));
  ASSERT_FALSE(errors.Lines().empty());
  EXPECT_NE(errors.Lines()[0].find(u"attempt to modify static vertices: rock"), std::u16string::npos);
}

TEST(Vertices, ReplaceBoneIndicesChangesOnlyTheUsedVertices) {
  Vertices v;
  v.create(4, -1, Vertices::kBoneNumbers1);
  // The setter takes the vertex number as a float, hence the cast.
  for (int i = 0; i < 4; ++i) v.SetBoneNumbers(static_cast<float>(i), 2, 0);
  v.setUsedVertices(3);
  v.ReplaceBoneIndices(2, 5);
  // The fourth vertex also has bone 2 but lies beyond the used count of 3, so it keeps its number.
  EXPECT_EQ(std::vector<int32_t>(v.getBoneNumbers(0), v.getBoneNumbers(0) + 4), (std::vector<int32_t>{5, 5, 5, 2}));
}

}  // namespace
