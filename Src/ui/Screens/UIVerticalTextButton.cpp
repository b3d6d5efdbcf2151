#include "ui/Screens/UIVerticalTextButton.h"

UIVerticalTextButton::UIVerticalTextButton(kv::XWin* parent, const kv::kvString& name) : kv::XTextButton(parent, name) {}

UIVerticalTextButton::~UIVerticalTextButton() { ReleaseCaption(); }

kv::kvString UIVerticalTextButton::GetClassName() const { return kv::kvString(u"UIVerticalTextButton"); }

void UIVerticalTextButton::ReleaseCaption() {
  if (m_captionTexture > 0 && m_captionRenderer != nullptr) m_captionRenderer->TextureRelease(m_captionTexture);
  m_captionTexture = 0;
  m_captionRenderer = nullptr;
}

void UIVerticalTextButton::onGUICreate() {
  ReleaseCaption();
  // The button first, so the caption has the skin's font and colour when the screen left them.
  kv::XTextButton::onGUICreate();
  kv::kvGUIRenderer* renderer = GetRenderer();
  if (renderer == nullptr || GetText().empty()) return;
  // The caption texture at one texel per GUI pixel.
  kv::kvGUIRenderer::PushScale(1.0f);
  const kv::XRect& rect = GetRect();
  const int32_t width = rect.bottom - rect.top;  // the caption runs along the button's height
  const int32_t height = rect.right - rect.left;
  if (width > 0 && height > 0) {
    const int32_t font = GetFont().Acquire(renderer);
    kv::kvGUIRect measured{0, 0, 0, 0};
    renderer->MeasureText(font, GetText().c_str(), measured);
    const int32_t textWidth = measured.right - measured.left;
    const int32_t textHeight = measured.bottom - measured.top;
    const kv::kvGUIRect textRect{(width - textWidth) / 2, (height - textHeight) / 2, (width - textWidth) / 2 + textWidth,
                                 (height - textHeight) / 2 + textHeight};
    kv::kvTextureCreator* recipe = renderer->NewTextureCreator(width, height, 0);
    if (recipe != nullptr) {
      const kv::kvGUIRect whole{0, 0, width, height};
      const kv::kvGUIRect source{0, 0, 16, 16};
      recipe->AddImage(kTransparent, &whole, &source, 0);
      recipe->AddText(font, GetText().c_str(), textRect, 0);
      const int32_t id = renderer->TextureCreate(recipe);
      if (id > 0) {
        m_captionTexture = id;
        m_captionRenderer = renderer;
      }
    }
  }
  kv::kvGUIRenderer::PopScale();
}

void UIVerticalTextButton::onDraw() {
  // The plain button, without its horizontal caption.
  kv::XButton::onDraw();
  kv::kvGUIRenderer* renderer = GetRenderer();
  if (renderer == nullptr || m_captionTexture <= 0) return;
  const kv::XRect& rect = GetRect();
  const int32_t width = rect.bottom - rect.top;
  const int32_t height = rect.right - rect.left;
  // The texture's rectangle centred on the button; the turn is about its centre.
  const int32_t cx = (rect.left + rect.right) / 2;
  const int32_t cy = (rect.top + rect.bottom) / 2;
  const kv::kvGUIRect destination{cx - width / 2, cy - height / 2, cx - width / 2 + width, cy - height / 2 + height};
  const kv::kvGUIRect source{0, 0, width, height};
  renderer->DrawTexture(m_captionTexture, destination, -1.5707964f, source, GetTextColour() | 0xFF000000u, 0);
}
