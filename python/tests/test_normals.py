"""The 'normal' output: (H, W, 3) float32, the unit normal each pixel's
nearest sample was lit with, in the camera's axes (x right, y up, z toward
the viewer), zeros where empty; on a sphere within 2 degrees of the exact
normal in every shading, as a stack and one by one alike."""
import numpy as np
import pytest

import world3d
from mesh_scenes import look_at_pose

W, H, FOCAL = 64, 48, 50.0


def uv_sphere(segments=192, stacks=97):
    """A unit sphere of quads cut in two, wound outward; its faces span under
    2 degrees, so even flat normals stay within 2 degrees of the radial ones."""
    theta = np.linspace(0, np.pi, stacks)
    phi = np.linspace(0, 2 * np.pi, segments, endpoint=False)
    t, p = np.meshgrid(theta, phi, indexing="ij")
    vertices = np.stack([np.sin(t) * np.cos(p), np.cos(t), -np.sin(t) * np.sin(p)], -1)
    vertices = vertices.reshape(-1, 3)
    faces = []
    for i in range(stacks - 1):
        for j in range(segments):
            a, b = i * segments + j, i * segments + (j + 1) % segments
            c, d = a + segments, b + segments
            faces += [[a, c, d], [a, d, b]]
    return world3d.Mesh(vertices, np.array(faces))


def exact_normals(pose):
    """The sphere's normal where each pixel centre's ray meets it, in camera
    axes; NaN where the ray misses."""
    cols, rows = np.meshgrid(np.arange(W) + 0.5, np.arange(H) + 0.5)
    rays = np.stack([(cols - W / 2) / FOCAL, -(rows - H / 2) / FOCAL, -np.ones_like(cols)], -1)
    d = rays @ pose[:3, :3].T
    eye = pose[:3, 3]
    dd, ed, ee = (d * d).sum(-1), d @ eye, eye @ eye
    disc = ed * ed - dd * (ee - 1.0)
    t = (-ed - np.sqrt(np.where(disc >= 0, disc, np.nan))) / dd
    points = eye + t[..., None] * d
    return points @ pose[:3, :3]


@pytest.mark.parametrize("shading", ["flat", "gouraud", "phong"])
def test_sphere_normals_within_two_degrees(shading):
    mesh = uv_sphere()
    poses = np.stack([look_at_pose(e, (0, 0, 0)) for e in ((0.5, 0.8, 2.5), (-2.0, -1.0, 1.5))])
    K = np.array([[FOCAL, 0, W / 2], [0, FOCAL, H / 2], [0, 0, 1]])
    r = world3d.Renderer(W, H, shading=shading)
    r.add(mesh)
    stack = r.render(poses, K=K, outputs=("normal", "color"))
    assert stack["normal"].shape == (2, H, W, 3) and stack["normal"].dtype == np.float32
    for v, pose in enumerate(poses):
        single = r.render(pose, K=K, outputs=("normal", "color"))
        assert np.array_equal(single["normal"], stack["normal"][v])
        normal, alpha = single["normal"], single["color"][..., 3]
        assert np.all(normal[alpha == 0] == 0)
        inside = alpha == 255
        assert inside.sum() > 500
        assert np.allclose(np.linalg.norm(normal[inside], axis=-1), 1.0, atol=1e-5)
        exact = exact_normals(pose)[inside]
        angles = np.degrees(np.arccos(np.clip((exact * normal[inside]).sum(-1), -1, 1)))
        assert angles.max() < 2.0, angles.max()
        # Facing the viewer: z toward the camera.
        assert (normal[inside][:, 2] > -1e-6).all()
