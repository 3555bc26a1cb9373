#pragma once
// The game's tuning constants: economy, rhythm grading, colours and layout breakpoints.
// Read-only; the owning subsystems read them by name.
#include <cstdint>
#include <string>

namespace ZP {

struct GlobalVariables {
    static constexpr float COINS_BOOST_MULTIPLIER = 2.0f;
    static constexpr int32_t RUN_JUMP_COINS = 1;
    static constexpr int32_t RUN_PICKUP_COINS = 5;
    static constexpr int32_t RUN_BUY_CONTINUE_COST_COINS = 50;
    static constexpr int32_t RUN_NO_DEATHS_PRIZE_COINS = 250;
    static constexpr float RUN_TRAMPOLINE_GROUND_MULTIPLIER = 1.375f;
    static constexpr float RUN_TRAMPOLINE_AIR_MULTIPLIER = 1.15f;
    static constexpr float RHYTHM_PERMFORMANCE_PERFECT = 0.9f;
    static constexpr float RHYTHM_PERMFORMANCE_EXCELLENT = 0.8f;
    static constexpr float RHYTHM_NOTE_GOOD_HIT_VALUE = 0.68f;
    static constexpr float RHYTHM_NOTE_PERFECT = 0.18f;
    static constexpr float RHYTHM_NOTE_PERFECT_CAPPED = 0.09f;
    static constexpr float RHYTHM_NOTE_GOOD = 0.1f;
    // Negative on purpose: a good hit above full health lowers it.
    static constexpr float RHYTHM_NOTE_GOOD_CAPPED = -0.16f;
    static constexpr float RHYTHM_NOTE_BAD_MISS = -0.125f;
    static constexpr float RHYTHM_HEALTH_GREAT = 1.8f;
    static constexpr float RHYTHM_HEALTH_DANGER = 0.55f;
    static constexpr int32_t RHYTHM_PERFECT_PRIZE_COINS = 150;
    static constexpr int32_t RHYTHM_EXCELLENT_PRIZE_COINS = 50;
    static constexpr int32_t RHYTHM_COINS_PERFECT = 3;
    static constexpr int32_t RHYTHM_COINS_GOOD = 1;
    static constexpr int32_t RHYTHM_COINS_PER_TIC = 1;
    static constexpr float RHYTHM_TIC_DURATION = 0.25f;
    static constexpr float FRESNEL_BASE_VALUE = 3.0f;
    static constexpr float PARALLAX_FG_SPEED_MULTIPLIER = 0.5f;
    static constexpr float PARALLAX_BG_SPEED_MULTIPLIER = 0.3f;
    static constexpr const char* HEX_COLOR_TITO = "E3121B";
    static constexpr const char* HEX_COLOR_ENRICO = "82AC00";
    static constexpr const char* HEX_COLOR_JUANITO = "E9386E";
    static constexpr const char* HEX_COLOR_PEDRO = "185BD9";
    static constexpr const char* HEX_COLOR_LUPITA = "A361FF";
    static constexpr const char* HEX_COLOR_CHUCHO = "FF9500";
    // The save cipher's pass phrase comes from the build (the CRYPTO_KEY cache variable), so
    // it lives in no source file. Never log it.
    static const std::string CRYPTO_KEY;
    static constexpr float SCREENSIZE_BREAKPOINT_BIG = 1.95f;
    static constexpr float SCREENSIZE_BREAKPOINT_SMALL = 1.4f;
    static constexpr const char* LANGUAGE_FALLBACK = "LANG_EN";
    static constexpr const char* LANGUAGE_BASEFONT_AMERICA_EUROPE = "Nunito-Black";
};

} // namespace ZP
