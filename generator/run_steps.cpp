/*
 * Reports one written line to the sink, then looks for a stop.
 */
#include "generator/run_steps.h"

#include "platform/stop_request.h"

namespace yarrowin {

bool ShowLine(ProgressSink& sink, std::int32_t index, std::int32_t count) {
  sink.StepProgress(index, count);
  bool goes_on = true;
  if (!sink.ProgressOpen()) {
    sink.RestoreMainWindow();
    goes_on = false;
  }
  sink.PumpMessages();
  // Comes last, so a stop throws even where a closed display would return false.
  if (const int reason = platform::StopRequested()) throw RunStopped(reason);
  return goes_on;
}

}  // namespace yarrowin
