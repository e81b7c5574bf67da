// The radix sort of the visible list and its fall-back to the quicksort.
//
// Keys: a double's bit pattern made to order as unsigned integers do (the
// sign bit set for positive values, every bit flipped for negative ones),
// so ascending keys are ascending depths, -0 just below +0. Six passes of
// 11 bits each (the last of 9), least significant first; each pass is
// stable, so the whole sort is. A pass whose digit is the same for every
// entry moves nothing and is skipped: depths of one frame usually share
// their sign and most of their exponent.
#include "exact/render/visible_sort.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace world3d::visible_sort {
namespace {

constexpr int kDigitBits = 11;
constexpr int kPasses = 6;  // 6 x 11 >= 64
constexpr std::size_t kBuckets = std::size_t(1) << kDigitBits;

uint64_t OrderedKey(double depth) {
  const uint64_t bits = std::bit_cast<uint64_t>(depth);
  return (bits >> 63) != 0 ? ~bits : bits | (uint64_t(1) << 63);
}

std::size_t DigitOf(uint64_t key, int pass) {
  return std::size_t(key >> (pass * kDigitBits)) & (kBuckets - 1);
}

// True when some two neighbours of the ascending list have equal depths.
bool HasEqualNeighbours(const TVisibleIndexArray& sorted) {
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    if (sorted[i - 1].Depth == sorted[i].Depth) return true;
  }
  return false;
}

// The two buffers the passes move entries between, kept per thread from
// frame to frame: a frame's list is as long as the last one's, and fresh
// pages for each frame cost more (page faults) than the sort itself.
struct RadixBuffers {
  TVisibleIndexArray sorted;
  TVisibleIndexArray spare;
};

// The list's entries in ascending order of key, stable, in buffers.sorted;
// false (and nothing sorted) when a depth is NaN.
bool RadixSorted(const TVisibleIndexArray& list, RadixBuffers& buffers) {
  std::array<std::array<uint32_t, kBuckets>, kPasses> counts{};
  for (const TVisibleIndex& entry : list) {
    if (std::isnan(entry.Depth)) return false;
    const uint64_t key = OrderedKey(entry.Depth);
    for (int pass = 0; pass < kPasses; ++pass) ++counts[pass][DigitOf(key, pass)];
  }
  buffers.sorted.resize(list.size());
  buffers.spare.resize(list.size());
  const TVisibleIndexArray* from = &list;
  for (int pass = 0; pass < kPasses; ++pass) {
    std::array<uint32_t, kBuckets>& count = counts[pass];
    if (count[DigitOf(OrderedKey(list[0].Depth), pass)] == list.size()) continue;
    // The counts become each bucket's first place.
    uint32_t next = 0;
    for (uint32_t& c : count) next += std::exchange(c, next);
    TVisibleIndexArray& to = from == &buffers.sorted ? buffers.spare : buffers.sorted;
    for (const TVisibleIndex& entry : *from) to[count[DigitOf(OrderedKey(entry.Depth), pass)]++] = entry;
    from = &to;
  }
  if (from == &list) {
    buffers.sorted = list;  // every pass skipped: all keys equal
  } else if (from == &buffers.spare) {
    buffers.sorted.swap(buffers.spare);
  }
  return true;
}

}  // namespace

SortPath SortByDepth(TVisibleIndexArray& list) {
  if (list.size() >= kRadixMinimum) {
    thread_local RadixBuffers buffers;
    if (RadixSorted(list, buffers) && !HasEqualNeighbours(buffers.sorted)) {
      std::copy(buffers.sorted.begin(), buffers.sorted.end(), list.begin());
      return SortPath::Radix;
    }
  }
  if (list.size() > 1) T3DWorld::SortVisible(list, 0, int32_t(list.size()) - 1);
  return SortPath::Quicksort;
}

}  // namespace world3d::visible_sort
