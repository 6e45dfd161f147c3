#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Proves that each CI check can fail: runs it on a copy of the tree with one
fault planted that the check exists to catch, and fails unless the check
fails. First it reads every bash script of .ci/ for the slips that let a
check report success after a failed step (no `set -euo pipefail`, a
`git diff` without its exit code, clang-format without --Werror).

    python3 .ci/planted_checks.py [--check NAME] [--only SUBSTRING] [--baseline]
                                  [--skip-lint | --lint-only] [--build DIR] [--debs DIR]

  --check NAME      only the faults of the check .ci/NAME
  --only SUBSTRING  only the faults whose name holds it
  --baseline        first run each chosen check on the unchanged copy, which
                    must pass (exit status 2 otherwise); .ci/run has just run
                    every check on the tree itself, so it leaves this out
  --skip-lint       leave out the reading of the scripts, so that only the
                    runs on planted faults judge (tests/planted_faults.py
                    plants slips in the checks this way)
  --lint-only       only the reading of the scripts (tests/planted_faults.py
                    plants the slips it reads this way)
  --build DIR       a build folder with the programs DCT-II and dctref, for
                    check-readme --local (default: build; made in a scratch
                    folder when it lacks them)
  --debs DIR        built Debian packages as .ci/check-packages leaves them
                    (default: build/debs; built once, without their tests,
                    when missing)

Each fault gets its own copy: the files git tracks or would track (outside a
git work tree, every file), as they are in the work tree, the fault planted, all
committed to a new git repository, so that checks that compare with git or
copy git's files see the fault as committed. A fault in a built package is
planted in a copy of the package folder: the package is unpacked, one file
edited, its md5sums and the .changes file's checksums made to match, and the
package packed again, so the package checks need no new build.

