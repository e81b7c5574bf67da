// The two forms of the box filter row. The fast one works in two passes:
// first every byte of the F source rows is summed down its column (one
// widening add per source byte, the work that touches all of the enlarged
// frame), then the F column sums of each channel across a block are added. Both are plain integer additions, so the order of the
// additions does not change a single bit of the result.
//
// Ranges: a column sum is at most F x 255, 32640 for the largest factor a
// byte-sized SuperFactor holds (128), so it fits 16 bits; a block sum is at
// most F x F x 255, far inside 32 bits.
#include "exact/render/supersample_rows.h"

#include <cstddef>

#include "exact/render/cpu_features.h"

namespace world3d::supersample_rows {

namespace {

// sums[i] = sum over the rows of rows[r][i], for i < bytes. The source rows
// are read four at a time from start to end, the order the memory
// prefetchers serve best, into sums that stay in the cache (fewer passes
// over the sums than one or two rows at a time). Plain loops the compiler
// turns into 16- or 32-byte steps; the target clones pick AVX2 at run time
// where the processor has it, and every clone computes the same integers.
WORLD3D_AVX2_CLONES
void SumColumns(const uint8_t* const* rows, int32_t factor, int64_t bytes, uint16_t* sums) {
  const uint8_t* const* at = rows;
  const uint8_t* const* end = rows + factor;
  if (end - at >= 4) {
    for (int64_t i = 0; i < bytes; ++i) sums[i] = uint16_t(at[0][i] + at[1][i] + at[2][i] + at[3][i]);
    at += 4;
  } else if (end - at >= 2) {
    for (int64_t i = 0; i < bytes; ++i) sums[i] = uint16_t(at[0][i] + at[1][i]);
    at += 2;
  } else {
    for (int64_t i = 0; i < bytes; ++i) sums[i] = at[0][i];
    at += 1;
  }
  for (; end - at >= 4; at += 4) {
    const uint8_t *a = at[0], *b = at[1], *c = at[2], *d = at[3];
    for (int64_t i = 0; i < bytes; ++i) sums[i] = uint16_t(sums[i] + a[i] + b[i] + c[i] + d[i]);
  }
  for (; end - at >= 1; ++at) {
    const uint8_t* a = at[0];
    for (int64_t i = 0; i < bytes; ++i) sums[i] = uint16_t(sums[i] + a[i]);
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
  columnSums.resize(std::size_t(bytes));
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
