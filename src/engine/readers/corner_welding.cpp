// Corners joined by exact place, on one thread and on a pool.
#include "engine/readers/corner_welding.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#include "parallel/chunked_run.h"
#include "engine/readers/up_axis_turn.h"

namespace world3d {

namespace {

constexpr std::size_t kWeldChunk = std::size_t{1} << 16;
// 256 parts: a million-triangle file's part (12,000 corners) and its table
// (32,768 slots of 4 bytes) stay in a core's L2 cache, and 8 threads have
// parts enough to share evenly.
constexpr unsigned kPartBits = 8;
constexpr std::size_t kParts = std::size_t{1} << kPartBits;
constexpr uint32_t kEmpty = UINT32_MAX;

struct CornerKey {
  uint32_t X, Y, Z;
  bool operator==(const CornerKey&) const = default;
};

CornerKey KeyOf(const TPoint3f& p) {
  return {std::bit_cast<uint32_t>(p.X + 0.0f), std::bit_cast<uint32_t>(p.Y + 0.0f),
          std::bit_cast<uint32_t>(p.Z + 0.0f)};
}

// Mixed so that coordinates differing in low bits spread over both the
// parts (top bits) and the table slots (low bits).
uint64_t HashOf(const CornerKey& k) {
  uint64_t h = (uint64_t(k.X) << 32 | k.Y) * 0x9E3779B97F4A7C15u;
  h = (h ^ (h >> 29) ^ k.Z) * 0xBF58476D1CE4E5B9u;
  return h ^ (h >> 32);
}

std::size_t PartOf(uint64_t hash) { return std::size_t(hash >> (64 - kPartBits)); }

// A power of two at least twice `keys`, so a probe always meets an empty slot.
std::size_t SlotsFor(std::size_t keys) {
  std::size_t slots = 16;
  while (slots < 2 * keys) slots *= 2;
  return slots;
}

float FloatFrom(const char* at, bool littleEndian) {
  uint32_t bits;
  std::memcpy(&bits, at, 4);
  if (littleEndian && std::endian::native == std::endian::big) bits = __builtin_bswap32(bits);
  return std::bit_cast<float>(bits);
}

}  // namespace

TPoint3f CornerSource::At(std::size_t corner) const {
  const char* at =
      Base + (corner / PerRecord) * RecordBytes + FirstOffset + (corner % PerRecord) * 12;
  return TurnUprightOf(FloatFrom(at, LittleEndian), FloatFrom(at + 4, LittleEndian),
                       FloatFrom(at + 8, LittleEndian), Up);
}

void WeldCornersPlain(const CornerSource& ASource, std::size_t ACorners,
                      std::vector<TPoint3f>& APositions, std::vector<uint32_t>& AIndices) {
  APositions.clear();
  AIndices.resize(ACorners);
  struct Slot {
    uint32_t Vertex;
    CornerKey Key;
  };
  std::vector<Slot> table(SlotsFor(ACorners), Slot{kEmpty, {0, 0, 0}});
  const std::size_t mask = table.size() - 1;
  for (std::size_t i = 0; i < ACorners; ++i) {
    const TPoint3f p = ASource.At(i);
    const CornerKey key = KeyOf(p);
    std::size_t slot = HashOf(key) & mask;
    while (table[slot].Vertex != kEmpty && !(table[slot].Key == key)) slot = (slot + 1) & mask;
    if (table[slot].Vertex == kEmpty) {
      table[slot] = {uint32_t(APositions.size()), key};
      APositions.push_back(p);
    }
    AIndices[i] = table[slot].Vertex;
  }
}

void WeldCorners(const CornerSource& ASource, std::size_t ACorners, WorkerPool& APool,
                 WeldBuffers& ABuffers, std::vector<TPoint3f>& APositions,
                 std::vector<uint32_t>& AIndices) {
  WeldBuffers& b = ABuffers;
  const std::size_t chunks = ChunksOf(ACorners, kWeldChunk);
  AIndices.resize(ACorners);

  // 1. Corners per (chunk, part).
  b.Counts.assign(chunks * kParts, 0);
  RunInChunks(APool, ACorners, kWeldChunk,
              [&](std::size_t begin, std::size_t end, std::size_t chunk) {
                uint32_t* counts = b.Counts.data() + chunk * kParts;
                for (std::size_t i = begin; i < end; ++i)
                  ++counts[PartOf(HashOf(KeyOf(ASource.At(i))))];
              });
  // Each (chunk, part)'s first place in the part order.
  b.PartStart.assign(kParts + 1, 0);
  std::size_t running = 0;
  for (std::size_t part = 0; part < kParts; ++part) {
    b.PartStart[part] = running;
    for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
      const uint32_t count = b.Counts[chunk * kParts + part];
      b.Counts[chunk * kParts + part] = uint32_t(running);
      running += count;
    }
  }
  b.PartStart[kParts] = running;

