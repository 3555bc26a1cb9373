// The achievement rows drawn for real, in English and in Spanish: unlocked rows show their
// coloured picture and date, revealed ones the greyed lock, and the labels carry the
// language's texts. The frames are left in the temporary folder to look at.
#include "support/OffscreenVideo.h"
#include "support/SceneTest.h"

#include "achievements/AchievementIds.h"
#include "achievements/AchievementItem.h"
#include "core/GameData.h"
#include "core/GameUtilities.h"
#include "language/LanguageManager.h"
#include "platform/core/Paths.h"
#include "platform/render/Capture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Prefab.h"
#include "platform/ui/Widgets.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

using namespace ZP;
using Achievements::AchievementState;

namespace {

// Builds the real row template for four catalog entries and checks the drawn frame as well as the
// components. The catalog is loaded and two entries are marked unlocked in memory, then a canvas
// with an empty container is set up once. Each language in turn is loaded, fills that same
// container with rows and is captured to an image. Texts and dates are read from the components,
// while colour is measured in the pixels inside each thumbnail's box. The language has to finish
// loading before the rows are made, and frames have to pass before the capture.
constexpr int WIDTH = 1280;
// Tall enough for the four rows below the middle, where the list starts without a scroll view.
constexpr int HEIGHT = 1400;

// The two helpers share one box layout: left, top, right, bottom in frame pixels, with the right
// and bottom edges left out of the loops.
class AchievementRowsRenderTest : public Testing::OffscreenVideoTest<Testing::SceneTest> {
protected:
    AchievementRowsRenderTest() : OffscreenVideoTest(WIDTH, HEIGHT) {}

    // The average colour's spread between channels over a box of the frame (0 for pure grey).
    static float Saturation(const Engine::Capture::Image& image, int x0, int y0, int x1, int y1)
    {
        // Summed as a double over the whole box and divided only at the end, so small spreads are
        // not rounded away pixel by pixel.
        double spread = 0;
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // Three bytes a pixel, row after row: in a frame 1280 wide, x 2 on row 1 starts at
                // byte (1280 + 2) * 3 = 3846.
                const uint8_t* p = &image.Rgb[(static_cast<size_t>(y) * image.Width + x) * 3];
                // The bytes are compared as they stand, so brightness does not matter: (200, 120,
                // 80) adds 120, while (90, 90, 90) adds 0.
                spread += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
                ++count;
            }
        // An empty box gives 0, the same as pure grey, so callers must check the box's size before
        // trusting a low result.
        return count ? static_cast<float>(spread / count) : 0.0f;
    }

    // The screen box of a row's thumbnail, rows from the top of the frame.
    static void ThumbnailBox(Achievements::AchievementItem& row, int box[4])
    {
        glm::vec3 corners[4];
        // Corners 0 and 2 are diagonal opposites, which is enough for an upright rectangle. The
        // min and max below make their order irrelevant.
        row.Thumbnail()->GetComponent<Engine::UI::RectTransform>()->GetWorldCorners(corners);
        const int xs[2] = {static_cast<int>(corners[0].x), static_cast<int>(corners[2].x)};
        const int ys[2] = {static_cast<int>(corners[0].y), static_cast<int>(corners[2].y)};
        // The 10 pixels taken off each side keep the thumbnail's edge and what lies behind it out
        // of the average. Clamping keeps the pixel reads inside the frame; a box wholly beyond the
        // right edge shrinks to 1280..1280, with no width.
        box[0] = std::clamp(std::min(xs[0], xs[1]) + 10, 0, WIDTH);
        box[2] = std::clamp(std::max(xs[0], xs[1]) - 10, 0, WIDTH);
        // World y grows upwards; the frame's rows go down.
        box[1] = std::clamp(HEIGHT - std::max(ys[0], ys[1]) + 10, 0, HEIGHT);
        // World y 1000 to 1100 becomes rows 310 to 390 in a frame 1400 high, after the 10 pixel
        // inset at both ends.
        box[3] = std::clamp(HEIGHT - std::min(ys[0], ys[1]) - 10, 0, HEIGHT);
    }
};

