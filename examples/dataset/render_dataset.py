#!/usr/bin/python3
"""Renders a dataset: every mesh file of a folder from N views on a sphere
around it, colour as PNG and depth, mesh ids and face ids as .npy, on a Dask
cluster or on this machine alone.

    PYTHONPATH=build/python examples/dataset/render_dataset.py MESHES OUT \\
        [--views 100] [--size 320 240] [--scheduler tcp://host:8786 | --workers 2]

Each mesh is loaded with world3d.load(path, normalize=True) (as written, centred,
radius 1) and seen
from views spread evenly over a sphere of radius --distance, looking at its
centre with the vertical field of view --fov. View i of mesh NAME is written
as OUT/NAME/view_IIII_color.png (RGBA, alpha = coverage), _depth.npy
(float32, distance along the view axis, inf where empty), _mesh_id.npy and
_face_id.npy; each file is written under a temporary name and renamed, so
none is ever half-written.

Work is cut into tasks of --chunk views of one mesh, each drawn as one stack
(one view per thread). A worker loads each mesh and makes its renderer once
and keeps them for every later task of that mesh (a cache per worker, keyed
by path and frame size), so a task costs only its views.

Resumable: a view whose four files exist is skipped, so a run that stopped
(or was stopped) picks up where it was. A worker that dies mid-job loses
nothing written: the scheduler hands its tasks to the other workers (Dask
retries a task whose worker died, up to distributed.scheduler.allowed-
failures times), and --retries more times a task that raised. Without
--scheduler a LocalCluster of --workers processes runs on this machine;
--serial draws the same tasks in this process without Dask, the plain form
the Dask run is compared against.
"""
import argparse
import math
import os
import pathlib
import sys
import tempfile
import threading
import time
import types

import numpy as np

MESH_SUFFIXES = {".obj", ".stl", ".ply", ".off", ".glb", ".gltf", ".3mf", ".dae", ".fbx"}
OUTPUTS = ("color", "depth", "mesh_id", "face_id")


def mesh_files(folder):
    """The mesh files of a folder and its subfolders, in a stable order."""
    root = pathlib.Path(folder)
    return sorted(str(p) for p in root.rglob("*") if p.suffix.lower() in MESH_SUFFIXES)


def sphere_poses(count, distance):
    """count camera-to-world poses (OpenGL: looking down -Z, +Y up) spread
    evenly over a sphere (a Fibonacci lattice), each looking at the origin."""
    poses = np.empty((count, 4, 4))
    golden = math.pi * (3.0 - math.sqrt(5.0))
    for i in range(count):
        y = 1.0 - 2.0 * (i + 0.5) / count
        ring = math.sqrt(max(0.0, 1.0 - y * y))
        eye = distance * np.array([ring * math.cos(golden * i), y, ring * math.sin(golden * i)])
        back = eye / np.linalg.norm(eye)
        up = np.array([0.0, 1.0, 0.0]) if abs(back[1]) < 0.999 else np.array([0.0, 0.0, 1.0])
        right = np.cross(up, back)
        right /= np.linalg.norm(right)
        poses[i] = np.eye(4)
        poses[i, :3, 0], poses[i, :3, 1], poses[i, :3, 2] = right, np.cross(back, right), back
        poses[i, :3, 3] = eye
    return poses


def mesh_name(path, root):
    """The output folder of a mesh: its path under the input folder, '/' as '__'."""
    relative = pathlib.Path(path).resolve().relative_to(pathlib.Path(root).resolve())
    return str(relative.with_suffix("")).replace(os.sep, "__") + relative.suffix.replace(".", "_")


def view_files(out_dir, name, view):
    stem = os.path.join(out_dir, name, f"view_{view:04d}")
    return {"color": stem + "_color.png", "depth": stem + "_depth.npy",
            "mesh_id": stem + "_mesh_id.npy", "face_id": stem + "_face_id.npy"}


def write_atomically(path, write):
    """Writes through write(file) under a temporary name in the same folder,
    then renames it to path: readers see the whole file or none."""
    folder = os.path.dirname(path)
    handle, temporary = tempfile.mkstemp(prefix=".partial-", dir=folder)
    try:
        with os.fdopen(handle, "wb") as file:
            write(file)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def save_view(out_dir, name, view, arrays):
    from PIL import Image
    files = view_files(out_dir, name, view)
    for key in ("depth", "mesh_id", "face_id"):
        write_atomically(files[key], lambda f, a=arrays[key]: np.save(f, a))
    # The colour last: its file marks the view done.
    write_atomically(files["color"],
                     lambda f: Image.fromarray(arrays["color"], "RGBA").save(f, format="PNG"))


def view_done(out_dir, name, view):
    return all(os.path.exists(p) for p in view_files(out_dir, name, view).values())


# The holder of the cache outside Dask.
_THIS_PROCESS = types.SimpleNamespace()


def process_cache():
    """(dict, lock) of the meshes and renderers kept for the life of this
    worker: on the Dask worker object when the task runs on one (the task's
    function may travel by value, so it holds no cache of its own), else on
    this module (--serial)."""
    try:
        from distributed import get_worker
        holder = get_worker()
    except (ImportError, ValueError):
        holder = _THIS_PROCESS
    # setdefault is atomic under the GIL: two tasks of one worker get one cache.
    return holder.__dict__.setdefault("world3d_dataset_cache", ({}, threading.Lock()))


