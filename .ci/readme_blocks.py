#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Takes the shell blocks (```sh) out of README.md, so that CI runs the very text
a reader pastes and keeps no copy of its own.

    readme_blocks.py blocks GROUP   the blocks of one group, each ended by a NUL byte
    readme_blocks.py file NAME [N]  the text that a block writes to NAME (cat > NAME <<'EOF'),
                                    the Nth such text where several blocks write NAME
    readme_blocks.py console        each console block (```console) as its commands (the
                                    lines after "$ ") and their expected output, each
                                    ended by a NUL byte
    readme_blocks.py shows N        fails unless every line of the text block (```text) that
                                    follows route N (from 1) is a line of standard input, in
                                    the same order (other lines, a build's say, may come between)
    readme_blocks.py check          fails unless every shell block belongs to a group

Groups: install-source and install-debian (the two ways of installing, told
apart by the bold lead before the block), routes (every block of "Using the
library", in order)."""

import os
import re
import sys

README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "README.md")


def shell_blocks():
    """(section, lead, text) of each ```sh block, in order."""
    section, lead, blocks = "", "", []
    lines = open(README).read().split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("## "):
            section, lead = line[3:].strip(), ""
        elif line.startswith("**"):
            lead = line
        elif line.startswith("```"):
            fence_info = line[3:].strip()
            end = lines.index("```", i + 1)
            if fence_info == "sh":
                blocks.append((section, lead, "\n".join(lines[i + 1:end]) + "\n"))
            i = end
        i += 1
    return blocks


def console_blocks():
    """(commands, expected output) of each ```console block, in order."""
    lines = open(README).read().split("\n")
    blocks, i = [], 0
    while i < len(lines):
        if lines[i] == "```console":
            end = lines.index("```", i + 1)
            body = lines[i + 1:end]
            commands = "".join(line[2:] + "\n" for line in body if line.startswith("$ "))
            output = "".join(line + "\n" for line in body if not line.startswith("$ "))
            blocks.append((commands, output))
            i = end
        i += 1
    return blocks


def route_outputs():
    """The text block that follows each block of "Using the library" (before the next shell
    block), or None."""
    section, outputs = "", []
    lines = open(README).read().split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("## "):
            section = line[3:].strip()
        elif line.startswith("```"):
            fence_info = line[3:].strip()
            end = lines.index("```", i + 1)
            if section == "Using the library" and fence_info == "sh":
                outputs.append(None)
            elif section == "Using the library" and fence_info == "text" and outputs \
                    and outputs[-1] is None:
                outputs[-1] = lines[i + 1:end]
            i = end
        i += 1
    return outputs


def group_of(section, lead):
    if section == "Install" and lead.startswith("**From source**"):
        return "install-source"
    if section == "Install" and lead.startswith("**As Debian packages**"):
        return "install-debian"
    if section == "Using the library":
        return "routes"
    return None


def main():
    command = sys.argv[1:]
    blocks = shell_blocks()
    if command[:1] == ["blocks"] and len(command) == 2:
        chosen = [text for section, lead, text in blocks if group_of(section, lead) == command[1]]
        if not chosen:
            sys.exit(f"README.md: no shell block in group {command[1]}")
        sys.stdout.write("".join(text + "\0" for text in chosen))
    elif command[:1] == ["file"] and len(command) in (2, 3):
        name = re.escape(command[1])
        found = [m.group(1) for _, _, text in blocks
                 for m in re.finditer(rf"^cat > {name} <<'EOF'\n(.*?)^EOF$", text, re.S | re.M)]
        if len(command) == 3:
            nth = int(command[2])
            if not 1 <= nth <= len(found):
                sys.exit(f"README.md: {len(found)} blocks write {command[1]}, not {nth}")
            found = [found[nth - 1]]
        if len(found) != 1:
            sys.exit(f"README.md: {len(found)} blocks write {command[1]}, expected one")
        sys.stdout.write(found[0])
    elif command == ["console"]:
        sys.stdout.write("".join(f"{commands}\0{output}\0" for commands, output in console_blocks()))
    elif command[:1] == ["shows"] and len(command) == 2:
        outputs = route_outputs()
        nth = int(command[1])
        if not 1 <= nth <= len(outputs):
            sys.exit(f"README.md: {len(outputs)} routes, not {nth}")
        printed = sys.stdin.read().split("\n")
        at = 0
        for line in outputs[nth - 1] or []:
            while at < len(printed) and printed[at] != line:
                at += 1
            if at == len(printed):
                sys.exit(f"route {nth} did not print the README's line {line!r} (in its order)")
            at += 1
        print(f"route {nth}: every line the README shows is printed")
    elif command == ["check"]:
        stray = [(s, l) for s, l, _ in blocks if group_of(s, l) is None]
        if stray:
            sys.exit(f"README.md: shell blocks that CI would not run: {stray}")
        print(f"README.md: {len(blocks)} shell blocks, each in a group that CI runs")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
