// The render list: grouping by priority, shader, parameter set and vertices in first-met order,
// the bodies' hints across cameras, direct entries, clear against reset, copying, the device
// calls of a draw and the dump.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Renderer/GeometryBodyClothed.h"
#include "engine/Renderer/MetaShader.h"
#include "engine/Renderer/RenderContainer.h"
#include "engine/Renderer/RenderList.h"
#include "engine/Scene/Camera1.h"
#include "engine/StandIn/HeadlessRenderer.h"
#include "tests/engine/Core/EngineLogCapture.h"
#include "tests/engine/Renderer/DrawableBody.h"
#include "tests/engine/Renderer/MeshSets.h"

namespace {

using Calls = std::vector<std::string>;
using test::MakeDrawableBody;

// Each call makes a new object, so two calls with one name give objects equal in content but
// different in identity. The name is what the dump prints. The returned Pointer holds the object,
// so a test keeps it in a local for as long as it is used.
template <class T>
crv::Pointer<T> Named(const char16_t* name) {
  crv::Pointer<T> object(new T());
  object->setName(name);
  return object;
}

// gtest builds this fixture anew for each test, so no cells, calls or pass type carry over.
// Members are destroyed in reverse order, so the list goes before the node that its entries name.
class RenderListTest : public testing::Test {
 protected:
  // Files the body under the fixture's one node. Tests that need another node or a second list
  // call that list's own add instead.
  void add(crv::GeometryBody* body) { list.add({node.get(), body}); }
  // The device calls of one main draw and one second draw.
  Calls drawBoth() {
    // Clearing first limits the result to this pair of draws. The list itself is not cleared, so a
    // test can call this again on the same contents. The two draws share one log, so a comparison
    // does not tell which of them drew a given priority.
    renderer.clearCalls();
    list.draw(camera.get(), &renderer);
    list.drawSecond(camera.get(), &renderer);
    return renderer.calls();
  }
  // Without an argument this is the cell where MakeDrawableBody's bodies land when no priority is
  // given. It is a reference to the live cell, so what it shows changes with the next add, clear
  // or reset.
  const crv::PriorityCell& cell(int32_t priority = crv::EN_PRIOR_DEFAULT) const { return list.cell(priority); }

