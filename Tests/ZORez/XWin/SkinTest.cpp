// The skin manager: loading appearance files through their InitSkin, first values within a
// load, missing keys, skin sounds, the root making it and UI_LoadSkin reaching it, and the
// sample's own appearance file.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "tests/Support/LogCapture.h"
#include "tests/Support/TestData.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XSkinManager.h"
#include "zorez/XWin/kvSpriteDesc.h"

namespace {

using kv::XSkinManager;

// Scripts run in one interface state; wave files are recorded.
struct SkinServices : test::GuiTestServices {
  // Forwards to the interface machine once SetUp has set the pointer; while it is null the call
  // does nothing, so a script request before that is dropped without a failure.
  void ExecScriptFile(const kv::kvString& path) override {
    if (machine) machine->ExecFile(path);
  }
  void ExecScriptString(const kv::kvString& script) override {
    if (machine) machine->ExecString(script);
  }
  void PlayWaveFile(const char16_t* path, uint32_t flags) override {
    // The paths pile up in call order while waveFlags holds just the flags of the latest call, so
    // a test reads the flags before it plays another sound.
    waves.emplace_back(path);
    waveFlags = flags;
  }
  kv::kvLuaMachine* machine = nullptr;
  std::vector<std::u16string> waves;
  uint32_t waveFlags = 0;
};

class SkinTest : public test::GuiFixture {
 protected:
  // The order matters: the resource manager is published and the UI functions are opened in the
  // Lua state before m_scripts is installed, so a script run through the services finds both.
  // Until Install, the base fixture's services are the ones in force.
  void SetUp() override {
    GuiFixture::SetUp();
    ASSERT_TRUE(m_resources.CreateProviders());
    m_resources.SetInstance(&m_resources);
    kv::UICreator::OpenLua(m_machine.GetState());
    m_scripts.machine = &m_machine;
    kv::XWinServices::Install(&m_scripts);
    kv::UICreator::Instance();
  }
  // Undoes SetUp before the members die: the global service pointer goes back to the base
  // fixture's services and the resource instance to null, since both point at members of this
  // object.
  void TearDown() override {
    kv::XWinServices::Install(&services);
    m_resources.SetInstance(nullptr);
    GuiFixture::TearDown();
  }
  // Maps the folder to the mount name data, so a path such as data\GUI\Skins\first.lua is looked
  // up below that folder. Tests call it before anything that loads a skin.
  void MountData(const std::string& folder) {
    ASSERT_TRUE(m_resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(folder)));
  }

  SkinServices m_scripts;
  kv::kvResourceManager m_resources;
  kv::kvLuaMachine m_machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
};

TEST_F(SkinTest, AKeyKeepsItsFirstValueAndAReloadForgetsTheOldFile) {
  MountData(test::TestDataPath("Screens"));
  ASSERT_TRUE(root->CreateRenderers());
  XSkinManager& skin = *root->GetSkinManager();
  EXPECT_EQ(skin.ValueCount(), 0u) << "the default file is missing here: an empty table";
  ASSERT_TRUE(skin.LoadSkin(u"data\\GUI\\Skins\\first.lua"));
  EXPECT_EQ(skin.getValue("button_width").AsInt(), 120) << "the second value of the key was dropped";
  EXPECT_EQ(skin.getValue("label_text_color").GetKind(), kv::variant::Narrow) << "stored as text";
  // 0xFF0000FF is 4278190335, more than a signed 32-bit integer holds. A double holds it exactly,
  // so the cast to uint32_t keeps the alpha byte.
  EXPECT_EQ(static_cast<uint32_t>(skin.getValue("label_text_color").AsDouble()), 0xFF0000FFu)
      << "digits given as text read as the number";
  EXPECT_EQ(std::string(skin.getValue("label_text_font").AsNarrow()), "face:Arial, size:12");

  // The capture starts after the first load, so the two lines expected below come from the second
  // load and from the one missing key.
  test::LogCapture log;
  ASSERT_TRUE(skin.LoadSkin(u"data\\GUI\\Skins\\second.lua"));
  // The result is kept because every lookup of a missing key logs an error. A second getValue here
  // would add a third line and break the count below.
  const kv::variant missing = skin.getValue("button_width");
  EXPECT_EQ(missing.AsInt(), 0);
  EXPECT_EQ(std::string(missing.AsNarrow()), "");
  EXPECT_EQ(skin.getValue("button_height").AsInt(), 24);
  const std::vector<std::u16string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(u"kv::XSkinManager::LoadSkin: the skin 'data\\GUI\\Skins\\second.lua' is already loading"),
            std::u16string::npos)
      << "the skin's own UI_LoadSkin is refused; the root reached the manager";
  EXPECT_EQ(lines[1], u"ERROR: kv::XSkinManager::getValue not specified for \"button_width\"");
}

