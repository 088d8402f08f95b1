#!/usr/bin/env python3
"""Prints the rows of the sine and cosine reference table of tests/host/deterministic_trig_test.cpp:
each angle with its sine and cosine correctly rounded to double, worked out with mpmath at 4000 bits
(Debian's python3-mpmath). The angles are the table's own; change them here and paste the
output over the table."""
from mpmath import mp, mpf, sin, cos

mp.prec = 4000

ANGLES = [
    # Small and moderate angles, both sides of pi/4 and near multiples of pi/2.
    "0x1p-1074", "0x1p-30", "0.5", "0.78539816339744828", "0.78539816339744839", "1", "1.5707963267948966",
    "3.1415926535897931", "-4.7123889803846897", "6.2831853071795862", "10", "-100", "355", "1000.5",
    "22", "104348", "-6.2831854820251465", "18.849555969238281", "12345.678", "-99999.25", "999999.875",
    "6.2831854820251465e5",
    # From a million on: the turning plate and spin far past the end, and on to the largest doubles.
    "1e6", "3.1415926535897931e6", "-8.5e7", "1e9", "4.5e12", "-6.2831854820251465e15", "1e18",
    "1.2345e18", "-9.2233720368547758e18", "1e22", "5.4e30", "3.4028234663852886e38", "-1e50",
    "1e100", "2.5e150", "6381956970095103p797", "1e200", "-7.7e250", "1e300", "1.7976931348623157e308",
]


def parse(text):
    if "p" in text and not text.startswith("0x"):
        mantissa, exponent = text.split("p")
        return mpf(int(mantissa)) * mpf(2) ** int(exponent)
    if text.startswith("0x"):
        return mpf(float.fromhex(text))
    return mpf(float(text))


def double_of(value):
    with mp.workprec(53):
        return float(+value)


for text in ANGLES:
    x = parse(text)
    assert mpf(float(x)) == x, text
    print(f"    {{{float(x).hex()}, {double_of(sin(x)).hex()}, {double_of(cos(x)).hex()}}},  // {text}")
