#pragma once
// A list item of the menu (shop items, stage entries): an off image (the normal background), an
// on image faded in while the item is active, a content holder that sinks while pressed and
// pops when activated, and an optional border drawn round it from a corner and an edge piece.
// A selectable item toggles itself on a press; one that is not leaves its press to whoever
// listens on Btn() (the stage entries, the shop buttons).
#include "mainmenu/widgets/ButtonBase.h"

#include <glm/vec3.hpp>

#include <string>

namespace ZP {

// The border's distances from the item's edges, in canvas units.
struct BorderMargins {
    float Top = 15.0f;
    float Sides = 24.0f;
    float Bottom = 26.0f;
};

// Whole edge pieces along a side: side / piece to the nearest integer, halves to even, and at
// least one; a piece length that is not positive, or a side shorter than one piece, is logged.
int BorderPieceCount(float side, float piece);

class MenuItemController : public ButtonBase {
    ZP_COMPONENT(MenuItemController, ButtonBase)
public:
    // The item's own image (the hit area), found on its object when not set.
    Engine::Ref<Engine::UI::Image> Image;
    // The border made by CreateBorder ("border_container"), or empty.
    Engine::Ref<Engine::GameObject> Border;

    // Sprite names of the normal and the active background.
    MenuItemController& SetImages(const std::string& off, const std::string& on);
    // Builds "border_container" first among the item's children, sized from `parentContainer`.
    // Its sides are named "border_edge_top", "border_edge_bottom", "border_edge_left" and
    // "border_edge_right", each holding its repeated pieces; the corners "border_corner_*".
    void CreateBorder(Engine::UI::RectTransform& parentContainer, BorderMargins margins);
    void SetState(bool state, bool instant) override;

    bool IsSelectable() const { return _isSelectable; }
    void SetSelectable(bool selectable) { _isSelectable = selectable; }
    Engine::UI::Image* OnImage() const { return _onImage.Get(); }
    Engine::UI::Image* OffImage() const { return _offImage.Get(); }
    Engine::UI::RectTransform* Content() const { return _content.Get(); }
    Engine::UI::CanvasGroup* BorderCanvas() const { return _borderCanvas.Get(); }
    glm::vec3 BorderOnScale() const { return _borderOnScale; }
    glm::vec3 BorderOffScale() const { return _borderOffScale; }
    // The parts and the border's pieces (sprite names; both empty: no border).
    void SetParts(Engine::UI::Image* offImage, Engine::UI::Image* onImage, Engine::UI::RectTransform* content);
    void SetBorderPieces(std::string edge, std::string corner, Engine::Color color);

    void Start() override;
    void Reflect(Engine::Reflector& r) override;

protected:
    void PressedAnimation() override;

private:
    bool _isSelectable = true;
    Engine::Ref<Engine::UI::Image> _onImage;
    Engine::Ref<Engine::UI::Image> _offImage;
    Engine::Color _pressedDownColor{0.5f, 0.5f, 0.5f, 1.0f};
    Engine::Ref<Engine::UI::RectTransform> _content;
    Engine::Ref<Engine::UI::CanvasGroup> _borderCanvas;
    glm::vec3 _borderOffScale{1.0f};
    glm::vec3 _borderOnScale{1.0f};
    std::string _borderAsset;
    std::string _borderCornerAsset;
    Engine::Color _borderColor = Engine::Color::Red();
    Engine::TweenHandle _contentPopId;
};

} // namespace ZP
