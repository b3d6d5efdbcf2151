// Skin files: the input is run as the appearance file in a sandboxed interface state with the
// toolkit's functions, through the root's skin manager as the program loads it at start (so a
// skin that calls UI_LoadSkin reaches the manager while it loads); then every value is read, the
// sprite strings among them composed, the fonts made and the skin sound played, as controls do.
#include <string>

#include "fuzz/Support/FuzzTarget.h"
#include "fuzz/ZORez/XWin/FixedMetricRenderer.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XSkinManager.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/XWinServices.h"
#include "zorez/XWin/kvSpriteDesc.h"

namespace {

// Every file is the input; the renderer measures by fixed metrics.
struct FuzzServices : kv::XWinServices {
  kv::kvGUIRect GetScreenRect() override { return {0, 0, 1280, 800}; }
  kv::kvGUIRenderer* GetGUIRenderer() override { return &renderer; }
  void ExecScriptFile(const kv::kvString&) override { machine->ExecBuffer(*bytes, "=appearance"); }
  void ExecScriptString(const kv::kvString& script) override { machine->ExecString(script); }
  kv::kvLuaMachine* machine = nullptr;
  const std::string* bytes = nullptr;
  fuzz::FixedMetricRenderer renderer;
};

constexpr const char* kKeys[] = {"button_sprite_normal", "button_text_font", "button_text_color", "button_width",
                                 "edit_sprite_back",     "label_text_font",  "scrollbar_depth",   "app_hint_sprite",
                                 "menu_popup_padding",   "unknown_key"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  kv::kvLuaMachine machine(nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface);
  kv::UICreator::OpenLua(machine.GetState());
  FuzzServices services;
  services.machine = &machine;
  services.bytes = &bytes;
  kv::XWinServices::Install(&services);
  {
    auto* root = new kv::XWinMain(0);
    root->CreateRenderers();
    kv::XSkinManager* skin = root->GetSkinManager();
    if (skin != nullptr) {
      for (const char* key : kKeys) {
        const kv::variant value = skin->getValue(key);
        (void)value.AsInt();
        kv::kvSpriteDesc sprite;
        sprite.Parse(value.AsString());
        sprite.DrawSimple(&services.renderer, kv::kvGUIRect{0, 0, 64, 24}, static_cast<uint32_t>(value.AsInt()));
        kv::kvFontRef font;
        font.SetFromLua(value);
        (void)font.Acquire(&services.renderer);
      }
      skin->PlaySkinSound("kv::XButton::onMouseIn");
    }
    root->Destroy();
  }
  kv::XWinServices::Install(nullptr);
  return 0;
}
