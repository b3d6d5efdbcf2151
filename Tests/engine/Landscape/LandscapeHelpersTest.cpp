// The wireframe's in-place edits, the ROAM triangle queries and the landscape texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Core/EngineMessages.h"
#include "engine/Landscape/LandscapeText.h"
#include "engine/Landscape/crvWireframe.h"
#include "engine/Landscape/tBinTri.h"
#include "tests/engine/Core/EngineLogCapture.h"

namespace {

// Matching by prefix lets a test count one method's log lines without fixing the rest of the
// message.
size_t LinesStartingWith(const test::EngineLogCapture& log, const std::u16string& prefix) {
  size_t count = 0;
  for (const std::u16string& line : log.Lines()) count += line.starts_with(prefix) ? 1 : 0;
  return count;
}

// --- Wireframe edits ---

class WireframeEdits : public testing::Test {
 protected:
  void SetUp() override {
    first = frame.addPoint({0.0f, 1.0f, 2.0f}, 3.0f, 0xFF0000FFu);
    last = frame.addPoint({4.0f, 5.0f, 6.0f}, 1.0f, 0xFF00FF00u);
    thin = frame.addLine(first, last, 0.0f, 0xFFFFFFFFu);
    // addLine raises the flag, so clearing it last means a test that finds it set knows its own
    // edit did it.
    frame.dirty = false;  // as the factory leaves it after a rebuild
  }

  crv::crvWireframe frame;
  int32_t first = -1;
  int32_t last = -1;
  int32_t thin = -1;
};

TEST_F(WireframeEdits, AdditionsReturnTheirIndicesAndALineToAMissingPointAddsNothing) {
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 1);
  EXPECT_EQ(thin, 0);
  // The fixture holds points 0 and 1, so 2 is the first index past the end and -1 the last before
  // the start. Either end being out of range refuses the line.
  EXPECT_EQ(frame.addLine(0, 2, 1.0f, 0u), -1);
  EXPECT_EQ(frame.addLine(-1, 0, 1.0f, 0u), -1);
  EXPECT_EQ(frame.lines.size(), 1u);
  EXPECT_FALSE(frame.dirty);
  // The same two points in reverse order are no duplicate to be refused: the line is appended at
  // index 1.
  EXPECT_EQ(frame.addLine(1, 0, 2.0f, 0u), 1);
  EXPECT_TRUE(frame.dirty);
}

TEST_F(WireframeEdits, SetPointOverwritesTheLastPointWhollyAndKeepsTheCount) {
  // Index 1 is the highest valid one, so this pins the upper bound of the range check. The count
  // staying 2 shows an overwrite, not an append.
  frame.setPoint(last, {7.0f, 8.0f, 9.0f}, 2.5f, 0x80123456u);
  ASSERT_EQ(frame.points.size(), 2u);
  EXPECT_EQ(frame.points[1].position, (crvVec3{7.0f, 8.0f, 9.0f}));
  EXPECT_EQ(frame.points[1].size, 2.5f);
  EXPECT_EQ(frame.points[1].color, 0x80123456u);
  EXPECT_EQ(frame.points[0].position, (crvVec3{0.0f, 1.0f, 2.0f}));
  EXPECT_TRUE(frame.dirty);
}

TEST_F(WireframeEdits, SetLineColorKeepsTheWidthSoAThinLineStaysThin) {
  frame.setLineColor(thin, 0xFF808080u);
  EXPECT_EQ(frame.lines[0].color, 0xFF808080u);
  EXPECT_EQ(frame.lines[0].width, 0.0f);
  EXPECT_EQ(frame.lines[0].first, first);
  EXPECT_EQ(frame.lines[0].second, last);
  EXPECT_TRUE(frame.dirty);
}

