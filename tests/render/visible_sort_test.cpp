// The radix painter's sort against the reference quicksort: the same entries
// in the same order, bit for bit, on tie-free lists (which take the radix
// path) and on lists with equal depths, NaN, -0 beside +0 and infinities
// (which must fall back to the quicksort), long and short.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "exact/render/visible_sort.h"

namespace world3d {
namespace {

using visible_sort::SortPath;

struct SortCase {
  std::string name;
  std::function<double(int32_t index, std::mt19937_64& random)> depth;
  SortPath path;  // the path a list of kLength entries takes
};

constexpr int32_t kLength = 5000;

double Uniform(std::mt19937_64& random, double low, double high) {
  return std::uniform_real_distribution<double>(low, high)(random);
}

// Tie-free lists: every depth differs. Tied lists: at least two are equal.
const SortCase kCases[] = {
    {"random squared distances", [](int32_t, auto& r) { return Uniform(r, 0, 1e6); },
     SortPath::Radix},
    {"ascending", [](int32_t i, auto&) { return 1.0 + i; }, SortPath::Radix},
    {"descending", [](int32_t i, auto&) { return 1e9 - i; }, SortPath::Radix},
    {"neighbouring doubles (only the low digits differ)",
     [](int32_t i, auto&) { return std::bit_cast<double>(std::bit_cast<uint64_t>(1e5) + 7 * i); },
     SortPath::Radix},
    {"negative and positive, every exponent",
     [](int32_t i, auto& r) {
       return (i % 2 ? -1 : 1) * std::ldexp(1.0 + i * 1e-6, int(r() % 2000) - 1000);
     },
     SortPath::Radix},
    {"one infinity among finite depths",
     [](int32_t i, auto&) {
       return i == 77 ? std::numeric_limits<double>::infinity() : 3.0 * (kLength - i);
     },
     SortPath::Radix},
    {"few distinct depths", [](int32_t, auto& r) { return double(r() % 16); }, SortPath::Quicksort},
    {"all equal", [](int32_t, auto&) { return 42.0; }, SortPath::Quicksort},
    {"one tied pair among distinct depths",
     [](int32_t i, auto&) { return i == 4000 ? 17.0 : double(i); }, SortPath::Quicksort},
    {"-0 beside +0 (equal as doubles)",
     [](int32_t i, auto&) { return i == 0 ? -0.0 : i == 1 ? 0.0 : double(i); },
     SortPath::Quicksort},
    {"two infinities",
     [](int32_t i, auto&) {
       return i % 1000 == 3 && i < 2000 ? std::numeric_limits<double>::infinity() : double(i);
     },
     SortPath::Quicksort},
    {"a NaN", [](int32_t i, auto&) { return i == 2500 ? std::nan("") : double(i); },
     SortPath::Quicksort},
    {"organ pipe with mirrored twins",
     [](int32_t i, auto&) { return double(i < kLength / 2 ? i : kLength - i); },
     SortPath::Quicksort},
};

TVisibleIndexArray MakeList(const SortCase& c, int32_t length, uint64_t seed) {
  std::mt19937_64 random(seed);
  TVisibleIndexArray list;
  for (int32_t i = 0; i < length; ++i) list.push_back({i % 3, i, c.depth(i, random)});
  return list;
}

void ExpectSameEntries(const TVisibleIndexArray& fast, const TVisibleIndexArray& reference) {
  ASSERT_EQ(fast.size(), reference.size());
  for (std::size_t i = 0; i < fast.size(); ++i) {
    ASSERT_EQ(fast[i].ModelIndex, reference[i].ModelIndex) << "at " << i;
    ASSERT_EQ(fast[i].ItemIndex, reference[i].ItemIndex) << "at " << i;
    ASSERT_EQ(std::bit_cast<uint64_t>(fast[i].Depth), std::bit_cast<uint64_t>(reference[i].Depth))
        << "at " << i;
  }
}

TEST(VisibleSort, EqualsTheQuicksortOnTieFreeAndTiedLists) {
  for (const SortCase& c : kCases) {
    SCOPED_TRACE(c.name);
    for (uint64_t seed : {1u, 2u, 3u}) {
      // Long lists, and short ones that go straight to the quicksort.
      for (int32_t length : {kLength, int32_t(visible_sort::kRadixMinimum) - 1, 2, 1, 0}) {
        TVisibleIndexArray fast = MakeList(c, length, seed);
        TVisibleIndexArray reference = fast;
        if (length > 0) T3DWorld::SortVisible(reference, 0, length - 1);
        const SortPath path = visible_sort::SortByDepth(fast);
        ExpectSameEntries(fast, reference);
        if (length == kLength) {
          EXPECT_EQ(path, c.path);
        } else if (length < int32_t(visible_sort::kRadixMinimum)) {
          EXPECT_EQ(path, SortPath::Quicksort);
        }
      }
    }
  }
}

}  // namespace
}  // namespace world3d