  crv::HeadlessRenderer renderer;
  crv::Pointer<crv::Camera1> camera{new crv::Camera1()};
  crv::Pointer<crv::GeometryNode> node{new crv::GeometryNode()};
  crv::RenderList list;
};

// The lines of a one-pass shader group with one set and one vertices cell of n bodies.
Calls OnePassGroup(int bodies) {
  // Only the body line repeats, because bodies of one vertices cell share the bound textures and
  // vertices: 1 body gives 5 + 1 + 2 = 8 calls, 2 bodies give 9.
  Calls calls{"setShader", "beginEffect", "beginFirstPass", "setTextures", "setVertices"};
  for (int i = 0; i < bodies; ++i) calls.push_back("drawBodyInPass");
  calls.insert(calls.end(), {"endPass", "endEffect"});
  return calls;
}
// The calls of one body filed as a direct entry and drawn through its base render: no effect or
// pass is begun around it, unlike in a group.
const Calls kAlone{"setShader", "setTextures", "setBodyParameters", "drawVertices"};

TEST_F(RenderListTest, AnEmptyListHasNoContentDrawsNothingAndDumpsEighteenPriorityLines) {
  EXPECT_FALSE(list.hasContent());
  EXPECT_TRUE(drawBoth().empty());
  std::string expected;
  // One line for each priority from 0 to 17, as in "Priority 0 0 0", so priorities without bodies
  // are printed too.
  for (int i = 0; i < crv::EN_PRIOR_TOTAL; ++i) expected += "Priority " + std::to_string(i) + " 0 0\n";
  EXPECT_EQ(list.dumpText(), expected);
  // Also right after a reset of a list that held something.
  const auto body = MakeDrawableBody();
  add(body.get());
  // It has to be reset here: clear leaves the groups in their cells, while the dump must equal
  // that of a list that never held a body.
  list.reset();
  EXPECT_FALSE(list.hasContent());
  EXPECT_EQ(list.dumpText(), expected);
}

// Grouping goes by the identity of the objects, not by their names or contents: the twin set
// matches the first in both and still opens a group of its own.
TEST_F(RenderListTest, EqualObjectsShareOneVerticesCellInTheOrderAddedWhileAnEqualContentSetGetsItsOwnCell) {
  const auto shader = Named<test::SelfShader>(u"s.fx");
  const auto set = Named<crv::ShaderParametersSet>(u"set");
  const auto twin = Named<crv::ShaderParametersSet>(u"set");  // same name, same (empty) textures
  const auto vertices = Named<crv::Vertices>(u"v");
  const auto first = MakeDrawableBody(shader.get(), set.get(), vertices.get());
  const auto second = MakeDrawableBody(shader.get(), set.get(), vertices.get());
  const auto third = MakeDrawableBody(shader.get(), twin.get(), vertices.get());
  first->setName(u"first");
  second->setName(u"second");
  third->setName(u"third");
  // This order differs from the order of creation, and the third body comes between the two that
  // share a cell. So the test shows that cells follow the adds and that a later body finds its way
  // back to an earlier cell.
  add(second.get());
  add(third.get());
  add(first.get());

  ASSERT_EQ(cell().count(), 1u);
  const crv::ShaderCell& shaderCell = cell().child(0);
  ASSERT_EQ(shaderCell.count(), 2u);
  EXPECT_EQ(shaderCell.child(0).key().get(), set.get());
  EXPECT_EQ(shaderCell.child(1).key().get(), twin.get());
  const crv::VertexCell& shared = shaderCell.child(0).child(0);
  ASSERT_EQ(shared.count(), 2u);
  EXPECT_EQ(shared.item(0).body, second.get());
  EXPECT_EQ(shared.item(1).body, first.get());
  // One effect, two parameter-set groups, each binding its vertices once.
  EXPECT_EQ(drawBoth(), (Calls{"setShader", "beginEffect", "beginFirstPass", "setTextures", "setVertices",
                               "drawBodyInPass", "drawBodyInPass", "setTextures", "setVertices", "drawBodyInPass",
                               "endPass", "endEffect"}));
  // The cut drops the lines of priorities 0 to 3. A group's line gives its index, its number of
  // children and its name, as in "Texture 1 1 set": second set, one vertices cell. A body's line
  // has only index and name, as in "Vertex 0 second".
  EXPECT_EQ(list.dumpText().substr(list.dumpText().find("Priority 4")),
            "Priority 4 1 0\nShader 0 1 s.fx\nTexture 0 1 set\nVertex 0 1 v\nVertex 0 second\nVertex 1 first\n"
            "Texture 1 1 set\nVertex 0 1 v\nVertex 0 third\n"
            "Priority 5 0 0\nPriority 6 0 0\nPriority 7 0 0\nPriority 8 0 0\nPriority 9 0 0\nPriority 10 0 0\n"
            "Priority 11 0 0\nPriority 12 0 0\nPriority 13 0 0\nPriority 14 0 0\nPriority 15 0 0\nPriority 16 0 0\n"
            "Priority 17 0 0\n");
}

// The position of a group is fixed when it is first met and survives clear, so a group that
// returns after several frames does not move behind the ones drawn meanwhile.
TEST_F(RenderListTest, AGroupMetInFrameOneKeepsItsPositionInFrameFiveAndAnUnmetGroupIsSkipped) {
  const auto early = MakeDrawableBody();
  const auto late = MakeDrawableBody();
  for (int frame = 1; frame <= 5; ++frame) {
    // The early body is missing in frames 2 to 4. Its group stays as child 0 then, but is not used
    // and makes no device calls.
    if (frame == 1 || frame == 5) add(early.get());
    add(late.get());
    ASSERT_EQ(cell().count(), 2u) << "frame " << frame;
    EXPECT_EQ(cell().child(0).key().get(), early->shader.get());
    EXPECT_EQ(cell().child(1).key().get(), late->shader.get());
    EXPECT_EQ(cell().child(0).used(), frame == 1 || frame == 5);
    const Calls group = OnePassGroup(1);
    // Both bodies have their own shader, so frames 1 and 5 expect two groups of 8 calls, 16 in
    // all, and the other frames expect 8.
    Calls expected = group;
    if (frame == 1 || frame == 5) expected.insert(expected.end(), group.begin(), group.end());
    EXPECT_EQ(drawBoth(), expected);
    // Ends the frame. Without it the bodies would pile up in their cells, and the next frame would
    // expect too few draws.
    list.clear();
    EXPECT_FALSE(list.hasContent());
  }
  EXPECT_EQ(early->shaderIndex, 0);
  EXPECT_EQ(late->shaderIndex, 1);
}

// A body has one set of hints for all lists, so each list overwrites what the other wrote. A hint
// can therefore only be a first guess that add checks against the cell's key.
TEST_F(RenderListTest, TwoCamerasWhoseListsPlaceABodyDifferentlyRewriteItsHintsAndBothFindTheRightCells) {
  const auto a = MakeDrawableBody();
  const auto b = MakeDrawableBody();
  crv::RenderList other;
  // The opposite orders give the lists opposite positions: the first has a at 0 and b at 1, the
  // other has b at 0 and a at 1.
  list.add({node.get(), a.get()});
  list.add({node.get(), b.get()});
  other.add({node.get(), b.get()});
  other.add({node.get(), a.get()});
  for (int frame = 0; frame < 3; ++frame) {
    // Clearing at the start of a frame removes the bodies of the setup or of the last frame but
    // keeps the groups, and with them the positions the test relies on.
    list.clear();
    other.clear();
    list.add({node.get(), b.get()});
    EXPECT_EQ(b->shaderIndex, 1);
    other.add({node.get(), b.get()});
    EXPECT_EQ(b->shaderIndex, 0);
  }
  ASSERT_EQ(list.cell(crv::EN_PRIOR_DEFAULT).count(), 2u);
  ASSERT_EQ(other.cell(crv::EN_PRIOR_DEFAULT).count(), 2u);
  // Each body here has its own shader, set and vertices, so below a shader there is one set and
  // one vertices cell, and index 0 reaches both.
  const auto bodiesOf = [](const crv::RenderList& l, uint32_t shader) {
    return l.cell(crv::EN_PRIOR_DEFAULT).child(shader).child(0).child(0).count();
  };
  // Only b was added in the last frame, so the cells of a are empty, and b must be found at shader
  // 1 in one list and shader 0 in the other.
  EXPECT_EQ(bodiesOf(list, 0), 0u);
  EXPECT_EQ(bodiesOf(list, 1), 1u);
  EXPECT_EQ(bodiesOf(other, 0), 1u);
  EXPECT_EQ(bodiesOf(other, 1), 0u);
}

// A body whose shader, set or vertices changed behind its setters (as a batch body copying its
// source's objects does) still carries hints naming its old cells: at whichever level the object
// changed, the list files it under its new objects alone, and its hints lead there in later frames.
TEST_F(RenderListTest, ABodyWhoseObjectChangedBehindItsHintsIsFiledUnderItsNewObjectsAlone) {
  using Body = crv::GeometryBody;
  // Each entry assigns the body's field directly, which is what leaves the hints out of step. The
  // lambdas capture nothing, so they convert to plain function pointers.
  const struct {
    const char* level;
    void (*change)(Body& body, const Body& source);
  } changes[] = {
      {"shader", [](Body& body, const Body& source) { body.shader = source.shader; }},
      {"set", [](Body& body, const Body& source) { body.parameters = source.parameters; }},
      {"vertices", [](Body& body, const Body& source) { body.vertices = source.vertices; }},
  };
  const auto source = MakeDrawableBody();
  for (const auto& change : changes) {
    SCOPED_TRACE(change.level);
    // Drops the cells of the previous case, so that the count of held bodies below covers this
    // case's body alone.
    list.reset();
    const auto body = MakeDrawableBody();
    add(body.get());
    // A clear keeps the old cells in place, so the body's hints still name cells that exist but
    // hold the wrong key. After a reset they would fail for being out of range, which is a
    // different case.
    list.clear();
    change.change(*body, *source);
    // Frame 2 is the first add after the change and meets the stale hints. Frame 3 starts from the
    // hints that frame 2 rewrote.
    for (int frame = 2; frame <= 3; ++frame) {
      SCOPED_TRACE(frame);
      add(body.get());
      // Counts the bodies of all cells, not just of the expected one: 0 would mean the body was
      // lost, 2 that it was filed under both old and new objects.
      uint32_t held = 0;
      for (uint32_t s = 0; s < cell().count(); ++s) {
        for (uint32_t t = 0; t < cell().child(s).count(); ++t) {
          for (uint32_t v = 0; v < cell().child(s).child(t).count(); ++v) {
            const crv::VertexCell& vertices = cell().child(s).child(t).child(v);
            // The old cell survives the clear with its old key, so only cells that hold a body are
            // compared with the body's present objects.
            if (vertices.count() == 0) continue;
            held += vertices.count();
            EXPECT_EQ(cell().child(s).key().get(), body->shader.get());
            EXPECT_EQ(cell().child(s).child(t).key().get(), body->parameters.get());
            EXPECT_EQ(vertices.key().get(), body->vertices.get());
          }
        }
      }
      EXPECT_EQ(held, 1u);
      const crv::VertexCell& hinted = cell()
                                          .child(static_cast<uint32_t>(body->shaderIndex))
                                          .child(static_cast<uint32_t>(body->texturesIndex))
                                          .child(static_cast<uint32_t>(body->verticesIndex));
      ASSERT_EQ(hinted.count(), 1u);
      EXPECT_EQ(hinted.item(0).body, body.get());
      list.clear();
    }
  }
}

TEST_F(RenderListTest, ASkipSortingBodyDrawsAloneBeforeTheGroupsAtPriorities0To16AndAfterThemAt17) {
  // 0 and 16 are the two ends of the range where direct entries come first; 17, the blended items,
  // is the one priority where they come last.
  for (const int32_t priority : {0, 16, 17}) {
    SCOPED_TRACE(priority);
    list.reset();
    const auto sorted = MakeDrawableBody(nullptr, nullptr, nullptr, priority);
    const auto alone = MakeDrawableBody(nullptr, nullptr, nullptr, priority);
    alone->setFlags(crv::EN_FLAG_SKIP_RENDER_SORTING);
    // The sorted body is added first, so at 0 and 16 the lone body can come first only by the
    // list's rule and not by the order of the adds.
    add(sorted.get());
    add(alone.get());
    EXPECT_EQ(cell(priority).direct().size(), 1u);
    Calls expected = priority == crv::EN_PRIOR_BLENDED_ITEMS ? OnePassGroup(1) : kAlone;
    const Calls then = priority == crv::EN_PRIOR_BLENDED_ITEMS ? kAlone : OnePassGroup(1);
    expected.insert(expected.end(), then.begin(), then.end());
    EXPECT_EQ(drawBoth(), expected);
  }
  // The node's flag word keeps its body out of the groups too.
  list.reset();
  const auto flaggedNode = crv::Pointer<crv::GeometryNode>(new crv::GeometryNode());
  flaggedNode->setGeomNode_Flag(crv::EN_FLAG_SKIP_RENDER_SORTING);
  // This body has no flag itself; the flag on the node alone must send it to the direct entries.
  const auto body = MakeDrawableBody();
  list.add({flaggedNode.get(), body.get()});
  EXPECT_EQ(cell().direct().size(), 1u);
  EXPECT_EQ(cell().count(), 0u);
}

// The two bodies share only their shader, so each brings its own set and vertices, and both are
// bound again between the bodies, inside the one open pass.
TEST_F(RenderListTest, AOnePassEffectBeginsItsPassOnceForTheGroupWhileWithTwoPassesEachBodyRunsThem) {
  const auto shader = Named<test::SelfShader>(u"s.fx");
  const auto first = MakeDrawableBody(shader.get());
  const auto second = MakeDrawableBody(shader.get());
  add(first.get());
  add(second.get());
  EXPECT_EQ(drawBoth(), (Calls{"setShader", "beginEffect", "beginFirstPass", "setTextures", "setVertices",
                               "drawBodyInPass", "setTextures", "setVertices", "drawBodyInPass", "endPass",
                               "endEffect"}));
  // The list still holds both bodies, so only the number of passes changes. Now no pass is opened
  // for the group, and drawBody takes the place of drawBodyInPass.
  renderer.setEffectPasses(2);
  EXPECT_EQ(drawBoth(), (Calls{"setShader", "beginEffect", "setTextures", "setVertices", "drawBody", "setTextures",
                               "setVertices", "drawBody", "endEffect"}));
}

TEST_F(RenderListTest, ClearKeepsEveryArrayWhileAfterAResetTheFirstInsertAllocatesTenAgainAndOldHintsFailOnce) {
  EXPECT_EQ(cell().capacity(), 10u) << "a priority cell starts with ten";
  std::vector<crv::Pointer<crv::GeometryBody>> bodies;
  // Each body has its own shader and so needs its own group: ten fill the starting array and the
  // eleventh makes it grow to twenty.
  for (int i = 0; i < 11; ++i) {
    bodies.push_back(MakeDrawableBody());
    add(bodies.back().get());
  }
  EXPECT_EQ(cell().capacity(), 20u) << "grown by ten";
  list.clear();
  EXPECT_EQ(cell().capacity(), 20u);
  EXPECT_EQ(cell().count(), 11u);
  // Child 10 is the eleventh group; the array of bodies at its lowest level must survive the clear
  // too.
  EXPECT_EQ(cell().child(10).child(0).child(0).capacity(), 10u);

  list.reset();
  EXPECT_EQ(cell().capacity(), 0u);
  EXPECT_EQ(cell().count(), 0u);
  EXPECT_EQ(bodies[5]->shaderIndex, 5) << "the hint outlives the cells";
  // The body still says 5 while the list has no groups at all, so add must check the hint against
  // the count before using it. The body then opens the first group and its hint becomes 0.
  add(bodies[5].get());
  EXPECT_EQ(cell().capacity(), 10u);
  EXPECT_EQ(bodies[5]->shaderIndex, 0) << "the stale hint failed and was rewritten";
  EXPECT_EQ(cell().child(0).key().get(), bodies[5]->shader.get());
}

TEST_F(RenderListTest, CopyingTakesEverySortedBodyUsedOrNotButNoDirectEntry) {
  const auto drawn = MakeDrawableBody();
  const auto resting = MakeDrawableBody(nullptr, nullptr, nullptr, crv::EN_PRIOR_BLENDED_ITEMS);
  // The resting body leaves groups at priority 17 that hold nothing after the clear, so the source
  // has both used and unused cells when it is copied.
  crv::RenderList source;
  source.add({node.get(), resting.get()});
  source.clear();  // its cells stay, unused
  source.add({node.get(), drawn.get()});
  list.copyFrom(source);
  EXPECT_TRUE(list.hasContent());
  EXPECT_EQ(list.size(), 1u) << "the unused cells hold no bodies after the clear";
  EXPECT_EQ(cell().child(0).child(0).child(0).item(0).body, drawn.get());

  // A list of direct entries only copies nothing but leaves the copy non-empty.
  crv::RenderList directOnly;
  const auto alone = MakeDrawableBody();
  alone->setFlags(crv::EN_FLAG_SKIP_RENDER_SORTING);
  directOnly.add({node.get(), alone.get()});
  crv::RenderList copy;
  copy.copyFrom(directOnly);
  // A copy can report content although its cells and direct entries are empty, so hasContent on a
  // copy does not promise that a draw makes calls.
  EXPECT_TRUE(copy.hasContent());
  EXPECT_TRUE(copy.cell(crv::EN_PRIOR_DEFAULT).direct().empty());
  EXPECT_EQ(copy.cell(crv::EN_PRIOR_DEFAULT).count(), 0u);
}

TEST_F(RenderListTest, APriorityOutsideTheCellsIsClampedAndReportedOncePerBody) {
  // The capture has to exist before the first add, since the reports are made while adding.
  test::EngineLogCapture log;
  const auto high = MakeDrawableBody(nullptr, nullptr, nullptr, 25);
  const auto low = MakeDrawableBody(nullptr, nullptr, nullptr, -3);
  high->setName(u"high");
  crv::RenderList other;
  // The high body is added six times, through two lists, and the low one three times, yet there
  // are two lines in all. So the mark for a report already made belongs to the body, not to the
  // list or the frame.
  for (int frame = 0; frame < 3; ++frame) {
    add(high.get());
    add(low.get());
    other.add({node.get(), high.get()});
    list.clear();
    other.clear();
  }
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{
                             u"RenderList::add: priority 25 of body 'high' is outside 0-17, drawn at 17",
                             u"RenderList::add: priority -3 of body '' is outside 0-17, drawn at 0"}));
  // The lists were cleared, but the groups remain and show where each body was filed: 25 went to
  // 17 and -3 to 0.
  EXPECT_EQ(list.cell(crv::EN_PRIOR_BLENDED_ITEMS).count(), 1u);
  EXPECT_EQ(list.cell(crv::EN_PRIOR_BEFORE_DEFAULT).count(), 1u);
}

