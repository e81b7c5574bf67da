"""Where MeshRenderer puts a point, both conventions: tiny triangles centred
on known 3D points cover pixels centred where the pose + fov / K formula and
OpenCV's K, R, t formula say, to a small fraction of a pixel; the pixel
under each marker shows its face id and its depth along the view axis."""
import numpy as np
import pytest

import world3d
import world3d.demo
from mesh_scenes import coverage_centre, look_at_pose, markers, rotation

W, H = 96, 72
# Marker radius over its distance: a triangle about 6 pixels across.
SIZE = 0.04
# The coverage centre of a 6-pixel triangle sampled 16 x 16 a pixel lies
# within about 0.03 pixel of its true centre; the half pixel between the two
# conventions is more than ten times that.
TOLERANCE = 0.04


# Camera-space points (GL axes: x right, y up, looking down -z).
POINTS = np.array([[0.0, 0.0, -2.0], [0.31, -0.17, -1.5], [-0.42, 0.27, -2.6],
                   [0.05, 0.33, -1.2]])


@pytest.mark.parametrize("intrinsics", ["fov", "K"])
def test_gl_pose_puts_points_where_the_formula_says(intrinsics):
    pose = look_at_pose((1.0, 2.0, 3.0), (0.2, -0.1, 0.3))
    if intrinsics == "fov":
        fov = 55.0
        fy = (H / 2) / np.tan(np.radians(fov) / 2)
        fx, cx, cy = fy, W / 2, H / 2
        kwargs = {"fov": fov}
    else:
        fx, fy, cx, cy = 83.7, 91.3, 45.25, 38.6
        kwargs = {"K": np.array([[fx, 0, cx], [0, fy, cy], [0, 0, 1]])}
    for point in POINTS:
        z = -point[2]
        world, faces = markers([point], pose, SIZE * z)
        r = world3d.MeshRenderer(W, H, supersample=16)
        r.add(world3d.TriangleMesh(world, faces), mesh_id=5)
        out = r.render(pose, outputs=("color", "depth", "mesh_id", "face_id"), **kwargs)
        column, row = coverage_centre(out["color"][..., 3])
        expected = cx + fx * point[0] / z, cy - fy * point[1] / z
        assert column == pytest.approx(expected[0], abs=TOLERANCE)
        assert row == pytest.approx(expected[1], abs=TOLERANCE)
        pixel = int(expected[1]), int(expected[0])
        assert out["face_id"][pixel] == 0 and out["mesh_id"][pixel] == 5
        assert out["depth"][pixel] == pytest.approx(z, rel=1e-5)
        assert np.isinf(out["depth"][0, 0]) and out["face_id"][0, 0] == -1


def test_opencv_k_r_t_puts_points_where_opencv_says():
    R = rotation((0.3, -0.8, 0.5), 2.1)
    t = np.array([0.15, -0.2, 2.4])
    fx, fy, cx, cy = 88.4, 86.1, 47.3, 35.2
    K = np.array([[fx, 0, cx], [0, fy, cy], [0, 0, 1]])
    # The same camera as a GL pose: camera-to-world of D R, D = diag(1, -1, -1).
    D = np.diag([1.0, -1.0, -1.0])
    pose = np.eye(4)
    pose[:3, :3] = (D @ R).T
    pose[:3, 3] = -R.T @ t
    for point in POINTS:
        world, faces = markers([point], pose, SIZE * -point[2])
        r = world3d.MeshRenderer(W, H, supersample=16)
        r.add(world3d.TriangleMesh(world, faces))
        out = r.render(R=R, t=t, K=K, outputs=("color", "face_id"))
        # OpenCV's pixel i is centred on i: its coverage centre is one half less.
        column, row = (c - 0.5 for c in coverage_centre(out["color"][..., 3]))
        centre = world[:3].mean(axis=0)
        x = R @ centre + t
        assert column == pytest.approx(fx * x[0] / x[2] + cx, abs=TOLERANCE)
        assert row == pytest.approx(fy * x[1] / x[2] + cy, abs=TOLERANCE)
        # The GL pose with K shifted by half a pixel is the same camera.
        K_gl = K.copy()
        K_gl[:2, 2] += 0.5
        gl = r.render(pose, K=K_gl, outputs=("color", "face_id"))
        assert np.array_equal(gl["color"], out["color"])
        assert np.array_equal(gl["face_id"], out["face_id"])


def test_fov_is_the_k_it_stands_for():
    r = world3d.MeshRenderer(W, H)
    r.add(world3d.TriangleMesh.from_mesh(world3d.demo.geosphere(1.0, 2)))
    pose = look_at_pose((0.5, 1.0, 3.0), (0, 0, 0))
    f = (H / 2) / np.tan(np.radians(40.0) / 2)
    K = np.array([[f, 0, W / 2], [0, f, H / 2], [0, 0, 1]])
    by_fov = r.render(pose, fov=40.0, outputs=("color", "depth"))
    by_k = r.render(pose, K=K, outputs=("color", "depth"))
    assert np.array_equal(by_fov["color"], by_k["color"])
    assert np.array_equal(by_fov["depth"], by_k["depth"])
    assert by_fov["color"][..., 3].max() == 255
