#pragma once
// A one-shot menu button (the back button, Go and unlock buttons, the watch-credits button):
// its wrapper (the moving part holding the base image, the icon and the text) sinks and greys
// while pressed, and a press flashes the base image in the active colour while the wrapper
// hops up and back. It never stays active.
#include "mainmenu/widgets/ButtonBase.h"

namespace Engine::UI {
class Text;
}

namespace ZP {

class ButtonController : public ButtonBase {
    ZP_COMPONENT(ButtonController, ButtonBase)
public:
    void SetState(bool state, bool instant) override;

    Engine::UI::RectTransform* Wrapper() const { return _wrapper.Get(); }
    Engine::UI::Image* BaseImage() const { return _baseImage.Get(); }
    Engine::UI::Image* ContentIcon() const { return _contentIcon.Get(); }
    Engine::UI::Text* ContentText() const { return _contentText.Get(); }
    void SetActiveColor(Engine::Color color) { _activeColor = color; }
    // The parts, for buttons put together by code (MenuWidgets.h does it).
    void SetParts(Engine::UI::RectTransform* wrapper, Engine::UI::Image* baseImage, Engine::UI::Image* icon,
                  Engine::UI::Text* text);

    void Start() override;
    void Reflect(Engine::Reflector& r) override;

protected:
    void PressedAnimation() override;

private:
    void TintContent(Engine::Color color, float duration);

    Engine::Ref<Engine::UI::RectTransform> _wrapper;
    Engine::Ref<Engine::UI::Image> _baseImage;
    Engine::Ref<Engine::UI::Image> _contentIcon;
    Engine::Ref<Engine::UI::Text> _contentText;
    Engine::Color _activeColor = Engine::Color::White();
    float _yDelta = 8.0f;
    float _wrapperY = 0.0f;
    Engine::TweenHandle _flashId;
};

} // namespace ZP
