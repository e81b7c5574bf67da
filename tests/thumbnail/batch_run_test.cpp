// Jobs in worker processes: each job's text reported whole and in the jobs'
// order for any number of workers, failures counted, a job that crashes or
// ends by a signal reported without stopping the others, and workers that
// serve many jobs, replaced when one dies.
#include "thumbnail/batch_run.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace world3d {
namespace {

using namespace std::chrono_literals;

// Job i: writes a line (the later ones sooner, so they end out of order),
// fails when i is a multiple of 3 (0, 3, 6), and job 4 ends by SIGKILL.
int Job(std::size_t i) {
  std::this_thread::sleep_for(std::chrono::milliseconds(5 * (6 - int(i))));
  std::cerr << "job " << i << " says\nsomething";
  std::cerr << " in two lines\n";
  if (i == 4) raise(SIGKILL);
  return i % 3 == 0 ? 1 : 0;
}

std::string FailureLine(std::size_t i, const std::string& reason) {
  return "job " + std::to_string(i) + ": " + reason;
}

TEST(BatchRun, ReportsInTheJobsOrderForAnyNumberOfWorkers) {
  std::string first;
  for (const int32_t workers : {1, 2, 3, 8}) {
    std::ostringstream report;
    EXPECT_EQ(4u, RunInChildProcesses(7, workers, Job, FailureLine, report)) << workers;
    if (first.empty()) first = report.str();
    EXPECT_EQ(first, report.str()) << workers;
  }
  std::string expected;
  for (int i = 0; i < 7; ++i) {
    expected += "job " + std::to_string(i) + " says\nsomething in two lines\n";
    if (i == 4) expected += "job 4: its process ended by signal 9 (Killed)\n";
  }
  EXPECT_EQ(expected, first);
}

TEST(BatchRun, RunsNothingForNoJobs) {
  std::ostringstream report;
  EXPECT_EQ(0u, RunInChildProcesses(0, 2, Job, FailureLine, report));
  EXPECT_EQ("", report.str());
}

TEST(BatchRun, ReportsAJobThatThrowsAndReapsEveryChild) {
  std::ostringstream report;
  const auto throws = [](std::size_t i) -> int {
    if (i == 1) throw std::runtime_error("job 1 broke");
    return 0;
  };
  EXPECT_EQ(1u, RunInChildProcesses(3, 2, throws, FailureLine, report));
  EXPECT_EQ("job 1 broke\n", report.str());
  EXPECT_EQ(-1, waitpid(-1, nullptr, WNOHANG));  // no child left
  EXPECT_EQ(ECHILD, errno);
}

TEST(BatchRun, WorkersServeManyJobsAndAreReplacedWhenOneDies) {
  // Each job names its process; job 5 ends its worker with an exit status
  // and job 9 with a signal no sanitizer can catch, in the middle of their
  // jobs.
  const auto named = [](std::size_t i) -> int {
    std::cerr << getpid() << '\n';
    if (i == 5) _exit(3);
    if (i == 9) raise(SIGKILL);
    return 0;
  };
  std::ostringstream report;
  EXPECT_EQ(2u, RunInChildProcesses(20, 2, named, FailureLine, report));
  std::istringstream lines(report.str());
  std::set<std::string> processes;
  std::string line;
  int jobs = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("job ", 0) == 0) continue;
    processes.insert(line);
    ++jobs;
  }
  EXPECT_EQ(20, jobs);
  // Two workers, and one more for each that died.
  EXPECT_LE(processes.size(), 4u);
  EXPECT_NE(std::string::npos,
            report.str().find("job 9: its process ended by signal 9 (Killed)\n"));
  EXPECT_EQ(std::string::npos, report.str().find("job 5:"));  // an exit status adds no line
  EXPECT_EQ(-1, waitpid(-1, nullptr, WNOHANG));
}

}  // namespace
}  // namespace world3d
