// The command-line options both programs take for a model file:
//
//   --model FILE        show the models of FILE instead of the built-in scene
//   --view YAW:PITCH    look from YAW degrees round (-360..360) and PITCH
//                       degrees above (-90..90) the model; default 0:0
//   --distance F        the camera F times the distance that frames the
//                       model (0.1..100); default 1
//
// Parsing only: loading the file is src/engine/import's job.
#pragma once

#include <string>
#include <vector>

#include "cli/option_parser.h"
#include "engine/mesh/orbit_view.h"

namespace world3d {

struct ModelOptions {
  std::string ModelFile;  // empty: the built-in scene
  OrbitView View;
  bool ViewGiven = false;  // --view or --distance was given
  bool operator==(const ModelOptions&) const = default;
};

// The three options above, each read into AOptions.
std::vector<OptionRule> ModelRules(ModelOptions& AOptions);

// Once every option is read: a view needs a model to look at.
bool CheckModelOptions(const ModelOptions& AOptions, std::string& AError);

}  // namespace world3d
