#pragma once
// `zapatilo blocks check FILE...` and `zapatilo blocks preview FILE --theme NAME --screenshot P`:
// the block author's tools. Check prints a JSON report, one object per file, and fails when a
// block does; preview renders the themed block offscreen through the block creator.
#include "app/Options.h"
#include "creator/BlockValidator.h"

#include <filesystem>
#include <iosfwd>
#include <vector>

namespace ZP::App {

// The runner's reach from its movement tuning (the stage runner template, else the defaults).
Creator::RunnerReach RunnerReachFromTuning();

// Reports for the files, in order; a file that cannot be read or parsed gets a "document" problem.
std::vector<Creator::BlockReport> CheckBlockFiles(const std::vector<std::filesystem::path>& files,
                                                  const Creator::RunnerReach& reach);

// The exit code: 0 when every block passed (check) or the picture was written (preview).
int RunBlocksTool(const Options& options, std::ostream& out, std::ostream& err);

} // namespace ZP::App
