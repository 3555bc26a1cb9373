/*
 * Holds the fixed table of achievement rules and gives access to it, either whole or one rule at a
 * time by id. The table is constant data built into the program, so the span and pointers handed
 * out stay valid for the whole run and need no set-up call. Condition and CheckedBy are
 * descriptive text that nothing here evaluates, while the motif decides which picture is painted
 * for the id.
 */
#include "achievements/AchievementIds.h"

namespace ZP::Achievements {

namespace {

// Ids are two-character strings, not positions: there is no "11", so "12" sits at index 10. Keep
// each id unique, because FindRule stops at the first match and the id also completes the name of
// its picture.
constexpr AchievementRule RULES[] = {
    {"01", "normal stage 0 completed for the first time", "StageResults", Motif::stageMedal},
    {"02", "normal stage 4 completed for the first time", "StageResults", Motif::stageMedal},
    {"03", "normal stage 9 completed for the first time", "StageResults", Motif::stageMedal},
    {"04", "a stage finished with its run medal", "StageResults", Motif::runMedal},
    {"05", "a stage finished with its rhythm medal", "StageResults", Motif::rhythmMedal},
    {"06", "one of the first ten stages of the set holds both medals", "StageResults", Motif::sombrero},
    {"07", "all first ten normal stages hold both medals", "StageResults", Motif::sombrero},
    {"08", "normal stage 10 completed for the first time", "StageResults", Motif::stageMedal},
    {"09", "normal stage 10 finished holding both medals", "StageResults", Motif::sombrero},
    {"10", "the share screen closed after unlocking a skin", "StageController, serenata, endless", Motif::share},
    {"12", "a skin bought in the shop", "shop", Motif::outfit},
    {"13", "an instrument unlocked", "MenuController.UnlockInstrument", Motif::instrument},
    {"14", "enrico unlocked", "MenuController.UnlockCharacter", Motif::mariachi},
    {"15", "juanito unlocked", "MenuController.UnlockCharacter", Motif::mariachi},
    {"16", "pedro unlocked", "MenuController.UnlockCharacter", Motif::mariachi},
    {"17", "no character locked any more", "MenuController.UnlockCharacter", Motif::mariachi},
    {"18", "an endless run or serenata ended with 1000 coins or more", "serenata, endless", Motif::coins},
    {"19", "as 18, more than 4999 coins", "serenata, endless", Motif::coins},
    {"20", "as 18, more than 8999 coins", "serenata, endless", Motif::coins},
    {"21", "as 18, more than 24999 coins", "serenata, endless", Motif::coins},
    {"22", "as 18, more than 49999 coins", "serenata, endless", Motif::coins},
    {"23", "as 18, more than 99999 coins", "serenata, endless", Motif::coins},
    {"24", "master stage 0 completed for the first time", "StageResults", Motif::masterMedal},
    {"25", "master stage 4 completed for the first time", "StageResults", Motif::masterMedal},
    {"26", "master stage 9 completed for the first time", "StageResults", Motif::masterMedal},
    {"27", "all ten master stages hold both medals", "StageResults", Motif::sombrero},
    {"28", "lupita unlocked", "MenuController.UnlockCharacter", Motif::mariachi},
    {"29", "a serenata ended past wave 4", "serenata", Motif::serenataWaves},
    {"30", "a serenata ended past wave 24", "serenata", Motif::serenataWaves},
    {"31", "an endless run ended past wave 4", "endless", Motif::endlessWaves},
    {"32", "an endless run ended past wave 24", "endless", Motif::endlessWaves},
};

} // namespace

// The span views the array itself and takes its length from the declaration, so a row added to
// RULES reaches callers with no count to update.
std::span<const AchievementRule> AchievementRules() { return RULES; }

const AchievementRule* FindRule(std::string_view id)
{
    // Whole strings are compared, so the leading zero matters: "01" finds the first row, while "1"
    // runs through the table and ends at null.
    for (const AchievementRule& rule : RULES)
        if (rule.Id == id) return &rule;
    return nullptr;
}

} // namespace ZP::Achievements
