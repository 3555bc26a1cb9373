#pragma once
// The share card's two decisions that hold whatever the card looks like: which part of the
// screen the picture keeps, and whether this share unlocks the skin the shop left pending.
#include "core/GameData.h"

#include <functional>
#include <optional>

namespace ZP::Stage {

// Screen pixels, origin at the bottom-left corner.
struct ShareCaptureArea {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const ShareCaptureArea&, const ShareCaptureArea&) = default;
};

// Screens wider than 1.8:1 keep a centred 16:9 area; others the whole screen.
ShareCaptureArea CaptureAreaFor(int screenWidth, int screenHeight);

// Unlocks the pending share skin once the picture is on disk: the skin becomes unlocked and
// new, `saveSkins` runs and the scope is cleared. True only when this call unlocked it; a failed
// write, a stale index or a skin not unlocked by sharing leave everything as it was (with a
// "ZP-Error: " line for the faults).
bool UnlockShareSkin(std::optional<Gamedata::SkinScope>& scope, bool pictureWritten,
                     const std::function<void()>& saveSkins);

} // namespace ZP::Stage
