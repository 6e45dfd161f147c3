// SPDX-License-Identifier: MIT
// The floor of a run: a statically linked program that does nothing. It pays
// for the process start-up and exit that every program pays for.
int main() { return 0; }
