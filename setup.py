# SPDX-License-Identifier: MIT
"""The Python module dctref from this source tree, with the library compiled
into it: `pip install --no-build-isolation .` (Debian's python3-setuptools,
python3-wheel, python3-numpy, python3-dev, g++ and libmpfr-dev; without
--no-build-isolation pip would fetch setuptools from a package index).

The library's sources are compiled here, with the flags its CMake build
gives them, rather than linked from a CMake build: pip then needs no CMake
and no install of the library, and the module carries the very library of
this tree. The sources are the top folder's DCT-II*.cpp but dctref.cpp's
program, and every file of engine/ (which gains files as the engine grows)."""

import glob
import os
import platform
import re

HERE = os.path.dirname(os.path.abspath(__file__))


def project_version():
    with open(os.path.join(HERE, "CMakeLists.txt")) as f:
        found = re.search(r"^project\(DCT-II VERSION (\d+)\.(\d+)\.(\d+) ", f.read(), re.M)
    if not found:
        raise SystemExit("CMakeLists.txt: no project(DCT-II VERSION ...)")
    return found.groups()


def library_sources():
    found = glob.glob("DCT-II*.cpp", root_dir=HERE) + glob.glob("engine/*.cpp", root_dir=HERE)
    return sorted(found)


def module_sources():
    return sorted(glob.glob("python/*.cpp", root_dir=HERE))


# The library's floating-point rules (see CMakeLists.txt): no contraction into
# fused multiply-adds, no value-changing rewrites, the C library's cos at run
# time; 32-bit x86 rounds each operation to double with SSE2.
flags = ["-std=c++17", "-ffp-contract=off", "-fno-fast-math", "-fno-builtin-cos",
         "-fno-exceptions", "-fvisibility=hidden"]
if re.fullmatch(r"i[3-6]86", platform.machine()):
    flags += ["-msse2", "-mfpmath=sse"]

def main():
    # Imported here, so that the tests can read the source lists above
    # without setuptools or numpy.
    import numpy
    from setuptools import Extension, setup
    from setuptools.command.build_ext import build_ext

    class BuildWithVersionHeader(build_ext):
        """Writes DCT-II-version.h from its CMake template, as CMake would, first."""

        def run(self):
            major, minor, patch = project_version()
            with open(os.path.join(HERE, "cmake", "DCT-II-version.h.in")) as f:
                text = f.read()
            for name, value in (("MAJOR", major), ("MINOR", minor), ("PATCH", patch)):
                text = text.replace(f"@PROJECT_VERSION_{name}@", value)
            include = os.path.join(self.build_temp, "include")
            os.makedirs(include, exist_ok=True)
            with open(os.path.join(include, "DCT-II-version.h"), "w") as f:
                f.write(text)
            for extension in self.extensions:
                extension.include_dirs.append(include)
            super().run()

    os.makedirs(os.path.join(HERE, "build-python"), exist_ok=True)
    setup(
        name="dctref",
        version=".".join(project_version()),
        description="Correctly rounded DCT and DST, types I to IV, with scipy.fft's interface",
        license="MIT",
        ext_modules=[Extension(
            "dctref", library_sources() + module_sources(), language="c++",
            include_dirs=[".", numpy.get_include()],
            define_macros=[("DCT_II_NO_MAIN", None)],
            extra_compile_args=flags,
            extra_link_args=["-fno-fast-math", "-fno-unsafe-math-optimizations"],
            libraries=["mpfr", "gmp", "m"])],
        cmdclass={"build_ext": BuildWithVersionHeader},
        # Out of the CMake build folder that the README names "build".
        options={"build": {"build_base": "build-python"},
                 "egg_info": {"egg_base": "build-python"}},
    )


if __name__ == "__main__":
    main()
