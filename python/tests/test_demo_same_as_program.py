"""The module draws exactly what world3d-render draws for the same model,
view, mode and supersampling: the same bits."""
import os
import pathlib
import subprocess

import numpy as np
import pytest
from PIL import Image

import world3d
import world3d.demo

PROGRAM = os.environ.get("WORLD3D_RENDER", "")
MODEL = pathlib.Path(__file__).resolve().parents[2] / "docs" / "models" / "torus_knot.ply"

pytestmark = pytest.mark.skipif(not PROGRAM, reason="world3d-render is not built")


def program_frame(tmp_path, view, events, size=(160, 120)):
    out = tmp_path / "frame.png"
    command = [PROGRAM, "--seed", "1", "--model", str(MODEL), "--view", view, "--no-stars",
               "--no-help", "--size", f"{size[0]}x{size[1]}", "--out", str(out)]
    if events:
        command += ["--events", events]
    subprocess.run(command, check=True, capture_output=True)
    return np.asarray(Image.open(out).convert("RGB"))


@pytest.mark.parametrize("view, events, mode, supersample", [
    ("30:20", "", "gouraud", 1),
    ("20:60", "1:down:P", "phong", 1),
    ("-45:10", "1:down:F", "flat", 1),
    ("0:0", "1:down:W", "wireframe", 1),
    ("30:20", "1:down:2", "gouraud", 4),
    ("90:-30", "1:down:P;1:down:1", "phong", 2),
])
def test_same_pixels_as_world3d_render(tmp_path, view, events, mode, supersample):
    expected = program_frame(tmp_path, view, events)
    yaw, pitch = (float(part) for part in view.split(":"))
    r = world3d.demo.Renderer(160, 120, supersample=supersample, mode=mode, threads=2)
    r.focal_length = 600  # the programs' focal length
    r.add(world3d.demo.load(str(MODEL)))
    r.model_view(yaw, pitch)
    over_black = r.render(background=(0, 0, 0))
    assert np.array_equal(over_black[..., :3], expected)
    # The transparent frame agrees wherever the model covers a pixel whole.
    transparent = r.render()
    whole = transparent[..., 3] == 255
    assert whole.sum() > 1000
    assert np.array_equal(transparent[whole, :3], expected[whole])
    assert r.messages == []
