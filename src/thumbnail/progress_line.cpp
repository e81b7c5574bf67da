/*
 * Passes report text through to a terminal's stream buffer and keeps one redrawable progress line
 * out of its way. Show draws the line and sets shown_; the first text written through the report
 * stream afterwards wipes it and clears the flag. The terminal buffer is borrowed and must outlive
 * the object, whose destructor still writes to it.
 */
#include "thumbnail/progress_line.h"

#include <unistd.h>

#include <utility>

namespace world3d {

namespace {
// Back to the start of the line, and erase to its end (ECMA-48 EL 0).
constexpr char WipeLine[] = "\r\033[K";
}  // namespace

ProgressLine::ProgressLine(std::string AProgram, std::size_t ATotal, std::streambuf* ATerminal)
    : program_(std::move(AProgram)), total_(ATotal), terminal_(ATerminal), report_(this) {}

ProgressLine::~ProgressLine() {
  Wipe();
  terminal_->pubsync();
}

void ProgressLine::Show(std::size_t AEnded) {
  const std::string line = std::string(WipeLine) + program_ + ": " + std::to_string(AEnded) +
                           " of " + std::to_string(total_) + " files";
  terminal_->sputn(line.data(), std::streamsize(line.size()));
  terminal_->pubsync();
  shown_ = true;
}

void ProgressLine::Wipe() {
  if (!shown_) return;
  // The array's closing zero byte is left out.
  terminal_->sputn(WipeLine, std::streamsize(sizeof WipeLine - 1));
  shown_ = false;
}

// No put area is ever set, so single characters arrive here unbuffered; end-of-file carries no
// character and leaves the line standing.
int ProgressLine::overflow(int character) {
  if (character == traits_type::eof()) return traits_type::not_eof(character);
  Wipe();
  return terminal_->sputc(char(character));
}

std::streamsize ProgressLine::xsputn(const char* text, std::streamsize count) {
  if (count > 0) Wipe();
  return terminal_->sputn(text, count);
}

int ProgressLine::sync() { return terminal_->pubsync(); }

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace world3d
