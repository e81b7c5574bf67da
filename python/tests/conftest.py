"""Shared scenes of the Python module's tests: a cube whose six faces have
six colours, and the frames of a renderer drawing it."""
import colorsys

import numpy as np
import pytest

import world3d
import world3d.demo

# The cube's faces, by the axis their outward normal points along, with
# their colours: each face has its own hue.
CUBE_FACES = {
    "-x": (255, 0, 0),
    "+x": (0, 255, 0),
    "-y": (0, 0, 255),
    "+y": (255, 255, 0),
    "-z": (0, 255, 255),
    "+z": (255, 0, 255),
}


def cube_arrays(half=1.0):
    """Vertices (8, 3), quads (6, 4) wound outward, face colours (6, 3)."""
    corners = np.array([[x, y, z] for x in (-half, half) for y in (-half, half)
                        for z in (-half, half)], dtype=np.float64)
    faces = []
    for name in CUBE_FACES:
        axis = "xyz".index(name[1])
        sign = 1.0 if name[0] == "+" else -1.0
        ring = [i for i in range(8) if corners[i, axis] == sign * half]
        # Corners of the face in order round its centre.
        centre = corners[ring].mean(axis=0)
        u, v = [a for a in range(3) if a != axis]
        ring.sort(key=lambda i: np.arctan2(corners[i, v] - centre[v], corners[i, u] - centre[u]))
        # The renderer's normal is (p1 - p2) x (p1 - p0); make it point out.
        p0, p1, p2 = corners[ring[:3]]
        if np.dot(np.cross(p1 - p2, p1 - p0), centre) < 0:
            ring.reverse()
        faces.append(ring)
    colors = np.array(list(CUBE_FACES.values()), dtype=np.uint8)
    return corners, np.array(faces, dtype=np.int64), colors


@pytest.fixture
def cube():
    vertices, faces, colors = cube_arrays()
    return world3d.demo.Mesh(vertices, faces, face_colors=colors)


def hue(rgb):
    """The hue of an (r, g, b) byte colour, 0 to 1."""
    return colorsys.rgb_to_hls(*(channel / 255.0 for channel in rgb))[0]


def hue_distance(a, b):
    d = abs(hue(a) - hue(b))
    return min(d, 1.0 - d)