Exit status 0 when every check fails on its fault (and the scripts read
clean), 1 otherwise.
"""

import argparse
import glob
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# (name, check and its arguments, [(file, text, replacement), ...], what the
# check must say[, environment]). The check is a script of .ci/; {build},
# {debs} and {scratch} in its arguments stand for the build folder, the
# package folder and a scratch folder. A file "deb:PACKAGE:PATH" is PATH inside
# PACKAGE's .deb (PATH may hold a *). Each text must occur exactly once; text
# None creates the file with the replacement, replacement None deletes the
# file. What the check must say is a regular expression that some line of its
# output matches: a check that fails for another reason has not shown that it
# catches the fault.
DEBS = "{debs}"
README_LOCAL = ["check-readme", "--local", "{build}"]
FAULTS = [
    ("a line misformatted", ["check-format"],
     [("tests/consumers/c/golden_bits.c", "int main(void) {", "int main(void)  {")],
     r"golden_bits\.c:15:.*clang-format"),
    ("a misformatted file in a new folder", ["check-format"],
     [("engine/planted.cpp", None,
       "// SPDX-License-Identifier: MIT\nint  planted ( ) { return 0 ; }\n")],
     r"^engine/planted\.cpp:.*clang-format"),
    # In the glibc-sse2 set, which make_golden.py makes on every x86-64 machine with glibc.
    ("a golden coefficient one bit off", ["check-golden"],
     [("tests/golden_glibc_sse2.inc", "0x1.7377775dffc4cp+0", "0x1.7377775dffc4dp+0")],
     r"^-.*0x1\.7377775dffc4dp\+0"),
    ("the minor version macro from the patch number", ["check-static-install"],
     [("cmake/DCT-II-version.h.in", "#define DCT_II_VERSION_MINOR @PROJECT_VERSION_MINOR@",
       "#define DCT_II_VERSION_MINOR @PROJECT_VERSION_PATCH@")],
     r"DCT_II_VERSION_MINOR is not"),
    ("the pkg-config prefix the configured one, not the installed one", ["check-static-install"],
     [("cmake/dct-ii.pc.in", "prefix=${pcfiledir}/@DCT_II_PC_TO_PREFIX@",
       "prefix=@CMAKE_INSTALL_PREFIX@")],
     r"does not build through pkg-config"),
    ("the SONAME with the whole version", ["check-shared-install"],
     [("CMakeLists.txt", "    SOVERSION ${PROJECT_VERSION_MAJOR}\n",
       "    SOVERSION ${PROJECT_VERSION}\n")],
     r"the shared install's libraries differ"),
    ("the subproject with the whole project's targets and install rules", ["check-subproject"],
     [("CMakeLists.txt", "if(NOT DCT_II_TOP_LEVEL)\n  return()\nendif()\n", "")],
     r"the subproject defines the targets"),
    ("build paths in the packages", ["check-packages", "{scratch}/debs"],
     [("debian/rules", "hardening=+all", "hardening=+all reproducible=-fixfilepath,-fixdebugpath")],
     r"\.deb differs between the builds", {"DEB_BUILD_OPTIONS": "nocheck noopt"}),
    ("a symbol's minimum version older than its release", ["check-package-contents", DEBS],
     [("deb:libdct-ii1:DEBIAN/symbols", " DCT_II_exact@Base 1.2.0", " DCT_II_exact@Base 1.1.0")],
     r"DCT_II_exact: minimum version 1\.1\.0, introduced in 1\.2\.0"),
    ("libdct-ii-dev without libmpfr-dev", ["check-package-contents", DEBS],
     [("deb:libdct-ii-dev:DEBIAN/control", ", libmpfr-dev", "")],
     r"does not depend on libmpfr-dev"),
    ("libdct-ii-dev on any libdct-ii1", ["check-package-contents", DEBS],
     [("deb:libdct-ii-dev:DEBIAN/control", "libdct-ii1 (= ", "libdct-ii1 (>= ")],
     r"does not depend on libdct-ii1 \(= "),
    ("the packaged pkg-config prefix one folder short", ["check-package-contents", DEBS],
     [("deb:libdct-ii-dev:usr/lib/*/pkgconfig/dct-ii.pc", "prefix=${pcfiledir}/../../..",
       "prefix=${pcfiledir}/../..")],
     r"prefix is not the package's /usr"),
    ("the packaged version header's minor number wrong", ["check-package-contents", DEBS],
     [("deb:libdct-ii-dev:usr/include/DCT-II-version.h", "#define DCT_II_VERSION_MINOR ",
       "#define DCT_II_VERSION_MINOR 9")],
     r"the packaged version header says"),
    ("python3-dctref without NumPy's ABI", ["check-package-contents", DEBS],
     [("deb:python3-dctref:DEBIAN/control", ", python3-numpy-abi9", "")],
     r"python3-dctref does not depend on python3-numpy-abi"),
    ("the lintian override of the static program dropped", ["check-lintian", DEBS],
     [("deb:dct-ii:usr/share/lintian/overrides/dct-ii", "", None)],
     r"^E: dct-ii: statically-linked-binary"),
    ("the README's dctref example one digit off", README_LOCAL,
     [("README.md", "dctref\n0 2.8284271247461903\n$ printf",
       "dctref\n0 2.8284271247461904\n$ printf")],
     r"console block 1: the output differs"),
    ("the README's report one digit off", README_LOCAL,
     [("README.md", "    Results[3] = 0.691754.\n", "    Results[3] = 0.691755.\n")],
     r"did not print the README's report"),
    ("a README shell block that no group runs", README_LOCAL,
     [("README.md", "\n## Licence\n", "\n## Licence\n\n```sh\necho stray\n```\n")],
     r"shell blocks that CI would not run"),
    ("dctref's backward and forward normalisations swapped", ["check-scipy"],
     [("dctref.cpp", "{DCT_II_NORM_BACKWARD, DCT_II_NORM_ORTHO, DCT_II_NORM_FORWARD}",
       "{DCT_II_NORM_FORWARD, DCT_II_NORM_ORTHO, DCT_II_NORM_BACKWARD}")],
     r"dctref differs from SciPy"),
    ("dctref's orthonormal scaling without its end factors", ["check-scipy"],
     [("dctref.cpp", "{DCT_II_NORM_BACKWARD, DCT_II_NORM_ORTHO, DCT_II_NORM_FORWARD}",
       "{DCT_II_NORM_BACKWARD, DCT_II_NORM_ORTHO_UNIFORM, DCT_II_NORM_FORWARD}")],
     r"norm='ortho'.*dctref differs from SciPy"),
]


def run(command, cwd=None, env=None, log=None):
    """The exit status; the output goes to the log file, or nowhere."""
    with open(log, "w") if log else open(os.devnull, "w") as out:
        return subprocess.run(command, cwd=cwd, env=env, stdout=out, stderr=subprocess.STDOUT,
                              stdin=subprocess.DEVNULL).returncode


def tracked_files(root):
    listed = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                            cwd=root, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    if listed.returncode == 0 and listed.stdout:
        return [name for name in listed.stdout.decode().split("\0") if name]
    files = []
    for folder, dirs, names in os.walk(root):
        dirs[:] = [d for d in dirs if d != ".git" and not d.startswith("build")]
        files += [os.path.relpath(os.path.join(folder, n), root) for n in names]
    return files


def replace_once(text, old, new, where):
    if text.count(old) != 1:
        sys.exit(f"{where} no longer holds exactly one {old!r}: update {__file__}")
    return text.replace(old, new)


def plant_file(path, old, new, where):
    if old is None:
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(new)
    elif new is None:
        if not os.path.exists(path):
            sys.exit(f"{where} does not exist: update {__file__}")
        os.remove(path)
    else:
        with open(path) as f:
            text = f.read()
        with open(path, "w") as f:
            f.write(replace_once(text, old, new, where))


def copy_tree(destination):
    for name in tracked_files(ROOT):
        source = os.path.join(ROOT, name)
        target = os.path.join(destination, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if os.path.islink(source):
            os.symlink(os.readlink(source), target)
        elif os.path.isfile(source):
            shutil.copy2(source, target)


def commit_tree(tree):
    git = ["git", "-c", "user.name=planted", "-c", "user.email=planted@localhost",
           "-c", "init.defaultBranch=main", "-c", "commit.gpgsign=false"]
    for command in (["init", "-q"], ["add", "-A"], ["commit", "-q", "-m", "planted"]):
        if run(git + command, cwd=tree) != 0:
            sys.exit(f"git {command[0]} failed in {tree}")


def update_changes(changes, deb):
    """The .changes file's sizes and checksums of one repacked package."""
    data = open(deb, "rb").read()
    sums = {"Checksums-Sha1": hashlib.sha1(data).hexdigest(),
            "Checksums-Sha256": hashlib.sha256(data).hexdigest(),
            "Files": hashlib.md5(data).hexdigest()}
    name, lines, field = os.path.basename(deb), [], None
    for line in open(changes).read().split("\n"):
        header = re.match(r"^([\w-]+):", line)
        if header:
            field = header.group(1)
        elif line.startswith(" ") and field in sums and line.split()[-1] == name:
            words = line.split()
            words[0], words[1] = sums[field], str(len(data))
            line = " " + " ".join(words)
        lines.append(line)
    open(changes, "w").write("\n".join(lines))