TEST_F(WireframeEdits, EditsOutsideTheirListChangeNothingAndLog) {
  test::EngineLogCapture log;
  // Valid points are 0 and 1 and the only valid line is 0, so all three edits are refused, each
  // with its own log line: two for setPoint, one for setLineColor.
  frame.setPoint(2, {1.0f, 1.0f, 1.0f}, 1.0f, 1u);
  frame.setPoint(-1, {1.0f, 1.0f, 1.0f}, 1.0f, 1u);
  frame.setLineColor(1, 1u);
  EXPECT_FALSE(frame.dirty);
  EXPECT_EQ(frame.points.size(), 2u);
  EXPECT_EQ(frame.lines[0].color, 0xFFFFFFFFu);
  EXPECT_EQ(LinesStartingWith(log, u"crvWireframe::setPoint"), 2u);
  EXPECT_EQ(LinesStartingWith(log, u"crvWireframe::setLineColor"), 1u);
}

// --- ROAM triangles ---

std::unique_ptr<ROAM::tBinTri> Tri(uint32_t flags = 0) {
  auto tri = std::make_unique<ROAM::tBinTri>();
  tri->flags = flags;
  return tri;
}

int32_t Leaves(const ROAM::tBinTri& tri) {
  // countLeaves adds to the counter it is given, so the count of a single tree must start from
  // zero.
  int32_t counter = 0;
  tri.countLeaves(counter);
  return counter;
}

TEST(RoamTriangles, LeafCountsFollowActiveChildrenAndTheDrawnWholeBit) {
  auto lone = Tri();
  EXPECT_EQ(Leaves(*lone), 1);

  // With no active child left, the parent itself counts as the leaf.
  auto bothMerged = Tri();
  bothMerged->leftChild = Tri(ROAM::tBinTri::kMerged);
  bothMerged->rightChild = Tri(ROAM::tBinTri::kMerged);
  bothMerged->leftChild->leftChild = Tri();  // below a merged child: never visited
  EXPECT_EQ(Leaves(*bothMerged), 1);

  // The merged left child adds nothing and the active right one adds its two children: 0 + 2. The
  // root is not counted, since one child is still active.
  auto oneActive = Tri();
  oneActive->leftChild = Tri(ROAM::tBinTri::kMerged);
  oneActive->rightChild = Tri();
  oneActive->rightChild->leftChild = Tri();
  oneActive->rightChild->rightChild = Tri();
  EXPECT_EQ(Leaves(*oneActive), 2);

  // The bit outranks active children: without it this tree would count 2.
  auto whole = Tri(ROAM::tBinTri::kDrawnWhole);
  whole->leftChild = Tri();
  whole->rightChild = Tri();
  EXPECT_EQ(Leaves(*whole), 1);

  // Two roots counted into one counter add up.
  int32_t counter = 0;
  oneActive->countLeaves(counter);
  lone->countLeaves(counter);
  EXPECT_EQ(counter, 3);
}

TEST(RoamTriangles, TheBoundingBoxSpansTheCornersAndIgnoresNotANumber) {
  auto tri = Tri();
  // No corner is the minimum or maximum on all three axes, so the box must be gathered per axis:
  // the lowest x comes from the left corner, the lowest y from the right.
  tri->apex = {2.0f, 2.0f, 2.0f};
  tri->leftCorner = {1.0f, 5.0f, 2.0f};
  tri->rightCorner = {3.0f, 0.0f, 4.0f};
  crvVec3 min, max;
  tri->getBoundingBox(min, max);
  EXPECT_EQ(min, (crvVec3{1.0f, 0.0f, 2.0f}));
  EXPECT_EQ(max, (crvVec3{3.0f, 5.0f, 4.0f}));

  // All corners in one point give a box of no size, which then serves as the known result for the
  // next case.
  tri->leftCorner = tri->apex;
  tri->rightCorner = tri->apex;
  tri->getBoundingBox(min, max);
  EXPECT_EQ(min, tri->apex);
  EXPECT_EQ(max, tri->apex);

  // Comparisons with NaN are false, so a careless minimum could keep it depending on operand
  // order. The y range has to come from the other two corners, both 2.
  tri->leftCorner.y = std::numeric_limits<float>::quiet_NaN();
  tri->getBoundingBox(min, max);
  EXPECT_EQ(min, tri->apex);
  EXPECT_EQ(max, tri->apex);
}

