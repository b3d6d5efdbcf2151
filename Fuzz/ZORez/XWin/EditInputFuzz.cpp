// Edit boxes and memos fed from outside: the input is a box (edit or memo, masked or not, its
// maximum length) and a run of what the player and other programs give it: pressed keys with any
// modifiers, typed characters, clipboard texts pasted (and a clipboard that cannot be opened),
// texts set by code, clicks anywhere, caret moves and selections of any length, and frames drawn
// by a fixed-metric renderer.
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/Support/FuzzTarget.h"
#include "fuzz/ZORez/XWin/FixedMetricRenderer.h"
#include "platform/Window/GlWindow.h"
#include "zorez/XWin/XEdit.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/XWinServices.h"
#include "zorez/XWin/kvGUIRenderer.h"

namespace {

struct Services : kv::XWinServices {
  float GetTimeSeconds(bool) override { return now; }
  kv::kvGUIRect GetScreenRect() override { return {0, 0, 640, 480}; }
  kv::kvGUIRenderer* GetGUIRenderer() override { return &renderer; }
  fuzz::FixedMetricRenderer renderer;
  float now = 0.0f;
};

// The input, a byte at a time; 0 once it is used up.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool More() const { return m_at < m_size; }
  uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  std::u16string Text() {
    std::u16string text(Byte(), u'\0');
    for (char16_t& c : text) c = static_cast<char16_t>(Byte() | (Byte() << 8));
    return text;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  Services services;
  kv::XWinServices::Install(&services);
  kv::kvGUIRenderer::ResetScale();
  platform::SetClipboardUnavailable(false);
  platform::SetClipboardText(u"");
  auto* root = new kv::XWinMain(0);
  root->SetSize(640, 480);
  root->CreateRenderers();
  const uint8_t shape = in.Byte();
  kv::XEdit* box = (shape & 1) != 0 ? new kv::XMemo(root, kv::kvString(u"Box")) : new kv::XEdit(root, kv::kvString(u"Box"));
  for (const auto& [key, value] : {std::pair{"left", 20}, {"top", 30}, {"width", 120}, {"height", 60}, {"text_left", 3},
                                   {"text_top", 2}}) {
    box->InitValue(key, kv::variant::FromInt(value));
  }
  box->InitValue("text_font", kv::variant::FromNarrow("face:F, height:13"));
  box->InitValue("max_chars", kv::variant::FromInt(in.Byte()));
  if ((shape & 2) != 0) box->InitValue("password_char", kv::variant::FromNarrow("*"));
  root->onGUICreate();
  box->SetFocus();
  for (int step = 0; step < 400 && in.More(); ++step) {
    const uint8_t op = in.Byte();
    services.now += 0.02f;
    switch (op % 8) {
      case 0: {
        const uint8_t key = in.Byte();
        box->onKeyDown(key, in.Byte() & 0x3F);
        break;
      }
      case 1: box->onChar(static_cast<char16_t>(in.Byte() | (in.Byte() << 8))); break;
      case 2:
        platform::SetClipboardUnavailable((op & 0x80) != 0);
        platform::SetClipboardText(in.Text());
        box->PasteFromClipboard();
        box->CopyToClipboard();
        break;
      case 3: box->SetText(kv::kvString(in.Text()), (op & 0x80) != 0); break;
      case 4: {
        const int32_t x = static_cast<int8_t>(in.Byte());
        const int32_t y = static_cast<int8_t>(in.Byte());
        box->onLeftButtonDown(kv::XPoint{20 + 2 * x, 30 + y});
        break;
      }
      case 5: box->SetCaret(static_cast<int8_t>(in.Byte()) * 3); break;
      case 6: root->onDraw(); break;
      default:
        box->SetSelectionLength(static_cast<int8_t>(in.Byte()) * 5);
        root->onDraw();
        if ((op & 0x80) != 0) box->DeleteSelection(true);
        break;
    }
    root->Run();
  }
  root->onDraw();
  root->Destroy();
  platform::SetClipboardUnavailable(false);
  kv::XWinServices::Install(nullptr);
  return 0;
}