  // 2. Corners with their keys in part order, ascending within each part,
  // so that step 3 reads each part front to back instead of gathering its
  // corners from all over the file.
  b.Keyed.resize(ACorners);
  RunInChunks(APool, ACorners, kWeldChunk,
              [&](std::size_t begin, std::size_t end, std::size_t chunk) {
                uint32_t* next = b.Counts.data() + chunk * kParts;
                for (std::size_t i = begin; i < end; ++i) {
                  const CornerKey key = KeyOf(ASource.At(i));
                  b.Keyed[next[PartOf(HashOf(key))]++] = {uint32_t(i), key.X, key.Y, key.Z};
                }
              });

  // 3. Each corner's first equal corner, part by part: equal corners share
  // a part, and a part lists its corners in ascending order.
  std::size_t largest = 0;
  for (std::size_t part = 0; part < kParts; ++part) {
    largest = std::max(largest, b.PartStart[part + 1] - b.PartStart[part]);
  }
  b.Tables.resize(std::size_t(APool.Threads()));
  std::atomic<std::size_t> nextPart{0};
  APool.Run([&](int32_t worker) {
    // Slots hold places in b.Keyed (kEmpty: none), whose keys the part has
    // just streamed past, so a probe's comparison reads cached memory.
    std::vector<uint32_t>& table = b.Tables[std::size_t(worker)];
    if (table.size() < SlotsFor(largest)) table.resize(SlotsFor(largest));
    for (;;) {
      const std::size_t part = nextPart.fetch_add(1, std::memory_order_relaxed);
      if (part >= kParts) return;
      const std::size_t first = b.PartStart[part];
      const std::size_t last = b.PartStart[part + 1];
      const std::size_t mask = SlotsFor(last - first) - 1;
      std::fill(table.begin(), table.begin() + std::ptrdiff_t(mask + 1), kEmpty);
      for (std::size_t k = first; k < last; ++k) {
        const WeldBuffers::KeyedCorner& entry = b.Keyed[k];
        std::size_t slot = HashOf({entry.X, entry.Y, entry.Z}) & mask;
        for (; table[slot] != kEmpty; slot = (slot + 1) & mask) {
          const WeldBuffers::KeyedCorner& other = b.Keyed[table[slot]];
          if (other.X == entry.X && other.Y == entry.Y && other.Z == entry.Z) break;
        }
        if (table[slot] == kEmpty) table[slot] = uint32_t(k);
        AIndices[entry.Corner] = b.Keyed[table[slot]].Corner;
      }
    }
  });

  // 4. First corners numbered in corner order, then every corner's vertex.
  b.ChunkFirst.assign(chunks + 1, 0);
  RunInChunks(APool, ACorners, kWeldChunk,
              [&](std::size_t begin, std::size_t end, std::size_t chunk) {
                std::size_t firsts = 0;
                for (std::size_t i = begin; i < end; ++i) firsts += AIndices[i] == i;
                b.ChunkFirst[chunk + 1] = firsts;
              });
  for (std::size_t chunk = 0; chunk < chunks; ++chunk)
    b.ChunkFirst[chunk + 1] += b.ChunkFirst[chunk];
  APositions.resize(b.ChunkFirst[chunks]);
  b.Order.resize(ACorners);
  RunInChunks(APool, ACorners, kWeldChunk,
              [&](std::size_t begin, std::size_t end, std::size_t chunk) {
                uint32_t vertex = uint32_t(b.ChunkFirst[chunk]);
                for (std::size_t i = begin; i < end; ++i) {
                  if (AIndices[i] != i) continue;
                  b.Order[i] = vertex;
                  APositions[vertex++] = ASource.At(i);
                }
              });
  RunInChunks(APool, ACorners, kWeldChunk, [&](std::size_t begin, std::size_t end, std::size_t) {
    for (std::size_t i = begin; i < end; ++i) AIndices[i] = b.Order[AIndices[i]];
  });
}

}  // namespace world3d