// --- Landscape texts ---

// The ROAM handler's part that matters here: it copies each text it hears.
class TextLines : public crv::tSimplyMessageHandler {
 public:
  TextLines() { registerHandler(this); }
  int32_t handleMessage(int32_t kind, crv::EngineMessage* message) override {
    if (kind == crv::EngineMessageKind::kRoamProgress && message->data != nullptr) {
      // The string takes its own copy, so the recorded lines do not depend on the message after
      // this call.
      lines.emplace_back(static_cast<const crv::tLandscapeText*>(message->data)->text);
    }
    // Recorded messages go on to the base handler as well, just like the kinds skipped here.
    return tSimplyMessageHandler::handleMessage(kind, message);
  }
  std::vector<std::u16string> lines;
};

TEST(LandscapeText, TwoPostsInARowReachTheHandlersAsTwoLinesAtTheFlush) {
  TextLines handler;
  crv::crvPostLandscapeText(u"building patches");
  crv::crvPostLandscapeText(u"");
  crv::crvPostLandscapeText(u"done");
  // Posting only queues: nothing is heard before the flush, which then delivers in posting order,
  // the empty text included.
  EXPECT_TRUE(handler.lines.empty());
  crv::flushPostedMessages();
  EXPECT_EQ(handler.lines, (std::vector<std::u16string>{u"building patches", u"", u"done"}));
}

TEST(LandscapeText, ALongTextIsCutAt63Characters) {
  TextLines handler;
  const std::u16string longText(100, u'x');
  crv::crvPostLandscapeText(longText.c_str());
  // A null text is still posted and arrives as an empty line, hence two lines below.
  crv::crvPostLandscapeText(nullptr);
  crv::flushPostedMessages();
  ASSERT_EQ(handler.lines.size(), 2u);
  EXPECT_EQ(handler.lines[0], std::u16string(63, u'x'));
  EXPECT_EQ(handler.lines[1], u"");
}

TEST(LandscapeText, APostFromTheBuilderThreadIsHeardOnTheMainThread) {
  TextLines handler;
  const std::thread::id mainThread = std::this_thread::get_id();
  // A default id equals no running thread's id, so the final comparison also fails if no message
  // was heard.
  std::thread::id heardOn;
  class ThreadCheck : public crv::tSimplyMessageHandler {
   public:
    explicit ThreadCheck(std::thread::id* out) : m_out(out) { registerHandler(this); }
    int32_t handleMessage(int32_t kind, crv::EngineMessage* message) override {
      if (kind == crv::EngineMessageKind::kRoamProgress) *m_out = std::this_thread::get_id();
      return tSimplyMessageHandler::handleMessage(kind, message);
    }

   private:
    std::thread::id* m_out;
  } check(&heardOn);
  crv::flushPostedMessages();  // make this the channel's main thread with nothing queued
  std::thread builder([] {
    // Each string is a temporary that dies at the end of its statement, long before the flush, so
    // the post has to keep its own copy of the characters.
    for (int i = 0; i < 3; ++i) crv::crvPostLandscapeText((u"patch " + std::u16string(1, char16_t(u'0' + i))).c_str());
  });
  // Joining first makes sure all three posts are queued, so the empty list below shows that
  // delivery waits for the flush and not that the builder was slow.
  builder.join();
  EXPECT_TRUE(handler.lines.empty());
  crv::flushPostedMessages();
  EXPECT_EQ(handler.lines, (std::vector<std::u16string>{u"patch 0", u"patch 1", u"patch 2"}));
  EXPECT_EQ(heardOn, mainThread);
}

}  // namespace
