/*
 * Builds the visible achievement list from the catalog. CreateAchievementItems empties the
 * container, asks ListedAchievements which entries to show and in what order, clones the row
 * template for each one, places the clone and lets its StartUp fill in texts, pictures and date.
 * The container is resized last, from the same row height and spacing that placed the rows.
 * Nothing updates a row afterwards, so a changed catalog shows up after the list is built again.
 */
#include "achievements/AchievementItem.h"

#include "achievements/AchievementIds.h"
#include "language/TextItem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Widgets.h"

namespace ZP::Achievements {

namespace {

// The margin is left above the first row and below the last, the gap between neighbours. Row
// positions and container height both use these values and must stay in step.
constexpr float LIST_MARGIN = 40.0f;
constexpr float ROW_GAP = 34.0f;

// Gives the label a text id instead of finished text, adding the TextItem when the label has none.
// An unset label is skipped, so a template may leave out its title or description.
void SetTextId(const Engine::Ref<Engine::UI::Text>& label, std::string id)
{
    Engine::UI::Text* text = label.Get();
    if (!text) return;
    auto* item = text->GetGameObject().GetComponent<Language::TextItem>();
    if (!item) item = text->GetGameObject().AddComponent<Language::TextItem>();
    item->SetID(std::move(id)).CheckLanguageDictionay();
}

} // namespace

void AchievementItem::Reflect(Engine::Reflector& r)
{
    Super::Reflect(r);
    r.Field("_rect", _rect);
    r.Field("_title", _title);
    r.Field("_description", _description);
    r.Field("_date", _date);
    r.Field("_thumbnail", _thumbnail);
    r.Field("_background", _background);
    r.Field("_unlockedColor", _unlockedColor);
}

void AchievementItem::Awake()
{
    // A reference set through reflection wins; the component's own rectangle is only the fallback.
    if (!_rect) _rect = GetComponent<Engine::UI::RectTransform>();
    RegisterAchievementPictures();
}

void AchievementItem::StartUp(const Gamedata::DataAchievementItem& entry, const std::string& lockedBackground,
                              const std::string& unlockedBackground)
{
    // Every state other than unlocked gets the locked background and picture; the list itself
    // passes in only unlocked and revealed entries.
    const bool unlocked = entry.State == AchievementState::unlocked;
    if (Engine::UI::Image* background = _background.Get()) background->Sprite = unlocked ? unlockedBackground : lockedBackground;
    if (Engine::UI::Image* picture = _thumbnail.Get()) picture->Sprite = unlocked ? entry.Image : entry.LockedImage;
    SetTextId(_title, "achievements_" + entry.Title);
    SetTextId(_description, "achievements_" + entry.Description);
    // The colour is set for unlocked entries and never put back, so this relies on each row being
    // a fresh clone: a row reused for a locked entry would keep the unlocked colour.
    if (unlocked) {
        if (Engine::UI::Text* title = _title.Get()) title->SetColor(_unlockedColor);
        if (Engine::UI::Text* description = _description.Get()) description->SetColor(_unlockedColor);
    }
    if (Engine::UI::Text* date = _date.Get()) {
        date->SetText(entry.Date);
        date->GetGameObject().SetActive(entry.Date != NO_DATE);
    }
}

AchievementList ListedAchievements(const AchievementList& catalog)
{
    AchievementList listed;
    // One pass per state keeps catalog order within each group. With A revealed, B unlocked, C
    // hidden and D unlocked, the result is B, D, A. Null entries are skipped, and the rest are
    // shared with the catalog, not copied.
    for (AchievementState wanted : {AchievementState::unlocked, AchievementState::revealed})
        for (const auto& entry : catalog)
            if (entry && entry->State == wanted) listed.push_back(entry);
    return listed;
}

void CreateAchievementItems(Engine::UI::RectTransform& container, const AchievementItem& rowTemplate,
                            const AchievementList& catalog, const std::string& lockedBackground,
                            const std::string& unlockedBackground)
{
    Engine::GameObject& holder = container.GetGameObject();
    // Runs from the last child to the first because detaching a child shortens the list; the
    // indices still to be visited stay valid.
    for (int i = holder.ChildObjectCount() - 1; i >= 0; --i) {
        Engine::GameObject* child = holder.ChildObject(i);
        // Destruction waits for the end of the frame; out of the way now, so the new rows are alone.
        child->SetActive(false);
        child->GetTransform().SetParent(nullptr, false);
        Engine::Destroy(child);
    }
    const Engine::UI::RectTransform* templateRect = rowTemplate.GetComponent<Engine::UI::RectTransform>();
    // Without a rectangle on the template the height counts as zero, and rows are then spaced by
    // the gap alone.
    const float rowHeight = templateRect ? templateRect->SizeDelta.y : 0.0f;
    const AchievementList listed = ListedAchievements(catalog);
    for (size_t i = 0; i < listed.size(); ++i) {
        AchievementItem* row = Engine::Instantiate(rowTemplate, &container.GetTransform());
        // A failed clone leaves its slot empty, since later rows are placed by their index in the
        // list.
        if (!row) continue;
        Engine::GameObject& object = row->GetGameObject();
        object.SetName("achievement_" + listed[i]->AchievementId);
        object.SetActive(true);
        object.GetTransform().SetLocalScale(glm::vec3(1.0f));
        // Rows go down along negative y while x stays as authored. With a row height of 100 they
        // land at -40, -174 and -308.
        if (auto* rect = object.GetComponent<Engine::UI::RectTransform>())
            rect->AnchoredPosition = {rect->AnchoredPosition.x, -LIST_MARGIN - static_cast<float>(i) * (rowHeight + ROW_GAP)};
        row->StartUp(*listed[i], lockedBackground, unlockedBackground);
    }
    const size_t n = listed.size();
    // Three rows of height 100 give 40 + 134 * 2 + 100 + 40 = 448. An empty list gets the height
    // of a single row, 180, and needs its own branch because n is unsigned and n - 1 would wrap
    // around.
    const float height = n == 0 ? rowHeight + 2 * LIST_MARGIN
                                : LIST_MARGIN + (rowHeight + ROW_GAP) * static_cast<float>(n - 1) + rowHeight + LIST_MARGIN;
    container.SizeDelta = {container.SizeDelta.x, height};
    container.GetTransform().SetLocalPosition(glm::vec3(0.0f));
}

} // namespace ZP::Achievements

ZP_DEFINE_COMPONENT(ZP::Achievements::AchievementItem, "AchievementItem")
