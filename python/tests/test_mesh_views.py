"""A stack of views equals the same views rendered one by one, bit for bit,
for any thread count; only the outputs asked for come back; one shared
TriangleMesh draws the same on several renderers on several Python threads."""
import threading

import numpy as np
import pytest

import world3d
from mesh_scenes import ball, circle_poses

W, H = 48, 40
ALL = ("color", "depth", "mesh_id", "face_id")


def scene(threads, mesh):
    r = world3d.MeshRenderer(W, H, supersample=2, threads=threads, shading="phong")
    r.add(mesh, mesh_id=3)
    shifted = np.eye(4)
    shifted[:3, 3] = (0.9, 0.2, -0.4)
    r.add(mesh, transform=shifted[:3])
    return r


def test_stack_equals_single_views_for_any_thread_count():
    mesh = ball()
    poses = circle_poses(7)
    reference = [scene(1, mesh).render(pose, outputs=ALL) for pose in poses]
    assert {int(i) for i in np.unique(reference[0]["mesh_id"])} == {-1, 1, 3}
    for threads in (1, 2, 3, 5):
        stack = scene(threads, mesh).render(poses, outputs=ALL)
        for name in ALL:
            assert stack[name].shape[0] == len(poses)
            for v, single in enumerate(reference):
                assert np.array_equal(stack[name][v], single[name]), (name, v, threads)
        # One view alone on all the threads asked for.
        assert np.array_equal(scene(threads, mesh).render(poses[2])["color"],
                              reference[2]["color"])


def test_only_the_outputs_asked_for_come_back():
    r = scene(None, ball(1))
    pose = circle_poses(1)[0]
    out = r.render(pose, outputs=("depth",))
    assert set(out) == {"depth"} and out["depth"].dtype == np.float32
    out = r.render(pose, outputs="face_id")
    assert set(out) == {"face_id"} and out["face_id"].dtype == np.int64
    out = r.render(pose, outputs=ALL)
    assert out["color"].shape == (H, W, 4) and out["color"].dtype == np.uint8
    assert out["mesh_id"].dtype == np.int32
    empty = out["face_id"] == -1
    assert np.array_equal(empty, out["mesh_id"] == -1)
    assert np.array_equal(empty, np.isinf(out["depth"]))
    assert np.array_equal(empty, out["color"][..., 3] == 0)


def test_a_shared_mesh_draws_the_same_on_several_threads():
    mesh = ball(3)
    poses = circle_poses(4)
    expected = [scene(2, mesh).render(poses, outputs=ALL) for _ in range(3)]
    renderers = [scene(2, mesh) for _ in range(3)]
    results = [None] * 3

    def run(i):
        results[i] = [renderers[i].render(poses, outputs=ALL) for _ in range(3)][-1]

    workers = [threading.Thread(target=run, args=(i,)) for i in range(3)]
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()
    for got, want in zip(results, expected):
        for name in ALL:
            assert np.array_equal(got[name], want[name])


def test_default_light_comes_from_behind_the_viewer():
    # A square facing the camera: lit fully (ambient + diffuse = 255) by
    # the default light, whatever the pose.
    square = world3d.TriangleMesh([[-1, -1, 0], [1, -1, 0], [1, 1, 0], [-1, 1, 0]],
                                  [[0, 1, 2], [0, 2, 3]], color=(200, 100, 50))
    r = world3d.MeshRenderer(16, 16, shading="flat")
    r.add(square)
    pose = np.eye(4)
    pose[2, 3] = 1.0
    colour = r.render(pose, fov=120.0)["color"]
    assert tuple(colour[8, 8]) == (200, 100, 50, 255)
    r.light_direction = (0.0, 0.0, -1.0)  # from behind the square: ambient only
    assert tuple(r.render(pose, fov=120.0)["color"][8, 8][:3]) == (200 * 40 // 255,
                                                                   100 * 40 // 255,
                                                                   50 * 40 // 255)
    r.light_direction = None
    assert r.light is None and r.light_direction is None


def test_arrays_kept_by_the_caller_survive_later_renders():
    # The renderer reuses the memory of dropped results, never of held ones.
    r = scene(2, ball(1))
    poses = circle_poses(4)
    held = r.render(poses, outputs=ALL)
    copies = {name: array.copy() for name, array in held.items()}
    for _ in range(3):
        dropped = r.render(poses[::-1], outputs=ALL)
        del dropped
    single = r.render(poses[0], outputs=ALL)
    for name in ALL:
        assert np.array_equal(held[name], copies[name])
        assert np.array_equal(single[name], copies[name][0])
