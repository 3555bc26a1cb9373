#pragma once
// Interface widgets: canvases, rectangles, images and texts. They hold what a frame draws;
// the renderer draws canvases in sorting order, screen-space overlays last.
#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"

#include <glm/glm.hpp>

#include <string>

namespace Engine::UI {

// A rectangle laid out inside its parent's rectangle by anchors, pivot and size.
class RectTransform : public Component {
    ZP_COMPONENT(RectTransform, Component)
public:
    glm::vec2 AnchorMin{0.5f, 0.5f};
    glm::vec2 AnchorMax{0.5f, 0.5f};
    glm::vec2 Pivot{0.5f, 0.5f};
    glm::vec2 AnchoredPosition{0, 0};
    glm::vec2 SizeDelta{100, 100};

    void Reflect(Reflector& r) override;
};

enum class RenderMode : int { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Behaviour {
    ZP_COMPONENT(Canvas, Behaviour)
public:
    UI::RenderMode RenderMode = RenderMode::ScreenSpaceOverlay;
    int SortingOrder = 0;

    void Reflect(Reflector& r) override;
};

enum class ScaleMode : int { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

class CanvasScaler : public Behaviour {
    ZP_COMPONENT(CanvasScaler, Behaviour)
public:
    ScaleMode UiScaleMode = ScaleMode::ConstantPixelSize;
    glm::vec2 ReferenceResolution{800, 600};
    float MatchWidthOrHeight = 0.0f;

    void Reflect(Reflector& r) override;
};

// Lets pointers hit the canvas's graphics.
class GraphicRaycaster : public Behaviour {
    ZP_COMPONENT(GraphicRaycaster, Behaviour)
};

// Anything drawn on a canvas: a colour and whether it catches pointers.
class Graphic : public Behaviour, public ITweenColorTarget {
    ZP_COMPONENT(Graphic, Behaviour)
public:
    Color GetColor() const override { return _color; }
    void SetColor(Color color) override { _color = color; }
    bool RaycastTarget = true;

    void Reflect(Reflector& r) override;

private:
    Color _color = Color::White();
};

class Image : public Graphic {
    ZP_COMPONENT(Image, Graphic)
public:
    std::string Sprite; // resource name; empty draws a plain rectangle

    void Reflect(Reflector& r) override;
};

class Text : public Graphic {
    ZP_COMPONENT(Text, Graphic)
public:
    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    bool RichText = true;
    float FontSize = 36.0f;
    std::string Font;

    void Reflect(Reflector& r) override;

private:
    std::string _text;
};

} // namespace Engine::UI
