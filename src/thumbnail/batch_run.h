// Running a batch's jobs in worker processes, several at a time. The
// workers are forked from this one (which starts no thread of its own) and
// live across jobs, so a batch of small files pays for a process and its
// fresh memory once per worker, not once per file; and whatever one file
// does still cannot take the others down: the load watch ends only its
// worker (load_watchdog.h), a crash in the importer ends only its worker,
// and a new worker takes the jobs still to come. What each job writes to
// standard error is collected through a pipe and passed on whole, in the
// jobs' order, whatever order they end in, so the report is the same for
// any number of workers.
//
// Not here: what a job does (the caller's function) or which jobs there are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace world3d {

// Runs AWork(i) for every i below ACount in at most AWorkers (at least 1)
// worker processes at a time; AWork's return value is the job's status,
// as a process's exit status would be (0 done). Writes each job's standard
// error to AReport in the order of i as soon as it and every job before it
// have ended. A worker ended by a signal during job i, or a job whose
// process cannot be started while no other runs, adds the line
// AFailureLine(i, REASON) ("its process ended by signal 11 (Segmentation
// fault)", "its process cannot be started: ..."); a worker that exits in the
// middle of a job ends that job with its exit status. Returns the number of
// jobs that failed (a status other than 0, a signal, no process). Every
// worker has been waited for when it returns. AProgress, when given, hears
// how many jobs have been reported each time that number grows.
std::size_t RunInChildProcesses(
    std::size_t ACount, int32_t AWorkers, const std::function<int(std::size_t)>& AWork,
    const std::function<std::string(std::size_t, const std::string&)>& AFailureLine,
    std::ostream& AReport,
    const std::function<void(std::size_t AEnded)>& AProgress = nullptr);

}  // namespace world3d
