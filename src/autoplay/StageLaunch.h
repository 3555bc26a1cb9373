#pragma once
// Starting a stage from the command line: finding it in the catalog, listing the catalog's
// stages, and setting up the game master the way stage selection does before it loads the
// stage scene.
#include "core/Enums.h"
#include "core/GameData.h"

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ZP {
class GameMaster;
}

namespace ZP::Autoplay {

struct StageChoice {
    StageType Set = StageType::normal;
    int32_t Index = 0;
    std::shared_ptr<Gamedata::DataStageItem> Stage;
};

// A stage by its resource id in either set.
std::optional<StageChoice> FindStage(const Gamedata::GameData& catalog, std::string_view resource);
// "normal" or "master".
const char* SetName(StageType set);
// The stage's display title ("+" after a master stage's), or its resource id while there is no text for it.
std::string StageTitle(const Gamedata::DataStageItem& stage, StageType set);
// One line per stage: set, index, resource id and title, tab-separated.
void PrintStageList(const Gamedata::GameData& catalog, std::ostream& out);

// What stage selection records before loading the stage scene: the stage, its set and
// index, and the mariachi. The menu's records are loaded first, as the menu scene would.
void PrepareStage(GameMaster& master, const Gamedata::GameData& catalog, const StageChoice& choice,
                  Gamedata::Mariachi mariachi);

} // namespace ZP::Autoplay
