// The stand-in back end's effects: made only for ".fx" files that the engine file system has, as a
// device back end makes them; a missing file is logged and answers null.
#include <gtest/gtest.h>

#include <string>

#include "engine/Renderer/Shader.h"
#include "tests/engine/Renderer/EngineFilesFixture.h"

namespace {

class HeadlessEffects : public test::EngineFilesTest {};

TEST_F(HeadlessEffects, AnEffectFileTheEngineHasMakesOneEffectKeptUnderItsName) {
  crv::Shader* effect = Headless().loadShaderFromFile(u"data\\shaders\\wire.fx");
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(std::u16string(effect->getName()), u"data\\shaders\\wire.fx");
  EXPECT_EQ(effect->getShaderFor(0, 0), effect) << "an effect draws every pass itself";
  EXPECT_EQ(Headless().loadShaderFromFile(u"data\\shaders\\wire.fx"), effect);
  EXPECT_EQ(Headless().findEffectByName(u"data\\shaders\\wire.fx"), effect);
  EXPECT_EQ(Headless().countEffects(), 1);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(HeadlessEffects, AMissingEffectFileIsLoggedWithItsNameEveryTimeAndAnswersNull) {
  Files()[u"data\\shaders\\gone.fx"] = {};  // an empty file reads as a missing one
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(Headless().loadShaderFromFile(u"data\\shaders\\gone.fx"), nullptr);
    EXPECT_EQ(Logged(u"Can't load shader: data\\shaders\\gone.fx"), static_cast<size_t>(attempt + 1));
  }
  EXPECT_EQ(Headless().findEffectByName(u"data\\shaders\\gone.fx"), nullptr);
  EXPECT_EQ(Headless().countEffects(), 0);
}

TEST_F(HeadlessEffects, ANameWithoutFxIsNoEffectEvenWhenTheFileExists) {
  Files()[u"data\\shaders\\flat.psh"] = {'p', 's'};
  for (const char16_t* name : {u"data\\shaders\\flat.psh", u"data\\shaders\\flat", u""}) {
    EXPECT_EQ(Headless().loadShaderFromFile(name), nullptr);
  }
  EXPECT_EQ(Headless().loadShaderFromFile(nullptr), nullptr);
  EXPECT_EQ(Headless().countEffects(), 0);
  EXPECT_TRUE(log.Lines().empty()) << "only effect names are looked up";
}

}  // namespace
