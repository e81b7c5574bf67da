"""Bad input to TriangleMesh and MeshRenderer: a clear TypeError or
ValueError naming the fault, and the renderer as it was (the next render
gives the same arrays)."""
import numpy as np
import pytest

import world3d
import world3d.demo
from mesh_scenes import ball, circle_poses

POSE = circle_poses(1)[0]
POSES = circle_poses(3)
K = np.array([[30.0, 0, 16], [0, 30.0, 12], [0, 0, 1]])
R = np.eye(3)
T = np.array([0.0, 0.0, 3.0])


def changed(matrix, index, value):
    out = np.array(matrix, dtype=np.float64)
    out[index] = value
    return out


def stack_with(view):
    out = POSES.copy()
    out[1] = view
    return out


RENDER_CASES = [
    # (name, render kwargs, exception, text in the message)
    ("scaled pose", {"pose": changed(POSE, (0, 0), POSE[0, 0] * 1.01)}, ValueError, "orthonormal"),
    ("mirrored pose", {"pose": POSE @ np.diag([-1.0, 1, 1, 1])}, ValueError, "determinant"),
    ("singular pose", {"pose": changed(POSE, (slice(0, 3), 0), 0)}, ValueError, "orthonormal"),
    ("projective pose", {"pose": changed(POSE, (3, 0), 0.1)}, ValueError, "last row"),
    ("nan pose", {"pose": changed(POSE, (1, 3), np.nan)}, ValueError, "not finite"),
    ("bad view in a stack", {"pose": stack_with(changed(POSE, (3, 3), 2))}, ValueError, "view 1"),
    ("pose of wrong shape", {"pose": np.eye(3)}, ValueError, "shape"),
    ("stack of wrong shape", {"pose": np.zeros((2, 4, 3))}, ValueError, "shape"),
    ("empty stack", {"pose": np.zeros((0, 4, 4))}, ValueError, "no views"),
    ("pose of strings", {"pose": np.array([["a"] * 4] * 4)}, TypeError, "real numbers"),
    ("zero focal", {"pose": POSE, "K": changed(K, (0, 0), 0)}, ValueError, "positive"),
    ("negative focal", {"pose": POSE, "K": changed(K, (1, 1), -3)}, ValueError, "positive"),
    ("inf focal", {"pose": POSE, "K": changed(K, (1, 1), np.inf)}, ValueError, "not finite"),
    ("skew", {"pose": POSE, "K": changed(K, (0, 1), 0.5)}, ValueError, "skew"),
    ("K last row", {"pose": POSE, "K": changed(K, (2, 0), 1)}, ValueError, "last row"),
    ("K stack for one view", {"pose": POSE, "K": np.stack([K, K])}, ValueError, "stack of 2"),
    ("K stack count", {"pose": POSES, "K": np.stack([K, K])}, ValueError, "stack of 2"),
    ("fov", {"pose": POSE, "fov": 180.0}, ValueError, "fov"),
    ("R without t", {"R": R, "K": K}, ValueError, "R and t"),
    ("R without K", {"R": R, "t": T}, ValueError, "need K"),
    ("R with pose", {"pose": POSE, "R": R, "t": T, "K": K}, ValueError, "not both"),
    ("R and t counts", {"R": np.stack([R, R]), "t": np.stack([T, T, T]), "K": K}, ValueError,
     "same number"),
    ("R stacked, t not", {"R": np.stack([R, R]), "t": T, "K": K}, ValueError, "same number"),
    ("R not a rotation", {"R": R * 2, "t": T, "K": K}, ValueError, "R is not a rotation"),
    ("t of wrong shape", {"R": R, "t": np.zeros(4), "K": K}, ValueError, r"\(3,\) or \(V, 3\)"),
    ("unknown output", {"pose": POSE, "outputs": ("colour",)}, ValueError, "'colour'"),
    ("no outputs", {"pose": POSE, "outputs": ()}, ValueError, "outputs"),
    ("outputs not names", {"pose": POSE, "outputs": 3}, TypeError, "outputs"),
]