TEST_F(SkinTest, SkinSoundsPlayByKeyAndAMissingKeyIsSilent) {
  MountData(test::TestDataPath("Screens"));
  // This manager stands alone, without the root; the sounds still arrive in m_scripts because that
  // is the installed service object.
  XSkinManager skin;
  ASSERT_TRUE(skin.LoadSkin(u"data\\GUI\\Skins\\first.lua"));
  test::LogCapture log;
  skin.PlaySkinSound("kv::XButton::onMouseIn");
  EXPECT_EQ(m_scripts.waves, std::vector<std::u16string>{u"data\\sounds\\click.wav"});
  EXPECT_EQ(m_scripts.waveFlags, 0x22001u);
  // Neither name has a sound in the skin. The wave count stays at one and the log stays empty, so
  // a missing sound is quiet where a missing getValue key logs an error.
  skin.PlaySkinSound("kv::XButton::onMouseOut");
  skin.PlaySkinSound("XButton");
  EXPECT_EQ(m_scripts.waves.size(), 1u);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SkinTest, TheRootMakesTheSkinAndUiLoadSkinReachesIt) {
  MountData(test::TestDataPath("Screens"));
  ASSERT_EQ(root->GetSkinManager(), nullptr);
  ASSERT_TRUE(root->CreateRenderers());
  XSkinManager* skin = root->GetSkinManager();
  ASSERT_NE(skin, nullptr);
  // The repeated call must keep the same manager; a new one would lose the loaded values and leave
  // earlier pointers dangling.
  ASSERT_TRUE(root->CreateRenderers());
  EXPECT_EQ(root->GetSkinManager(), skin) << "made once";
  EXPECT_EQ(skin->GetParent(), nullptr);
  EXPECT_TRUE(root->GetChildren().empty()) << "never in the tree";
  // The backslashes are escaped twice: four in the C++ literal become two in the Lua source, which
  // Lua reads as one in the path.
  ASSERT_TRUE(m_machine.ExecString(u"UI_LoadSkin('data\\\\GUI\\\\Skins\\\\first.lua')"));
  EXPECT_EQ(skin->getValue("button_width").AsInt(), 120);
}

// Every key the toolkit and the game read.
constexpr const char* kSkinKeys[] = {
    "button_width", "button_height", "button_sprite_normal", "button_sprite_disabled", "button_sprite_over",
    "button_sprite_pressed", "button_sprite_selected", "button_text_left", "button_text_top", "button_text_color",
    "button_text_font", "checkbox_sprite_check", "checkbox_sprite_back", "checkbox_sprite_over",
    "checkbox_sprite_pressed", "radiobutton_sprite_check", "radiobutton_sprite_back", "radiobutton_text_left",
    "radiobutton_text_top", "radiobutton_text_color", "radiobutton_text_font", "splitter_sprite_normal",
    "splitter_sprite_over", "label_text_color", "label_text_font", "edit_sprite_back", "edit_cursor_sprite",
    "edit_text_color", "edit_text_font", "edit_text_left", "edit_text_top", "edit_max_chars",
    "scrollpane_content_margin", "scrollpane_padding", "scrollpane_sprite_back", "scrollpane_selection_back",
    "scrollpane_mouseover_back", "listbox_item_text_font", "listbox_item_text_color", "listbox_item_selected_color",
    "listbox_item_over_color", "menu_popup_sprite_back", "menu_popup_padding", "menu_item_sprite_normal",
    "menu_item_sprite_over", "menu_item_text_color", "menu_item_text_color_over", "menu_item_text_color_disabled",
    "menu_item_text_font", "combobox_width", "combobox_height", "combobox_edit_sprite_back", "combobox_button_normal",
    "combobox_button_over", "combobox_button_pressed", "combobox_button_disabled", "combobox_droplist_back",
    "combobox_droplist_padding", "scrollbar_depth", "scrollbar_sprite_back", "scrollbar_sprite_slider",
    "scrollbar_sprite_btn_top", "scrollbar_sprite_btn_bottom", "scrollbar_sprite_btn_left",
    "scrollbar_sprite_btn_right", "app_hint_padding", "app_hint_sprite", "app_hint_text_font", "app_hint_text_color",
    "sound_kv__XButton__onMouseIn",
};

TEST_F(SkinTest, TheSamplesAppearanceFileDefinesEveryKeyWithUsableValues) {
  MountData(std::string(FIELDRUN_SAMPLE_DIR) + "/PackageSources/data");
  // No LoadSkin follows, so the values come from the default file read while the manager is made.
  // That is why the data folder is mounted first.
  XSkinManager skin;
  for (const char* key : kSkinKeys) {
    EXPECT_TRUE(skin.HasValue(key)) << key;
    const std::string name(key);
    const kv::variant value = skin.getValue(key);
    // The key's name picks the check: sprites, including the combobox pictures without _sprite in
    // their name, then fonts, then colours. Others, such as button_width, are checked for presence
    // alone.
    if (name.find("_sprite") != std::string::npos || name.find("combobox_button_") == 0 ||
        name == "combobox_droplist_back") {
      kv::kvSpriteDesc sprite;
      sprite.Parse(value.AsString());
      EXPECT_FALSE(sprite.IsEmpty()) << key;
      // ASSERT, not EXPECT, because the next line dereferences the layer.
      ASSERT_NE(sprite.FirstNamedLayer(), nullptr) << key;
      EXPECT_TRUE(sprite.FirstNamedLayer()->textureName.starts_with(u"data\\GUI\\common\\")) << key;
    } else if (name.ends_with("_font")) {
      kv::kvString specifier = value.AsString();
      kv::kvFontDesc desc;
      EXPECT_TRUE(kv::kvGUIRenderer::ParseFontSpecifier(specifier, desc)) << key;
      std::string face(desc.faceName);
      // The cast to unsigned char is needed because std::tolower is undefined for negative values
      // other than EOF, and plain char may be signed.
      for (char& c : face) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      EXPECT_EQ(face, "arial") << key;
    } else if (name.find("color") != std::string::npos) {
      // Converted to unsigned before the shift: a signed 0xFF000000 shifted right by 24 would give
      // -1 instead of 0xFF.
      EXPECT_EQ(static_cast<uint32_t>(value.AsInt()) >> 24, 0xFFu) << key << ": opaque";
    }
  }
  m_scripts.waves.clear();
  skin.PlaySkinSound("kv::XButton::onMouseIn");
  EXPECT_TRUE(m_scripts.waves.empty()) << "the sample has no click sound";
}

}  // namespace
