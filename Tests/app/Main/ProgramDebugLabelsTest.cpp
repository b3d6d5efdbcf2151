// The sample mission played as a person (test::PlayedMission) with the developer's overlay shown:
// the script takes a frame with the overlay's "AI" box unchecked, clicks the box, and takes another
// once the mission's companies are on the move. What the frames show: the floating company labels
// in their light green, over the field and not before the box is checked.
// A click on a button takes a frame between the press and the release: the script gives both.
#include <array>
#include <cstdlib>
#include <string>

#include "tests/app/Main/PlayedMission.h"

namespace {

class ProgramDebugLabelsTest : public test::PlayedMission {
 public:
  static void SetUpTestSuite() {
    // The mouse rests over the field while the camera settles after the opening scene.
    Play("mouse 512 200\nframes 60\nshow debug_info\nframes 10\nshot unchecked.dds\n"
         "window cbDebudAI\npress left\nframes 2\nrelease left\nframes 20\nshot checked.dds\nframes 30\n");
  }

 protected:
  // The labels' text colour, 0xff99ff99, give or take the font's edges.
  static bool LabelGreen(const std::array<int, 3>& c) {
    return std::abs(c[0] - 0x99) < 30 && c[1] > 0xe0 && std::abs(c[2] - 0x99) < 30;
  }
  // The label-green pixels of the picture outside the overlay's own panel (left 10, top 40,
  // 300 x 420 in the interface's space, drawn at 0.8), whose readout is no label.
  static int LabelPixels(const test::PlayedMission::Picture& shot) {
    const int all = shot.Count(0, 0, shot.Width(), shot.Height(), LabelGreen);
    const int panel = shot.Count(8, 32, 248, 368, LabelGreen);
    return all - panel;
  }
};

TEST_F(ProgramDebugLabelsTest, TheCompanyLabelsShowInTheirGreenOnlyWithTheAiBoxChecked) {
  const auto unchecked = Shot("unchecked.dds");
  const auto checked = Shot("checked.dds");
  ASSERT_TRUE(unchecked);
  ASSERT_TRUE(checked);
  EXPECT_EQ(LabelPixels(*unchecked), 0) << "no labels before the box is checked";
  EXPECT_GT(LabelPixels(*checked), 20) << "a moving company's label over the field";
}

}  // namespace