TEST_F(RenderListTest, ABodyWithoutShaderParameterSetOrVerticesIsNotAdded) {
  crv::Pointer<crv::GeometryBody> bare(new crv::GeometryBody());
  add(bare.get());
  // Takes away one of the three objects at a time, so each must be enough on its own to keep the
  // body out.
  for (int missing = 0; missing < 3; ++missing) {
    const auto body = MakeDrawableBody();
    if (missing == 0) body->setShader(nullptr);
    if (missing == 1) body->setShaderParametersSet(nullptr);
    if (missing == 2) body->setVertices(nullptr);
    add(body.get());
  }
  EXPECT_FALSE(list.hasContent());
  EXPECT_EQ(list.size(), 0u);
  EXPECT_TRUE(drawBoth().empty());
}

// A body drawing itself through its own render, as the forest and grass nodes' bodies do.
class SelfDrawnBody : public crv::GeometryBody {
 public:
  SelfDrawnBody() { setFlags(crv::EN_FLAG_SKIP_RENDER_SORTING); }
  // Counts instead of drawing, so a test can tell a call to this render from any device call.
  void render(crv::Camera1*, crv::Renderer*) override { ++renders; }
  int renders = 0;
};

TEST_F(RenderListTest, ASkipSortingBodyOfItsOwnClassNeedsNoShaderSetOrVerticesWhileAPlainOneDoes) {
  const crv::Pointer<SelfDrawnBody> own(new SelfDrawnBody());
  crv::Pointer<crv::GeometryBody> plain(new crv::GeometryBody());
  plain->setFlags(crv::EN_FLAG_SKIP_RENDER_SORTING);
  add(plain.get());
  EXPECT_FALSE(list.hasContent()) << "a plain body without the three has nothing to draw";
  add(own.get());
  EXPECT_TRUE(list.hasContent());
  EXPECT_EQ(list.size(), 1u);
  // Nobody set a priority on this body, so it lies in cell 0 and not in the default cell that
  // MakeDrawableBody uses.
  EXPECT_EQ(cell(0).direct().size(), 1u);
  EXPECT_TRUE(drawBoth().empty()) << "its render alone draws";
  // drawBoth runs both the main and the second draw, so a count of 1 shows that only one of them
  // draws the body.
  EXPECT_EQ(own->renders, 1);
  // Drawn through the base render, a body without a set or vertices makes no device call.
  renderer.clearCalls();
  const auto partial = MakeDrawableBody();
  partial->setVertices(nullptr);
  partial->render(camera.get(), &renderer);
  EXPECT_TRUE(renderer.calls().empty());
}

