#pragma once
// The palette tool's run over its pictures: one picture as it has always
// run, several in parallel within the memory budget. Returns the exit status.

#include "app/palette_tool/command_line.h"
#include "base/thread_budget.h"

// The threads of the run: one per core, or --jobs.
int RunPictures(const TToolOptions& options);
// The threads of the run from `threads`, whose slots also bound the jobs.
int RunPictures(const TToolOptions& options, TThreadBudget& threads);
