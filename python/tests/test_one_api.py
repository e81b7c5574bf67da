"""One API: world3d.Renderer and world3d.Mesh are the engine's (with
MeshRenderer and TriangleMesh the same objects), the demo's names live in
world3d.demo, and a call written for the demo that meets the new classes
fails with an error naming where it went."""
import numpy as np
import pytest

import world3d
import world3d.demo
from mesh_scenes import ball


def test_aliases_are_the_same_objects_and_the_demo_is_a_submodule():
    assert world3d.Renderer is world3d.MeshRenderer
    assert world3d.Mesh is world3d.TriangleMesh
    assert world3d.__version__.startswith("2.0")
    demo_names = ("Renderer", "Mesh", "load", "lathe", "grid", "polyhedron", "geosphere")
    assert all(hasattr(world3d.demo, name) for name in demo_names)
    assert world3d.demo.Renderer is not world3d.Renderer
    assert world3d.demo.Mesh is not world3d.Mesh


def test_face_id_has_one_dtype_across_the_module():
    r = world3d.Renderer(16, 16)
    r.add(ball(1))
    pose = np.eye(4)
    pose[2, 3] = 3.0
    assert r.render(pose, outputs=("face_id",))["face_id"].dtype == np.int64
    d = world3d.demo.Renderer(16, 16)
    d.add(world3d.demo.geosphere(1.0, 1))
    d.look_at((0, 0, -3), (0, 0, 0))
    d.render()
    assert d.face_id is not None and d.face_id.dtype == np.int64
    assert world3d.demo.geosphere(1.0, 1).source_faces.dtype == np.int64


def test_render_gives_a_dict_that_pickles_as_one():
    import pickle
    out = make_renderer().render(outputs=("color", "depth"))
    assert isinstance(out, dict) and sorted(out) == ["color", "depth"]
    back = pickle.loads(pickle.dumps(out))
    assert type(back) is dict and np.array_equal(back["depth"], out["depth"])


def make_renderer():
    return world3d.Renderer(8, 8)


OLD_CALLS = [
    # (name, call, exception, text in the message)
    ("Renderer(mode=)", lambda: world3d.Renderer(8, 8, mode="phong"), TypeError,
     r"world3d\.demo\.Renderer"),
    ("Renderer(order=)", lambda: world3d.Renderer(8, 8, order="painter"), TypeError,
     r"world3d\.demo\.Renderer"),
    ("Renderer(fov=)", lambda: world3d.Renderer(8, 8, fov=40.0), TypeError,
     r"world3d\.demo\.Renderer"),
    ("look_at", lambda: make_renderer().look_at((0, 0, -3), (0, 0, 0)), AttributeError,
     r"world3d\.demo\.Renderer\.look_at"),
    ("model_view", lambda: make_renderer().model_view(30, 20), AttributeError,
     r"world3d\.demo\.Renderer\.model_view"),
    ("depth after render", lambda: make_renderer().depth, AttributeError,
     r"world3d\.demo\.Renderer\.depth"),
    ("render(background=)", lambda: make_renderer().render(background=(0, 0, 0)), TypeError,
     r"world3d\.demo\.Renderer\.render"),
    ("add a demo mesh", lambda: make_renderer().add(world3d.demo.geosphere(1.0, 1)), TypeError,
     r"world3d\.demo\.Mesh"),
    ("Mesh.translate", lambda: ball(1).translate((1, 0, 0)), AttributeError,
     r"world3d\.demo\.Mesh\.translate"),
    ("load(radius=)", lambda: world3d.load("x.obj", radius=400), TypeError,
     r"world3d\.demo\.load"),
    ("geosphere", lambda: world3d.geosphere(), AttributeError, r"world3d\.demo\.geosphere"),
    # render() still takes no argument, but gives a dict: used as the one
    # array the demo's render() gave, it names the demo.
    ("render() as an array", lambda: make_renderer().render()[..., 3], TypeError,
     r"world3d\.demo\.Renderer\.render"),
    ("np.asarray(render())", lambda: np.asarray(make_renderer().render()), TypeError,
     r"world3d\.demo\.Renderer\.render"),
    ("render().shape", lambda: make_renderer().render().shape, AttributeError,
     r"world3d\.demo\.Renderer\.render"),
    # Other faults keep their own messages.
    ("unknown attribute", lambda: make_renderer().shadows, AttributeError, "no attribute 'shadows'"),
    ("wrong types", lambda: world3d.Renderer("8", 8), TypeError, r"Renderer\(width, height"),
]


@pytest.mark.parametrize("name,call,error,text", OLD_CALLS, ids=[c[0] for c in OLD_CALLS])
def test_calls_of_the_demo_api_name_world3d_demo(name, call, error, text):
    with pytest.raises(error, match=text):
        call()
