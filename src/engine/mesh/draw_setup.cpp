// The drawing set-up of bin entries in its two forms. The SIMD form is
// compiled once per Highway target (foreach_target re-includes this file)
// and dispatched at run time; each lane holds one triangle.
#undef HWY_TARGET_INCLUDE
// Turns bin entries into what drawing needs: edge functions, perspective and depth weights, sample
// bounds and, for flat shading, a light level. SetupEntriesSimd gathers the corners of plain
// triangles into one DrawLanes batch, DrawLaneSetups works through it a vector at a time and
// leaves its results in the same batch, and a last pass copies them out in the order of the
// entries. Clipped pieces, two-sided triangles and orthographic frames take SetupEntry instead.
#define HWY_TARGET_INCLUDE "engine/mesh/draw_setup.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <limits>

#include "engine/mesh/draw_setup.h"
#include "engine/mesh/light_lanes-inl.h"
#include "engine/mesh/setup_lanes-inl.h"

HWY_BEFORE_NAMESPACE();
namespace world3d::mesh::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// FlatLightLevel of each lane's triangle: its face normal
// (a1 b2 - a2 b1 of the edges from corner 0) at its centroid
// ((p0 + p1) + p2) / 3, in float.
void FlatLevels(const FrameSetup& s, DrawLanes& b) {
  // This vector may hold more lanes than the 64-bit ones of DrawLaneSetups, so the padding there
  // may not reach far enough and is done again for this width.
  const hn::CappedTag<float, kDrawBatch> df;
  using V = hn::Vec<decltype(df)>;
  const int32_t lanes = int32_t(hn::Lanes(df));
  // Lanes past the batch's triangles: corners at the origin.
  const int32_t used = (b.count + lanes - 1) / lanes * lanes;
  // With 5 triangles and 8 lanes, used is 8 and lanes 5 to 7 are zeroed.
  for (int32_t j = b.count; j < used; ++j) {
    for (int i = 0; i < 3; ++i) b.px[i][j] = b.py[i][j] = b.pz[i][j] = 0.0f;
  }
  const V three = hn::Set(df, 3.0f);
  for (int32_t j = 0; j < used; j += lanes) {
    V x[3], y[3], z[3];
    for (int i = 0; i < 3; ++i) {
      x[i] = hn::LoadU(df, b.px[i] + j);
      y[i] = hn::LoadU(df, b.py[i] + j);
      z[i] = hn::LoadU(df, b.pz[i] + j);
    }
    const V ax = hn::Sub(x[1], x[0]), ay = hn::Sub(y[1], y[0]), az = hn::Sub(z[1], z[0]);
    const V bx = hn::Sub(x[2], x[0]), by = hn::Sub(y[2], y[0]), bz = hn::Sub(z[2], z[0]);
    const V cx = hn::Div(hn::Add(hn::Add(x[0], x[1]), x[2]), three);
    const V cy = hn::Div(hn::Add(hn::Add(y[0], y[1]), y[2]), three);
    const V cz = hn::Div(hn::Add(hn::Add(z[0], z[1]), z[2]), three);
    const V nx = hn::Sub(hn::Mul(ay, bz), hn::Mul(az, by));
    const V ny = hn::Sub(hn::Mul(az, bx), hn::Mul(ax, bz));
    const V nz = hn::Sub(hn::Mul(ax, by), hn::Mul(ay, bx));
    // The normal goes in at its full length, not normalised. It comes from the corners in their
    // original order, so the swap of corners 1 and 2 in the set-up does not turn it round.
    hn::StoreU(LevelLanes(df, s, nx, ny, nz, cx, cy, cz), df, b.flatLevel + j);
  }
}

