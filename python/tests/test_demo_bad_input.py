"""Bad input gives a Python exception with a clear text, never a crash,
and the renderer stays usable: it draws the same frame afterwards."""
import math

import numpy as np
import pytest

import world3d
import world3d.demo
from conftest import cube_arrays

VERTICES, FACES, COLORS = cube_arrays()


def with_vertex(value):
    vertices = VERTICES.copy()
    vertices[3, 1] = value
    return vertices


@pytest.mark.parametrize("make, error, text", [
    (lambda: world3d.demo.Mesh(VERTICES[:, :2], FACES),
     ValueError, "vertices must have the shape (K, 3), not (8, 2)"),
    (lambda: world3d.demo.Mesh(VERTICES.ravel(), FACES), ValueError, "vertices must have the shape"),
    (lambda: world3d.demo.Mesh(VERTICES, FACES[:, :2]),
     ValueError, "faces must have the shape (K, 3) or (K, 4)"),
    (lambda: world3d.demo.Mesh(VERTICES, np.hstack([FACES, FACES[:, :1]])), ValueError, "not (6, 5)"),
    (lambda: world3d.demo.Mesh(VERTICES, FACES.astype(float)),
     TypeError, "faces must hold integers, not float64"),
    (lambda: world3d.demo.Mesh(VERTICES.astype(str), FACES), TypeError, "vertices must hold numbers"),
    (lambda: world3d.demo.Mesh(VERTICES.astype(complex), FACES),
     TypeError, "vertices must hold numbers"),
    (lambda: world3d.demo.Mesh(VERTICES, [[0, 1, 9]]),
     ValueError, "face 0 names vertex 9 but there are 8 vertices"),
    (lambda: world3d.demo.Mesh(VERTICES, [[0, 1, 2], [0, -1, 2]]), ValueError, "face 1 names vertex -1"),
    (lambda: world3d.demo.Mesh(with_vertex(math.nan), FACES),
     ValueError, "vertex 3 has a coordinate that is not finite"),
    (lambda: world3d.demo.Mesh(with_vertex(-math.inf), FACES),
     ValueError, "vertex 3 has a coordinate that is not finite"),
    (lambda: world3d.demo.Mesh(with_vertex(1e200), FACES),
     ValueError, "vertex 3 has a coordinate beyond 1e150"),
    (lambda: world3d.demo.Mesh(VERTICES, np.zeros((0, 3), int)), ValueError, "the mesh has no faces"),
    (lambda: world3d.demo.Mesh(VERTICES, [[0, 0, 1], [2, 2, 2]]),
     ValueError, "every face has zero area"),
    (lambda: world3d.demo.Mesh(VERTICES, FACES, face_colors=COLORS[:5]),
     ValueError, "face_colors must have one row per face (6), not 5"),
    (lambda: world3d.demo.Mesh(VERTICES, FACES, vertex_colors=np.full((8, 3), 256)),
     ValueError, "vertex_colors must be 0 to 255"),
    (lambda: world3d.demo.Mesh(VERTICES, FACES, face_colors=COLORS, vertex_colors=np.zeros((8, 3), int)),
     ValueError, "not both"),
    (lambda: world3d.demo.Mesh(VERTICES, FACES, color=(0, 0, 300)),
     ValueError, "colour channels must be 0 to 255"),
    (lambda: world3d.demo.Mesh(object()), TypeError, "an object with .vertices and .faces"),
    (lambda: world3d.demo.Mesh(VERTICES, FACES).translate((math.nan, 0, 0)),
     ValueError, "the offset is not finite"),
    (lambda: world3d.demo.Mesh(VERTICES, FACES).translate((1e300, 0, 0)), ValueError, "beyond 1e150"),
    (lambda: world3d.demo.Mesh(VERTICES, FACES).rotate("w", 1.0), ValueError, "axis must be"),
    (lambda: world3d.demo.polyhedron("cubee"), ValueError, "unknown polyhedron 'cubee'"),
    (lambda: world3d.demo.polyhedron("cube", math.inf),
     ValueError, "Exception in BuildPlatonicSolid Method"),
    (lambda: world3d.demo.geosphere(1.0, 40), ValueError, "Exception in BuildGeoSphere Method"),
    (lambda: world3d.demo.geosphere(1.0, 2, base="cube"), ValueError, "not a cube"),
    (lambda: world3d.demo.lathe([0, 1], [1, 1], [(255, 0, 0)], 2),
     ValueError, "Exception in BuildSolidOfRevolution Method"),
    (lambda: world3d.demo.grid([[0, 1], [0]]), ValueError, "Exception in BuildSurface Method"),
    (lambda: world3d.demo.load("/nonexistent/part.stl"),
     world3d.LoadError, "cannot load '/nonexistent/part.stl'"),
    (lambda: world3d.demo.Renderer(0, 10),
     ValueError, "width and height must be 2 to 1000000, not 0 x 10"),
    (lambda: world3d.demo.Renderer(10, 1000001), ValueError, "width and height must be 2 to 1000000"),
    (lambda: world3d.demo.Renderer(1000000, 1000000), MemoryError, "a 1000000 x 1000000 frame needs"),
    (lambda: world3d.demo.Renderer(10, 10, supersample=3), ValueError, "supersample must be 1, 2, 4"),
    (lambda: world3d.demo.Renderer(10, 10, threads=0), ValueError, "threads must be 1 to 256, not 0"),
    (lambda: world3d.demo.Renderer(10, 10, mode="gourad"), ValueError, "mode must be 'flat', 'gouraud'"),
    (lambda: world3d.demo.Renderer(10, 10, fov=180), ValueError, "field of view"),
])
def test_bad_input_raises_a_clear_error(make, error, text):
    with pytest.raises(error) as raised:
        make()
    assert text in str(raised.value)


