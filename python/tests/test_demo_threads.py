"""Renderers on several Python threads at once: the same arrays as drawn one
after the other, each with its own messages, whatever the thread counts."""
import threading

import numpy as np
import pytest

import world3d
import world3d.demo
from conftest import cube_arrays

PROJECT_FAILURE = "Exception in World PerspectiveProject method"


def sphere_renderer(threads):
    r = world3d.demo.Renderer(160, 120, supersample=2, mode="phong", threads=threads)
    r.add(world3d.demo.geosphere(1.0, 4, color=(240, 128, 48)))
    r.add(world3d.demo.polyhedron("dodecahedron", 0.6, color=(80, 200, 90)).translate((1.2, 0, 0.5)))
    r.look_at((1, -2, -4), (0.3, 0, 0))
    return r


def failing_renderer(threads):
    # A vertex exactly in the camera's plane cannot be projected in
    # painter's order: the library shows its guard message and goes on.
    r = world3d.demo.Renderer(120, 90, threads=threads, order="painter")
    vertices = np.array([[1.0, 0.0, 0.0], [0.0, 0.0, 50.0], [1.0, 1.0, 50.0]])
    r.add(world3d.demo.Mesh(vertices, [[0, 1, 2]]))
    r.add(world3d.demo.Mesh(vertices, [[0, 2, 1]]))
    r.camera_position = (0, 0, 0)
    return r


MODES = ["wireframe", "flat", "gouraud", "phong"]


def frames(r):
    """A frame in each mode, and the messages of the last."""
    out = []
    for mode in MODES:
        r.mode = mode
        out.append(r.render())
    return out, r.messages


@pytest.mark.parametrize("threads", [1, 2, 3])
def test_two_threads_give_the_arrays_of_one_after_the_other(threads):
    factories = [sphere_renderer, failing_renderer]
    sequential = [frames(factory(threads)) for factory in factories]

    renderers = [factory(threads) for factory in factories]
    results = [None, None]

    def run(index):
        results[index] = frames(renderers[index])

    workers = [threading.Thread(target=run, args=(i,)) for i in range(2)]
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()

    for (mine, my_messages), (theirs, their_messages) in zip(results, sequential):
        assert all(np.array_equal(a, b) for a, b in zip(mine, theirs))
        assert my_messages == their_messages
    assert results[0][1] == []
    assert PROJECT_FAILURE in results[1][1]


def test_thread_count_does_not_change_a_pixel():
    pictures = [sphere_renderer(threads).render() for threads in (1, 2, 3, 8)]
    assert all(np.array_equal(pictures[0], p) for p in pictures[1:])


def test_one_renderer_shared_by_threads_draws_whole_frames():
    vertices, faces, colors = cube_arrays()
    r = world3d.demo.Renderer(64, 64, supersample=2)
    r.add(world3d.demo.Mesh(vertices, faces, face_colors=colors))
    r.look_at((2, -2, -5), (0, 0, 0))
    reference = r.render()
    results = []

    def run():
        for _ in range(5):
            results.append(r.render())

    workers = [threading.Thread(target=run) for _ in range(3)]
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()
    assert len(results) == 15
    assert all(np.array_equal(reference, image) for image in results)
