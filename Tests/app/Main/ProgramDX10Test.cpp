// The Direct3D 10 program, `fieldrun_DX10`, run as a user starts it: offscreen on its own game
// folder with the sample's interface, it boots every service, says in its log which executor its
// Direct3D 10 device draws through, runs its frames and quits cleanly.
#include <cstdlib>
#include <string>

#include "tests/app/Main/ProgramRun.h"

namespace {

class ProgramDX10Test : public test::ProgramRun {
 protected:
  ProgramDX10Test() : ProgramRun("fieldrun_DX10", false) {}
};

TEST_F(ProgramDX10Test, StartsOnItsOwnBackEndAndQuits) {
  Write("autoexec.cfg", "quit 5\n");
  ASSERT_EQ(Run({"-fullscreen=0", "-width=640", "-height=480"}), 0);
  EXPECT_EQ(LogLines("[Boot]"), test::kBootOrder);
  EXPECT_EQ(LogLines("[Shutdown]"), test::kShutdownOrder);
  // The device draws through OpenGL where a context can be made; without one (not on CI) the
  // executor choice records the calls and says why.
  const test::Lines opengl = LogLines("main: the Direct3D 10 device draws through OpenGL");
  const char* ci = std::getenv("CI");
  if (ci != nullptr && std::string(ci) == "true") {
    EXPECT_EQ(opengl.size(), 1u);
  } else {
    EXPECT_LE(opengl.size(), 1u);
  }
  EXPECT_EQ(LogLines("Renderer Init Failed"), test::Lines{});
  EXPECT_EQ(LogLines("ERROR"), test::Lines{});
}

}  // namespace