@pytest.mark.parametrize("name,kwargs,error,text", RENDER_CASES, ids=[c[0] for c in RENDER_CASES])
def test_bad_render_input_is_refused_and_changes_nothing(name, kwargs, error, text):
    r = world3d.MeshRenderer(32, 24)
    r.add(ball(1))
    before = r.render(POSES, outputs=("color", "depth"))
    with pytest.raises(error, match=text):
        r.render(**kwargs)
    after = r.render(POSES, outputs=("color", "depth"))
    assert np.array_equal(before["color"], after["color"])
    assert np.array_equal(before["depth"], after["depth"])


TRIANGLE = [[0, 0, 0], [1, 0, 0], [0, 1, 0]]
MESH_CASES = [
    ("vertices shape", ([[0, 0], [1, 0], [0, 1]], [[0, 1, 2]]), {}, ValueError, "shape"),
    ("vertices text", (np.array([["a"] * 3] * 3), [[0, 1, 2]]), {}, TypeError, "real numbers"),
    ("float faces", (TRIANGLE, [[0.0, 1.0, 2.0]]), {}, TypeError, "integers"),
    ("quad faces", (TRIANGLE, [[0, 1, 2, 0]]), {}, ValueError, "shape"),
    ("index past", (TRIANGLE, [[0, 1, 3]]), {}, ValueError, "names vertex 3"),
    ("negative index", (TRIANGLE, [[0, -1, 2]]), {}, ValueError, "names vertex -1"),
    ("nan vertex", ([[0, 0, np.nan], [1, 0, 0], [0, 1, 0]], [[0, 1, 2]]), {}, ValueError,
     "not finite"),
    ("huge vertex", ([[0, 0, 1e300], [1, 0, 0], [0, 1, 0]], [[0, 1, 2]]), {}, ValueError,
     "float's range"),
    ("face colour rows", (TRIANGLE, [[0, 1, 2]]), {"face_colors": [[1, 2, 3]] * 2}, ValueError,
     "1 rows"),
    ("colour range", (TRIANGLE, [[0, 1, 2]]), {"vertex_colors": [[1, 2, 256]] * 3}, ValueError,
     "0 to 255"),
    ("both colours", (TRIANGLE, [[0, 1, 2]]),
     {"face_colors": [[1, 2, 3]], "vertex_colors": [[1, 2, 3]] * 3}, ValueError, "not both"),
    ("no faces", (TRIANGLE,), {}, TypeError, ".vertices and .faces"),
]


@pytest.mark.parametrize("name,args,kwargs,error,text", MESH_CASES,
                         ids=[c[0] for c in MESH_CASES])
def test_bad_mesh_arrays_are_refused(name, args, kwargs, error, text):
    with pytest.raises(error, match=text):
        world3d.TriangleMesh(*args, **kwargs)


def test_bad_settings_are_refused_and_change_nothing():
    r = world3d.MeshRenderer(8, 8)
    cases = [
        (lambda: r.add(world3d.demo.geosphere(1.0, 1)), TypeError, "world3d.demo.Mesh"),
        (lambda: r.add(ball(1), transform=np.eye(3)), ValueError, "shape"),
        (lambda: r.add(ball(1), transform=changed(np.eye(4), (3, 2), 1)), ValueError, "last row"),
        (lambda: r.add(ball(1), transform=changed(np.eye(4), (0, 3), np.inf)), ValueError,
         "not finite"),
        (lambda: r.add(ball(1), mesh_id=-1), ValueError, "mesh_id"),
        (lambda: setattr(r, "shading", "toon"), ValueError, "shading"),
        (lambda: setattr(r, "supersample", 3), ValueError, "supersample"),
        (lambda: setattr(r, "ambient", 256), ValueError, "ambient"),
        (lambda: setattr(r, "near", 0.0), ValueError, "near"),
        (lambda: setattr(r, "light_direction", (0, 0, 0)), ValueError, "zero"),
        (lambda: setattr(r, "light", (0, np.nan, 0)), ValueError, "finite"),
        (lambda: world3d.MeshRenderer(0, 8), ValueError, "width"),
        (lambda: world3d.MeshRenderer(8, 8, threads=-1), ValueError, "threads"),
    ]
    for call, error, text in cases:
        with pytest.raises(error, match=text):
            call()
    assert r.mesh_count == 0 and r.shading == "gouraud" and r.supersample == 1
    assert r.ambient == 40 and r.near == 0.01 and r.light is None
