#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Tests .ci/debian_sources.py, which gives the cross targets' private apt
Debian's archive and nothing else, on apt setups made here: the entries it
must keep and those it must leave out follow apt's own rules (deb822 stanzas
with Enabled, one-line entries with their [options], comments), not the
script's code.

    python3 tests/debian_sources_test.py
"""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".ci", "debian_sources.py")
KEYRING = "/usr/share/keyrings/debian-archive-keyring.gpg"
OTHER_KEY = "/usr/share/keyrings/other-archive.gpg"


def stanza(uris, suites, components="main"):
    return (f"Types: deb deb-src\nURIs: {uris}\nSuites: {suites}\nComponents: {components}\n"
            f"Signed-By: {KEYRING}\n")


class DebianSources(unittest.TestCase):
    def sources(self, files):
        """The script's output and status for an etc/apt holding these files."""
        with tempfile.TemporaryDirectory() as root:
            for name, text in files.items():
                path = os.path.join(root, "etc", "apt", name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w") as f:
                    f.write(text)
            done = subprocess.run([sys.executable, SCRIPT, root], stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, text=True)
            return done.stdout, done.returncode, done.stderr

    def assertSources(self, files, *stanzas):
        out, status, err = self.sources(files)
        self.assertEqual(status, 0, err)
        self.assertEqual(out, "\n".join(stanzas))

    def test_deb822_entries_signed_by_debian_kept_others_left_out(self):
        self.assertSources({"sources.list.d/debian.sources": (
            "Types: deb\nURIs: http://mirror.invalid/debian\nSuites: bookworm bookworm-updates\n"
            f"Components: main contrib\nSigned-By: {KEYRING}\n\n"
            "Types: deb\nURIs: http://mirror.invalid/debian\nSuites: bookworm-backports\n"
            f"Components: main\nEnabled: no\nSigned-By: {KEYRING}\n\n"
            "Types: deb\nURIs: http://other.invalid/debian\nSuites: bookworm\n"
            f"Components: main\nSigned-By: {OTHER_KEY}\n")},
            stanza("http://mirror.invalid/debian", "bookworm bookworm-updates", "main contrib"))

    def test_one_line_entries_by_address_or_key(self):
        # Without a key, the address decides: .../debian and .../debian-security.
        self.assertSources({"sources.list": (
            "# deb http://mirror.invalid/debian sid main\n"
            "deb http://mirror.invalid/debian bookworm main\n"
            "deb-src http://mirror.invalid/debian bookworm main\n"
            "deb http://security.invalid/debian-security bookworm-security main\n"
            "deb [signed-by=/usr/share/keyrings/other-archive.gpg] http://other.invalid/debian "
            "bookworm main\n"
            "deb http://other.invalid/ubuntu jammy main\n"),
            "sources.list.d/extra.list":
            f"deb [arch=amd64 signed-by={KEYRING}] http://signed.invalid/archive bookworm main\n"},
            stanza("http://mirror.invalid/debian", "bookworm"),
            stanza("http://security.invalid/debian-security", "bookworm-security"),
            stanza("http://signed.invalid/archive", "bookworm"))

    def test_the_same_entry_in_both_formats_given_once(self):
        self.assertSources({
            "sources.list.d/debian.sources": ("Types: deb\nURIs: http://mirror.invalid/debian\n"
                                              "Suites: bookworm\nComponents: main\n"),
            "sources.list": "deb http://mirror.invalid/debian bookworm main\n"},
            stanza("http://mirror.invalid/debian", "bookworm"))

    def test_no_debian_entry_fails(self):
        out, status, err = self.sources({"sources.list": "deb http://other.invalid/ubuntu jammy main\n"})
        self.assertNotEqual(status, 0)
        self.assertEqual(out, "")
        self.assertIn("no apt entry for Debian's archive", err)


if __name__ == "__main__":
    unittest.main()
