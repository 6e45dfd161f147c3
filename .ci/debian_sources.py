#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Prints this machine's apt entries for Debian's own archive (those signed by
the Debian archive keyring, or at a .../debian or .../debian-security address
where no key is named) as one deb822 file, for both binary and source
packages. Other archives configured on the machine are left out, so that a
private apt for another architecture asks only Debian.

    python3 .ci/debian_sources.py [ROOT] > DIR/debian.sources

ROOT is the folder whose etc/apt is read (default /; tests/debian_sources_test.py
gives its own).
"""

import glob
import os
import re
import sys

KEYRING = "/usr/share/keyrings/debian-archive-keyring.gpg"


def is_debian(uris, signed_by):
    if signed_by:
        return "debian-archive-keyring" in signed_by
    return all(re.search(r"/debian(-security)?/?$", uri) for uri in uris)


def entries(root):
    apt = os.path.join(root, "etc", "apt")
    for path in sorted(glob.glob(os.path.join(apt, "sources.list.d", "*.sources"))):
        for stanza in re.split(r"\n\s*\n", open(path).read()):
            fields = {}
            for line in stanza.splitlines():
                match = re.match(r"^([A-Za-z-]+):\s*(.*)$", line)
                if match:
                    fields[match.group(1).lower()] = match.group(2).strip()
            if fields.get("enabled", "yes").lower() == "no" or "uris" not in fields:
                continue
            uris = fields["uris"].split()
            if is_debian(uris, fields.get("signed-by", "")):
                yield uris, fields.get("suites", "").split(), fields.get("components", "").split()
    for path in [os.path.join(apt, "sources.list")] + sorted(
            glob.glob(os.path.join(apt, "sources.list.d", "*.list"))):
        try:
            lines = open(path).read().splitlines()
        except FileNotFoundError:
            continue
        for line in lines:
            match = re.match(r"^\s*deb(?:-src)?\s+(\[[^]]*\]\s+)?(\S+)\s+(\S+)\s*(.*)$", line)
            if not match:
                continue
            options = match.group(1) or ""
            signed_by = re.search(r"signed-by=(\S+?)\]?(\s|$)", options)
            if is_debian([match.group(2)], signed_by.group(1) if signed_by else ""):
                yield [match.group(2)], [match.group(3)], match.group(4).split()


def main():
    seen = set()
    stanzas = []
    for uris, suites, components in entries(sys.argv[1] if len(sys.argv) > 1 else "/"):
        key = (tuple(uris), tuple(suites), tuple(components))
        if key in seen or not suites:
            continue
        seen.add(key)
        stanzas.append(f"Types: deb deb-src\nURIs: {' '.join(uris)}\nSuites: {' '.join(suites)}\n"
                       f"Components: {' '.join(components)}\nSigned-By: {KEYRING}\n")
    if not stanzas:
        raise SystemExit("no apt entry for Debian's archive on this machine")
    print("\n".join(stanzas), end="")


if __name__ == "__main__":
    main()
