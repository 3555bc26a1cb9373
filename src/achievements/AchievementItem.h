#pragma once
// One row of the menu's achievement list, and the list itself: unlocked entries first, then
// revealed ones, hidden ones left out, each row built from a template and stacked top-down.
#include "core/GameData.h"
#include "platform/core/Color.h"
#include "platform/scene/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine::UI {
class Image;
class RectTransform;
class Text;
} // namespace Engine::UI

namespace ZP::Achievements {

class AchievementItem : public Engine::Behaviour {
    ZP_COMPONENT(AchievementItem, Engine::Behaviour)
public:
    // Legacy records carry this date; it is not shown.
    static constexpr const char* NO_DATE = "00-00-0000";

    void StartUp(const Gamedata::DataAchievementItem& entry, const std::string& lockedBackground,
                 const std::string& unlockedBackground);

    Engine::UI::RectTransform* Rect() const { return _rect.Get(); }
    Engine::UI::Text* DateLabel() const { return _date.Get(); }
    Engine::UI::Image* Thumbnail() const { return _thumbnail.Get(); }

    void Reflect(Engine::Reflector& r) override;
    void Awake() override;

private:
    Engine::Ref<Engine::UI::RectTransform> _rect;
    Engine::Ref<Engine::UI::Text> _title;
    Engine::Ref<Engine::UI::Text> _description;
    Engine::Ref<Engine::UI::Text> _date;
    Engine::Ref<Engine::UI::Image> _thumbnail;
    Engine::Ref<Engine::UI::Image> _background;
    Engine::Color _unlockedColor{0.5f, 0.5f, 0.5f, 1.0f};
};

using AchievementList = std::vector<std::shared_ptr<Gamedata::DataAchievementItem>>;

// The entries the list shows, in its order.
AchievementList ListedAchievements(const AchievementList& catalog);

// Rebuilds the rows under `container` from `rowTemplate` and sizes the container to them.
void CreateAchievementItems(Engine::UI::RectTransform& container, const AchievementItem& rowTemplate,
                            const AchievementList& catalog, const std::string& lockedBackground,
                            const std::string& unlockedBackground);

} // namespace ZP::Achievements
