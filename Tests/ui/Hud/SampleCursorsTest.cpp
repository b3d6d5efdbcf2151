// The sample's cursor pictures: the interface's cursor ids are the places of game/system.cfg's
// "scene cursor_load" lines, so every id the order tools, the reinforcement tools and the HUD set
// must have its line there. The start-up script runs as the program runs it (through the console,
// its files read through the resource manager by the engine), on the engine's Direct3D 9 back end
// drawing through OpenGL offscreen: each id then has its cursor in the renderer, cut into the
// frames its line names, with something drawn in them and the hot spot inside a frame, and
// becomes the device's cursor.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Engine/EngineResourceFiles.h"
#include "dsp/Console/EngineConsoleCommands.h"
#include "engine/Renderer/CursorTable.h"
#include "engine/dx9/CursorTextureDX9.h"
#include "platform/D3D9/D3D9Resources.h"
#include "tests/Support/LogCapture.h"
#include "tests/app/Engine/EngineGuiSupport.h"
#include "zorez/Console/kvConsole.h"
#include "zorez/Resource/kvResourceManager.h"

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

class SampleCursors : public testing::Test {
 protected:
  void SetUp() override {
    FIELDRUN_REQUIRE_OPENGL();
    ASSERT_TRUE(resources.CreateProviders());
    ASSERT_TRUE(resources.AddMount(u"game", u"file", kv::kvString::FromUtf8(FIELDRUN_SAMPLE_GAME)));
    ASSERT_TRUE(resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
    resources.SetInstance(&resources);
    engine.Start(64, 64, &ReadResourceFile, "ui_sample_cursors_test", {});
    dsp::console::RegisterEngineConsoleCommands();
  }
  void TearDown() override {
    engine.Stop();
    resources.SetInstance(nullptr);
  }

  kv::kvResourceManager resources;
  test::EngineOnOpenGl engine;
};

TEST_F(SampleCursors, TheStartUpScriptLoadsADrawnPictureForEveryCursorIdTheInterfaceSets) {
  const std::vector<CursorLine> lines = SampleCursorLines();
  ASSERT_GE(lines.size(), 23u) << "ids 0 to 22";
  test::LogCapture log;
  ASSERT_TRUE(kv::kvConsole::getInstance()->ExecuteFile(u"game/system.cfg", true));
  EXPECT_EQ(log.Text().find(u"can't load/create cursor"), std::u16string::npos)
      << std::string(log.Text().begin(), log.Text().end());
  crv::RendererDX9& renderer = *engine.Renderer();
  ASSERT_EQ(renderer.cursorCount(), lines.size()) << "one cursor a line, from id 0";
  for (const int id : kUsedIds) {
    SCOPED_TRACE(id);
    const CursorLine& line = lines[static_cast<size_t>(id)];
    ASSERT_GT(line.frames, 0) << line.file << ": the frame count, size, rate and hot spot";
    const crv::CursorEntry* entry = renderer.cursor(id);
    ASSERT_NE(entry, nullptr);
    const auto* cursor = dynamic_cast<const crv::CursorTextureDX9*>(entry->texture.get());
    ASSERT_NE(cursor, nullptr) << line.file << " loaded no picture";
    EXPECT_EQ(entry->frameCount, line.frames);
    EXPECT_EQ(entry->hotSpotX, line.hotX);
    EXPECT_EQ(entry->hotSpotY, line.hotY);
    EXPECT_TRUE(line.hotX >= 0 && line.hotX < line.width && line.hotY >= 0 && line.hotY < line.height);
    ASSERT_EQ(cursor->frameTextureCount(), static_cast<size_t>(line.frames)) << line.file;
    for (size_t frame = 0; frame < cursor->frameTextureCount(); ++frame) {
      SCOPED_TRACE(frame);
      const platform::d3d9::Texture* texture = cursor->frameTexture(frame);
      ASSERT_NE(texture, nullptr);
      platform::d3d9::SurfaceDesc desc;
      ASSERT_EQ(texture->GetLevelDesc(0, desc), platform::d3d9::Result::Ok);
      EXPECT_EQ(desc.width, static_cast<uint32_t>(line.width)) << line.file;
      EXPECT_EQ(desc.height, static_cast<uint32_t>(line.height)) << line.file;
      ASSERT_EQ(desc.format, platform::d3d9::Format::A8R8G8B8) << line.file;
      const auto level = texture->GetSurfaceLevel(0);
      ASSERT_TRUE(level);
      const std::vector<uint8_t>& texels = level->Bytes();
      size_t drawn = 0;
      for (size_t at = 3; at < texels.size(); at += 4) drawn += texels[at] != 0 ? 1 : 0;
      EXPECT_GT(drawn, 20u) << line.file << ": the frame shows something";
    }
    EXPECT_TRUE(renderer.setCurrentCursor(id)) << "the device takes it as its cursor";
  }
}

}  // namespace