// Every lane is computed to the end, drawn or not, since lanes cannot leave the loop one by one;
// the keep mask tells which results count. Values that a rejected lane divides by are therefore
// replaced where they could be zero.
void DrawLaneSetups(const FrameSetup& s, DrawLanes& lanesIn) {
  DrawLanes& b = lanesIn;
  const SetupTag d;
  const hn::Rebind<float, SetupTag> df;
  const hn::Rebind<double, SetupTag> dd;
  const int32_t lanes = int32_t(hn::Lanes(d));
  // Lanes past the batch's triangles: zero corners (no area), w of 1.
  const int32_t used = (b.count + lanes - 1) / lanes * lanes;
  for (int32_t j = b.count; j < used; ++j) {
    for (int i = 0; i < 3; ++i) {
      b.x[i][j] = b.y[i][j] = 0;
      b.w[i][j] = 1.0f;
      b.px[i][j] = b.py[i][j] = b.pz[i][j] = 0.0f;
    }
  }
  // Samples are taken at their centres, so the edge constants below are evaluated half a sample in
  // from the origin.
  const SetupVec zero = hn::Zero(d), halfSample = hn::Set(d, kSub / 2);
  const int32_t* const xs[3] = {b.x[0], b.x[1], b.x[2]};
  const int32_t* const ys[3] = {b.y[0], b.y[1], b.y[2]};
  const auto one = hn::Set(dd, 1.0);
  const auto floatMax = hn::Set(dd, double(std::numeric_limits<float>::max()));
  const auto infinity = hn::Set(df, std::numeric_limits<float>::infinity());
  const auto half = hn::Set(dd, 0.5), two = hn::Set(dd, 2.0), sub = hn::Set(dd, double(kSub));
  const auto doubleMax = hn::Set(dd, std::numeric_limits<double>::max());
  const auto doubleMin = hn::Set(dd, std::numeric_limits<double>::min());
  const auto fx = hn::Set(dd, s.fx), fy = hn::Set(dd, s.fy), cx = hn::Set(dd, s.cx),
             cy = hn::Set(dd, s.cy);
  for (int32_t j = 0; j < used; j += lanes) {
    SetupVec x[3], y[3];
    SetupMask front, keep;
    const SetupVec area2 = LoadSetupCorners(s, xs, ys, j, x, y, front, keep);
    hn::Vec<decltype(dd)> w[3];
    for (int i = 0; i < 3; ++i) w[i] = hn::PromoteTo(dd, hn::LoadU(df, b.w[i] + j));
    // Where front is set, set-up corners 1 and 2 are the triangle's corners 2 and 1, and w has to
    // follow or the weights would belong to the wrong corners. The temporary keeps the old w[1]
    // for the next line.
    const auto w1 = hn::IfThenElse(hn::RebindMask(dd, front), w[2], w[1]);
    w[2] = hn::IfThenElse(hn::RebindMask(dd, front), w[1], w[2]);
    w[1] = w1;
    // |area2|, 1 where it is zero (such a lane is not drawn: its weights
    // only need to be numbers).
    const SetupVec size = hn::IfThenElse(front, hn::Neg(area2), area2);
    const auto area = hn::ConvertTo(dd, hn::IfThenElse(hn::Eq(area2, zero), hn::Set(d, 1), size));
    // The plane of the camera-space corners (PlaneOfCorners), and the
    // corners' least and greatest 1/w.
    hn::Vec<decltype(dd)> p[3][3];
    // These corners are not swapped: PlaneOfCorners takes them in original order, and the same
    // bits need the same order of operations.
    for (int i = 0; i < 3; ++i) {
      p[0][i] = hn::PromoteTo(dd, hn::LoadU(df, b.px[i] + j));
      p[1][i] = hn::PromoteTo(dd, hn::LoadU(df, b.py[i] + j));
      p[2][i] = hn::PromoteTo(dd, hn::LoadU(df, b.pz[i] + j));
    }
    const auto ax = hn::Sub(p[0][1], p[0][0]), ay = hn::Sub(p[1][1], p[1][0]),
               az = hn::Sub(p[2][1], p[2][0]);
    const auto bx = hn::Sub(p[0][2], p[0][0]), by = hn::Sub(p[1][2], p[1][0]),
               bz = hn::Sub(p[2][2], p[2][0]);
    const auto nx = hn::Sub(hn::Mul(ay, bz), hn::Mul(az, by));
    const auto ny = hn::Sub(hn::Mul(az, bx), hn::Mul(ax, bz));
    const auto nz = hn::Sub(hn::Mul(ax, by), hn::Mul(ay, bx));
    const auto planeD =
        hn::Add(hn::Add(hn::Mul(nx, p[0][0]), hn::Mul(ny, p[1][0])), hn::Mul(nz, p[2][0]));
    const auto gx = hn::Div(nx, fx), gy = hn::Neg(hn::Div(ny, fy));
    hn::Vec<decltype(dd)> invW[3];
    for (int i = 0; i < 3; ++i) invW[i] = hn::Div(one, w[i]);
    // For w of 2, 4 and 5 the 1/w are 0.5, 0.25 and 0.2, so depth weights are kept between 0.1 and
    // 1.0 before the division by the area.
    const auto halfLeast = hn::Mul(hn::Min(hn::Min(invW[0], invW[1]), invW[2]), half);
    const auto least = hn::IfThenElse(hn::Gt(halfLeast, hn::Zero(dd)), halfLeast, doubleMin);
    const auto greatest = hn::Mul(hn::Max(hn::Max(invW[0], invW[1]), invW[2]), two);
    for (int i = 0; i < 3; ++i) {
      // Edge i runs from corner a to corner c, opposite corner i: edge 0 goes from corner 1 to
      // corner 2. Its function is zero along that edge, so weight i fades out there.
      const int a = (i + 1) % 3, c = (i + 2) % 3;
      const SetupVec dx = hn::Sub(x[c], x[a]), dy = hn::Sub(y[c], y[a]);
      // The edge function is dx (Y - y[a]) - dy (X - x[a]). One sample to the right adds kSub to X
      // and so changes it by -dy kSub; one row down changes it by dx kSub. The shift is that
      // multiplication, kept exact in integers.
      hn::StoreU(hn::Neg(hn::ShiftLeft<kSubBits>(dy)), d, b.stepX[i] + j);
      hn::StoreU(hn::ShiftLeft<kSubBits>(dx), d, b.stepY[i] + j);
      // The edge function at the centre of sample (0, 0), from which the steps reach every other
      // sample.
      hn::StoreU(hn::Sub(ExactProduct(dx, hn::Sub(halfSample, y[a])),
                         ExactProduct(dy, hn::Sub(halfSample, x[a]))),
                 d, b.c[i] + j);
      hn::StoreU(hn::VecFromMask(d, OwnedEdge(dx, dy)), d, b.owned[i] + j);
      // ToFloat: beyond the float range an infinity (the weights are
      // positive), else the nearest float.
      // (The mask reaches the float lanes as a demoted 1 or 0.)
      const auto k = hn::Div(hn::Div(one, w[i]), area);
      const auto beyond = hn::DemoteTo(df, hn::IfThenElse(hn::Gt(k, floatMax), one, hn::Zero(dd)));
      hn::StoreU(hn::IfThenElse(hn::Gt(beyond, hn::Zero(df)), infinity, hn::DemoteTo(df, k)), df,
                 b.k[i] + j);
      // DepthWeight of the plane's 1/w at the set-up corner (PlaneInvW).
      const auto X = hn::Div(hn::ConvertTo(dd, x[i]), sub), Y = hn::Div(hn::ConvertTo(dd, y[i]), sub);
      auto f = hn::Div(hn::Sub(hn::Add(hn::Mul(gx, hn::Sub(X, cx)), hn::Mul(gy, hn::Sub(Y, cy))), nz),
                       planeD);
      // An edge-on plane has divided by zero here. The test is written as "at most the largest
      // double" because a NaN fails it as an infinity does, and both then take the corner's own
      // 1/w.
      f = hn::IfThenElse(hn::Le(hn::Abs(f), doubleMax), f, invW[i]);
      // The lower bound comes last, as in DepthWeight, so it wins if a worn w has made the upper
      // bound smaller than the lower.
      f = hn::IfThenElse(hn::Gt(f, greatest), greatest, f);
      f = hn::IfThenElse(hn::Lt(f, least), least, f);
      auto depthK = hn::Div(f, area);
      // Unlike k above, this weight stops at the largest float: an infinite one times an edge
      // value of 0 would make the sample's depth NaN.
      depthK = hn::IfThenElse(hn::Gt(depthK, floatMax), floatMax, depthK);
      hn::StoreU(hn::DemoteTo(df, depthK), df, b.depthK[i] + j);
      // The corners are stored after the swap, in arrays of their own, so they match the edges and
      // weights of the same index.
      hn::StoreU(x[i], d, b.sx[i] + j);
      hn::StoreU(y[i], d, b.sy[i] + j);
    }
    SetupVec bx0, by0, bx1, by1;
    SampleBox(s, x, y, bx0, by0, bx1, by1);
    // The bounds are inclusive, so a box is empty when its first sample lies past its last, as
    // with x from 7 to 6. Such a triangle covers no sample centre and is dropped.
    keep = hn::And(keep, hn::Not(hn::Or(hn::Gt(bx0, bx1), hn::Gt(by0, by1))));
    hn::StoreU(hn::VecFromMask(d, keep), d, b.keep + j);
    hn::StoreU(hn::VecFromMask(d, front), d, b.front + j);
    hn::StoreU(bx0, d, b.x0 + j);
    hn::StoreU(by0, d, b.y0 + j);
    hn::StoreU(bx1, d, b.x1 + j);
    hn::StoreU(by1, d, b.y1 + j);
  }
  if (s.shading == TMeshShading::Flat) FlatLevels(s, b);
}

}  // namespace world3d::mesh::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace world3d::mesh {