TEST_F(RenderListTest, ARequestedDumpIsWrittenOnceByTheNextDrawWithNamesInUtf8) {
  const auto shader = Named<test::SelfShader>(u"sch\u00e4del.fx");
  const auto body = MakeDrawableBody(shader.get());
  add(body.get());
  // Removes a file left by an earlier run, which could otherwise make the test pass without a dump
  // being written.
  std::remove(crv::RenderList::kDumpFileName);
  // The request is static and belongs to no list, so whichever list draws next takes it.
  crv::RenderList::requestDump();
  list.draw(camera.get(), &renderer);
  EXPECT_FALSE(crv::RenderList::dumpRequested());
  // Binary mode keeps the line ends as written, so the text can be compared byte for byte with
  // dumpText.
  std::ifstream file(crv::RenderList::kDumpFileName, std::ios::binary);
  ASSERT_TRUE(file.good());
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ(text.str(), list.dumpText());
  // The one UTF-16 unit 00E4 becomes the two bytes C3 A4. The literal is split after them because
  // a hex escape takes in every hex digit that follows, and "de" would be read as part of it.
  EXPECT_NE(text.str().find("Shader 0 1 sch\xc3\xa4" "del.fx\n"), std::string::npos);
  // The file is closed before it is removed, since Windows does not remove a file that is still
  // open this way.
  file.close();
  std::remove(crv::RenderList::kDumpFileName);
  list.draw(camera.get(), &renderer);
  EXPECT_FALSE(std::ifstream(crv::RenderList::kDumpFileName).good()) << "one-shot";
}

