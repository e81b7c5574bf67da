// Opening files in the viewer: one good file, a bad one with its reason,
// several at once (the first readable opened, the rest named as skipped),
// a folder standing for its files, and the worker job giving what the
// plain call gives.
#include "viewer/model_loading.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace world3d {
namespace {

class ModelLoading : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("world3d_viewer_loading_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "models");
    good_ = Write("models/b_good.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    other_ = Write("models/c_other.obj", "v 0 0 0\nv 2 0 0\nv 0 2 0\nv 2 2 0\nf 1 2 3\nf 2 4 3\n");
    bad_ = Write("models/a_bad.obj", "v 0 0 0\nf 1 2 3\n");
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = folder_ / name;
    std::ofstream(path) << text;
    return path.string();
  }

  std::filesystem::path folder_;
  std::string good_, other_, bad_;
};

TEST_F(ModelLoading, OneFileOpensOrSaysWhyNot) {
  ViewerModel model;
  std::string error;
  ASSERT_TRUE(LoadViewerModel(good_, 1, model, error)) << error;
  EXPECT_EQ("b_good.obj", model.Name);
  EXPECT_EQ(1u, model.Mesh->TriangleCount());
  EXPECT_FALSE(LoadViewerModel(bad_, 1, model, error));
  EXPECT_EQ("cannot load '" + bad_ + "': line 2: a face names vertex 2, but the file has 1 vertices",
            error);
  EXPECT_EQ("b_good.obj", model.Name);  // the model given is left as it was
}

TEST_F(ModelLoading, SeveralFilesOpenTheFirstReadableAndNameTheOthers) {
  const OpenOutcome outcome = OpenFirstReadable({bad_, good_, other_}, 1);
  ASSERT_TRUE(outcome.Model);
  EXPECT_EQ("b_good.obj", outcome.Model->Name);
  ASSERT_EQ(2u, outcome.Lines.size());
  EXPECT_EQ(0u, outcome.Lines[0].find("cannot load '" + bad_ + "': "));
  EXPECT_EQ("skipped '" + other_ + "': one model at a time", outcome.Lines[1]);

  // A folder stands for its files in name order: the same outcome.
  const OpenOutcome folder = OpenFirstReadable({(folder_ / "models").string()}, 1);
  ASSERT_TRUE(folder.Model);
  EXPECT_EQ("b_good.obj", folder.Model->Name);
  EXPECT_EQ(outcome.Lines, folder.Lines);

  const OpenOutcome none = OpenFirstReadable({bad_, (folder_ / "missing.stl").string()}, 1);
  EXPECT_FALSE(none.Model);
  ASSERT_EQ(2u, none.Lines.size());
  EXPECT_EQ("cannot load '" + (folder_ / "missing.stl").string() + "': no such file",
            none.Lines[1]);
}

TEST_F(ModelLoading, TheWorkerGivesWhatThePlainCallGives) {
  ModelLoadJob job;
  EXPECT_FALSE(job.TakeIfDone());  // none started
  ASSERT_TRUE(job.Start({bad_, other_, good_}, 2));
  EXPECT_FALSE(job.Start({good_}, 2));  // one at a time
  std::optional<OpenOutcome> outcome;
  while (!(outcome = job.TakeIfDone())) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(job.Running());
  const OpenOutcome plain = OpenFirstReadable({bad_, other_, good_}, 1);
  ASSERT_TRUE(outcome->Model && plain.Model);
  EXPECT_EQ(plain.Model->Name, outcome->Model->Name);
  EXPECT_EQ(plain.Model->Mesh->Positions(), outcome->Model->Mesh->Positions());
  EXPECT_EQ(plain.Lines, outcome->Lines);
}

}  // namespace
}  // namespace world3d
