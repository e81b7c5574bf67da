// The one message sink. Guarded operations report a failure by showing their
// own fixed text here and then return normally; the application decides how
// the text reaches the user (a modal box in the window, a line on standard
// error in the headless driver, a recorder in tests).
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace world3d {

using MessageHandler = std::function<void(const std::string& text)>;

// Installs the handler and returns the one it replaces. Without a handler the
// text goes to standard error.
MessageHandler SetMessageHandler(MessageHandler handler);

// Hands the text to the installed handler; returns once the handler returns
// (for a modal box: once the user has closed it).
void ShowMessage(const std::string& text);

// The run-time error a guarded body raises for the faults C++ does not detect
// by itself: a reciprocal that cannot be formed, an index outside an array, a
// face with too few corners.
class GuardFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs `body`; on any exception shows `text` once and returns false.
template <class Body>
bool Guarded(const char* text, Body&& body) {
  try {
    body();
    return true;
  } catch (...) {
    ShowMessage(text);
    return false;
  }
}

}  // namespace world3d
