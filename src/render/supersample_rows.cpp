// The two forms of the box filter row. The fast one works in two passes:
// first every byte of the F source rows is summed down its column (one
// widening add per source byte, 16 bytes at a time, the work that touches
// all of the enlarged frame), then the F column sums of each channel across
// a block are added. Both are plain integer additions, so the order of the
// additions does not change a single bit of the result.
//
// Ranges: a column sum is at most F x 255, 32640 for the largest factor a
// byte-sized SuperFactor holds (128), so it fits 16 bits; a block sum is at
// most F x F x 255, far inside 32 bits.
#include "render/supersample_rows.h"

#include <cstring>

namespace world3d::supersample_rows {

namespace {

// Sixteen source bytes, and the same widened to 16 bits. GCC's generic
// vectors: SSE2 code on any x86-64, AVX2 code in the clone below.
using Bytes16 = uint8_t __attribute__((vector_size(16)));
using Words16 = uint16_t __attribute__((vector_size(32)));

// sums[i] = sum over the rows of rows[r][i], for i < bytes. The target
// clones pick AVX2 at run time where the processor has it; every clone
// computes the same integers.
#if defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
void SumColumns(const uint8_t* const* rows, int32_t factor, int64_t bytes, uint16_t* sums) {
  int64_t i = 0;
  for (; i + 16 <= bytes; i += 16) {
    Words16 sum = {};
    for (int32_t r = 0; r < factor; ++r) {
      Bytes16 in;
      std::memcpy(&in, rows[r] + i, sizeof in);
      sum += __builtin_convertvector(in, Words16);
    }
    std::memcpy(sums + i, &sum, sizeof sum);
  }
  for (; i < bytes; ++i) {
    uint16_t sum = 0;
    for (int32_t r = 0; r < factor; ++r) sum = uint16_t(sum + rows[r][i]);
    sums[i] = sum;
  }
}

}  // namespace

void ReduceRowPlain(const uint8_t* const* sources, int32_t factor, int32_t width, uint8_t shift,
                    uint8_t* out) {
  for (int32_t i = 0; i < width; ++i, out += 4) {
    uint32_t blue = 0, green = 0, red = 0;
    for (int32_t r = 0; r < factor; ++r) {
      const uint8_t* in = sources[r] + 4 * int64_t(i) * factor;
      for (int32_t c = 0; c < factor; ++c, in += 4) {
        blue += in[0];
        green += in[1];
        red += in[2];
      }
    }
    out[0] = uint8_t(blue >> shift);
    out[1] = uint8_t(green >> shift);
    out[2] = uint8_t(red >> shift);
  }
}

void ReduceRow(const uint8_t* const* sources, int32_t factor, int32_t width, uint8_t shift,
               uint8_t* out, std::vector<uint16_t>& columnSums) {
  const int64_t bytes = 4 * int64_t(width) * factor;
  columnSums.resize(size_t(bytes));
  SumColumns(sources, factor, bytes, columnSums.data());
  const uint16_t* sum = columnSums.data();
  for (int32_t i = 0; i < width; ++i, out += 4) {
    uint32_t blue = 0, green = 0, red = 0;
    for (int32_t c = 0; c < factor; ++c, sum += 4) {
      blue += sum[0];
      green += sum[1];
      red += sum[2];
    }
    out[0] = uint8_t(blue >> shift);
    out[1] = uint8_t(green >> shift);
    out[2] = uint8_t(red >> shift);
  }
}

}  // namespace world3d::supersample_rows
