#pragma once
// A menu button that can stay highlighted: the four main buttons and the side buttons of the
// sections. Pressed, its wrapper sinks, the icon and text grey and the pressed image shows;
// active, the active image and the active colour show after a hop of the wrapper. A button
// that is not selectable flashes its pressed look but never stays active.
#include "mainmenu/widgets/ButtonBase.h"

namespace Engine::UI {
class Text;
}

namespace ZP {

class StrongButtonController : public ButtonBase {
    ZP_COMPONENT(StrongButtonController, ButtonBase)
public:
    void SetState(bool state, bool instant) override;

    bool IsSelectable() const { return _isSelectable; }
    void SetSelectable(bool selectable) { _isSelectable = selectable; }
    Engine::UI::RectTransform* Wrapper() const { return _wrapper.Get(); }
    Engine::UI::Image* ActiveImage() const { return _activeImage.Get(); }
    Engine::UI::Image* PressedImage() const { return _pressedImageUI.Get(); }
    Engine::UI::Image* ContentIcon() const { return _contentIcon.Get(); }
    Engine::UI::Text* ContentText() const { return _contentText.Get(); }
    void SetActiveColor(Engine::Color color) { _activeColor = color; }
    // The parts, for buttons put together by code (MenuWidgets.h does it).
    void SetParts(Engine::UI::RectTransform* wrapper, Engine::UI::Image* activeImage, Engine::UI::Image* pressedImage,
                  Engine::UI::Image* icon, Engine::UI::Text* text);

    void Start() override;
    void Reflect(Engine::Reflector& r) override;

protected:
    void PressedAnimation() override;

private:
    void TintContent(Engine::Color color, float duration);
    void SetContentColor(Engine::Color color);

    bool _isSelectable = true;
    Engine::Ref<Engine::UI::RectTransform> _wrapper;
    Engine::Ref<Engine::UI::Image> _activeImage;
    Engine::Ref<Engine::GameObject> _pressedImage;
    Engine::Ref<Engine::UI::Image> _contentIcon;
    Engine::Ref<Engine::UI::Text> _contentText;
    Engine::Color _activeColor{1.0f, 0.92f, 0.016f, 1.0f};
    float _yDelta = 8.0f;
    float _wrapperY = 0.0f;
    Engine::Ref<Engine::UI::Image> _pressedImageUI;
    Engine::TweenHandle _hopId;
};

} // namespace ZP
