"""What a dataset user expects without asking: threads=0 (or None) means
all cores, a mesh without colour gets the programs' one default colour
whatever it came from, back faces on request, the output memory a renderer
keeps is bounded and released on request, and running out of memory names
the frame asked for."""
import os

import numpy as np
import pytest

import world3d
from mesh_scenes import ball, circle_poses
from test_load import TRIANGLES, WRITERS

DEFAULT_COLOR = (221, 221, 252)  # 0xDDDDFC, the engine's DefaultTriangleMeshColor


def test_threads_zero_and_none_mean_all_cores_with_the_same_pixels():
    poses = circle_poses(3)
    frames = []
    for threads in (0, None, 1):
        r = world3d.Renderer(40, 30, threads=threads)
        r.add(ball(2))
        frames.append(r.render(poses, outputs=("color", "depth")))
        if threads != 1:
            assert r.threads == world3d.Renderer(4, 4).threads >= 1
    for frame in frames[1:]:
        assert all(np.array_equal(frame[k], frames[0][k]) for k in frame)


def unlit_centre_color(mesh):
    """The colour at the frame's centre with the light's level 255 everywhere."""
    r = world3d.Renderer(16, 16, shading="flat", cull_back_faces=False)
    r.ambient, r.diffuse = 255, 0
    r.add(mesh)
    lo, hi = (np.array(b) for b in mesh.bounds)
    pose = np.eye(4)
    pose[:3, 3] = (lo + hi) / 2 + (0.0, 0.0, 10.0 * np.abs(hi - lo).max() + 1.0)
    colour = r.render(pose, K=np.array([[200.0, 0, 8], [0, 200.0, 8], [0, 0, 1]]))["color"]
    return tuple(int(c) for c in colour[8, 8, :3])


def test_meshes_without_colour_take_the_one_default_colour(tmp_path):
    # A triangle facing +Z (the camera) covering the frame's centre.
    flat = np.array([[[-1.0, -1.0, 0.0], [1.0, -1.0, 0.0], [0.0, 1.0, 0.0]]])
    meshes = {"arrays": world3d.Mesh(flat.reshape(-1, 3), [[0, 1, 2]])}
    for kind, write in WRITERS.items():
        write(tmp_path / f"t.{kind}", flat)
        meshes[kind] = world3d.load(tmp_path / f"t.{kind}")
    colours = {kind: unlit_centre_color(mesh) for kind, mesh in meshes.items()}
    assert colours == {kind: DEFAULT_COLOR for kind in meshes}


def test_back_faces_on_request_and_settable():
    # Clockwise as seen from +Z: a back face for the camera at +Z.
    back = world3d.Mesh([[-1.0, -1.0, 0.0], [0.0, 1.0, 0.0], [1.0, -1.0, 0.0]], [[0, 1, 2]])
    pose = np.eye(4)
    pose[2, 3] = 3.0
    r = world3d.Renderer(16, 16)
    r.add(back)
    assert r.cull_back_faces is True
    assert r.render(pose, outputs=("face_id",))["face_id"].max() == -1
    r.cull_back_faces = False
    assert r.render(pose, outputs=("face_id",))["face_id"][8, 8] == 0
    shown = world3d.Renderer(16, 16, cull_back_faces=False)
    shown.add(back)
    assert shown.render(pose, outputs=("face_id",))["face_id"][8, 8] == 0


def test_kept_output_memory_is_bounded_and_released():
    r = world3d.Renderer(64, 48)
    r.add(ball(1))
    assert r.kept_bytes == 0
    for _ in range(3):
        out = r.render(circle_poses(4), outputs=("color", "depth"))
        del out
    assert 0 < r.kept_bytes <= (512 + 64) << 20  # outputs, plus the drawing's scratch
    r.release()
    assert r.kept_bytes == 0
    # Arrays still held stay valid, and the renderer draws afresh.
    held = r.render(circle_poses(2), outputs=("depth",))["depth"]
    r.release()
    assert np.isfinite(held).any()
    assert np.array_equal(r.render(circle_poses(2), outputs=("depth",))["depth"], held)


def test_out_of_memory_names_the_frame_size():
    r = world3d.Renderer(65536, 65536)
    poses = np.stack([np.eye(4)] * 4096)
    with pytest.raises(MemoryError, match="4096 x 65536 x 65536"):
        r.render(poses, outputs=("depth",))