def test_a_load_error_is_an_os_error():
    assert issubclass(world3d.LoadError, OSError)


BAD_CALLS = [
    (lambda r: r.look_at((1, 2, 3), (1, 2, 3)), ValueError, "the eye and the target must be apart"),
    (lambda r: r.look_at((0, -5, 0), (0, 0, 0)), ValueError, "looks along its up vector"),
    (lambda r: r.look_at((0, 0, -5), (0, 0, 0), up=(0, 0, 0)), ValueError, "up must not be zero"),
    (lambda r: r.look_at((0, math.nan, -5), (0, 0, 0)), ValueError, "the eye is not finite"),
    (lambda r: r.look_at((0, 0, -5), (0, 0, 0), fov=0), ValueError, "field of view"),
    (lambda r: setattr(r, "camera_position", (math.inf, 0, 0)), ValueError, "not finite"),
    (lambda r: setattr(r, "light", (0, math.nan, 0)), ValueError, "the light is not finite"),
    (lambda r: setattr(r, "near", -1.0), ValueError, "0 < near < far"),
    (lambda r: setattr(r, "far", 1e-9), ValueError, "0 < near < far") ,
    (lambda r: setattr(r, "focal_length", 0), ValueError, "focal length"),
    (lambda r: setattr(r, "supersample", 5), ValueError, "supersample must be"),
    (lambda r: setattr(r, "threads", 1000), ValueError, "threads must be"),
    (lambda r: setattr(r, "diffuse", 256), ValueError, "diffuse must be 0 to 255"),
    (lambda r: setattr(r, "mode", "solid"), ValueError, "mode must be"),
    (lambda r: r.turn(7, 1.0), ValueError, "axis must be"),
    (lambda r: r.model_view(0, 0, 0), ValueError, "distance above 0"),
    (lambda r: r.add(42), TypeError, "add takes a Mesh"),
    (lambda r: r.add([1, 2]), TypeError, "add takes a Mesh"),
    (lambda r: r.render(background=(0, -1, 0)), ValueError, "colour channels"),
]


def test_the_renderer_stays_usable_after_each_bad_call(cube):
    r = world3d.demo.Renderer(48, 40, supersample=2)
    r.add(cube)
    r.look_at((2, -3, -5), (0, 0, 0))
    r.near = 1.0
    r.far = 100.0
    reference = r.render()
    for call, error, text in BAD_CALLS:
        with pytest.raises(error) as raised:
            call(r)
        assert text in str(raised.value)
        assert np.array_equal(r.render(), reference), text
        assert r.messages == []


def test_a_camera_inside_a_model_draws_without_failing(cube):
    # Inside a closed mesh every face turns away: nothing is drawn, and a
    # culling-free view shows the walls. Neither is an error.
    r = world3d.demo.Renderer(40, 40)
    r.add(cube)
    r.look_at((0.1, 0.2, 0.3), (0, 0, 1))
    assert (r.render()[..., 3] == 0).all()
    r.backface_culling = False
    inside = r.render()
    assert (inside[..., 3] == 255).all()  # a wall wherever one looks
    r.backface_culling = True
    r.look_at((0, 0, -6), (0, 0, 0))
    assert r.render()[20, 20, 3] == 255


def test_depth_order_supersamples_at_most_16_times(cube):
    r = world3d.demo.Renderer(24, 20, supersample=32)
    r.add(cube)
    r.look_at((2, -3, -5), (0, 0, 0))
    with pytest.raises(ValueError, match="supersample above 16"):
        r.render()
    r.order = "painter"
    assert r.render()[..., 3].max() == 255
    r.order = "depth"
    r.supersample = 16
    assert r.render()[..., 3].max() == 255
