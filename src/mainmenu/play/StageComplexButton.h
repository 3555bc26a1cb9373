#pragma once
// A normal or master stage entry: its picture, its localised title, the eight medal sockets
// (run, rhythm and one per mariachi) with the medals earned, the perfect frame and, on a
// completed stage, the button that starts the stage directly at its rhythm part.
#include "mainmenu/play/StageButton.h"
#include "platform/core/Color.h"

#include <array>

namespace Engine::UI {
class Image;
class Text;
} // namespace Engine::UI

namespace ZP::Mainmenu {

class StageComplexButton : public StageButton {
    ZP_COMPONENT(StageComplexButton, StageButton)
public:
    void StartUp(MenuSectionPlay& sectionPlay, const Gamedata::DataStageItem* data, ZP::StageType stageType,
                 int index) override;
    void ClickHandler() override;
    void ReleaseSelection() override;
    void ButtonAction(bool animateActionButton) override;
    // The parts, for entries put together by code. Medals and sockets in the order run,
    // rhythm, tito, lupita, enrico, pedro, juanito, chucho.
    struct Parts {
        Engine::UI::Image* StageImage = nullptr;
        ButtonController* SerenataButton = nullptr;
        Engine::UI::Text* Title = nullptr;
        std::array<Engine::GameObject*, 8> Sockets{};
        std::array<Engine::GameObject*, 8> Medals{};
        Engine::UI::Image* Thumbnail = nullptr;
        Engine::GameObject* Perfect = nullptr;
        Engine::GameObject* Locked = nullptr;
        Engine::GameObject* Unlocked = nullptr;
        Engine::Color UnlockedColor{0.5f, 0.5f, 0.5f, 1.0f};
    };
    using StageButton::SetParts;
    void SetParts(const Parts& parts);

    // The direct-to-rhythm button: the stage starts at its rhythm part.
    void JumpToSerenta();

    ButtonController* SerenataButton() const { return _serenataButton.Get(); }
    Engine::UI::Text* Title() const { return _title.Get(); }
    Engine::UI::Image* StageImage() const { return _stageImage.Get(); }
    Engine::GameObject* PerfectDecoration() const { return _perfect.Get(); }
    Engine::GameObject* LockedDecoration() const { return _locked.Get(); }
    Engine::GameObject* UnlockedDecoration() const { return _unlocked.Get(); }
    // The eight medals in the order run, rhythm, tito, lupita, enrico, pedro, juanito, chucho:
    // the medal when earned, else null (and the socket instead).
    std::array<Engine::GameObject*, 8> Medals() const;
    std::array<Engine::GameObject*, 8> Sockets() const;

    void Reflect(Engine::Reflector& r) override;

protected:
    void OtherButtonPressed(ButtonBase& button) override;

private:
    Engine::Ref<Engine::UI::Image> _stageImage;
    Engine::Ref<ButtonController> _serenataButton;
    Engine::Ref<Engine::UI::Text> _title;
    Engine::Ref<Engine::GameObject> _socketRun, _socketRhythm, _socketTito, _socketLupita, _socketEnrico, _socketPedro,
        _socketJuanito, _socketChucho;
    Engine::Ref<Engine::GameObject> _medalRun, _medalRhythm, _medalTito, _medalLupita, _medalEnrico, _medalPedro,
        _medalJuanito, _medalChucho;
    Engine::Ref<Engine::UI::Image> _thumbnail;
    Engine::Ref<Engine::GameObject> _perfect;
    Engine::Ref<Engine::GameObject> _locked;
    Engine::Ref<Engine::GameObject> _unlocked;
    Engine::Color _unlockedColor{0.5f, 0.5f, 0.5f, 1.0f};
};

} // namespace ZP::Mainmenu