TEST_F(AchievementRowsRenderTest, RowsShowTheirPicturesDatesAndTextsInBothLanguages)
{
    auto catalog = Gamedata::GameData::LoadFile(Engine::Paths::ContentDir() / "data" / "catalog.json");
    ASSERT_TRUE(catalog);
    Achievements::AchievementList entries;
    for (const auto& entry : catalog->Achievements) {
        // The change is made on the loaded entries before any row exists, so the rows are built
        // from an already unlocked state.
        if (entry->AchievementId == "01" || entry->AchievementId == "18") {
            entry->State = AchievementState::unlocked;
            entry->Date = "03-07-2024";
        }
        // Two unlocked and two untouched entries. The checks below rely on the unlocked ones
        // filling rows 0 and 1 and an untouched one standing in row 2.
        if (entry->AchievementId == "01" || entry->AchievementId == "18" || entry->AchievementId == "12" ||
            entry->AchievementId == "29")
            entries.push_back(entry);
    }
    auto* rowTemplate = Engine::Resources::Load<Achievements::AchievementItem>("UI/AchievementItem");
    ASSERT_NE(rowTemplate, nullptr);

    Engine::GameObject* canvasObject = Engine::GameObject::Create("Menu");
    auto* canvasRect = canvasObject->AddComponent<Engine::UI::RectTransform>();
    canvasRect->AnchorMin = {0, 0};
    canvasRect->AnchorMax = {1, 1};
    canvasObject->AddComponent<Engine::UI::Canvas>();
    auto* scaler = canvasObject->AddComponent<Engine::UI::CanvasScaler>();
    scaler->UiScaleMode = Engine::UI::ScaleMode::ScaleWithScreenSize;
    scaler->ReferenceResolution = {1920, 1080};
    Engine::GameObject* holder = Engine::GameObject::Create("Container");
    holder->GetTransform().SetParent(&canvasObject->GetTransform(), false);
    auto* container = holder->AddComponent<Engine::UI::RectTransform>();
    // Stretched along the top edge of the canvas with the pivot at its own top, so added height
    // grows downwards.
    container->AnchorMin = {0, 1};
    container->AnchorMax = {1, 1};
    container->Pivot = {0.5f, 1};

    Language::LanguageManager& language = Language::Manager();
    struct Case {
        const char* Address;
        const char* FirstTitle;
    };
    for (const Case& c : {Case{"LANG_EN", "First steps"}, Case{"LANG_ES", "Primeros pasos"}}) {
        SCOPED_TRACE(c.Address);
        language.SetLanguage(c.Address, false);
        // The rows take their texts when they are made or shown, so both the language and its
        // fonts must be in before going on.
        ASSERT_TRUE(RunUntil([&] { return language.LoadedLanguageAddress() == c.Address && language.FontsLoaded(); }));
        // The second language fills the container that still holds the first one's rows; the count
        // of four below shows that they are replaced, not added to.
        Achievements::CreateAchievementItems(*container, *rowTemplate, entries, "UI/Panel", "UI/Panel");
        Frames(3);
        const Engine::Capture::Image image = Engine::Capture::Frame();
        // The language address is part of the name, so the Spanish picture does not overwrite the
        // English one.
        Engine::Capture::WritePng(image, std::filesystem::temp_directory_path() /
                                             (std::string("zp_achievement_rows_") + c.Address + ".png"));

        ASSERT_EQ(holder->ChildObjectCount(), 4);
        auto row = [&](int i) { return holder->ChildObject(i)->GetComponent<Achievements::AchievementItem>(); };
        EXPECT_EQ(holder->ChildObject(0)->GetComponentInChildren<Engine::UI::Text>()->GetText(), c.FirstTitle);
        EXPECT_TRUE(row(1)->DateLabel()->GetGameObject().ActiveSelf());
        EXPECT_EQ(row(1)->DateLabel()->GetText(), "03-07-2024");
        int unlockedBox[4], lockedBox[4];
        ThumbnailBox(*row(0), unlockedBox);
        ThumbnailBox(*row(2), lockedBox);
        // Checked before the colours, because a box clamped to nothing would measure 0 and pass as
        // greyed.
        for (const int* box : {unlockedBox, lockedBox})
            ASSERT_TRUE(box[2] - box[0] > 20 && box[3] - box[1] > 20) << "a thumbnail is off the frame";
        // The limits of 40 here and 8 for the locked picture leave a wide gap, so small shifts in
        // shading cannot turn one result into the other.
        EXPECT_GT(Saturation(image, unlockedBox[0], unlockedBox[1], unlockedBox[2], unlockedBox[3]), 40.0f);
        EXPECT_LT(Saturation(image, lockedBox[0], lockedBox[1], lockedBox[2], lockedBox[3]), 8.0f)
            << "a locked row's picture is greyed";
    }
}

} // namespace
