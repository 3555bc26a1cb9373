/*
 * Turns a serenata result into its lowercase word through one table, which the panel's Performance
 * method reaches by way of the free function.
 */
#include "gameplay/stage/StageResultsPanel.h"

#include "platform/scene/EnumNames.h"

namespace ZP::Stage {

namespace {

constexpr auto SERENATA_RESULTS = Engine::MakeEnumNames<SerenataResult>({{SerenataResult::failed, "failed"},
                                                                         {SerenataResult::good, "good"},
                                                                         {SerenataResult::excellent, "excellent"},
                                                                         {SerenataResult::perfect, "perfect"}});

} // namespace

// The second argument is the word for a value missing from the table.
const char* SerenataResultName(SerenataResult result) { return SERENATA_RESULTS.Name(result, "failed"); }

std::string StageResultsPanel::Performance() const { return SerenataResultName(Result); }

} // namespace ZP::Stage
