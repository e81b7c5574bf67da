"""The type stubs (python/stubs/world3d/: the module and world3d.demo)
against the documents' Python examples in README.md and docs/python.md:
`mypy --strict` finds no error in them. Skipped where Debian's mypy is not
installed."""
import pathlib
import re
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]


EXAMPLE_PAGES = ("README.md", "docs/python.md")


def documented_examples():
    examples = []
    for page in EXAMPLE_PAGES:
        text = (ROOT / page).read_text()
        examples += re.findall(r"```python\n(.*?)```", text, flags=re.S)
    return examples


def test_documented_examples_pass_mypy_strict(tmp_path):
    try:
        import mypy  # noqa: F401
    except ImportError:
        pytest.skip("mypy is not installed (Debian package mypy): the stubs are not checked")
    examples = documented_examples()
    assert len(examples) >= 3
    for i, code in enumerate(examples):
        (tmp_path / f"readme_example_{i}.py").write_text(code)
    # Pillow 9 ships no type information: its imports are taken as Any.
    (tmp_path / "mypy.ini").write_text("[mypy]\n[mypy-PIL.*]\nignore_missing_imports = True\n")
    result = subprocess.run(
        [sys.executable, "-m", "mypy", "--strict", "--no-incremental", "--cache-dir", "/dev/null",
         "--config-file", str(tmp_path / "mypy.ini"), str(tmp_path)],
        capture_output=True, text=True, env={"MYPYPATH": str(ROOT / "python" / "stubs"),
                                             "PATH": "/usr/bin:/bin"})
    assert result.returncode == 0, result.stdout + result.stderr


def test_stubs_name_every_public_name_of_the_module():
    import world3d
    import world3d.demo
    stubs = ROOT / "python" / "stubs" / "world3d"
    for module, stub in ((world3d, "__init__.pyi"), (world3d.demo, "demo.pyi")):
        text = (stubs / stub).read_text()
        public = {name for name in dir(module) if not name.startswith("_")}
        missing = {name for name in public if not re.search(rf"\b{name}\b", text)}
        assert not missing, (stub, missing)
    assert "__version__" in (stubs / "__init__.pyi").read_text()
