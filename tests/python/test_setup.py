# SPDX-License-Identifier: MIT
"""pip's build (setup.py) compiles the very sources of CMake's library."""

import os
import re
import runpy
import types

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def load_setup():
    # Its globals, as a namespace; setup() itself runs only as a script.
    return types.SimpleNamespace(**runpy.run_path(os.path.join(ROOT, "setup.py")))


def test_setup_compiles_the_library_cmake_builds():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
        cmake = f.read()
    listed = re.search(r"add_library\(\$\{target\} \$\{type\} ([^)]*)\)", cmake)
    assert listed, "CMakeLists.txt: dct_ii_library's add_library not found"
    assert sorted(listed.group(1).split()) == load_setup().library_sources()


def test_setup_compiles_every_module_source():
    sources = load_setup().module_sources()
    assert sorted(sources) == sorted("python/" + name for name in os.listdir(
        os.path.join(ROOT, "python")) if name.endswith(".cpp"))
    assert "python/module.cpp" in sources


def test_setup_takes_the_project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
        version = re.search(r"^project\(DCT-II VERSION ([0-9.]+) ", f.read(), re.M).group(1)
    assert ".".join(load_setup().project_version()) == version


def test_pyproject_builds_with_setuptools_alone():
    # pip install --no-build-isolation . needs nothing but Debian's setuptools.
    import tomllib
    with open(os.path.join(ROOT, "pyproject.toml"), "rb") as f:
        system = tomllib.load(f)["build-system"]
    assert system["build-backend"] == "setuptools.build_meta"
    assert set(system["requires"]) <= {"setuptools", "wheel"}


def test_debian_package_ships_the_module_and_its_notes():
    with open(os.path.join(ROOT, "debian", "python3-dctref.install")) as f:
        installed = f.read().split()
    assert installed == ["usr/lib/python3/dist-packages/dctref.cpython-*.so"]
    with open(os.path.join(ROOT, "debian", "rules")) as f:
        assert "-DDCT_II_PYTHON_INSTALL_DIR=lib/python3/dist-packages" in f.read()
    with open(os.path.join(ROOT, "debian", "python3-dctref.docs")) as f:
        notes = f.read().split()
    assert notes == ["doc/python.md"]
    assert all(os.path.exists(os.path.join(ROOT, note)) for note in notes)
