#pragma once

#include <cstdint>

#include "generator/bot_line.h"
#include "generator/catalogue.h"
#include "generator/line_output.h"
#include "generator/name_list.h"
#include "generator/progress_sink.h"
#include "generator/random_source.h"
#include "generator/run_settings.h"

namespace yarrowin {

/// Runs of this many bots or more are long enough that drawing ahead pays; shorter ones draw,
/// show and write each line in turn on the caller's thread, since starting threads and handing
/// lines between them would cost more than it saves.
inline constexpr std::int32_t kDrawAheadBots = 4000;

/// A faster "for each bot: draw, show, write", for runs long enough that threads pay: the
/// lines are drawn on a thread of their own, a few batches ahead of the caller's thread, which
/// shows them one by one and passes them on to be copied into blocks and written on the
/// output's threads, while the model folders are read on others. None of that shows: the lines
/// written, the calls of `sink` and `random` afterwards are those of drawing, showing and
/// writing each line in turn, on a cancel and a failure too (the run's test
/// DrawingAheadGivesTheRunOfDrawingInTurn holds the two ways to the same file and calls). The
/// caller's thread looks for a stop every few milliseconds and, where the sink handles events while
/// it waits, lets it handle them: a folder read that hangs holds neither a stop nor a Cancel, which
/// then ends the run with the lines shown so far. Returns false, with nothing drawn, shown or
/// written, when the system gives the run none of its threads or not their memory; otherwise throws
/// what drawing in turn would throw. `blocks` says where the blocks handed to `write` may end.
bool DrawAhead(const RunSettings& settings, ProgressSink& sink, RandomSource& random,
               ModelCatalogue& catalogue, LinePieces& pieces, const NameList& names,
               const LineOutput::BlockWrite& write, LineOutput::Blocks blocks);

}  // namespace yarrowin
