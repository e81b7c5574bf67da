"""Orthographic cameras (pyrender's convention): render(..., ortho=(xmag,
ymag)) puts a camera-space point (x, y) at column W/2 + x (W/2) / xmag and
row H/2 - y (H/2) / ymag whatever its depth, pixel i covering [i, i + 1);
depth is the distance along the view axis; bad sizes raise."""
import numpy as np
import pytest

import world3d
from mesh_scenes import coverage_centre, look_at_pose, markers

W, H = 96, 64
XMAG, YMAG = 3.0, 1.5
# As the perspective markers (test_mesh_projection.py): 16 x 16 samples a
# pixel find a marker's centre within 0.04 pixel; half a pixel off is a
# wrong convention.
TOLERANCE = 0.04


@pytest.mark.parametrize("depth", [0.5, 4.0, 300.0])
def test_markers_land_where_x_over_xmag_puts_them(depth):
    pose = look_at_pose((1.0, 2.0, 6.0), (0.0, 0.0, 0.0))
    points = [(-2.1, 0.9), (0.0, 0.0), (1.37, -0.61), (2.5, 1.2)]
    for x, y in points:
        vertices, faces = markers([(x, y, -depth)], pose, 0.3)
        r = world3d.Renderer(W, H, supersample=16)
        r.add(world3d.Mesh(vertices, faces))
        out = r.render(pose, ortho=(XMAG, YMAG), outputs=("color", "depth"))
        column, row = coverage_centre(out["color"][..., 3])
        assert column == pytest.approx(W / 2 + x * (W / 2) / XMAG, abs=TOLERANCE)
        assert row == pytest.approx(H / 2 - y * (H / 2) / YMAG, abs=TOLERANCE)
        seen = np.isfinite(out["depth"])
        assert np.allclose(out["depth"][seen], depth, rtol=1e-5)


def test_a_stack_of_orthographic_views_equals_single_views_and_r_t_alike():
    vertices = np.array([[-1.0, -1, 0], [1, -1, 0], [1, 1, 0], [-1, 1, 0], [0, 0, 1.0]])
    faces = np.array([[0, 1, 4], [1, 2, 4], [2, 3, 4], [3, 0, 4]])
    r = world3d.Renderer(W, H)
    r.add(world3d.Mesh(vertices, faces))
    poses = np.stack([look_at_pose(e, (0, 0, 0)) for e in ((0.5, 0.5, 4), (-3, 1, 2))])
    stack = r.render(poses, ortho=(XMAG, YMAG), outputs=("color", "depth", "face_id"))
    for v, pose in enumerate(poses):
        single = r.render(pose, ortho=(XMAG, YMAG), outputs=("color", "depth", "face_id"))
        assert all(np.array_equal(single[k], stack[k][v]) for k in single)
        R = np.diag([1.0, -1.0, -1.0]) @ pose[:3, :3].T
        opencv = r.render(R=R, t=-R @ pose[:3, 3], ortho=(XMAG, YMAG), outputs=("face_id",))
        assert np.array_equal(opencv["face_id"], single["face_id"])
        assert (single["face_id"] >= 0).sum() > 200


@pytest.mark.parametrize("ortho,error,text", [
    ((0.0, 1.0), ValueError, "finite and positive"),
    ((1.0, -2.0), ValueError, "finite and positive"),
    ((np.inf, 1.0), ValueError, "finite and positive"),
    ((np.nan, 1.0), ValueError, "finite and positive"),
    ((1.0,), TypeError, "xmag, ymag"),
    ("wide", TypeError, "xmag, ymag"),
])
def test_bad_ortho_sizes_raise(ortho, error, text):
    r = world3d.Renderer(8, 8)
    with pytest.raises(error, match=text):
        r.render(np.eye(4), ortho=ortho)


def test_ortho_and_k_do_not_go_together():
    with pytest.raises(ValueError, match="not both"):
        world3d.Renderer(8, 8).render(np.eye(4), ortho=(1.0, 1.0), K=np.eye(3))
