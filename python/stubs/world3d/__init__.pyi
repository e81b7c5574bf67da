# Type stubs of the compiled module `world3d` (python/src/module.cpp,
# mesh_bindings.cpp): the engine's names, signatures and array types as
# help() documents them; the demo's are in demo.pyi. Installed as the stub
# package world3d-stubs beside the module.
from os import PathLike
from typing import Any, Literal, Protocol, Sequence

import numpy as np
import numpy.typing as npt

from . import demo as demo

__version__: str

_Triple = tuple[float, float, float]
_Color = tuple[int, int, int]
_ArrayLike = npt.ArrayLike
_Path = str | PathLike[str]
_Output = Literal["color", "depth", "mesh_id", "face_id", "normal"]

class _HasVerticesAndFaces(Protocol):
    @property
    def vertices(self) -> Any: ...
    @property
    def faces(self) -> Any: ...

class LoadError(OSError): ...

class Mesh:
    def __init__(
        self,
        vertices: _ArrayLike | _HasVerticesAndFaces,
        faces: _ArrayLike | None = None,
        *,
        face_colors: _ArrayLike | None = None,
        vertex_colors: _ArrayLike | None = None,
        color: _Color = ...,
        normals: _ArrayLike | None = None,
        uv: _ArrayLike | None = None,
        texture: _ArrayLike | None = None,
    ) -> None: ...
    @staticmethod
    def from_mesh(mesh: demo.Mesh) -> Mesh: ...
    @property
    def vertex_count(self) -> int: ...
    @property
    def triangle_count(self) -> int: ...
    @property
    def vertices(self) -> npt.NDArray[np.float32]: ...
    @property
    def faces(self) -> npt.NDArray[np.int64]: ...
    @property
    def bounds(self) -> tuple[_Triple, _Triple]: ...
    def __getstate__(self) -> tuple[Any, ...]: ...
    def __setstate__(self, state: tuple[Any, ...]) -> None: ...

TriangleMesh = Mesh

def load(
    path: _Path, *, up: Literal["x", "y", "z"] | None = None, normalize: bool = False
) -> Mesh: ...
def load_mesh(path: _Path, radius: float = 1.0) -> Mesh: ...

class Renderer:
    def __init__(
        self,
        width: int,
        height: int,
        *,
        supersample: int = 1,
        threads: int | None = None,
        shading: str = "gouraud",
        background: _Color = (0, 0, 0),
        near: float = 0.01,
        cull_back_faces: bool = True,
    ) -> None: ...
    @property
    def width(self) -> int: ...
    @property
    def height(self) -> int: ...
    @property
    def threads(self) -> int: ...
    @property
    def mesh_count(self) -> int: ...
    @property
    def kept_bytes(self) -> int: ...
    light: _Triple | None
    light_direction: _Triple | None
    ambient: int
    diffuse: int
    shading: str
    supersample: int
    background: _Color
    near: float
    cull_back_faces: bool
    def add(
        self, mesh: Mesh, transform: _ArrayLike | None = None, mesh_id: int | None = None
    ) -> int: ...
    def clear(self) -> None: ...
    def release(self) -> None: ...
    def render(
        self,
        pose: _ArrayLike | None = None,
        *,
        K: _ArrayLike | None = None,
        R: _ArrayLike | None = None,
        t: _ArrayLike | None = None,
        fov: float = 60.0,
        outputs: Sequence[_Output] | _Output = ("color",),
        ortho: tuple[float, float] | None = None,
    ) -> dict[str, npt.NDArray[Any]]: ...

MeshRenderer = Renderer
