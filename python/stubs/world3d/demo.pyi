# Type stubs of `world3d.demo` (python/src/demo_bindings.cpp): the demo's
# path, its names, signatures and array types as help() documents them.
from typing import Any, Protocol, Sequence

import numpy as np
import numpy.typing as npt

__version__: str

_Triple = tuple[float, float, float]
_Color = tuple[int, int, int]
_ArrayLike = npt.ArrayLike

class _HasVerticesAndFaces(Protocol):
    @property
    def vertices(self) -> Any: ...
    @property
    def faces(self) -> Any: ...

class Mesh:
    def __init__(
        self,
        vertices: _ArrayLike | _HasVerticesAndFaces,
        faces: _ArrayLike | None = None,
        *,
        color: _Color = ...,
        face_colors: _ArrayLike | None = None,
        vertex_colors: _ArrayLike | None = None,
        smooth: bool = True,
    ) -> None: ...
    @property
    def vertex_count(self) -> int: ...
    @property
    def face_count(self) -> int: ...
    @property
    def source_faces(self) -> npt.NDArray[np.int64]: ...
    @property
    def vertices(self) -> npt.NDArray[np.float64]: ...
    @property
    def bounding_sphere(self) -> tuple[_Triple, float]: ...
    def translate(self, offset: _Triple) -> Mesh: ...
    def rotate(self, axis: int | str, radians: float) -> Mesh: ...
    def copy(self) -> Mesh: ...

def load(path: str, radius: float = 400.0) -> list[Mesh]: ...
def lathe(
    heights: Sequence[float], radii: Sequence[float], colors: Sequence[_Color], segments: int = 24
) -> Mesh: ...
def grid(
    heights: Sequence[Sequence[float]],
    *,
    color: _Color = ...,
    row_spacing: float = 1.0,
    column_spacing: float = 1.0,
    height_scale: float = 1.0,
) -> Mesh: ...
def polyhedron(kind: str = "cube", size: float = 1.0, *, color: _Color = ...) -> Mesh: ...
def geosphere(
    radius: float = 1.0,
    levels: int = 2,
    *,
    color: _Color = ...,
    base: str = "icosahedron",
    smooth: bool = True,
) -> Mesh: ...

class Renderer:
    def __init__(
        self,
        width: int,
        height: int,
        *,
        supersample: int = 1,
        threads: int | None = None,
        mode: str = "gouraud",
        fov: float = 60.0,
        order: str = "depth",
    ) -> None: ...
    @property
    def width(self) -> int: ...
    @property
    def height(self) -> int: ...
    supersample: int
    threads: int
    mode: str
    order: str
    backface_culling: bool
    camera_position: _Triple
    camera_axes: tuple[_Triple, _Triple, _Triple]
    focal_length: int
    fov: float
    near: float | None
    far: float | None
    light: _Triple | None
    diffuse: int
    ambient: int
    def look_at(
        self, eye: _Triple, target: _Triple, up: _Triple = ..., fov: float | None = None
    ) -> None: ...
    def turn(self, axis: int | str, radians: float) -> None: ...
    def move(self, axis: int | str, distance: float) -> None: ...
    def model_view(self, yaw: float = 0.0, pitch: float = 0.0, distance: float = 1.0) -> None: ...
    def add(self, mesh: Mesh | Sequence[Mesh] | _HasVerticesAndFaces) -> None: ...
    def clear(self) -> None: ...
    @property
    def mesh_count(self) -> int: ...
    @property
    def face_count(self) -> int: ...
    def render(self, background: _Color | None = None) -> npt.NDArray[np.uint8]: ...
    @property
    def depth(self) -> npt.NDArray[np.float32] | None: ...
    @property
    def mesh_id(self) -> npt.NDArray[np.int32] | None: ...
    @property
    def face_id(self) -> npt.NDArray[np.int64] | None: ...
    @property
    def messages(self) -> list[str]: ...