def cached_renderer(path, width, height, supersample, threads):
    import world3d
    cache, lock = process_cache()
    key = (path, width, height, supersample, threads)
    with lock:
        if key not in cache:
            renderer = world3d.Renderer(width, height, supersample=supersample, threads=threads)
            renderer.add(world3d.load(path, normalize=True), mesh_id=0)
            cache[key] = renderer
        return cache[key]


def render_task(path, name, views, settings):
    """Draws the views of one mesh not yet on disk as one stack and saves
    them. Returns the number of views drawn."""
    missing = [v for v in views if not view_done(settings["out"], name, v)]
    if not missing:
        return 0
    os.makedirs(os.path.join(settings["out"], name), exist_ok=True)
    renderer = cached_renderer(path, settings["width"], settings["height"],
                               settings["supersample"], settings["threads"])
    poses = sphere_poses(settings["views"], settings["distance"])[missing]
    frames = renderer.render(poses, fov=settings["fov"], outputs=OUTPUTS)
    for i, view in enumerate(missing):
        save_view(settings["out"], name, view, {k: frames[k][i] for k in OUTPUTS})
    return len(missing)


def tasks(meshes, root, settings):
    """(path, name, views) of each task: --chunk views of one mesh."""
    chunk = settings["chunk"]
    out = []
    for path in meshes:
        name = mesh_name(path, root)
        for first in range(0, settings["views"], chunk):
            out.append((path, name, list(range(first, min(first + chunk, settings["views"])))))
    return out


def run_serial(meshes, root, settings, progress=None):
    """The plain form: every task in this process, one after the other."""
    drawn = 0
    for path, name, views in tasks(meshes, root, settings):
        drawn += render_task(path, name, views, settings)
        if progress:
            progress.update(1)
    return drawn


def run_dask(client, meshes, root, settings, retries=2, progress=None):
    """Every task on the cluster of client; returns the views drawn."""
    from distributed import as_completed
    futures = [client.submit(render_task, path, name, views, settings, retries=retries,
                             pure=False)
               for path, name, views in tasks(meshes, root, settings)]
    drawn = 0
    for future in as_completed(futures):
        drawn += future.result()
        if progress:
            progress.update(1)
    return drawn


def settings_of(args):
    return {"out": os.path.abspath(args.out), "views": args.views, "width": args.size[0],
            "height": args.size[1], "supersample": args.supersample, "fov": args.fov,
            "distance": args.distance, "chunk": args.chunk, "threads": args.render_threads}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     epilog=__doc__.split("\n\n", 2)[2],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("meshes", help="folder of mesh files (searched recursively)")
    parser.add_argument("out", help="output folder")
    parser.add_argument("--views", type=int, default=100, help="views per mesh (100)")
    parser.add_argument("--size", type=int, nargs=2, default=(320, 240), metavar=("W", "H"))
    parser.add_argument("--supersample", type=int, default=1)
    parser.add_argument("--fov", type=float, default=40.0, help="vertical, degrees (40)")
    parser.add_argument("--distance", type=float, default=3.0,
                        help="camera distance from the mesh's centre; the mesh has radius 1")
    parser.add_argument("--chunk", type=int, default=16, help="views per task (16)")
    parser.add_argument("--render-threads", type=int, default=None,
                        help="threads of each worker's renderer (default: all)")
    parser.add_argument("--scheduler", help="address of a running Dask scheduler")
    parser.add_argument("--workers", type=int, default=2,
                        help="worker processes of the LocalCluster without --scheduler (2)")
    parser.add_argument("--retries", type=int, default=2,
                        help="more tries of a task that raised (2)")
    parser.add_argument("--serial", action="store_true",
                        help="no Dask: every task in this process, one after the other")
    args = parser.parse_args()
    meshes = mesh_files(args.meshes)
    if not meshes:
        parser.error(f"no mesh files in {args.meshes}")
    settings = settings_of(args)
    os.makedirs(settings["out"], exist_ok=True)
    try:
        from tqdm import tqdm
        progress = tqdm(total=len(tasks(meshes, args.meshes, settings)), unit="task",
                        file=sys.stderr)
    except ImportError:
        progress = None
    # Timed from the first task on (the cluster's start is left out).
    if args.serial:
        start = time.perf_counter()
        drawn = run_serial(meshes, args.meshes, settings, progress)
    else:
        from distributed import Client, LocalCluster
        if args.scheduler:
            client = Client(args.scheduler)
        else:
            client = Client(LocalCluster(n_workers=args.workers, threads_per_worker=1,
                                         processes=True, dashboard_address=None))
        with client:
            start = time.perf_counter()
            drawn = run_dask(client, meshes, args.meshes, settings, args.retries, progress)
    seconds = time.perf_counter() - start
    if progress:
        progress.close()
    print(f"{drawn} views of {len(meshes)} meshes drawn in {seconds:.2f} s: "
          f"{drawn / seconds if seconds > 0 else 0:.1f} views/s")


if __name__ == "__main__":
    main()
