#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Correctly rounded values of the DCT/DST family, from the definitions in
DCT-II.h alone: an independent reference for DCT_II_transform and dctref,
sharing no code with them.

Every output y[k] = sum_j w[k][j] x[j] is evaluated in interval arithmetic
(mpmath's iv, at rising precision) until the whole interval rounds to one
double. Where it cannot, because the exact value lies on a rounding boundary
(a tie, or an exact zero whose sign decides +0.0), the value is tested for
equality with that boundary exactly: each weight is a rational times a
power of sqrt 2 times cos(pi a), all of which live in the cyclotomic field
Q(zeta_M), so the difference is a polynomial in zeta_M with rational
coefficients, and it is zero exactly when the cyclotomic polynomial Phi_M
divides it. A value found on the boundary rounds exactly (ties to even, an
exact zero +0.0); one found off it is evaluated at higher precision until
decided, and the reference stops with an error if that does not happen
within its precision limit. It never guesses.

    python3 tests/family_reference.py [--type=T] [--dst] [--norm=NORM] [--inverse] [--hex]

reads tables as dctref does (one per line, numbers separated by blanks or
commas) and writes each table's values in C99 hexadecimal, as dctref --hex.
"""

import math
import struct
import sys
from fractions import Fraction

import mpmath
from mpmath import iv

COSINE, SINE = "dct", "dst"
NORMS = ("backward", "ortho", "forward", "ortho-uniform")
# The first precision tried, and the limit beyond which the reference gives up.
FIRST_PRECISION = 96
LAST_PRECISION = 1 << 15
# The rounding threshold of the overflow: DBL_MAX + half its ulp.
OVERFLOW = Fraction(2**1024 - 2**970)


class SizeError(ValueError):
    """A table the transform cannot take: a DCT-I of one sample."""


class Undecided(RuntimeError):
    """No correctly rounded value found within the precision limit."""


# A weight: ratio * sqrt(2)^root_two * cos(pi * angle), exactly.
class Weight:
    __slots__ = ("ratio", "root_two", "angle")

    def __init__(self, ratio, root_two, angle):
        self.ratio = Fraction(ratio)
        self.root_two = root_two
        self.angle = Fraction(angle) % 2  # cos(pi a) has period 2

    def is_zero(self):
        return self.ratio == 0 or (self.angle - Fraction(1, 2)).denominator == 1

    def sign(self):
        """-1, 0 or 1, exactly."""
        if self.is_zero():
            return 0
        positive_cos = self.angle < Fraction(1, 2) or self.angle > Fraction(3, 2)
        return (1 if positive_cos else -1) * (1 if self.ratio > 0 else -1)


def logical_size(kind, type_, n):
    if kind == COSINE and type_ == 1:
        return 2 * (n - 1)
    if kind == SINE and type_ == 1:
        return 2 * (n + 1)
    return 2 * n


def unnormalised(kind, type_, n):
    """The matrix of the unnormalised transform (FFTW's REDFTxx and RODFTxx),
    as rows of (ratio, angle): entry ratio * cos(pi angle); a sine is
    sin(pi a) = cos(pi (1/2 - a))."""
    F = Fraction
    rows = []
    for k in range(n):
        row = []
        for j in range(n):
            if kind == COSINE and type_ == 1:
                if j == 0:
                    entry = (1, 0)
                elif j == n - 1:
                    entry = (1, k)  # (-1)^k
                else:
                    entry = (2, F(j * k, n - 1))
            elif kind == COSINE and type_ == 2:
                entry = (2, F((2 * j + 1) * k, 2 * n))
            elif kind == COSINE and type_ == 3:
                entry = (1, 0) if j == 0 else (2, F(j * (2 * k + 1), 2 * n))
            elif kind == COSINE and type_ == 4:
                entry = (2, F((2 * j + 1) * (2 * k + 1), 4 * n))
            elif kind == SINE and type_ == 1:
                entry = (2, F(1, 2) - F((j + 1) * (k + 1), n + 1))
            elif kind == SINE and type_ == 2:
                entry = (2, F(1, 2) - F((2 * j + 1) * (k + 1), 2 * n))
            elif kind == SINE and type_ == 3:
                entry = (1, k) if j == n - 1 else (2, F(1, 2) - F((j + 1) * (2 * k + 1), 2 * n))
            else:
                entry = (2, F(1, 2) - F((2 * j + 1) * (2 * k + 1), 4 * n))
            row.append(entry)
        rows.append(row)
    return rows


def forward_matrix(kind, type_, norm, n):
    """(weights, half): y[k] = L^(-half/2) sum_j weights[k][j] x[j]."""
    size = logical_size(kind, type_, n)
    rows = unnormalised(kind, type_, n)
    scale = Fraction(1, size) if norm == "forward" else Fraction(1)
    half = 1 if norm in ("ortho", "ortho-uniform") else 0
    weights = []
    for k, row in enumerate(rows):
        out = []
        for j, (ratio, angle) in enumerate(row):
            root_two = 0
            if norm == "ortho":
                # The end factors that make the matrix orthogonal.
                if kind == COSINE and type_ == 1:
                    root_two += (j in (0, n - 1)) - (k in (0, n - 1))
                elif kind == COSINE and type_ == 2:
                    root_two -= k == 0
                elif kind == COSINE and type_ == 3:
                    root_two += j == 0
                elif kind == SINE and type_ == 2:
                    root_two -= k == n - 1
                elif kind == SINE and type_ == 3:
                    root_two += j == n - 1
            out.append(Weight(scale * ratio, root_two, angle))
        weights.append(out)
    return weights, half


INVERSE_TYPE = {1: 1, 2: 3, 3: 2, 4: 4}


def matrix(kind, type_, norm, inverse, n):
    """The weights of a transform and its global factor L^(-half/2), as
    DCT-II.h defines the inverse: the inverse of backward is the backward
    transform of the inverse type divided by L, that of forward the
    backward transform of the inverse type, that of ortho (and of the
    uniform factor) the same normalisation of the inverse type."""
    if n < 1 or (kind == COSINE and type_ == 1 and n < 2):
        raise SizeError(f"{kind.upper()}-{type_} of {n} samples")
    if not inverse:
        return forward_matrix(kind, type_, norm, n)
    other = INVERSE_TYPE[type_]
    if norm == "backward":
        return forward_matrix(kind, other, "forward", n)
    if norm == "forward":
        return forward_matrix(kind, other, "backward", n)
    return forward_matrix(kind, other, norm, n)


def exact_matrix(kind, type_, norm, inverse, n):
    """The matrix of a transform in mpmath numbers at its current precision,
    for the identities of the reference's own definitions."""
    weights, half = matrix(kind, type_, norm, inverse, n)
    factor = 1 / mpmath.sqrt(logical_size(kind, type_, n)) if half else mpmath.mpf(1)
    return [[factor * mpmath.mpf(w.ratio.numerator) / w.ratio.denominator *
             mpmath.sqrt(2) ** w.root_two * mpmath.cospi(mpmath.mpf(w.angle.numerator) /
                                                         w.angle.denominator)
             for w in row] for row in weights]


# Exact rounding of a rational to the nearest double, ties to even.
def round_exact(value):
    value = Fraction(value)
    if value == 0:
        return 0.0
    if abs(value) >= OVERFLOW:
        return math.inf if value > 0 else -math.inf
    # CPython's integer true division is correctly rounded, the subnormal
    # range included, and keeps the sign of a result that rounds to zero.
    return value.numerator / value.denominator


def raw_to_fraction(raw):
    sign, man, exp, _ = raw
    if man == 0 and exp != 0:
        raise ArithmeticError("an interval endpoint is not finite")
    value = Fraction(man) * (Fraction(2) ** exp)
    return -value if sign else value


def bits(value):
    return struct.unpack("<Q", struct.pack("<d", value))[0]


def next_up(value):
    if value == math.inf:
        return value
    if value == 0.0:
        return 5e-324
    b = bits(value)
    return struct.unpack("<d", struct.pack("<Q", b + 1 if value > 0 else b - 1))[0]


def neighbours(low, high):
    """Whether high is the double next above low, the infinities included."""
    if low == -math.inf:
        return high == -sys.float_info.max
    if low == sys.float_info.max:
        return high == math.inf
    return bits(next_up(low)) == bits(high)


def is_midpoint(value):
    """Whether a rational lies halfway between two neighbouring doubles."""
    d = round_exact(value)
    if math.isinf(d):
        return abs(value) == OVERFLOW
    return value != 0 and value in (midpoint_above(d), -midpoint_above(-d))


def midpoint_above(d):
    """The rounding boundary between d and the double next above it."""
    if d == -math.inf:
        return -OVERFLOW
    if d == sys.float_info.max:
        return OVERFLOW
    return (Fraction(d) + Fraction(next_up(d))) / 2


# Each weight, with the global factor L^(-half/2), as an integer W at a
# precision p: |w 2^p - W| <= err, both integers. mpmath's interval
# arithmetic gives the enclosure of w, at p + 32 bits.
_WEIGHTS = {}


def rational_value(weight, half):
    """The weight's value where it is plainly rational, else None."""
    if half or weight.root_two % 2 or weight.angle not in (0, 1):
        return None
    sign = 1 if weight.angle == 0 else -1
    return sign * weight.ratio * Fraction(2) ** (weight.root_two // 2)


def fixed_weight(weight, half, size, prec):
    key = (weight.ratio, weight.root_two, weight.angle, half, size, prec)
    found = _WEIGHTS.get(key)
    if found is not None:
        return found
    exact = rational_value(weight, half)
    if exact is not None and (exact * 2**prec).denominator == 1:
        found = (int(exact * 2**prec), 0)
    else:
        iv.prec = prec + 32
        a = weight.angle
        w = iv.cos(iv.pi * iv.mpf(a.numerator) / a.denominator)
        w = w * iv.mpf(weight.ratio.numerator) / weight.ratio.denominator
        if weight.root_two:
            w = w * iv.sqrt(iv.mpf(2)) ** weight.root_two
        if half:
            w = w / iv.sqrt(iv.mpf(size))
        lo, hi = (raw_to_fraction(r) * 2**prec for r in w._mpi_)
        middle = round((lo + hi) / 2)
        # mpmath's bound, a margin of a few ulps on it, and the rounding to W.
        err = math.ceil(max(hi - middle, middle - lo) + abs(middle) * Fraction(1, 2**(prec + 24)))
        found = (middle, err + 1)
    _WEIGHTS[key] = found
    return found


def enclosure(weights, half, size, samples, prec):
    """[lo, hi] (Fractions) around y = L^(-half/2) sum weights[j] samples[j],
    in integers: each sample m 2^e exactly, each weight W 2^-p within err."""
    terms = []
    for w, x in zip(weights, samples):
        if x != 0 and not w.is_zero():
            numerator, denominator = x.as_integer_ratio()
            terms.append((numerator, denominator.bit_length() - 1, fixed_weight(w, half, size, prec)))
    if not terms:
        return Fraction(0), Fraction(0)
    shift = max(t[1] for t in terms)  # samples as m 2^-shift
    total = bound = 0
    for numerator, exponent, (value, err) in terms:
        m = numerator << (shift - exponent)
        total += m * value
        bound += abs(m) * err
    scale = Fraction(1, 2 ** (shift + prec))
    return (total - bound) * scale, (total + bound) * scale


# Exact arithmetic in Q(zeta_M): a dict exponent -> Fraction, z^M = 1.
def cyclotomic(m):
    """Phi_m as a list of integer coefficients, lowest first."""
    poly = [-1] + [0] * (m - 1) + [1]  # z^m - 1
    for d in range(1, m):
        if m % d == 0:
            poly = divide_exactly(poly, cyclotomic_cached(d))
    return poly


_PHI = {}


def cyclotomic_cached(m):
    if m not in _PHI:
        _PHI[m] = cyclotomic(m)
    return _PHI[m]


def divide_exactly(numerator, divisor):
    numerator = numerator[:]
    degree = len(divisor) - 1
    quotient = [0] * (len(numerator) - degree)
    for i in range(len(numerator) - 1, degree - 1, -1):
        c = numerator[i]
        if c:
            quotient[i - degree] = c  # divisors here are monic
            for e, d in enumerate(divisor):
                numerator[i - degree + e] -= c * d
    assert not any(numerator), "not an exact division"
    return quotient


def field_element(weights, samples, m):
    """sum_j weights[j] samples[j] as an element of Q(zeta_m)."""
    element = {}

    def add(exponent, coefficient):
        exponent %= m
        element[exponent] = element.get(exponent, 0) + coefficient

    for w, x in zip(weights, samples):
        if x == 0 or w.is_zero():
            continue
        c = w.ratio * Fraction(x)
        # sqrt(2)^e = 2^(e // 2) * sqrt(2)^(e % 2), sqrt(2) = z^(m/8) + z^(-m/8).
        c *= Fraction(2) ** (w.root_two // 2)
        quarter = w.angle * m / 2  # cos(pi a) = (z^(am/2) + z^(-am/2)) / 2
        assert quarter.denominator == 1
        terms = [(int(quarter), c / 2), (-int(quarter), c / 2)]
        if w.root_two % 2:
            terms = [(e + s * m // 8, t) for e, t in terms for s in (1, -1)]
        for e, t in terms:
            add(e, t)
    return element


def multiply(a, b, m):
    product = {}
    for ea, ca in a.items():
        for eb, cb in b.items():
            e = (ea + eb) % m
            product[e] = product.get(e, 0) + ca * cb
    return product


def is_zero_in_field(element, m):
    """Whether the element of Q[z]/(z^m - 1) vanishes at zeta_m: whether
    Phi_m divides it."""
    coefficients = [Fraction(0)] * m
    for e, c in element.items():
        coefficients[e] += c
    denominator = 1
    for c in coefficients:
        denominator = denominator * c.denominator // math.gcd(denominator, c.denominator)
    poly = [int(c * denominator) for c in coefficients]
    phi = cyclotomic_cached(m)
    degree = len(phi) - 1
    tail = [(e, d) for e, d in enumerate(phi[:-1]) if d]
    for i in range(m - 1, degree - 1, -1):
        c = poly[i]
        if c:
            poly[i] = 0
            for e, d in tail:
                poly[i - degree + e] -= c * d
    return not any(poly)


def field_size(weights):
    m = 8
    for w in weights:
        m = m * (2 * w.angle.denominator) // math.gcd(m, 2 * w.angle.denominator)
    return m


def equals_exactly(weights, half, size, samples, boundary, sign):
    """Whether L^(-half/2) sum weights[j] samples[j] == boundary, exactly;
    sign is that of the sum where the boundary is not zero."""
    m = field_size(weights)
    s = field_element(weights, samples, m)
    if boundary == 0:
        return is_zero_in_field(s, m)
    if not half:
        target = boundary
        difference = dict(s)
        difference[0] = difference.get(0, 0) - target
        return is_zero_in_field(difference, m)
    # s = boundary * sqrt(L): same sign, and s^2 = boundary^2 L.
    if (sign > 0) != (boundary > 0):
        return False
    square = multiply(s, s, m)
    square[0] = square.get(0, 0) - boundary * boundary * size
    return is_zero_in_field(square, m)


def round_output(weights, half, size, samples, how=None):
    """One output, correctly rounded; `how`, a list, gets "interval",
    "exact zero", "on a boundary" or "tie" for this value."""
    if any(math.isnan(x) for x in samples):
        return math.nan
    infinite = [(w, x) for w, x in zip(weights, samples) if math.isinf(x)]
    if infinite:
        signs = set()
        for w, x in infinite:
            if w.is_zero():
                return math.nan
            signs.add(w.sign() * (1 if x > 0 else -1))
        return math.nan if len(signs) > 1 else math.copysign(math.inf, signs.pop())
    prec, tested = FIRST_PRECISION, set()
    while prec <= LAST_PRECISION:
        lo, hi = enclosure(weights, half, size, samples, prec)
        rounded_lo, rounded_hi = round_exact(lo), round_exact(hi)
        if lo == hi:  # every weight involved rational: the value itself
            if how is not None:
                how.append("exact zero" if lo == 0 else "tie" if is_midpoint(lo) else "exact")
            return rounded_lo
        if lo > 0 or hi < 0 or lo == hi == 0:
            if bits(rounded_lo) == bits(rounded_hi):
                if how is not None:
                    how.append("interval")
                return rounded_hi
        # The one rounding boundary in the interval, if there is only one:
        # zero (an exact zero is +0.0, a tiny negative value -0.0), or the
        # midpoint between two neighbouring doubles.
        boundary = None
        if lo <= 0 <= hi:
            boundary = Fraction(0)
        elif neighbours(rounded_lo, rounded_hi):
            boundary = midpoint_above(rounded_lo)
        if boundary is not None and boundary not in tested and prec >= 4 * FIRST_PRECISION:
            tested.add(boundary)
            sign = 1 if lo > 0 else -1
            if equals_exactly(weights, half, size, samples, boundary, sign):
                if boundary == 0:
                    if how is not None:
                        how.append("exact zero")
                    return 0.0
                if how is not None:
                    how.append("tie")
                return round_exact(boundary)
        prec *= 2
    raise Undecided(f"no correctly rounded value within {LAST_PRECISION} bits")


def transform(kind, type_, norm, inverse, samples, how=None):
    """The correctly rounded values of the transform of the table, a list of
    doubles; `how`, a list, gets how each value was decided."""
    samples = [float(x) for x in samples]
    n = len(samples)
    if n == 0:
        return []
    weights, half = matrix(kind, type_, norm, inverse, n)
    size = logical_size(kind, type_, n)
    return [round_output(row, half, size, samples, how) for row in weights]


def hex_text(value):
    return "nan" if math.isnan(value) else ("inf" if value == math.inf else
                                            "-inf" if value == -math.inf else value.hex())


def main():
    kind, type_, norm, inverse = COSINE, 2, "backward", False
    for argument in sys.argv[1:]:
        if argument.startswith("--type=") and argument[7:] in ("1", "2", "3", "4"):
            type_ = int(argument[7:])
        elif argument == "--dst":
            kind = SINE
        elif argument.startswith("--norm=") and argument[7:] in NORMS:
            norm = argument[7:]
        elif argument == "--inverse":
            inverse = True
        elif argument != "--hex":  # the output is always hexadecimal
            sys.exit(__doc__)
    for line in sys.stdin:
        line = line.split("#")[0].replace(",", " ").split()
        if line:
            samples = [float.fromhex(v) if "x" in v.lower() else float(v) for v in line]
            values = transform(kind, type_, norm, inverse, samples)
            print(" ".join(hex_text(v) for v in values))


if __name__ == "__main__":
    main()
