// The fast box-filter row against the plain one, bit for bit, on random
// samples: every factor, widths that do and do not fill whole 16-byte
// steps, and byte 3 of the output left alone by both.
#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <vector>

#include "exact/render/supersample_rows.h"

namespace world3d::supersample_rows {
namespace {

TEST(SuperSampleRows, FastRowEqualsPlainRow) {
  std::mt19937 random(11);
  std::vector<uint16_t> scratch;
  for (int32_t factor : {2, 3, 4, 8, 16, 128}) {
    for (int32_t width : {1, 3, 4, 7, 50}) {
      SCOPED_TRACE(testing::Message() << "factor " << factor << ", width " << width);
      std::vector<std::vector<uint8_t>> rows(size_t(factor),
                                             std::vector<uint8_t>(size_t(4 * width * factor)));
      std::vector<const uint8_t*> sources;
      for (auto& row : rows) {
        // Mostly bright samples, so the sums reach the top of their range.
        for (uint8_t& b : row) b = uint8_t(random() % 4 == 0 ? random() : 255 - random() % 8);
        sources.push_back(row.data());
      }
      const uint8_t shift = uint8_t(2 * std::countr_zero(uint32_t(factor)));
      std::vector<uint8_t> plain(size_t(4 * width)), fast(size_t(4 * width));
      for (size_t i = 0; i < plain.size(); ++i) plain[i] = fast[i] = uint8_t(random());
      ReduceRowPlain(sources.data(), factor, width, shift, plain.data());
      ReduceRow(sources.data(), factor, width, shift, fast.data(), scratch);
      EXPECT_EQ(fast, plain);
    }
  }
}

TEST(SuperSampleRows, AllWhiteBlockOfSixteenIsWhite) {
  std::vector<uint8_t> row(4 * 16, 255);
  std::vector<const uint8_t*> sources(16, row.data());
  std::vector<uint8_t> out = {0, 0, 0, 0x5A};
  std::vector<uint16_t> scratch;
  ReduceRow(sources.data(), 16, 1, 8, out.data(), scratch);
  EXPECT_EQ(out, (std::vector<uint8_t>{255, 255, 255, 0x5A}));
}

}  // namespace
}  // namespace world3d::supersample_rows
