/*
 * Fixes the numbers and the 32-bit width of the game's shared enumerations, so that values keep
 * their meaning when stored or passed as integers.
 */
#pragma once
// Enumerations passed between subsystems. Where a value reaches the save data its number is
// part of the format.
#include <cstdint>

namespace ZP {

enum class StageType : int32_t { normal = 0, master = 1, serenata = 2, endless = 3 };
enum class ButtonSound : int32_t { select = 0, deselect = 1, unlock = 2, buyCoins = 3, goToPlay = 4, invalid = 5 };
enum class CoinsEvent : int32_t { increase = 0, decrease = 1, notEnough = 2 };
enum class FontType : int32_t {
    native_titles = 0,
    native_regular = 1,
    native_bold = 2,
    native_bolditalic = 3,
    native_black = 4,
    native_blackitalic = 5,
    rich_titles = 6,
    rich_titles_big = 7,
    rich_overlay = 8,
    rich_overlay_special = 9,
    rich_buttons = 10,
};
enum class LimboTransitionType : int32_t { normal = 0, first = 1, last = 2 };
enum class NoteType : int32_t { a = 0, b = 1, c = 2, d = 3 };
// Counts from worst to best, whereas SerenataNoteType below puts perfect at 0, so a number from
// one must not be cast to the other.
enum class NoteStatus : int32_t { missed = 0, bad = 1, good = 2, perfect = 3 };
enum class SerenataNoteType : int32_t { perfect = 0, good = 1, tic = 2 };
enum class SerenataResult : int32_t { failed = 0, good = 1, excellent = 2, perfect = 3 };
enum class HealthStatus : int32_t { great = 0, normal = 1, danger = 2 };
enum class DeathType : int32_t { Collision = 0, Trigger = 1, Fall = 2 };
enum class TransitionState : int32_t { In = 0, Hold = 1, Out = 2 };
// Numbered by position, btnRetry being 0 and btnShare 3; a name inserted in the middle shifts
// those after it.
enum class StageUIButtonsType : int32_t { btnRetry, btnContinue, btnExit, btnShare };

} // namespace ZP
