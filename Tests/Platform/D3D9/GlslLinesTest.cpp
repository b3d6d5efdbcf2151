// The map from translated GLSL's lines to the effect's files and lines, and OpenGL's messages
// named by it, in the forms Mesa and other drivers write them.
#include <gtest/gtest.h>

#include "platform/D3D9/GL/GlslLines.h"

namespace {

using platform::d3d9::gl::GlslLineMap;
using platform::d3d9::gl::NameGlslMessages;

// What SPIRV-Cross writes with line directives on: the extension they need, then each function's
// statements after the directive of their effect line.
constexpr const char* kTranslated =
    "#version 330\n"                                                 // 1
    "#extension GL_GOOGLE_cpp_style_line_directive : require\n"
    "uniform vec4 tint;\n"                                           // 2
    "#line 10 \"data\\shaders\\mesh.fxh\"\n"
    "vec4 f()\n"                                                     // 3: mesh.fxh(10)
    "{\n"                                                            // 4: mesh.fxh(11)
    "#line 12 \"data\\shaders\\mesh.fxh\"\n"
    "    return tint;\n"                                             // 5: mesh.fxh(12)
    "}\n"                                                            // 6: mesh.fxh(13)
    "#line 4 \"common.fx\"\n"
    "void main()\n"                                                  // 7: common.fx(4)
    "{\n"                                                            // 8: common.fx(5)
    "}\n";                                                           // 9: common.fx(6)

TEST(GlslLineMapTest, TakesTheDirectivesOutAndMapsEveryLineLeftToItsEffectLine) {
  GlslLineMap map;
  const std::string glsl = map.Take(kTranslated);
  EXPECT_EQ(glsl, "#version 330\nuniform vec4 tint;\nvec4 f()\n{\n    return tint;\n}\nvoid main()\n{\n}\n");
  ASSERT_EQ(map.LineCount(), 9u);
  // The first two are empty because the version line and the uniform stand before the first
  // directive, so no effect line is known for them.
  const char* expected[] = {"", "", "data\\shaders\\mesh.fxh(10)", "data\\shaders\\mesh.fxh(11)",
                            "data\\shaders\\mesh.fxh(12)", "data\\shaders\\mesh.fxh(13)", "common.fx(4)",
                            "common.fx(5)", "common.fx(6)"};
  for (size_t line = 1; line <= 9; ++line) EXPECT_EQ(map.Origin(line), expected[line - 1]) << line;
  // Lines count from 1, so 0 and 10 lie just outside the nine; both must give an empty origin, as
  // a line without one does.
  EXPECT_EQ(map.Origin(0), "");
  EXPECT_EQ(map.Origin(10), "");
}

// Insert changes the text and the map together; text added past the map would shift each later
// origin.
TEST(GlslLineMapTest, InsertedLinesAreTheTranslationsOwnAndMoveTheOthersDown) {
  GlslLineMap map;
  std::string glsl = map.Take(kTranslated);
  // The two new lines become 2 and 3, so the uniform moves from 2 to 4 and "vec4 f()" from 3 to 5.
  map.Insert(glsl, glsl.find("uniform"), "uniform vec2 a;\nuniform vec2 b;\n");
  map.Insert(glsl, glsl.rfind('}'), "    x();\n");
  EXPECT_EQ(glsl.substr(glsl.rfind("{")), "{\n    x();\n}\n");
  ASSERT_EQ(map.LineCount(), 12u);
  EXPECT_EQ(map.Origin(2), "");
  EXPECT_EQ(map.Origin(3), "");
  EXPECT_EQ(map.Origin(5), "data\\shaders\\mesh.fxh(10)");
  EXPECT_EQ(map.Origin(10), "common.fx(5)");
  EXPECT_EQ(map.Origin(11), "");
  EXPECT_EQ(map.Origin(12), "common.fx(6)");
}

TEST(GlslLineMapTest, MessagesNameTheEffectLineTheTranslatedLineOrTheFile) {
  GlslLineMap map;
  // Only the map is needed here, so the returned text is dropped.
  map.Take(kTranslated);
  struct Case {
    const char* log;
    const char* named;
  };
  const Case cases[] = {
      {"0:5(12): error: `tint' undeclared\n", "data\\shaders\\mesh.fxh(12): vertex shader: error: `tint' undeclared\n"},
      {"0(7) : error C1008: undefined variable \"x\"", "common.fx(4): vertex shader: error C1008: undefined variable \"x\"\n"},
      {"0:2(1): warning: something", "common.fx: line 2 of the translated vertex shader: warning: something\n"},
      {"0:99(1): error: far", "common.fx: line 99 of the translated vertex shader: error: far\n"},
      {"error: linking failed\r\n\n", "common.fx: vertex shader: error: linking failed\n"},
      {"0:3(1): error: a\n0:8(2): error: b\n",
       "data\\shaders\\mesh.fxh(10): vertex shader: error: a\ncommon.fx(5): vertex shader: error: b\n"},
      {"0:5(3): warning: `b' used uninitialized\n0:8(2): error: no function with name 'bitCount'\n",
       "common.fx(5): vertex shader: error: no function with name 'bitCount'\n"
       "data\\shaders\\mesh.fxh(12): vertex shader: warning: `b' used uninitialized\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(NameGlslMessages(c.log, map, "common.fx", "vertex shader"), c.named) << c.log;
}

}  // namespace