// Records the effect each group begins with and the index range of each body it draws.
class RangeRenderer : public crv::HeadlessRenderer {
 public:
  // Notes the effect and then passes the call on, so calls() still holds the usual log and can be
  // compared along with the recorded effects.
  void setShader(crv::Shader* shader) override {
    shaders.push_back(shader);
    HeadlessRenderer::setShader(shader);
  }
  void drawBodyInPass(crv::GeometryBody* body, int32_t start, int32_t count) override {
    ranges.emplace_back(start, count);
    HeadlessRenderer::drawBodyInPass(body, start, count);
  }
  std::vector<crv::Shader*> shaders;
  // Start and count of each drawBodyInPass, in draw order. Nothing empties it, so a test that
  // compares ranges over several frames needs a new renderer for each.
  std::vector<std::pair<int32_t, int32_t>> ranges;
};

TEST_F(RenderListTest, AGroupDrawsWithTheEffectItsShaderHasForTheCameraPassAndNothingWithoutOne) {
  RangeRenderer drawing;
  const auto plain = Named<test::SelfShader>(u"plain.fx");
  const auto shadows = Named<test::SelfShader>(u"shadows.fx");
  crv::Pointer<crv::MetaShader> material(new crv::MetaShader());
  // The material has an effect for two passes only; the third case below asks for a pass it has no
  // entry for.
  material->SetSpecialRenderShader(plain.get(), crv::SHT_DEFAULT, 0);
  material->SetSpecialRenderShader(shadows.get(), crv::SHT_W_SHADS_CLDS, 0);
  const auto body = MakeDrawableBody(material.get());
  const struct {
    int32_t pass;
    crv::Shader* effect;
  } cases[] = {{crv::SHT_DEFAULT, plain.get()}, {crv::SHT_W_SHADS_CLDS, shadows.get()}, {crv::SHT_WATER, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pass);
    camera->setPassType(c.pass);
    // One renderer serves all cases, so both records are emptied before each draw.
    drawing.shaders.clear();
    drawing.clearCalls();
    add(body.get());
    list.draw(camera.get(), &drawing);
    list.clear();
    if (c.effect == nullptr) {
      EXPECT_TRUE(drawing.calls().empty()) << "the whole group is skipped in a pass its shader lacks";
    } else {
      // The renderer receives the effect chosen for the pass, not the material that is the group's
      // key.
      EXPECT_EQ(drawing.shaders, (std::vector<crv::Shader*>{c.effect}));
      EXPECT_EQ(drawing.calls(), OnePassGroup(1));
    }
  }
}