def plant_in_package(debs, package, member, old, new, scratch):
    found = glob.glob(os.path.join(debs, f"{package}_*.deb"))
    if len(found) != 1:
        sys.exit(f"{debs}: not one package {package}")
    deb, unpacked = found[0], os.path.join(scratch, f"unpacked-{package}")
    if run(["dpkg-deb", "-R", deb, unpacked]) != 0:
        sys.exit(f"dpkg-deb -R {deb} failed")
    paths = glob.glob(os.path.join(unpacked, member))
    if len(paths) != 1:
        sys.exit(f"{package} holds not one {member}: update {__file__}")
    plant_file(paths[0], old, new, f"{package}:{member}")
    md5sums = os.path.join(unpacked, "DEBIAN", "md5sums")
    if os.path.exists(md5sums):
        lines = []
        for folder, _, names in sorted(os.walk(unpacked)):
            if os.path.relpath(folder, unpacked).split(os.sep)[0] == "DEBIAN":
                continue
            for n in sorted(names):
                path = os.path.join(folder, n)
                if os.path.isfile(path) and not os.path.islink(path):
                    digest = hashlib.md5(open(path, "rb").read()).hexdigest()
                    lines.append(f"{digest}  {os.path.relpath(path, unpacked)}\n")
        open(md5sums, "w").write("".join(lines))
    if run(["dpkg-deb", "--root-owner-group", "-b", unpacked, deb]) != 0:
        sys.exit(f"dpkg-deb -b {unpacked} failed")
    shutil.rmtree(unpacked)
    for changes in glob.glob(os.path.join(debs, "*.changes")):
        update_changes(changes, deb)


