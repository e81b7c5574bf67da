// Which guard messages the window still has to show in a modal box.
//
// A vertex lying exactly in the camera plane fails its projection on every
// frame for as long as the camera stays put; a box per failure would hold
// the program there for good. So each distinct text is shown in a box once
// per run, and its repeats go to standard error instead.
#pragma once

#include <set>
#include <string>

namespace world3d {

class MessageOnce {
 public:
  // True the first time `text` is met, false for every repeat.
  bool FirstTime(const std::string& text) { return shown_.insert(text).second; }

 private:
  std::set<std::string> shown_;
};

}  // namespace world3d
