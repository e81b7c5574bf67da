"""Poses as datasets write them: a rotation orthonormal within 1e-4 (text
with 6 decimals, say) is taken and re-orthonormalised, drawing as the exact
pose does; beyond it (a 1 % scale) the pose is refused with the deviation
measured."""
import numpy as np
import pytest

import world3d
from mesh_scenes import ball, look_at_pose


def random_poses(count, seed=38):
    rng = np.random.default_rng(seed)
    poses = []
    for _ in range(count):
        direction = rng.normal(size=3)
        eye = 3.0 * direction / np.linalg.norm(direction)
        up = rng.normal(size=3)
        poses.append(look_at_pose(eye, (0.0, 0.0, 0.0), up))
    return np.stack(poses)


def written_with(poses, decimals):
    """The poses as text with a fixed number of decimals, read back."""
    text = "\n".join(" ".join(f"{v:.{decimals}f}" for v in pose.reshape(-1)) for pose in poses)
    return np.array([[float(v) for v in line.split()] for line in text.splitlines()]).reshape(
        poses.shape)


def test_200_random_poses_written_with_6_decimals_are_taken_and_draw_as_exact():
    exact = random_poses(200)
    written = written_with(exact, 6)
    r = world3d.Renderer(32, 24)
    r.add(ball(1))
    for pose in written:
        r.render(pose, outputs=("depth",))  # no refusal, one by one
    drawn = r.render(written, outputs=("depth",))["depth"]
    reference = r.render(exact, outputs=("depth",))["depth"]
    covered = np.isfinite(reference)
    # The same pixels covered but for a few on outlines; depths within the
    # rounding of the text.
    assert (np.isfinite(drawn) != covered).mean() < 0.01
    both = covered & np.isfinite(drawn)
    assert np.allclose(drawn[both], reference[both], rtol=1e-4, atol=1e-4)


def test_opencv_rotations_written_with_6_decimals_are_taken():
    exact = random_poses(20)
    r = world3d.Renderer(32, 24)
    r.add(ball(1))
    K = np.array([[30.0, 0.0, 15.5], [0.0, 30.0, 11.5], [0.0, 0.0, 1.0]])
    flip = np.diag([1.0, -1.0, -1.0])
    R = np.stack([flip @ pose[:3, :3].T for pose in exact])
    t = np.stack([-Ri @ pose[:3, 3] for Ri, pose in zip(R, exact)])
    r.render(R=np.round(R, 6), t=t, K=K)


@pytest.mark.parametrize("scale,deviation", [(1.01, "2.01e-02"), (1.0002, "4.00e-04")])
def test_a_scaled_pose_is_refused_with_its_deviation(scale, deviation):
    pose = random_poses(1)[0]
    pose[:3, :3] *= scale
    r = world3d.Renderer(8, 8)
    with pytest.raises(ValueError, match=f"orthonormal.*{deviation}"):
        r.render(pose)
