/*
 * Gives the exception its fixed message and keeps the reason.
 */
#include "platform/stop_request.h"

namespace yarrowin {

RunStopped::RunStopped(int reason) : std::runtime_error("The run was stopped"), reason_(reason) {}

}  // namespace yarrowin