TEST_F(RenderListTest, AClothedBodyInAGroupDrawsOnlyTheRangeOfItsClothState) {
  RangeRenderer drawing;
  crv::Pointer<crv::Vertices> vertices(new crv::Vertices());
  // Each record is a start and a count. Cloth state 1 selects the second, so the body must draw 4
  // from 30 on and nothing of the first range.
  vertices->addClothParams(0, 10);
  vertices->addClothParams(30, 4);
  crv::Pointer<crv::GeometryBody> clothed(new crv::GeometryBodyClothed());
  // The temporary Pointer ends with this statement, so the body's own shader field must hold the
  // shader by then. The set on the next line is handed over in the same way.
  clothed->setShader(crv::Pointer<crv::Shader>(new test::SelfShader()).get());
  clothed->setShaderParametersSet(crv::Pointer<crv::ShaderParametersSet>(new crv::ShaderParametersSet()).get());
  clothed->setVertices(vertices.get());
  clothed->setClothState(1);
  add(clothed.get());
  list.draw(camera.get(), &drawing);
  EXPECT_EQ(drawing.ranges, (std::vector<std::pair<int32_t, int32_t>>{{30, 4}}));
}

// A group draws its plain bodies without asking them, over the vertices' used triangles: a
// clothed body in the same group still draws its own range, whichever of the two came first, and
// a later frame of plain bodies alone draws them all over the whole count again.
TEST_F(RenderListTest, PlainAndClothedBodiesSharingAGroupEachDrawTheirOwnRange) {
  const auto shader = Named<test::SelfShader>(u"s.fx");
  const auto set = Named<crv::ShaderParametersSet>(u"set");
  crv::Pointer<crv::Vertices> vertices(new crv::Vertices());
  // The count of 40 triangles is what a plain body draws: the range from 0 with 40.
  vertices->create(-1, 40, 0);
  vertices->addClothParams(0, 10);
  vertices->addClothParams(30, 4);
  crv::Pointer<crv::GeometryBody> clothed(new crv::GeometryBodyClothed());
  clothed->setShader(shader.get());
  clothed->setShaderParametersSet(set.get());
  clothed->setVertices(vertices.get());
  clothed->setClothState(1);
  // Puts the clothed body at the same priority as the plain one; otherwise the two would not meet
  // in one group.
  clothed->setPriority(crv::EN_PRIOR_DEFAULT);
  const auto plain = MakeDrawableBody(shader.get(), set.get(), vertices.get());
  using Ranges = std::vector<std::pair<int32_t, int32_t>>;
  // The first two frames swap the order of the bodies. The third adds one plain body twice, which
  // gives two entries and two draws, as duplicates are not merged.
  const struct {
    std::vector<crv::GeometryBody*> added;
    Ranges ranges;
  } frames[] = {
      {{plain.get(), clothed.get()}, {{0, 40}, {30, 4}}},
      {{clothed.get(), plain.get()}, {{30, 4}, {0, 40}}},
      {{plain.get(), plain.get()}, {{0, 40}, {0, 40}}},
  };
  for (const auto& frame : frames) {
    RangeRenderer drawing;
    for (crv::GeometryBody* body : frame.added) add(body);
    ASSERT_EQ(cell().count(), 1u);
    list.draw(camera.get(), &drawing);
    EXPECT_EQ(drawing.ranges, frame.ranges);
    EXPECT_EQ(drawing.calls(), OnePassGroup(2));
    list.clear();
  }
  // With two passes each body runs them, the same way.
  renderer.setEffectPasses(2);
  // This part uses the fixture's renderer, the one set to two passes. The bodies share set and
  // vertices, so these are bound once before both drawBody calls.
  add(plain.get());
  add(clothed.get());
  EXPECT_EQ(drawBoth(), (Calls{"setShader", "beginEffect", "setTextures", "setVertices", "drawBody", "drawBody",
                               "endEffect"}));
}

