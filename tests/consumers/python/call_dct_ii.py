#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Calls DCT_II in the shared library through ctypes and releases the block
with the C library's free, as its owner must.

    python3 call_dct_ii.py PATH/TO/libdct_ii.so.1

Prints each coefficient as a hexadecimal float and as its 64 bits, for
comparison with the reference values."""

import ctypes
import ctypes.util
import struct
import sys

dct_ii = ctypes.CDLL(sys.argv[1])
dct_ii.DCT_II.restype = ctypes.POINTER(ctypes.c_double)
dct_ii.DCT_II.argtypes = [ctypes.c_int32, ctypes.POINTER(ctypes.c_double)]
libc = ctypes.CDLL(ctypes.util.find_library("c"))
libc.free.restype = None
libc.free.argtypes = [ctypes.c_void_p]

samples = [0.35, 0.35, -0.37, -0.335, -0.285, -0.23, -0.215, 0.0]
block = dct_ii.DCT_II(len(samples), (ctypes.c_double * len(samples))(*samples))
coefficients = block[:len(samples)]  # copied out before the block is released
libc.free(block)

for k, value in enumerate(coefficients):
    print(k, value.hex(), struct.pack(">d", value).hex())
