#pragma once
// The credits' turning sculpture: an octagonal kiosk on round steps under a tiled dome and a
// golden sombrero, with a tablet of credit texts on each of its eight faces. It builds itself
// when the scene starts, on the object the credits controller turns. The texts are the
// language's text ids, authored per tablet in the scene:
//
//   {"type": "CreditsSculpture", "_panels": [
//     {"color": "#FF4FA3", "sections": [{"title": "credits_3", "lines": ["developers_0"]}, ...]},
//     ...]}
//
// A section with "big": true has a larger title. Each tablet stacks its sections and keeps
// them centred as the texts change with the language.
#include "platform/scene/Component.h"
#include "platform/scene/Reflect.h"

#include <string>
#include <vector>

namespace Engine::UI {
class RectTransform;
class Text;
} // namespace Engine::UI

namespace ZP::Credits {

class CreditsSculpture : public Engine::Behaviour {
    ZP_COMPONENT(CreditsSculpture, Engine::Behaviour)
public:
    static constexpr int FACES = 8;

    // The text ids the tablets show, in order.
    std::vector<std::string> TextIds() const;
    int PanelCount() const { return static_cast<int>(_tablets.size()); }

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;
    void LateUpdate() override;

private:
    struct Label {
        Engine::Ref<Engine::UI::Text> Text;
        float GapBefore = 0.0f;
    };
    struct Tablet {
        std::vector<Label> Labels;
        std::vector<std::string> Shown; // the texts of the last layout
    };

    void BuildBody();
    void BuildTablet(int face, const Engine::Json& panel);
    Engine::UI::Text& AddLabel(Engine::GameObject& canvas, const std::string& id, bool title, bool big, float gapBefore,
                               Tablet& tablet);
    static void Stack(Tablet& tablet);

    Engine::Json _panels = Engine::Json::array();
    std::vector<Tablet> _tablets;
};

} // namespace ZP::Credits