TEST_F(RenderListTest, TheSelectionOutlineSinksWithItsNodeInTheShadowPassAndRisesInTheNext) {
  crv::Pointer<crv::Vertices> vertices(new crv::Vertices());
  // The two vertices make the mesh 4 units high; with the node's alpha of 0.5 the outline is
  // expected to sink by 2.
  test::WriteMesh(*vertices, {{0.0f, 0.0f, 0.0f}, {0.0f, 4.0f, 0.0f}});
  const auto outline = MakeDrawableBody(nullptr, nullptr, vertices.get(), crv::EN_PRIOR_SELECTION_NODEOUTER_2);
  const auto plain = MakeDrawableBody(nullptr, nullptr, vertices.get());
  crv::Pointer<crv::GeometryNode> plainNode(new crv::GeometryNode());
  node->addBody(outline.get(), 10.0f);
  plainNode->addBody(plain.get(), 10.0f);
  // Both nodes get the same alpha and the same mesh, so the priority of the body is the only thing
  // that can make one sink and not the other.
  node->setAlpha(0.5f);
  plainNode->setAlpha(0.5f);
  // Runs one whole frame in the given pass. The clear empties the list only; a shift applied to a
  // node stays on it until a later frame takes it back.
  const auto frame = [&](int32_t pass) {
    camera->setPassType(pass);
    list.add({node.get(), outline.get()});
    list.add({plainNode.get(), plain.get()});
    list.draw(camera.get(), &renderer);
    list.clear();
  };
  // The shadow pass has to come first: the frame after it checks that the shift is undone and not
  // merely left out.
  frame(crv::SHT_SHADOW);
  EXPECT_FLOAT_EQ(node->bone(0).primary.translation.y, -2.0f);
  EXPECT_FLOAT_EQ(plainNode->bone(0).primary.translation.y, 0.0f) << "only priority 16 sinks";
  frame(crv::SHT_DEFAULT);
  EXPECT_FLOAT_EQ(node->bone(0).primary.translation.y, 0.0f);
  EXPECT_FALSE(node->shadowOffsetApplied());
}

