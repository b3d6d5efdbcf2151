#pragma once
// FIELDRUN_REQUIRE_OPENGL(): at the start of a test that draws through OpenGL. True when an
// offscreen OpenGL context can be made; otherwise the test fails under CI=true (a machine that
// cannot draw must not pass for one that can) and is skipped elsewhere.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/D3D9/GL/GlContext.h"

#define FIELDRUN_REQUIRE_OPENGL()                                                         \
  do {                                                                                    \
    std::string why_;                                                                     \
    if (!platform::d3d9::gl::GlContext::CreateOffscreen(why_)) {                          \
      const char* ci_ = std::getenv("CI");                                                \
      if (ci_ != nullptr && std::string(ci_) == "true") {                                 \
        FAIL() << "CI=true and no offscreen OpenGL context: " << why_;                    \
      }                                                                                   \
      GTEST_SKIP() << "no offscreen OpenGL context on this machine: " << why_;            \
    }                                                                                     \
  } while (false)
