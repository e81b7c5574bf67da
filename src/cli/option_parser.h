// The argument loop of both programs. Each program lists the options it
// takes, each with the code that reads its value into the program's own
// options; the loop walks the arguments once and refuses, with one line
// that names the argument:
//
//   unknown argument 'ARG'         an argument the program does not list
//   OPTION is given more than once
//   OPTION needs a value           an option that takes a value, given last
//
// A program that takes names besides its options (world3d-thumbnail's
// INPUT OUTPUT pairs) passes a sink for them: an argument that does not
// start with '-', or is "-" alone, goes there in order, and "--" ends the
// options, so that a name may start with '-'.
//
// Only the loop: --help and --version are answered before it runs
// (program_info.h), and checks that need every option at once (a view
// without a model, events past the last tick) follow it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace world3d {

struct OptionRule {
  std::string_view Name;  // as typed, "--size"
  bool TakesValue = true;  // false: a flag, read with an empty value
  // Reads AValue into the program's options. On a bad value returns false
  // with one line naming the option and the value in AError.
  std::function<bool(std::string_view AValue, std::string& AError)> Read;
};

// Takes one name that is not an option; like Read, false with one line in
// AError refuses it.
using NameSink = std::function<bool(std::string_view AName, std::string& AError)>;

// Reads AArgs (the arguments after the program name) by ARules, in order,
// with the names that are not options going to ANames when it is given.
// Returns false at the first bad argument with one line in AError; the
// options then hold what was read before it.
bool ParseArguments(const std::vector<std::string_view>& AArgs,
                    const std::vector<OptionRule>& ARules, std::string& AError,
                    const NameSink& ANames = nullptr);

}  // namespace world3d