HWY_EXPORT(DrawLaneSetups);

// Sets the entries up one at a time; ok[j] tells whether out[j] is to be drawn.
void SetupEntriesPlain(const FrameContext& frame, const uint32_t* entries, int32_t count,
                       TriangleSetup* out, uint8_t* ok) {
  for (int32_t j = 0; j < count; ++j) ok[j] = SetupEntry(frame, entries[j], out[j]);
}

// Works in two passes over the entries, gathering and then copying out, with lane[] linking them.
// count must not exceed kDrawBatch, the size of lane[].
void SetupEntriesSimd(const FrameContext& frame, const uint32_t* entries, int32_t count,
                      TriangleSetup* out, uint8_t* ok) {
  // Orthographic frames have the plain set-up only (depth_plane.h).
  if (frame.setup->ortho) return SetupEntriesPlain(frame, entries, count, out, ok);
  const VertexScratch& v = frame.scratch->vertices;
  DrawLanes lanes;
  int32_t lane[kDrawBatch];  // the entry's lane, or -1: set up alone (a piece, two sides)
  // The slot is remembered from one entry to the next, so a run of triangles of one mesh looks it
  // up once.
  const MeshSlot* slot = nullptr;
  const bool flat = frame.setup->shading == TMeshShading::Flat;
  for (int32_t j = 0; j < count; ++j) {
    const uint32_t entry = entries[j];
    // This test comes first because an entry with the piece bit is not a triangle number and must
    // not be compared with the slots' ranges.
    if (entry & kPieceBit) {
      lane[j] = -1;
      continue;
    }
    // A slot with first triangle 100 and 50 triangles holds 100 to 149; entry 150 gives 50, not
    // below the count, and looks up its slot anew.
    if (!slot || entry < slot->firstTriangle ||
        entry - slot->firstTriangle >= slot->mesh->TriangleCount()) {
      slot = &frame.SlotOfTriangle(entry);
    }
    // A two-sided material's triangle is set up alone: the lanes cull by
    // the frame's rule.
    if (DrawsBothSides(FrameMaterial(*frame.setup, *slot, entry))) {
      lane[j] = -1;
      continue;
    }
    // Triangle numbers run across the meshes, the index buffer is the mesh's own: entry 103 in a
    // slot starting at 100 reads indices 9 to 11.
    const uint32_t* idx = slot->mesh->Indices().data() + 3 * std::size_t(entry - slot->firstTriangle);
    // Lanes are filled without gaps: a triangle, a piece and a triangle get 0, -1 and 1.
    const int32_t at = lanes.count++;
    lane[j] = at;
    for (int i = 0; i < 3; ++i) {
      const uint32_t g = slot->firstVertex + idx[i];
      lanes.x[i][at] = v.sx[g];
      lanes.y[i][at] = v.sy[g];
      // The camera looks along -Z, so the depth w of a point in front of it is -z.
      lanes.w[i][at] = -v.z[g];
      lanes.px[i][at] = v.x[g];
      lanes.py[i][at] = v.y[g];
      lanes.pz[i][at] = v.z[g];
    }
  }
  if (lanes.count > 0) HWY_DYNAMIC_DISPATCH(DrawLaneSetups)(*frame.setup, lanes);
  for (int32_t j = 0; j < count; ++j) {
    const int32_t at = lane[j];
    if (at < 0) {
      ok[j] = SetupEntry(frame, entries[j], out[j]);
      continue;
    }
    ok[j] = lanes.keep[at] != 0;
    // A rejected entry leaves out[j] as it was, so ok[j] has to be read first.
    if (!ok[j]) continue;
    TriangleSetup& t = out[j];
    t.entry = entries[j];
    t.triangle = entries[j];
    t.piece = nullptr;
    // Maps each set-up corner back to the triangle's own corner, undoing the swap for whoever
    // reads per-corner data.
    t.corner = lanes.front[at] ? std::array<uint8_t, 3>{0, 2, 1} : std::array<uint8_t, 3>{0, 1, 2};
    for (int i = 0; i < 3; ++i) {
      t.x[i] = lanes.sx[i][at];
      t.y[i] = lanes.sy[i][at];
      t.c[i] = lanes.c[i][at];
      t.stepX[i] = lanes.stepX[i][at];
      t.stepY[i] = lanes.stepY[i][at];
      // An owned edge takes samples lying exactly on it (E = 0); any other needs E of at least 1.
      t.bias[i] = lanes.owned[i][at] ? 0 : 1;
      t.k[i] = lanes.k[i][at];
      t.depthK[i] = lanes.depthK[i][at];
    }
    t.x0 = int32_t(lanes.x0[at]);
    t.y0 = int32_t(lanes.y0[at]);
    t.x1 = int32_t(lanes.x1[at]);
    t.y1 = int32_t(lanes.y1[at]);
    // FlatLevels has run only for flat shading; otherwise the batch holds no level to copy.
    if (flat) t.flatLevel = lanes.flatLevel[at];
  }
}

}  // namespace world3d::mesh
#endif  // HWY_ONCE
