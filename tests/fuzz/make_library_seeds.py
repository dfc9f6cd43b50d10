#!/usr/bin/env python3
"""Writes the seed inputs of fuzz_library into corpus/library/: one frame of
each export the program calls, with the arguments and contents of a real
run (a 64 x 48 canvas, particles in front of the eye, a desktop image). The
layout follows the order in which fuzz_library.cpp reads its input."""
import os
import random
import struct

random.seed(11)
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus', 'library')


def u(v):
    return struct.pack('<I', v & 0xffffffff)


def f(v):
    return struct.pack('<f', v)


def write(name, data):
    with open(os.path.join(OUT, name), 'wb') as out:
        out.write(data)


def canvas():  # width 16 + 4 * 12 = 64, height 12 + 36 = 48, frame seed
    return u(12) + u(36) + u(random.getrandbits(32))


def palette():  # 16 entries of the cone palette set from the input
    return b''.join(u(random.randrange(65536)) + u(random.getrandbits(24)) for _ in range(16))


def main():
    os.makedirs(OUT, exist_ok=True)
    for sel, name in ((0, 'blend_trails'), (1, 'blend_filter_and'), (2, 'blend_desktop')):
        d = bytes([sel]) + u(64 - 1) + u(48 - 1) + u(7) + u(9) + u(819) + u(1 if sel == 1 else 0) + u(0x00FF00FF)
        if sel == 2:
            d += bytes(random.randrange(256) for _ in range(64 * 48 * 3)) + u(128)
        write(name, d)
    write('copy_to_bmp_32', bytes([3]) + u(64 - 1) + u(0) + u(48) + u(5) + u(0) + u(0) + bytes([1]))
    write('copy_to_bmp_24_masked', bytes([3]) + u(17 - 1) + u(3) + u(9) + u(5) + u(1) + u(0xFF) + bytes([0]) + u(24))
    write('desktop_intensity', bytes([4]) + u(3072) + u(128) + bytes(random.randrange(256) for _ in range(3072)))
    write('hue_cone_forced', bytes([5]) + u(3) + u(1) + u(100) + u(30) + u(120) + u(30) + f(0) + f(0) + f(0))
    write('hue_cone_band', bytes([5]) + u(3) + u(0) + u(80) + u(50) + u(999) + u(-999) + f(12.5) + f(3.0) + f(7.9))

    def veltrane(name, hue_source, level_source, wrap, glow, stereo, bad=False):
        attractors, particles = 3, 64
        d = bytes([6]) + canvas() + palette() + u(attractors - 1) + u(particles - 10) + u(180) + u(1500)
        d += u(1250 - 100) + u(hue_source + 1) + u(level_source + 1) + u(wrap)
        d += f(32.0) + u(glow) + u(stereo) + u(240) + f(0.05) + u(2)
        for _ in range(attractors + 1):
            d += f(random.uniform(-1, 1)) + f(random.uniform(-1, 1)) + f(random.uniform(1.5, 3)) + f(0.0015)
        for i in range(particles + 1):
            p = [random.uniform(-1, 1), random.uniform(-1, 1), random.uniform(0.5, 4),
                 random.uniform(-.01, .01), random.uniform(-.01, .01), random.uniform(-.01, .01), 0.01, 0.01]
            if bad and i % 7 == 0:
                p[random.randrange(8)] = float('nan') if i % 2 else float('inf')
            d += b''.join(f(x) for x in p)
        write(name, d)

    veltrane('veltrane_distance', 0, 0, 1, 3, 0)
    veltrane('veltrane_speed_stereo', 1, 1, 0, 0, 1)
    veltrane('veltrane_radial_glow', 3, 3, 1, 4, 1)
    veltrane('veltrane_nan_particles', 2, 2, 0, 3, 1, bad=True)

    def credits(name, init):
        dots = 64
        d = bytes([7, 1]) + canvas() + palette() + bytes([init]) + u(dots - 1) + f(0.004) + u(1024) + f(0.5) + u(2)
        for _ in range(dots):
            d += b''.join(f(x) for x in (random.uniform(-1, 1), random.uniform(-1, 1), random.uniform(0.01, 1),
                                          0.005, 0.0, 0, 0, 0))
        for _ in range(dots):
            d += u(random.randrange(65536))
        write(name, d)

    credits('credits_random_table', 1)
    credits('credits_empty_table', 0)
    d = bytes([7, 0]) + canvas() + u(200) + u(0x00FFFFFF)
    for _ in range(200):
        d += u(random.randrange(64)) + u(random.randrange(48))
    write('message_points', d)


if __name__ == '__main__':
    main()