def ensure_build(build, scratch):
    if all(os.access(os.path.join(build, p), os.X_OK) for p in ("DCT-II", "dctref")):
        return build
    build = os.path.join(scratch, "programs")
    print(f"building DCT-II and dctref in {build}", flush=True)
    for command in (["cmake", "-S", ROOT, "-B", build, "-DBUILD_TESTING=OFF",
                     "-DDCT_II_BUILD_BENCHMARKS=OFF"],
                    ["cmake", "--build", build, "--target", "DCT-II", "dctref"]):
        if run(command) != 0:
            sys.exit(f"{' '.join(command)} failed")
    return build


def ensure_debs(debs, scratch):
    if glob.glob(os.path.join(debs, "*.changes")):
        return debs
    tree = os.path.join(scratch, "package-build", "DCT-II")
    copy_tree(tree)
    print("building the Debian packages once, without their tests", flush=True)
    env = dict(os.environ, DEB_BUILD_OPTIONS="nocheck")
    log = os.path.join(scratch, "package-build.log")
    if run(["dpkg-buildpackage", "-us", "-uc", "-b"], cwd=tree, env=env, log=log) != 0:
        sys.exit(f"dpkg-buildpackage failed: {log}")
    debs = os.path.join(scratch, "debs")
    os.makedirs(debs)
    for pattern in ("*.deb", "*.changes", "*.buildinfo"):
        for path in glob.glob(os.path.join(scratch, "package-build", pattern)):
            shutil.copy2(path, debs)
    return debs


def said(log, expected):
    """The first line of a check's output that matches what it must say."""
    for line in open(log, errors="replace").read().splitlines():
        if re.search(expected, line):
            return line.strip()[:120]
    return None


