// Running a batch's jobs in child processes, several at a time. Each job
// runs in a process of its own, forked from this one (which starts no
// thread of its own), so whatever one file does cannot take the others
// down: the load watch ends only its process (load_watchdog.h), a crash in
// the importer ends only its process, and its memory is all returned when
// it ends. What each child writes to standard error is collected through a
// pipe and passed on whole, in the jobs' order, whatever order they end in,
// so the report is the same for any number of workers.
//
// Not here: what a job does (the caller's function) or which jobs there are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace world3d {

// Runs AWork(i) for every i below ACount, each in a child process, at most
// AWorkers (at least 1) at a time; the child ends with AWork's return value
// as its exit status. Writes each child's standard error to AReport in the
// order of i as soon as it and every job before it have ended. A child
// ended by a signal, or a job whose process cannot be started while no
// other runs, adds the line AFailureLine(i, REASON) ("its process ended by
// signal 11 (Segmentation fault)", "its process cannot be started: ...").
// Returns the number of jobs that failed (a status other than 0, a signal,
// no process).
std::size_t RunInChildProcesses(
    std::size_t ACount, int32_t AWorkers, const std::function<int(std::size_t)>& AWork,
    const std::function<std::string(std::size_t, const std::string&)>& AFailureLine,
    std::ostream& AReport);

}  // namespace world3d
