// The sample's cursor pictures: the interface's cursor ids are the places of game/system.cfg's
// "scene cursor_load" lines, so every id the order tools, the reinforcement tools and the HUD set
// must have its line there, and the line's picture must be in the sample's data with the frames
// the line names, something drawn in it and the hot spot inside a frame.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/D3D9/ImageCodec.h"
#include "tests/Support/FileBytes.h"

namespace {

struct CursorLine {
  std::string file;
  int frames = 0, width = 0, height = 0, hotX = 0, hotY = 0;
  float fps = 0.0f;
};

std::vector<CursorLine> SampleCursorLines() {
  std::ifstream config(std::string(FIELDRUN_SAMPLE_GAME) + "/system.cfg");
  std::vector<CursorLine> lines;
  for (std::string line; std::getline(config, line);) {
    if (line == "scene cursor_clear") lines.clear();
    if (line.rfind("scene cursor_load ", 0) != 0) continue;
    std::istringstream words(line.substr(18));
    CursorLine cursor;
    words >> cursor.file >> cursor.frames >> cursor.width >> cursor.height >> cursor.fps >> cursor.hotX >> cursor.hotY;
    lines.push_back(words ? cursor : CursorLine{cursor.file});
  }
  return lines;
}

// Every cursor id set in the interface: the arrow and the busy cursor (0, 1), the default tool's
// own company and no order (4, 5), attack (2, 3, 16, 17, 22), move (6, 7, 13, 14), rotate (8),
// load and unload (9, 10, 15), ground attack (18, 19), artillery and airstrike (20, 21).
constexpr int kUsedIds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};

TEST(SampleCursors, EveryCursorIdTheInterfaceSetsHasADrawnPicture) {
  const std::vector<CursorLine> lines = SampleCursorLines();
  for (const int id : kUsedIds) {
    SCOPED_TRACE(id);
    ASSERT_LT(static_cast<size_t>(id), lines.size()) << "no cursor_load line for the id";
    const CursorLine& cursor = lines[static_cast<size_t>(id)];
    ASSERT_GT(cursor.frames, 0) << cursor.file << ": the frame count, size, rate and hot spot";
    const std::vector<uint8_t> bytes = test::ReadFileBytes(std::string(FIELDRUN_SAMPLE_DATA) + "/../" + cursor.file);
    const std::optional<platform::d3d9::Image> image = platform::d3d9::ReadImage(bytes);
    ASSERT_TRUE(image.has_value()) << cursor.file;
    EXPECT_EQ(image->width, static_cast<uint32_t>(cursor.frames * cursor.width)) << cursor.file;
    EXPECT_EQ(image->height, static_cast<uint32_t>(cursor.height)) << cursor.file;
    EXPECT_TRUE(cursor.hotX >= 0 && cursor.hotX < cursor.width && cursor.hotY >= 0 && cursor.hotY < cursor.height);
    ASSERT_EQ(image->format, platform::d3d9::Format::A8R8G8B8) << cursor.file;
    const std::vector<uint8_t>& pixels = image->At(0, 0);
    size_t drawn = 0;
    for (size_t at = 3; at < pixels.size(); at += 4) drawn += pixels[at] != 0 ? 1 : 0;
    EXPECT_GT(drawn, 20u) << cursor.file << ": the picture shows something";
  }
}

}  // namespace
