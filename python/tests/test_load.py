"""world3d.load reads a file as written whatever its format (the same
triangles as STL and as OBJ load alike), turns Z up on request and
normalises on request; load_mesh keeps what it did (centred, radius 1, the
format's up axis). A bad file raises world3d.LoadError."""
import struct

import numpy as np
import pytest

import world3d

TRIANGLES = np.array([[[0.0, 0.0, 0.0], [2.0, 0.0, 0.0], [0.0, 3.0, 0.0]],
                      [[0.0, 0.0, 0.0], [0.0, 3.0, 0.0], [0.0, 0.0, 5.0]]])


def write_obj(path, triangles):
    lines = [f"v {x} {y} {z}" for x, y, z in triangles.reshape(-1, 3)]
    lines += [f"f {3 * i + 1} {3 * i + 2} {3 * i + 3}" for i in range(len(triangles))]
    path.write_text("\n".join(lines) + "\n")


def write_stl(path, triangles):
    data = bytearray(80) + struct.pack("<I", len(triangles))
    for t in triangles:
        data += struct.pack("<12fH", 0, 0, 0, *t.reshape(-1), 0)
    path.write_bytes(bytes(data))


def write_ply(path, triangles):
    points = triangles.reshape(-1, 3)
    lines = ["ply", "format ascii 1.0", f"element vertex {len(points)}", "property float x",
             "property float y", "property float z", f"element face {len(triangles)}",
             "property list uchar int vertex_indices", "end_header"]
    lines += [f"{x} {y} {z}" for x, y, z in points]
    lines += [f"3 {3 * i} {3 * i + 1} {3 * i + 2}" for i in range(len(triangles))]
    path.write_text("\n".join(lines) + "\n")


WRITERS = {"obj": write_obj, "stl": write_stl, "ply": write_ply}


def corner_set(mesh):
    """The mesh's triangles as a sorted array of corner triples."""
    corners = mesh.vertices[mesh.faces].reshape(-1, 9)
    return corners[np.lexsort(corners.T[::-1])]


@pytest.fixture(params=sorted(WRITERS))
def written(request, tmp_path):
    path = tmp_path / f"part.{request.param}"
    WRITERS[request.param](path, TRIANGLES)
    return path


def test_load_keeps_the_file_coordinates_in_every_format(written):
    expected = world3d.Mesh(TRIANGLES.reshape(-1, 3), np.arange(6).reshape(2, 3))
    assert np.array_equal(corner_set(world3d.load(written)), corner_set(expected))
    assert np.array_equal(corner_set(world3d.load(written, up="y")), corner_set(expected))


def test_up_z_turns_z_up_into_y_up(written):
    x, y, z = TRIANGLES.reshape(-1, 3).T
    turned = world3d.Mesh(np.stack([x, z, -y], axis=1), np.arange(6).reshape(2, 3))
    assert np.array_equal(corner_set(world3d.load(written, up="z")), corner_set(turned))


def test_normalize_centres_and_scales_to_radius_one(written):
    mesh = world3d.load(written, normalize=True)
    as_written = world3d.load(written)
    v = mesh.vertices.astype(np.float64)
    assert np.isclose(np.linalg.norm(v, axis=1).max(), 1.0, atol=1e-6)
    # The same shape: only moved and scaled, not turned.
    w = as_written.vertices.astype(np.float64)
    scale = (v.max(axis=0) - v.min(axis=0)) / (w.max(axis=0) - w.min(axis=0))
    assert np.allclose(scale, scale[0], rtol=1e-6)


def test_load_mesh_keeps_its_behaviour(tmp_path):
    # STL (Z up) is turned, OBJ (Y up) is not; both centred at radius 1.
    write_stl(tmp_path / "a.stl", TRIANGLES)
    write_obj(tmp_path / "a.obj", TRIANGLES)
    stl, obj = world3d.load_mesh(tmp_path / "a.stl"), world3d.load_mesh(tmp_path / "a.obj")
    for mesh in (stl, obj):
        assert np.isclose(np.linalg.norm(mesh.vertices, axis=1).max(), 1.0, atol=1e-6)
    # The OBJ's longest side (Z) stays Z; the STL's Z became Y.
    assert np.ptp(obj.vertices, axis=0).argmax() == 2
    assert np.ptp(stl.vertices, axis=0).argmax() == 1


@pytest.mark.parametrize("call,error,text", [
    (lambda p: world3d.load(p / "missing.obj"), world3d.LoadError, "missing.obj"),
    (lambda p: world3d.load(p / "bad.stl"), world3d.LoadError, "bad.stl"),
    (lambda p: world3d.load(p / "a.obj", up="w"), ValueError, "up"),
])
def test_bad_files_and_arguments_raise(tmp_path, call, error, text):
    (tmp_path / "bad.stl").write_bytes(b"solid nothing\nfacet normal\n")
    write_obj(tmp_path / "a.obj", TRIANGLES)
    with pytest.raises(error, match=text):
        call(tmp_path)
    assert issubclass(world3d.LoadError, OSError)