TEST(RenderContainer, TheContainerListsWhatItHoldsInDrawOrderAndResetsItsGroups) {
  crv::rRenderContainer container;
  crv::Pointer<crv::GeometryNode> node(new crv::GeometryNode());
  const auto blended = MakeDrawableBody(nullptr, nullptr, nullptr, crv::EN_PRIOR_BLENDED_ITEMS);
  const auto plain = MakeDrawableBody();
  // The blended body is added first but must be listed last, because priority 17 is drawn after
  // the default one.
  container.add(node.get(), blended.get());
  container.add(node.get(), plain.get());
  // An entry without a node or without a body is dropped without effect, so the size stays at 2.
  container.add(nullptr, plain.get());
  container.add(node.get(), nullptr);
  EXPECT_EQ(container.size(), 2u);
  EXPECT_EQ(container.entries(), (std::vector<crv::Renderable>{{node.get(), plain.get()}, {node.get(), blended.get()}}));
  container.clear();
  EXPECT_FALSE(container.hasContent());
  EXPECT_EQ(container.list().cell(crv::EN_PRIOR_DEFAULT).count(), 1u) << "clear keeps the groups";
  container.reset();
  EXPECT_EQ(container.list().cell(crv::EN_PRIOR_DEFAULT).count(), 0u);
}

}  // namespace
