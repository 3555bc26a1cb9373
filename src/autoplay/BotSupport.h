#pragma once
// What every bot does the same way: waiting for the boot to be ready to leave, clicking a widget
// through the input layer, and writing its summary.
#include <glm/vec2.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace Engine {
class GameObject;
}

namespace ZP::Autoplay {

// The boot has its music and waits a moment before fading to the menu: a bot's own scene
// change goes first then, and the boot's request is dropped as a second one.
bool BootReadyToLeave();

// The centre of a widget's rectangle on screen; none without a rectangle.
std::optional<glm::vec2> ScreenCentre(const Engine::GameObject& widget);
// Moves the pointer to the widget and presses there (the caller lets go on the next frame);
// the point pressed, or none when the widget is hidden or has no rectangle.
std::optional<glm::vec2> PressAt(const Engine::GameObject& widget);

// Prints the summary on standard output and, when asked, writes it to `file` too.
void WriteSummary(const std::string& json, const std::optional<std::filesystem::path>& file);

} // namespace ZP::Autoplay
