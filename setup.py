"""The build step behind pyproject.toml: the module `world3d` is one
compiled extension, built by the project's CMake (only its target,
world3d_python, with the programs, tests and benchmark left out) and copied
where setuptools packs it; the type stubs go beside it as the stub package
world3d-stubs. It does not fetch anything: CMake finds pybind11, numpy and
the library's dependencies installed on the machine.

Settings from the environment: CMAKE_BUILD_PARALLEL_LEVEL (jobs, default
the machine's cores), WORLD3D_CMAKE_ARGS (more -D options, space-separated),
ccache is used when it is on PATH."""
import os
import pathlib
import shlex
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent


class CMakeBuild(build_ext):
    """Configures and builds the module's CMake target in build_temp."""

    def build_extension(self, ext):
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        build.mkdir(parents=True, exist_ok=True)
        configure = ["cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                     "-DWORLD3D_PYTHON=ON", "-DWORLD3D_APPS=OFF", "-DWORLD3D_TESTS=OFF",
                     "-DWORLD3D_BENCH=OFF", f"-DPython_EXECUTABLE={sys.executable}"]
        if shutil.which("ccache"):
            configure.append("-DCMAKE_CXX_COMPILER_LAUNCHER=ccache")
        configure += shlex.split(os.environ.get("WORLD3D_CMAKE_ARGS", ""))
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(os.cpu_count() or 1))
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "world3d_python", "-j", jobs],
                       check=True)
        built = sorted((build / "python").glob("world3d*.so"))
        if len(built) != 1:
            raise RuntimeError(f"expected one world3d*.so in {build / 'python'}, found {built}")
        target = pathlib.Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built[0], target)


setup(
    ext_modules=[Extension("world3d", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    packages=["world3d-stubs"],
    package_dir={"world3d-stubs": "python/stubs/world3d"},
    package_data={"world3d-stubs": ["__init__.pyi", "demo.pyi"]},
    zip_safe=False,
)
