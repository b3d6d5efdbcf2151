// The combined vertices of a wrapper's states: the lookup by the joined name and the build that
// names its result the same way.
#include <gtest/gtest.h>

#include <string>

#include "engine/Core/Pointer.h"
#include "engine/Renderer/SharedResources.h"
#include "engine/Renderer/Vertices.h"
#include "engine/Renderer/VerticesWrapper.h"
#include "tests/engine/Core/EngineLogCapture.h"
#include "tests/engine/Renderer/RendererFixture.h"

namespace {

using crv::Pointer;
using crv::Vertices;

// Fixture over a live renderer: Put stores small geometry in it under a name, Wrapper makes a
// wrapper from state names, and the tests check which stored vertices the joined name leads to.
class VerticesWrapperLookupTest : public test::RendererTest {
 protected:
  // Vertices of the name in the renderer: `triangles` triangles over 3 * triangles positions.
  Vertices* Put(const char16_t* name, int32_t triangles) {
    Pointer<Vertices> vertices = crv::NewVertices();
    vertices->create(3 * triangles, triangles, Vertices::kPosition1);
    // editTriangle(0) below works on set 0, so one is added when create left none.
    if (vertices->triangleSets() == 0) vertices->addTrianglesSet();
    crv::crvTriangle16* corners = vertices->editTriangle(0);
    for (int32_t t = 0; t < triangles; ++t) {
      const auto first = static_cast<uint16_t>(3 * t);
      // Triangles share no positions: triangle 1 takes 3, 4 and 5. The indices are 16 bits wide,
      // so 3 * triangles must stay within 65536.
      corners[t] = {first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 2)};
    }
    vertices->setUsedVertices(3 * triangles);
    vertices->setUsedTriangles(triangles);
    vertices->setName(name);
    renderer->addVerticesToContainer(vertices.get());
    // The local Pointer gives up its reference here, so the raw pointer stays valid only while the
    // renderer's container holds the vertices.
    return vertices.get();
  }
  static crv::VerticesWrapper Wrapper(std::initializer_list<const char*> states) {
    crv::VerticesWrapper wrapper;
    for (const char* state : states) wrapper.addVerticesState(state);
    return wrapper;
  }
  test::EngineLogCapture log;
};

TEST_F(VerticesWrapperLookupTest, AnEmptyWrapperFindsAndBuildsNothingAndKeepsNoName) {
  crv::VerticesWrapper wrapper;
  EXPECT_EQ(wrapper.findCombinedVertices(), nullptr);
  EXPECT_EQ(wrapper.combinedName(), nullptr);
  const int32_t before = renderer->countVertices();
  EXPECT_EQ(wrapper.getClothedVertices(), nullptr);
  EXPECT_EQ(renderer->countVertices(), before);
  EXPECT_TRUE(log.Lines().empty());
}

// The two wrappers hold the same states in opposite order and must reach different vertices. The
// first stored name is in capitals, yet combinedName gives the states' own spelling, not that of
// the vertices found.
TEST_F(VerticesWrapperLookupTest, TheCombinedNameKeepsTheOrderOfAddingAndIgnoresCase) {
  Vertices* forward = Put(u"ABCDEFGHIJ", 1);
  Vertices* backward = Put(u"fghijabcde", 1);
  crv::VerticesWrapper first = Wrapper({"abcde", "fghij"});
  crv::VerticesWrapper second = Wrapper({"fghij", "abcde"});
  EXPECT_EQ(first.findCombinedVertices(), forward);
  EXPECT_EQ(*first.combinedName(), "abcdefghij");
  EXPECT_EQ(second.findCombinedVertices(), backward);
  EXPECT_EQ(*second.combinedName(), "fghijabcde");
  // Counted after the plain lookups, so a reference kept by getClothedVertices would show as a
  // difference.
  const int32_t references = forward->getRefCount();
  EXPECT_EQ(first.getClothedVertices(), forward) << "found, so nothing is built";
  EXPECT_EQ(forward->getRefCount(), references) << "the lookup's hold ended with the call";
}

TEST_F(VerticesWrapperLookupTest, AStateAddedBetweenLookupsTakesPartInTheNextOne) {
  Vertices* one = Put(u"abcde", 1);
  Vertices* both = Put(u"abcdefghij", 1);
  crv::VerticesWrapper wrapper = Wrapper({"abcde"});
  EXPECT_EQ(wrapper.findCombinedVertices(), one);
  // The first lookup has already joined a name, so it must be joined anew after this; a kept
  // "abcde" would find the first vertices again.
  wrapper.addVerticesState("fghij");
  EXPECT_EQ(wrapper.findCombinedVertices(), both);
  EXPECT_EQ(*wrapper.combinedName(), "abcdefghij");
}

TEST_F(VerticesWrapperLookupTest, TheBuiltVerticesAreFoundByTheNextCall) {
  Put(u"base.vrt", 2);
  Put(u"coat.vrt", 3);
  crv::VerticesWrapper wrapper = Wrapper({"base.vrt", "coat.vrt"});
  Vertices* built = wrapper.getClothedVertices();
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(std::u16string(built->getName()), u"base.vrtcoat.vrt");
  EXPECT_EQ(built->getUsedTriangles(), 5);
  ASSERT_EQ(built->clothParams().size(), 2u);
  // 2 triangles of base.vrt plus 3 of coat.vrt: the record holds a running total, not coat.vrt's
  // own 3.
  EXPECT_EQ(built->clothParams()[1].second, 5u) << "the second state's record covers both";
  EXPECT_EQ(renderer->getVertices(u"base.vrtcoat.vrt"), built);
  const int32_t count = renderer->countVertices();
  // A fresh wrapper carries nothing over from the build, so it reaches the same vertices through
  // the name they were stored under.
  crv::VerticesWrapper again = Wrapper({"base.vrt", "coat.vrt"});
  EXPECT_EQ(again.getClothedVertices(), built);
  EXPECT_EQ(wrapper.getClothedVertices(), built);
  EXPECT_EQ(renderer->countVertices(), count) << "nothing new was made";
}

TEST_F(VerticesWrapperLookupTest, StatesWhoseVerticesCannotBeLoadedBuildNothing) {
  crv::VerticesWrapper wrapper = Wrapper({"missing.vrt", "absent.vrt"});
  EXPECT_EQ(wrapper.getClothedVertices(), nullptr);
  // The joined name is kept even when the build returns null, unlike for a wrapper without states.
  EXPECT_EQ(*wrapper.combinedName(), "missing.vrtabsent.vrt");
  const std::vector<std::u16string> lines = log.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), u"No Vertices loaded, may be wrong file names.");
  EXPECT_EQ(renderer->getVertices(u"missing.vrtabsent.vrt"), nullptr);
}

}  // namespace
