// The loader's build on 2, 3 and 8 threads against its one-thread build:
// the same models bit for bit, and no message from either.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "builders/model_checks.h"
#include "bridge/mesh_models.h"
#include "support/message_recorder.h"

namespace world3d::testing {

inline void ExpectSameBuildOnAnyThreads(const ImportedMeshes& meshes) {
  MessageRecorder messages;
  ModelList expected;
  std::string error;
  ASSERT_TRUE(BuildModels(meshes, 400.0, expected, error, 1)) << error;
  for (int32_t threads : {2, 3, 8}) {
    SCOPED_TRACE(threads);
    ModelList actual;
    ASSERT_TRUE(BuildModels(meshes, 400.0, actual, error, threads)) << error;
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t m = 0; m < actual.size(); ++m) ExpectSameModel(*actual[m], *expected[m]);
  }
  EXPECT_TRUE(messages.Texts().empty());
}

}  // namespace world3d::testing
