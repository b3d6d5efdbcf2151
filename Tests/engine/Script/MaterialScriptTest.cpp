// Material description files: the renderer runs a ".msd" script in the engine's script state and
// takes the description it registers under the file's name.
#include <gtest/gtest.h>

#include "engine/Main/crvMain.h"
#include "engine/Renderer/MetaShader.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/Camera1.h"
#include "tests/engine/Script/ScriptEngineFixture.h"
#include "tests/Support/LuaHostileScripts.h"

#include <chrono>

namespace {

using MaterialScriptTest = test::ScriptEngineTest;

TEST_F(MaterialScriptTest, ADescriptionFileRunsInTheScriptStateAndRegistersItsDescription) {
  // "hull" is no name the grammar builds: only the file makes it.
  Files()[u"DATA/SHADERS/hull.msd"] =
      "local m = CreateMetaShader()\nm:SetSpecialRenderShader(GetShader('hull.fx'), SHT_DEFAULT, 0)\n"
      "m:SetName('hull.msd')";
  crv::Shader* shader = crvMain::pRenderer->Renderer::loadShaderFromFile(u"hull.msd");
  ASSERT_NE(shader, nullptr);
  // Once to see that it exists, once to run it.
  EXPECT_EQ(Reads()[u"DATA/SHADERS/hull.msd"], 2);
  ASSERT_NE(shader->getShaderFor(crv::SHT_DEFAULT, 3), nullptr);
  EXPECT_EQ(std::u16string(shader->getShaderFor(crv::SHT_DEFAULT, 3)->getName()), u"hull.fx");
  // Found by name from then on: the file is not run again.
  EXPECT_EQ(crvMain::pRenderer->Renderer::loadShaderFromFile(u"HULL.msd"), shader);
  EXPECT_EQ(Reads()[u"DATA/SHADERS/hull.msd"], 2);
}

TEST_F(MaterialScriptTest, AFileThatRegistersNothingFallsBackToTheNameGrammar) {
  // Each file registers a description of another name.
  Files()[u"DATA/SHADERS/rn.msd"] = "CreateMetaShader():SetName('other.msd')";
  Files()[u"DATA/SHADERS/hulk.msd"] = "CreateMetaShader():SetName('hulk2.msd')";
  crv::Shader* built = crvMain::pRenderer->Renderer::loadShaderFromFile(u"rn.msd");
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(crvMain::pRenderer->metaShaders().findByName(u"rn.msd"), built);
  EXPECT_EQ(crvMain::pRenderer->Renderer::loadShaderFromFile(u"hulk.msd"), nullptr);
}

TEST_F(MaterialScriptTest, EveryHostileDescriptionEndsWithinItsBoundAndTheNextDescriptionLoads) {
  int32_t index = 0;
  for (const test::HostileScript& hostile : test::HostileScripts()) {
    SCOPED_TRACE(hostile.name);
    // Hostile names the grammar refuses: only the file runs.
    const std::u16string name = u"hostile" + std::u16string(1, static_cast<char16_t>(u'a' + index++)) + u".msd";
    Files()[u"DATA/SHADERS/" + name] = hostile.script;
    log.Clear();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(crvMain::pRenderer->Renderer::loadShaderFromFile(name.c_str()), nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, test::kHostileScriptBound);
    EXPECT_TRUE(Logged(hostile.logged));
  }
  Files()[u"DATA/SHADERS/hull.msd"] = "CreateMetaShader():SetName('hull.msd')";
  EXPECT_NE(crvMain::pRenderer->Renderer::loadShaderFromFile(u"hull.msd"), nullptr);
}

}  // namespace
