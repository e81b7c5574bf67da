// The painter's order of a frame's visible list at the speed of a radix
// sort, with exactly the result of the reference quicksort
// (T3DWorld::SortVisible).
//
// Why the two agree: where every depth differs from every other, a list has
// one ascending order, and any correct sort finds it. Where two depths are
// equal, the quicksort leaves them in an order of its own that is part of
// the picture, and only the quicksort itself reproduces it. So the radix
// sort runs on a copy; when its result holds two equal neighbours (equal as
// doubles compare: -0 equals +0) or a depth is NaN (which the quicksort does
// not order at all), the copy is dropped and the quicksort sorts the list.
//
// Not here: choosing which faces are visible, or drawing them.
#pragma once

#include "world3d/world.h"

namespace world3d::visible_sort {

// Which of the two sorts produced the order.
enum class SortPath { Radix, Quicksort };

// Sorts the whole list by ascending Depth exactly as
// T3DWorld::SortVisible(list, 0, size - 1) does. The radix sort's two
// buffers (32 bytes per entry of the longest list sorted) stay with the
// calling thread for its next frame. Throws std::bad_alloc when they cannot
// be had.
SortPath SortByDepth(TVisibleIndexArray& list);

// Lists shorter than this go straight to the quicksort: below it the radix
// sort's fixed cost (its bucket counts) is not repaid.
inline constexpr std::size_t kRadixMinimum = 1024;

}  // namespace world3d::visible_sort
