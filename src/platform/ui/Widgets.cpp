#include "platform/ui/Widgets.h"

#include "platform/scene/Reflect.h"

namespace Engine::UI {

void RectTransform::Reflect(Reflector& r)
{
    Super::Reflect(r);
    r.Field("anchorMin", AnchorMin);
    r.Field("anchorMax", AnchorMax);
    r.Field("pivot", Pivot);
    r.Field("anchoredPosition", AnchoredPosition);
    r.Field("sizeDelta", SizeDelta);
}

void Canvas::Reflect(Reflector& r)
{
    Super::Reflect(r);
    r.Field("renderMode", RenderMode);
    r.Field("sortingOrder", SortingOrder);
}

void CanvasScaler::Reflect(Reflector& r)
{
    Super::Reflect(r);
    r.Field("uiScaleMode", UiScaleMode);
    r.Field("referenceResolution", ReferenceResolution);
    r.Field("matchWidthOrHeight", MatchWidthOrHeight);
}

void Graphic::Reflect(Reflector& r)
{
    Super::Reflect(r);
    r.Field("color", _color);
    r.Field("raycastTarget", RaycastTarget);
}

void Image::Reflect(Reflector& r)
{
    Super::Reflect(r);
    r.Field("sprite", Sprite);
}

void Text::Reflect(Reflector& r)
{
    Super::Reflect(r);
    r.Field("text", _text);
    r.Field("richText", RichText);
    r.Field("fontSize", FontSize);
    r.Field("font", Font);
}

} // namespace Engine::UI

ZP_DEFINE_COMPONENT(Engine::UI::RectTransform, "RectTransform")
ZP_DEFINE_COMPONENT(Engine::UI::Canvas, "Canvas")
ZP_DEFINE_COMPONENT(Engine::UI::CanvasScaler, "CanvasScaler")
ZP_DEFINE_COMPONENT(Engine::UI::GraphicRaycaster, "GraphicRaycaster")
ZP_DEFINE_COMPONENT(Engine::UI::Graphic, "Graphic")
ZP_DEFINE_COMPONENT(Engine::UI::Image, "Image")
ZP_DEFINE_COMPONENT(Engine::UI::Text, "Text")
