// Output names for a batch, and the refusal of a name met twice.
#include "thumbnail/batch_list.h"

#include <filesystem>
#include <map>

#include "thumbnail/file_uri.h"

namespace world3d {

std::vector<std::string> ReadListLines(std::istream& AList) {
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(AList, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

std::vector<BatchItem> PlanBatch(const std::vector<std::string>& AInputs,
                                 const std::string& AFolder) {
  std::vector<BatchItem> items;
  std::map<std::string, std::string> takenBy;  // output path -> the input that has it
  for (const std::string& input : AInputs) {
    // A URI that does not decode keeps its own text for the name; its job
    // then fails with the URI's reason.
    std::string path;
    std::string ignored;
    if (!LocalPathOf(input, path, ignored)) path = input;
    BatchItem item;
    item.Job.Input = input;
    const std::string name = std::filesystem::path(path).filename().string();
    if (name.empty()) {
      item.Refusal = "cannot load '" + input + "': it names a folder, not a file";
      items.push_back(std::move(item));
      continue;
    }
    item.Job.Output = (std::filesystem::path(AFolder) / (name + ".png")).string();
    const auto [taken, fresh] = takenBy.emplace(item.Job.Output, input);
    if (!fresh) {
      item.Refusal = "cannot write " + item.Job.Output + " for '" + input +
                     "': it is the picture of '" + taken->second + "', listed before";
    }
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace world3d