# The slips that let a bash script go on, and succeed, after a failed step.
def lint():
    problems = []
    for path in sorted(glob.glob(os.path.join(HERE, "*"))):
        name = os.path.relpath(path, ROOT)
        lines = open(path, errors="replace").read().split("\n")
        if not lines[0].startswith("#!") or "bash" not in lines[0]:
            continue
        commands = [line.strip() for line in lines[1:]
                    if line.strip() and not line.strip().startswith("#")]
        if not commands or commands[0] != "set -euo pipefail":
            problems.append(f"{name}: its first command is not `set -euo pipefail`")
        for number, line in enumerate(lines, 1):
            code = line.split(" #")[0]
            if re.search(r"\bgit diff\b", code) and not re.search(r"--exit-code|--quiet", code):
                problems.append(f"{name}:{number}: git diff without --exit-code")
            if re.search(r"\bclang-format\b.*--dry-run", code) and "--Werror" not in code:
                problems.append(f"{name}:{number}: clang-format --dry-run without --Werror")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", default="", help="only the faults of this check")
    parser.add_argument("--only", default="", help="only faults whose name holds this")
    parser.add_argument("--baseline", action="store_true")
    lint_choice = parser.add_mutually_exclusive_group()
    lint_choice.add_argument("--skip-lint", action="store_true")
    lint_choice.add_argument("--lint-only", action="store_true")
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--debs", default=os.path.join(ROOT, "build", "debs"))
    args = parser.parse_args()
    if args.lint_only:
        problems = lint()
        for problem in problems:
            print(f"lint: {problem}")
        print(f"lint: {len(problems)} slips read in the bash scripts of .ci/")
        return 1 if problems else 0
    faults = [f for f in FAULTS if args.only in f[0] and (not args.check or f[1][0] == args.check)]
    if not faults:
        sys.exit("no fault chosen")

    problems = [] if args.skip_lint else lint()
    for problem in problems:
        print(f"lint: {problem}")
    if not args.skip_lint and not problems:
        print("lint: every bash script of .ci/ starts with set -euo pipefail; every git diff "
              "asks for its exit code; clang-format --dry-run has --Werror")

    with tempfile.TemporaryDirectory(prefix="dct-ii-planted-checks.") as scratch:
        places = {}
        if any("{build}" in f[1] for f in faults):
            places["{build}"] = ensure_build(os.path.abspath(args.build), scratch)
        if any(DEBS in f[1] for f in faults):
            places["{debs}"] = ensure_debs(os.path.abspath(args.debs), scratch)

        def arguments(check, work, debs):
            values = dict(places, **{"{scratch}": work, "{debs}": debs})
            words = []
            for word in check[1:]:
                for key, value in values.items():
                    if value is not None:
                        word = word.replace(key, value)
                words.append(word)
            return words

        def prepare(number, plants):
            work = os.path.join(scratch, f"fault-{number}")
            tree = os.path.join(work, "src")
            copy_tree(tree)
            package_folder = None
            for file, old, new in plants:
                if file.startswith("deb:"):
                    if package_folder is None:
                        package_folder = os.path.join(work, "debs")
                        shutil.copytree(places["{debs}"], package_folder)
                    _, package, member = file.split(":", 2)
                    plant_in_package(package_folder, package, member, old, new, work)
                else:
                    plant_file(os.path.join(tree, file), old, new, file)
            commit_tree(tree)
            return work, tree, package_folder

        def run_check(check, work, tree, package_folder, env, log):
            debs = package_folder or places.get("{debs}")
            command = ["bash", os.path.join(tree, ".ci", check[0])] + arguments(check, work, debs)
            return run(command, cwd=tree, env=env, log=log)

        if args.baseline:
            # Each check as its faults run it, in the same environment.
            runs = {(tuple(f[1]), tuple(sorted((f[4] if len(f) > 4 else {}).items())))
                    for f in faults}
            for number, (check, extra) in enumerate(sorted(runs)):
                work, tree, _ = prepare(f"baseline-{number}", [])
                log = os.path.join(scratch, f"baseline-{number}.log")
                env = dict(os.environ, **dict(extra))
                if run_check(check, work, tree, None, env, log) != 0:
                    print(f"{check[0]} fails on the unchanged tree:")
                    print(open(log).read()[-3000:])
                    return 2
                print(f"{check[0]}: passes on the unchanged tree", flush=True)
                shutil.rmtree(work, ignore_errors=True)

        survivors = 0
        for number, fault in enumerate(faults):
            name, check, plants, expected = fault[:4]
            env = dict(os.environ, **(fault[4] if len(fault) > 4 else {}))
            work, tree, package_folder = prepare(number, plants)
            log = os.path.join(scratch, f"fault-{number}.log")
            status = run_check(check, work, tree, package_folder, env, log)
            line = said(log, expected)
            if status != 0 and line:
                print(f"{check[0]}: {name}: caught (status {status}: {line})", flush=True)
            else:
                survivors += 1
                verdict = ("SURVIVES: the check passes" if status == 0 else
                           f"fails (status {status}) without saying /{expected}/")
                print(f"{check[0]}: {name}: {verdict}; the end of its output:")
                print("".join(open(log, errors="replace").readlines()[-15:]), flush=True)
            shutil.rmtree(work, ignore_errors=True)

    print(f"{len(faults) - survivors} of {len(faults)} faults planted in the checks' trees caught"
          + (f"; {len(problems)} slips read in the scripts" if problems else ""))
    return 1 if survivors or problems else 0


if __name__ == "__main__":
    sys.exit(main())
