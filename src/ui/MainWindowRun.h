#pragma once

#include "MainFormSettings.h"

#include <chrono>
#include <functional>

namespace korvane {

class TMainForm;

// How long the program, its window closed, waits for a run's threads to see
// the stop and end: they end at their next look at the stop (milliseconds),
// and a thread still inside the system's resolver is left to the process's
// end, which takes it along.
inline constexpr std::chrono::seconds kRunThreadsExitWait{2};

// The program's life from its window's showing to its end: the window with
// these settings until the seller closes it, then the run's threads given
// their while. shown runs once the window is shown (tests close it at a
// moment of their choosing). The message loop's answer is returned.
int RunMainWindow(TMainFormSettings settings = {},
                  const std::function<void(TMainForm&)>& shown = {});

} // namespace korvane
