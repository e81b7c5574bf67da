// A batch's progress on a terminal: one line, "world3d-thumbnail: 37 of 100
// files", redrawn in place on standard error as files end, and wiped before
// any report line is written there, so the report reads as it would without
// it. Only on a terminal and for long batches: a log file or a pipe gets
// the report alone.
//
// Not here: what ends when (batch_run.h).
#pragma once

#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>

namespace world3d {

// Batches of at least this many files show their progress.
inline constexpr std::size_t ProgressLineFiles = 20;

class ProgressLine : private std::streambuf {
 public:
  // Writes through to ATerminal (standard error's stream buffer).
  ProgressLine(std::string AProgram, std::size_t ATotal, std::streambuf* ATerminal);
  ~ProgressLine() override;
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // The stream to hand report text to.
  std::ostream& Report() { return report_; }
  // Redraws the line with AEnded files ended.
  void Show(std::size_t AEnded);

 private:
  void Wipe();
  int overflow(int character) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

  std::string program_;
  std::size_t total_;
  std::streambuf* terminal_;
  std::ostream report_;
  bool shown_ = false;
};

// Whether standard error is a terminal.
bool StandardErrorIsTerminal();

}  // namespace world3d
