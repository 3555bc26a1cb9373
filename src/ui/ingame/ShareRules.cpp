/*
 * Works out the pixels a share picture keeps and whether a share unlocks a skin. Each refusal in
 * UnlockShareSkin returns before the first change, so the skin and the scope stay as they were.
 */
#include "ui/ingame/ShareRules.h"

#include "platform/core/Log.h"

#include <cmath>

namespace ZP::Stage {

namespace {
constexpr float WIDE_SCREEN_RATIO = 1.8f;
constexpr float CARD_RATIO = 1.77778f;
} // namespace

ShareCaptureArea CaptureAreaFor(int screenWidth, int screenHeight)
{
    ShareCaptureArea area{0, 0, screenWidth, screenHeight};
    // At 2400x1080 the limit is 1944, so the width becomes 1920 and X (2400 - 1920) / 2 = 240.
    if (static_cast<float>(screenWidth) > WIDE_SCREEN_RATIO * static_cast<float>(screenHeight)) {
        // nearbyint rounds halves to even under the default rounding mode.
        area.Width = static_cast<int>(std::nearbyint(static_cast<float>(screenHeight) * CARD_RATIO));
        area.X = (screenWidth - area.Width) / 2;
    }
    return area;
}

bool UnlockShareSkin(std::optional<Gamedata::SkinScope>& scope, bool pictureWritten,
                     const std::function<void()>& saveSkins)
{
    if (!scope) return false;
    if (!pictureWritten) {
        Engine::Log::Error("ShareScreen: the card was not saved; the share skin stays locked");
        return false;
    }
    // The negative test goes first, because the cast would turn -1 into a huge index.
    if (scope->Index < 0 || static_cast<size_t>(scope->Index) >= scope->SkinSet.size() || !scope->SkinSet[scope->Index]) {
        Engine::Log::Error("ShareScreen: the pending share skin {} is not in its list of {}; nothing is unlocked",
                           scope->Index, scope->SkinSet.size());
        return false;
    }
    Gamedata::DataSkinItem& skin = *scope->SkinSet[scope->Index];
    if (skin.UnlockType != Gamedata::UnlockableType::share) {
        Engine::Log::Error("ShareScreen: skin \"{}\" is not unlocked by sharing; nothing is unlocked", skin.Name);
        return false;
    }
    if (skin.State == Gamedata::ItemState::unlocked) return false;
    skin.State = Gamedata::ItemState::unlocked;
    skin.IsNew = true;
    // Saving follows both changes so that it sees them; the reset is last because `skin` was
    // reached through the scope.
    if (saveSkins) saveSkins();
    scope.reset();
    return true;
}

} // namespace ZP::Stage
