"""What render() tells of each pixel in depth order: depth (camera-space Z),
the mesh and the face given to it, one draw's coverage as alpha; None of it
in painter's order."""
import numpy as np
import pytest

import world3d
import world3d.demo
from conftest import CUBE_FACES, cube_arrays

FACE_NAMES = list(CUBE_FACES)


def head_on(mesh_list, size=41, **options):
    """A renderer 5 in front of the origin on -z looking at it (+z forward)."""
    r = world3d.demo.Renderer(size, size, **options)
    r.add(mesh_list)
    r.look_at((0, 0, -5), (0, 0, 0), up=(0, -1, 0))
    return r


def test_cube_head_on_gives_depth_face_and_mesh(cube):
    r = head_on(cube)
    image = r.render()
    depth, face, mesh = r.depth, r.face_id, r.mesh_id
    for array, dtype in ((depth, np.float32), (face, np.int64), (mesh, np.int32)):
        assert array.dtype == dtype and array.shape == (41, 41)
    # The -z face lies at z = -1: 4 from the eye along the view.
    assert depth[20, 20] == pytest.approx(4.0, rel=1e-6)
    assert face[20, 20] == FACE_NAMES.index("-z")
    assert mesh[20, 20] == 0
    # Empty where no face is, and exactly where alpha is 0 (one sample).
    empty = image[..., 3] == 0
    assert empty[0, 0] and empty.sum() > 100
    assert np.isinf(depth[empty]).all() and (depth[empty] > 0).all()
    assert (face[empty] == -1).all() and (mesh[empty] == -1).all()
    assert (face[~empty] == FACE_NAMES.index("-z")).all()
    assert (image[empty] == 0).all() and (image[~empty, 3] == 255).all()


def test_face_ids_name_the_faces_given_and_mesh_ids_the_meshes():
    # A face without area first: the mesh drops it, so drawn face k is given
    # face k + 1; the second cube, to the right, is mesh 1.
    vertices, faces, colors = cube_arrays()
    faces = np.vstack([[[0, 0, 1, 1]], faces])
    colors = np.vstack([[[9, 9, 9]], colors])
    left = world3d.demo.Mesh(vertices, faces, face_colors=colors).translate((-1.5, 0, 0))
    right = world3d.demo.Mesh(vertices, faces, face_colors=colors).translate((1.5, 0, 1))
    assert list(left.source_faces) == list(range(1, 7))
    r = head_on([left, right], size=81, fov=60.0)
    r.render()
    x_left, x_right = np.argwhere(r.mesh_id[40] == 0)[:, 0], np.argwhere(r.mesh_id[40] == 1)[:, 0]
    assert len(x_left) and len(x_right) and x_left.max() < x_right.min()
    minus_z = 1 + FACE_NAMES.index("-z")
    assert r.face_id[40, x_left[len(x_left) // 2]] == minus_z
    assert r.face_id[40, x_right[len(x_right) // 2]] == minus_z
    # The right cube stands 1 further back.
    assert r.depth[40, x_right[len(x_right) // 2]] == pytest.approx(5.0, rel=1e-6)


def test_supersampled_alpha_is_the_coverage_and_colour_straight(cube):
    # Turned in its plane, so its edges cross pixels.
    r = head_on(cube.copy().rotate("z", 0.3), supersample=4, mode="flat")
    image = r.render()
    alpha = image[..., 3]
    assert alpha[20, 20] == 255 and alpha[0, 0] == 0
    partial = (alpha > 0) & (alpha < 255)
    assert partial.any()
    # Edges are a blend of the face's colour with nothing: unpremultiplied,
    # they keep the face's colour, as the opaque middle has it, within the
    # step of the filter's truncation divided back by alpha.
    middle = image[20, 20, :3].astype(int)
    error = np.abs(image[partial, :3].astype(int) - middle).max(axis=1)
    assert (error <= 255 / alpha[partial] + 1).all()
    # Every pixel with any coverage names the face it shows.
    assert (r.face_id[alpha > 0] >= 0).all() and (r.face_id[alpha == 0] == -1).all()


def test_painter_order_and_wireframe_keep_no_surface(cube):
    r = head_on(cube, order="painter")
    assert r.order == "painter"
    r.render()
    assert r.depth is None and r.face_id is None and r.mesh_id is None
    r.order = "depth"
    r.render()
    assert r.face_id is not None
    r.mode = "wireframe"
    r.render()
    assert r.depth is None
    with pytest.raises(ValueError, match="order must be 'depth' or 'painter'"):
        r.order = "zbuffer"
    assert world3d.demo.Renderer(4, 4).order == "depth"
