#!/usr/bin/python3
"""Time per frame of the Python module against a peer that also draws
meshes into numpy arrays from Python: a 100,000-triangle torus at 640 x 480,
colour, the array copies included.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_peer.py [--frames N]

(the peers: install_packages "${PEER_PACKAGES[@]}" from scripts/common.sh)

world3d.demo's renderer is timed in every solid mode, in its default depth
order, with the transparent background (the alpha from the coverage of one
draw) and over an opaque background. world3d.Renderer is timed with colour,
depth, mesh ids and face ids (against VTK) and with depth and face ids alone
(against Embree): one view per call, and a stack of 64 views per call (one
view per thread), per view. The peers run in child processes: VTK's
off-screen rendering (python3-vtk9) under Xvfb (xvfb-run), Open3D's
OffscreenRenderer (python3-open3d), and Embree 3's ray casting through
ctypes (libembree3-3, bench/embree_rays.py: one ray per pixel on all
cores), each reported as it ran or as it failed. Run it on a quiet
machine; it prints one line per case, milliseconds per frame (the median
of the frames after two warm-up frames).
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import time

import numpy as np

WIDTH, HEIGHT = 640, 480
RINGS, SEGMENTS = 250, 200  # quads of the torus: 2 x 250 x 200 = 100,000 triangles


def torus():
    """Vertices (N, 3), triangles (100000, 3) of a torus about the Y axis,
    centred on the origin, outer radius 1.5."""
    u = np.linspace(0, 2 * np.pi, RINGS, endpoint=False)
    v = np.linspace(0, 2 * np.pi, SEGMENTS, endpoint=False)
    uu, vv = np.meshgrid(u, v, indexing="ij")
    radius, tube = 1.0, 0.5
    x = (radius + tube * np.cos(vv)) * np.cos(uu)
    z = (radius + tube * np.cos(vv)) * np.sin(uu)
    y = tube * np.sin(vv)
    vertices = np.stack([x, y, z], axis=-1).reshape(-1, 3)
    i, j = np.meshgrid(np.arange(RINGS), np.arange(SEGMENTS), indexing="ij")
    a = i * SEGMENTS + j
    b = ((i + 1) % RINGS) * SEGMENTS + j
    c = ((i + 1) % RINGS) * SEGMENTS + (j + 1) % SEGMENTS
    d = i * SEGMENTS + (j + 1) % SEGMENTS
    triangles = np.concatenate([np.stack([a, b, c], -1).reshape(-1, 3),
                                np.stack([a, c, d], -1).reshape(-1, 3)])
    return vertices, triangles


def outward_torus():
    """The torus with each triangle counter-clockwise seen from outside: the
    front faces of world3d.Renderer (GL's convention), which culls the
    others; torus() winds them the other way, the demo's."""
    vertices, triangles = torus()
    return vertices, triangles[:, [0, 2, 1]]


EYE, TARGET, UP = (0.0, 2.2, 3.2), (0.0, 0.0, 0.0), (0.0, 1.0, 0.0)
FOV = 45.0


def timed(draw, frames):
    draw()
    draw()
    times = []
    for _ in range(frames):
        start = time.perf_counter()
        image = draw()
        times.append(time.perf_counter() - start)
        assert image.shape[:2] == (HEIGHT, WIDTH)
    return 1000 * statistics.median(times)


def run_world3d(frames):
    import world3d
    import world3d.demo
    vertices, triangles = torus()
    mesh = world3d.demo.Mesh(vertices, triangles, color=(240, 128, 48))
    print(f"world3d {world3d.__version__} demo: {mesh.face_count} faces, {WIDTH} x {HEIGHT}, "
          f"{os.cpu_count()} threads")
    r = world3d.demo.Renderer(WIDTH, HEIGHT)
    r.add(mesh)
    r.look_at(EYE, TARGET, up=UP, fov=FOV)
    r.light = (2.0, 4.0, 4.0)
    for mode in ("flat", "gouraud", "phong"):
        r.mode = mode
        print(f"world3d {mode} transparent: {timed(r.render, frames):.2f} ms")
        print(f"world3d {mode} opaque: "
              f"{timed(lambda: r.render(background=(0, 0, 0)), frames):.2f} ms")


def look_at_pose(eye, target, up):
    """An OpenGL camera-to-world pose at eye looking at target."""
    eye, target, up = (np.asarray(v, dtype=np.float64) for v in (eye, target, up))
    back = (eye - target) / np.linalg.norm(eye - target)
    right = np.cross(up, back)
    right /= np.linalg.norm(right)
    pose = np.eye(4)
    pose[:3, 0], pose[:3, 1], pose[:3, 2], pose[:3, 3] = right, np.cross(back, right), back, eye
    return pose


STACK = 64


def run_world3d_mesh(frames):
    import world3d
    vertices, triangles = outward_torus()
    mesh = world3d.Mesh(vertices, triangles, color=(240, 128, 48))
    r = world3d.Renderer(WIDTH, HEIGHT)
    r.add(mesh)
    distance = np.linalg.norm(EYE)
    poses = np.stack([look_at_pose((distance * np.sin(a), EYE[1], distance * np.cos(a)),
                                   TARGET, UP)
                      for a in np.linspace(0, 2 * np.pi, STACK, endpoint=False)])
    outputs = ("color", "depth", "mesh_id", "face_id")
    print(f"world3d Renderer: {mesh.triangle_count} triangles, {WIDTH} x {HEIGHT}, "
          f"{r.threads} threads, outputs {', '.join(outputs)}")
    single = timed(lambda: r.render(poses[0], fov=FOV, outputs=outputs)["color"], frames)
    print(f"world3d mesh single view: {single:.2f} ms")
    rays = timed(lambda: r.render(poses[0], fov=FOV, outputs=("depth", "face_id"))["depth"],
                 frames)
    print(f"world3d mesh depth and face ids: {rays:.2f} ms")

    def singles():
        for pose in poses:
            image = r.render(pose, fov=FOV, outputs=outputs)["color"]
        return image

    def stack():
        return r.render(poses, fov=FOV, outputs=outputs)["color"][-1]

    rounds = max(3, frames // 8)
    per_single = timed(singles, rounds) / STACK
    per_stacked = timed(stack, rounds) / STACK
    print(f"world3d mesh {STACK} single calls: {per_single:.2f} ms a view")
    print(f"world3d mesh stack of {STACK}: {per_stacked:.2f} ms a view "
          f"({per_single / per_stacked:.2f}x the single calls)")


def run_vtk(frames):
    import vtk
    from vtk.util.numpy_support import numpy_to_vtk, numpy_to_vtkIdTypeArray, vtk_to_numpy
    vertices, triangles = torus()
    points = vtk.vtkPoints()
    points.SetData(numpy_to_vtk(vertices, deep=True))
    cells = vtk.vtkCellArray()
    connectivity = np.hstack([np.full((len(triangles), 1), 3), triangles]).ravel()
    cells.SetCells(len(triangles),
                   numpy_to_vtkIdTypeArray(connectivity.astype(np.int64), deep=True))
    poly = vtk.vtkPolyData()
    poly.SetPoints(points)
    poly.SetPolys(cells)
    normals = vtk.vtkPolyDataNormals()  # smooth shading, as world3d's Gouraud
    normals.SetInputData(poly)
    mapper = vtk.vtkPolyDataMapper()
    mapper.SetInputConnection(normals.GetOutputPort())
    actor = vtk.vtkActor()
    actor.SetMapper(mapper)
    actor.GetProperty().SetColor(240 / 255, 128 / 255, 48 / 255)
    renderer = vtk.vtkRenderer()
    renderer.AddActor(actor)
    renderer.SetBackground(0, 0, 0)
    camera = renderer.GetActiveCamera()
    camera.SetPosition(*EYE)
    camera.SetFocalPoint(*TARGET)
    camera.SetViewUp(*UP)
    camera.SetViewAngle(FOV)
    renderer.ResetCameraClippingRange()
    window = vtk.vtkRenderWindow()
    window.SetOffScreenRendering(1)
    window.SetAlphaBitPlanes(1)
    window.AddRenderer(renderer)
    window.SetSize(WIDTH, HEIGHT)
    window.Render()
    gl = [line for line in window.ReportCapabilities().splitlines() if "renderer string" in line]
    print(f"vtk {vtk.vtkVersion.GetVTKVersion()}: {window.GetClassName()}, "
          f"{gl[0].split(':', 1)[1].strip() if gl else 'unknown OpenGL renderer'}")
    pixels = vtk.vtkUnsignedCharArray()

    def draw():
        window.Render()
        window.GetRGBACharPixelData(0, 0, WIDTH - 1, HEIGHT - 1, 0, pixels)
        return vtk_to_numpy(pixels).reshape(HEIGHT, WIDTH, 4)[::-1].copy()

    print(f"vtk gouraud opaque: {timed(draw, frames):.2f} ms")


def run_embree(frames):
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from embree_rays import EmbreeScene
    vertices, triangles = outward_torus()
    scene = EmbreeScene(vertices, triangles)
    pose = look_at_pose(EYE, TARGET, UP)
    focal = (HEIGHT / 2) / np.tan(np.radians(FOV) / 2)
    threads = os.cpu_count() or 1
    rays = scene.rays(pose, focal, WIDTH, HEIGHT)  # made once: only the casting is timed
    depth, ids = scene.cast(rays, (HEIGHT, WIDTH), threads)
    print(f"embree 3 (ctypes): {len(triangles)} triangles, {threads} threads, "
          f"{np.isfinite(depth).mean():.0%} of the rays hit")
    print(f"embree depth and triangle ids: "
          f"{timed(lambda: scene.cast(rays, (HEIGHT, WIDTH), threads)[0], frames):.2f} ms")
    scene.close()


def run_open3d(frames):
    import open3d as o3d
    vertices, triangles = torus()
    mesh = o3d.geometry.TriangleMesh(o3d.utility.Vector3dVector(vertices),
                                     o3d.utility.Vector3iVector(triangles.astype(np.int32)))
    mesh.compute_vertex_normals()
    mesh.paint_uniform_color((240 / 255, 128 / 255, 48 / 255))
    renderer = o3d.visualization.rendering.OffscreenRenderer(WIDTH, HEIGHT)
    material = o3d.visualization.rendering.MaterialRecord()
    material.shader = "defaultLit"
    renderer.scene.add_geometry("torus", mesh, material)
    renderer.setup_camera(FOV, TARGET, EYE, UP)
    print(f"open3d {o3d.__version__}")

    def draw():
        return np.asarray(renderer.render_to_image())

    print(f"open3d gouraud opaque: {timed(draw, frames):.2f} ms")


def child(peer, frames, under_xvfb):
    command = [sys.executable, os.path.abspath(__file__), "--only", peer, "--frames", str(frames)]
    if under_xvfb:
        command = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"] + command
    result = subprocess.run(command, capture_output=True, text=True, timeout=600)
    if result.returncode != 0:
        # The last line that says something, without colour codes.
        lines = [re.sub(r"\x1b\[[0-9;]*m", "", line).strip()
                 for line in result.stderr.splitlines()]
        last = ([line for line in lines if line] or ["(no output)"])[-1]
        print(f"{peer}: failed (exit status {result.returncode}): {last}")
    print(result.stdout, end="")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--frames", type=int, default=20)
    parser.add_argument("--only", choices=["world3d", "world3d_mesh", "vtk", "open3d", "embree"])
    args = parser.parse_args()
    runs = {"world3d": run_world3d, "world3d_mesh": run_world3d_mesh, "vtk": run_vtk,
            "open3d": run_open3d, "embree": run_embree}
    if args.only:
        runs[args.only](args.frames)
        return
    run_world3d(args.frames)
    run_world3d_mesh(args.frames)
    child("vtk", args.frames, under_xvfb=True)
    child("open3d", args.frames, under_xvfb=False)
    child("embree", args.frames, under_xvfb=False)


if __name__ == "__main__":
    main()
