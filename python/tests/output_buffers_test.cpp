// Output buffers come back for a later render of the same size, never while
// held, and no more than the limit is kept.
#include "output_buffers.h"

#include <gtest/gtest.h>

namespace world3d::python {
namespace {

TEST(OutputBuffers, GivenBuffersComeBackBySizeWithinTheLimit) {
  OutputBuffers pool(1000);
  auto a = pool.Take(400);
  auto b = pool.Take(400);
  const std::byte* first = a.get();
  EXPECT_NE(first, b.get());
  pool.Give(std::move(a), 400);
  EXPECT_EQ(pool.KeptBytes(), 400u);
  EXPECT_NE(pool.Take(300).get(), first);  // another size: a new buffer
  auto again = pool.Take(400);
  EXPECT_EQ(again.get(), first);
  EXPECT_EQ(pool.KeptBytes(), 0u);
  pool.Give(std::move(again), 400);
  pool.Give(std::move(b), 400);
  pool.Give(pool.Take(600), 600);  // over the limit: freed
  EXPECT_EQ(pool.KeptBytes(), 800u);
}

}  // namespace
}  // namespace world3d::python
