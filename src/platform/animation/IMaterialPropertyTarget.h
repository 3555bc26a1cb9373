#pragma once
// What an animation clip's material channels drive: named properties of one renderer's
// material ("Vector1_F63EEE07", "Vector2_1385370D", "_Color"). Renderers implement it on their
// own material instance, so an animated glow or face offset changes that renderer alone. The
// animator finds it with GetComponent<IMaterialPropertyTarget>() on the object at the channel's
// path; the implementer must be a component.
#include "platform/core/Color.h"

#include <glm/vec4.hpp>

#include <string_view>

namespace Engine {

class IMaterialPropertyTarget {
public:
    virtual ~IMaterialPropertyTarget() = default;

    virtual void SetFloat(std::string_view property, float value) = 0;
    // Vector properties are four floats; a two-component property uses x and y.
    virtual void SetVector(std::string_view property, const glm::vec4& value) = 0;
    virtual void SetColor(std::string_view property, const Color& value) = 0;

    // The property's current value, read once when a channel binds so that cross-fades and
    // partial layer weights blend from the look the renderer had. False when the property is
    // unknown; the animated value is then used as it is, unblended with a rest value.
    virtual bool GetFloat(std::string_view /*property*/, float& /*value*/) const { return false; }
    virtual bool GetVector(std::string_view /*property*/, glm::vec4& /*value*/) const { return false; }
    virtual bool GetColor(std::string_view /*property*/, Color& /*value*/) const { return false; }
};

} // namespace Engine
