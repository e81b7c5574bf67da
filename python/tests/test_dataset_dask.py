"""examples/dataset/render_dataset.py: a LocalCluster of two workers writes
the same files as the plain loop in one process, and a second run draws only
the views whose files are missing. Skipped where Dask is not installed."""
import importlib
import os
import pathlib
import sys

import numpy as np
import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]


def load_script():
    sys.path.insert(0, str(ROOT / "examples" / "dataset"))
    try:
        return importlib.import_module("render_dataset")
    finally:
        sys.path.pop(0)


def write_meshes(folder):
    folder.mkdir()
    (folder / "tetra.obj").write_text("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n"
                                      "f 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n")
    sub = folder / "more"
    sub.mkdir()
    (sub / "pyramid.obj").write_text("v -1 0 -1\nv 1 0 -1\nv 1 0 1\nv -1 0 1\nv 0 1.5 0\n"
                                     "f 1 2 3 4\nf 1 5 2\nf 2 5 3\nf 3 5 4\nf 4 5 1\n")


def read_all(out):
    from PIL import Image
    arrays = {}
    for path in sorted(pathlib.Path(out).rglob("*")):
        if path.suffix == ".npy":
            arrays[str(path.relative_to(out))] = np.load(path)
        elif path.suffix == ".png":
            arrays[str(path.relative_to(out))] = np.asarray(Image.open(path))
        else:
            assert path.is_dir(), f"a stray file: {path}"
    return arrays


def test_local_cluster_writes_what_the_plain_loop_writes(tmp_path):
    distributed = pytest.importorskip(
        "distributed", reason="Dask (python3-distributed) is not installed: not tested")
    script = load_script()
    meshes_dir = tmp_path / "meshes"
    write_meshes(meshes_dir)
    meshes = script.mesh_files(meshes_dir)
    settings = {"views": 6, "width": 24, "height": 18, "supersample": 2, "fov": 40.0,
                "distance": 3.0, "chunk": 4, "threads": None}

    serial = dict(settings, out=str(tmp_path / "serial"))
    assert script.run_serial(meshes, meshes_dir, serial) == 12
    expected = read_all(serial["out"])
    assert len(expected) == 2 * 6 * 4
    assert any((a != -1).any() for k, a in expected.items() if k.endswith("face_id.npy"))

    parallel = dict(settings, out=str(tmp_path / "dask"))
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=False,
                                  dashboard_address=None) as cluster, \
            distributed.Client(cluster) as client:
        assert script.run_dask(client, meshes, meshes_dir, parallel) == 12
        got = read_all(parallel["out"])
        assert got.keys() == expected.keys()
        for key in expected:
            assert np.array_equal(got[key], expected[key]), key
        # Resumed: nothing to draw, then only the view whose file is gone.
        assert script.run_dask(client, meshes, meshes_dir, parallel) == 0
        os.unlink(os.path.join(parallel["out"], "tetra_obj", "view_0005_depth.npy"))
        assert script.run_dask(client, meshes, meshes_dir, parallel) == 1
    assert read_all(parallel["out"]).keys() == expected.keys()
