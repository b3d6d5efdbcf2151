// The game's private fonts: every font file of the folder is registered with the font layer for
// the program's run, found by its family name, and removed again; a file the font layer refuses is
// reported by name and skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/D3D9/D3DXFont.h"
#include "platform/D3D9/PrivateFonts.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "ui/Screens/UIPrivateFonts.h"
#include "zorez/Resource/kvResourceManager.h"

namespace {

namespace fs = std::filesystem;

// Builds a font folder inside a temporary home, loads it through UIPrivateFonts and checks the
// result against the font layer's own face count. The fixture mounts the home's data folder on its
// own resource manager and makes that the shared instance for one test, withdrawing it before the
// home is torn down. The second suite needs no folder and calls the font layer directly.
class PrivateFonts : public test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    fs::create_directories(InHome("data/gui/fonts"));
    ASSERT_TRUE(m_resources.CreateProviders());
    ASSERT_TRUE(m_resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(InHome("data"))));
    m_resources.SetInstance(&m_resources);
  }
  void TearDown() override {
    m_resources.SetInstance(nullptr);
    TempHomeTest::TearDown();
  }

  kv::kvResourceManager m_resources;
};

TEST_F(PrivateFonts, TheFolderFontsAreFoundByFamilyWhileHeldAndABrokenFileIsReported) {
  // The copy is called mono.ttf, so finding it as "noto mono" below shows that the family name
  // comes from the font's contents, not from the file name.
  fs::copy_file(fs::path(FIELDRUN_SAMPLE_DATA) / "GUI/Fonts/notomono-regular.ttf", InHome("data/gui/fonts/mono.ttf"));
  std::ofstream(InHome("data/gui/fonts/broken.otf"), std::ios::binary) << "not a font at all";
  // Counts are compared with this starting value because the font layer's total is shared by the
  // whole process.
  const size_t before = platform::d3d9::PrivateFaceCount();
  {
    UIPrivateFonts fonts;
    test::LogCapture log;
    EXPECT_EQ(fonts.Load(kv::kvString(u"data/GUI/Fonts")), 1u);
    EXPECT_EQ(fonts.Count(), 1u);
    // The whole log is compared, so the good font must add no line of its own.
    EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"ERROR: AddFontResource failed, 'data/gui/fonts/broken.otf'"});
    EXPECT_EQ(platform::d3d9::PrivateFaceCount(), before + 1);

    platform::d3d9::FontDesc desc;
    desc.height = 14;
    desc.faceName = u"noto mono";
    auto face = platform::d3d9::OpenFontFace(desc);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->Name(), "Noto Mono");
    // Freed by hand while the object still lives; its destructor then runs with nothing left, and
    // the count after the scope must not drop further.
    fonts.Free();
    EXPECT_EQ(platform::d3d9::PrivateFaceCount(), before);
    EXPECT_GT(face->Advance(U'M'), 0) << "a face opened from the font keeps its bytes after the removal";
  }
  EXPECT_EQ(platform::d3d9::PrivateFaceCount(), before);
}

TEST(PrivateFontLayer, BytesWithoutAFaceAreRefusedAndUnknownHandlesAreNotRemoved) {
  // Starts at 7 so that the 0 below proves a refused call writes the count.
  uint32_t faces = 7;
  EXPECT_EQ(platform::d3d9::AddFontMemResource("nope", 4, &faces), 0u);
  EXPECT_EQ(faces, 0u);
  EXPECT_EQ(platform::d3d9::AddFontMemResource(nullptr, 0, nullptr), 0u);
  EXPECT_FALSE(platform::d3d9::RemoveFontMemResource(0));
  EXPECT_FALSE(platform::d3d9::RemoveFontMemResource(123456));
}

}  // namespace
