"""Scenes of the mesh path's tests: camera poses on a circle, a sphere-like
mesh, rotations, and markers (tiny triangles facing a camera) whose
coverage shows where a convention puts a point."""
import numpy as np

import world3d
import world3d.demo


def rotation(axis, angle):
    """A 3 x 3 rotation about a unit axis (Rodrigues)."""
    a = np.asarray(axis, dtype=np.float64)
    a = a / np.linalg.norm(a)
    k = np.array([[0, -a[2], a[1]], [a[2], 0, -a[0]], [-a[1], a[0], 0]])
    return np.eye(3) + np.sin(angle) * k + (1 - np.cos(angle)) * (k @ k)


def look_at_pose(eye, target, up=(0.0, 1.0, 0.0)):
    """A GL camera-to-world pose at eye looking at target."""
    eye, target, up = (np.asarray(v, dtype=np.float64) for v in (eye, target, up))
    back = eye - target
    back /= np.linalg.norm(back)
    right = np.cross(up, back)
    right /= np.linalg.norm(right)
    pose = np.eye(4)
    pose[:3, 0], pose[:3, 1], pose[:3, 2], pose[:3, 3] = right, np.cross(back, right), back, eye
    return pose


def circle_poses(count, radius=3.0, height=0.8):
    return np.stack([look_at_pose((radius * np.sin(a), height, radius * np.cos(a)), (0, 0, 0))
                     for a in np.linspace(0, 2 * np.pi, count, endpoint=False)])


def ball(levels=2):
    """A geodesic sphere of radius 1 as a TriangleMesh (from the builder)."""
    return world3d.TriangleMesh.from_mesh(world3d.demo.geosphere(1.0, levels, color=(220, 120, 60)))


def markers(points_gl_camera, pose, size):
    """World-space triangles (3 per point), each centred on a camera-space
    point (GL axes), facing the camera, corners counter-clockwise as seen."""
    angles = np.radians([90.0, 210.0, 330.0])
    offsets = size * np.stack([np.cos(angles), np.sin(angles), np.zeros(3)], axis=1)
    corners = (np.asarray(points_gl_camera)[:, None, :] + offsets[None]).reshape(-1, 3)
    world = corners @ pose[:3, :3].T + pose[:3, 3]
    return world, np.arange(len(world)).reshape(-1, 3)


def coverage_centre(alpha):
    """The coverage-weighted centre (column, row) of a frame's alpha, in
    pixel units where pixel i covers [i, i + 1)."""
    weights = alpha.astype(np.float64)
    rows, cols = np.indices(alpha.shape)
    total = weights.sum()
    return (weights * (cols + 0.5)).sum() / total, (weights * (rows + 0.5)).sum() / total
