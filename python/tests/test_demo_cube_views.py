"""A cube with one colour per face seen from known positions: the centre
pixel shows the face turned toward the camera, in every solid mode and
whatever the convention of up."""
import pytest

import world3d
import world3d.demo
from conftest import CUBE_FACES, hue_distance

VIEWS = [
    # eye, up, the face seen
    ((0, 0, -5), (0, -1, 0), "-z"),
    ((0, 0, 5), (0, -1, 0), "+z"),
    ((-5, 0, 0), (0, -1, 0), "-x"),
    ((5, 0, 0), (0, 1, 0), "+x"),
    ((0, -5, 0), (0, 0, 1), "-y"),
    ((0, 5, 0), (1, 0, 0), "+y"),
]


@pytest.mark.parametrize("mode", ["flat", "gouraud", "phong"])
@pytest.mark.parametrize("eye, up, face", VIEWS)
def test_centre_pixel_shows_the_facing_face(cube, mode, eye, up, face):
    r = world3d.demo.Renderer(41, 41, mode=mode)
    r.add(cube)
    r.look_at(eye, (0, 0, 0), up=up)
    pixel = r.render()[20, 20]
    assert pixel[3] == 255
    assert hue_distance(pixel[:3], CUBE_FACES[face]) < 0.02, (face, pixel)


def test_up_turns_the_picture(cube):
    # The eye stands off the -z face toward +y. With +y up it looks down on
    # the +y face, which shows above the middle; with -y up it looks up at
    # it, and it shows below.
    r = world3d.demo.Renderer(61, 61, mode="flat")
    r.add(cube)
    r.look_at((0, 2, -6), (0, 0, 0), up=(0, 1, 0))
    upright = r.render()
    r.look_at((0, 2, -6), (0, 0, 0), up=(0, -1, 0))
    flipped = r.render()
    def row_of(image, face):
        rows = [y for y in range(61) if image[y, 30, 3] == 255
                and hue_distance(image[y, 30, :3], CUBE_FACES[face]) < 0.02]
        return sum(rows) / len(rows)
    assert row_of(upright, "+y") < 30 < row_of(flipped, "+y")
