"""The arrays render() returns: shape, type, layout, ownership and alpha."""
import numpy as np
import pytest

import world3d
import world3d.demo


@pytest.mark.parametrize("size, supersample, mode", [
    ((64, 48), 1, "gouraud"),
    ((33, 17), 2, "flat"),
    ((40, 40), 4, "phong"),
    ((50, 30), 1, "wireframe"),
])
def test_colour_array_shape_type_and_layout(cube, size, supersample, mode):
    r = world3d.demo.Renderer(*size, supersample=supersample, mode=mode)
    r.add(cube)
    r.look_at((3, -2, -4), (0, 0, 0))
    image = r.render()
    width, height = size
    assert image.shape == (height, width, 4)
    assert image.dtype == np.uint8
    assert image.flags.c_contiguous and image.flags.writeable
    # The array owns no copy of its own: it wraps the renderer's buffer.
    assert not image.flags.owndata and image.base is not None
    assert r.messages == []


def test_alpha_is_coverage_and_background_is_opaque(cube):
    r = world3d.demo.Renderer(80, 60, supersample=4)
    r.add(cube)
    r.look_at((0, 0, -6), (0, 0, 0))
    image = r.render()
    alpha = image[..., 3]
    assert alpha[30, 40] == 255          # the cube's middle
    assert alpha[0, 0] == 0              # empty corner
    assert (image[alpha == 0, :3] == 0).all()
    partial = (alpha > 0) & (alpha < 255)
    assert partial.any()                 # the cube's anti-aliased outline
    # Drawn once over a background: the same colours where covered.
    opaque = r.render(background=(20, 30, 40))
    assert (opaque[..., 3] == 255).all()
    assert (opaque[alpha == 0, :3] == (20, 30, 40)).all()
    assert (opaque[alpha == 255] == image[alpha == 255]).all()


def test_each_render_gives_a_new_array(cube):
    r = world3d.demo.Renderer(32, 32)
    r.add(cube)
    r.look_at((0, 0, -6), (0, 0, 0))
    first = r.render()
    first[...] = 7
    second = r.render()
    assert not np.shares_memory(first, second)
    assert second[16, 16, 3] == 255
