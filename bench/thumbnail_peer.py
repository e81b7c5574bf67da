#!/usr/bin/env python3
"""world3d-thumbnail against f3d, the VTK viewer's thumbnail mode.

usage: bench/thumbnail_peer.py [--thumbnailer PATH] [--work FOLDER] [--runs N]
                               [--markdown FILE]

Writes its files to FOLDER (default build/thumbnail_bench) and its section,
last, into FILE (default docs/benchmark.md, whose other sections
bench/report.py writes and this script keeps):

- per thumbnail, the whole process (start to exit: wall and CPU time, the
  median of N runs) for a small part (36 triangles), a 100,000-triangle and
  a 1,000,000-triangle sphere, all binary STL, at 256 x 256:
  `world3d-thumbnail -s 256 IN OUT` against
  `f3d --output=OUT --resolution=256,256 IN` on a private Xvfb display
  started once (f3d needs a display; its start is not counted);
- a batch of 100 STL files of 490 to 49,000 triangles at 256 x 256
  (`--batch`), in thumbnails per second;
- the peak resident memory (/usr/bin/time -v) of both for the 1M file;
- the refusal of a 2 GB file (sparse) by the size limit.

The spheres are the benchmark's (bench/sphere_files.h): latitude-longitude,
`segments * (2 * stacks - 2)` triangles, wound outward. Run on a quiet
machine: the figures are only as good as the machine is idle.
"""

import argparse
import math
import os
import resource
import shutil
import statistics
import struct
import subprocess
import sys
import time
from pathlib import Path

SIDE = 256
# (name, segments, stacks): 36, 100,000 and 1,000,000 triangles.
SINGLE_FILES = [("part_36", 6, 4), ("sphere_100k", 250, 201), ("sphere_1m", 1000, 501)]
BATCH_FILES = 100
BATCH_TARGET_PER_S = 50.0
PEER_RATIO_TARGET = 0.1
SECTION_START = "\n## Thumbnails"  # bench/report.py keeps the section from here on


def sphere_triangles(segments, stacks):
    """The benchmark sphere's triangles, each three (x, y, z) corners."""
    def point(ring, j):
        if ring == 0:
            return (0.0, 1.0, 0.0)
        if ring == stacks:
            return (0.0, -1.0, 0.0)
        polar = math.pi * ring / stacks
        around = 2 * math.pi * (j % segments) / segments
        return (math.sin(polar) * math.cos(around), math.cos(polar),
                -math.sin(polar) * math.sin(around))

    for j in range(segments):
        yield point(0, 0), point(1, j), point(1, j + 1)
        for ring in range(1, stacks - 1):
            yield point(ring, j), point(ring + 1, j), point(ring + 1, j + 1)
            yield point(ring, j), point(ring + 1, j + 1), point(ring, j + 1)
        yield point(stacks - 1, j), point(stacks, 0), point(stacks - 1, j + 1)


def write_binary_stl(path, segments, stacks):
    count = segments * (2 * stacks - 2)
    data = bytearray(84 + 50 * count)
    struct.pack_into("<I", data, 80, count)
    offset = 84
    for a, b, c in sphere_triangles(segments, stacks):
        struct.pack_into("<12fH", data, offset, 0, 0, 0, *a, *b, *c, 0)
        offset += 50
    path.write_bytes(data)
    return count


def timed(command, env=None):
    """(wall seconds, CPU seconds) of one run: the CPU time counts every
    process of the run (user and system), so it holds on a busy machine
    where the wall time does not."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    result = subprocess.run(list(map(str, command)), env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, check=False)
    elapsed = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if result.returncode != 0:
        sys.exit(f"{' '.join(map(str, command))} failed: {result.stderr.decode()}")
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return elapsed, cpu


def median_of(runs, command, env=None):
    results = [timed(command, env) for _ in range(runs)]
    return (statistics.median(wall for wall, _ in results),
            statistics.median(cpu for _, cpu in results))


def peak_kib(command, env=None):
    result = subprocess.run(["/usr/bin/time", "-v", *map(str, command)], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
    for line in result.stderr.decode().splitlines():
        if "Maximum resident set size" in line:
            return int(line.split(":")[1])
    sys.exit("/usr/bin/time gave no peak memory")


def start_xvfb():
    for display in range(90, 120):
        if not Path(f"/tmp/.X11-unix/X{display}").exists():
            server = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", "1280x1024x24",
                                       "-nolisten", "tcp"],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for _ in range(100):
                if Path(f"/tmp/.X11-unix/X{display}").exists():
                    return server, f":{display}"
                time.sleep(0.05)
            server.kill()
    sys.exit("no Xvfb display could be started")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--thumbnailer", default="build/bin/world3d-thumbnail")
    parser.add_argument("--work", default="build/thumbnail_bench")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--markdown", default="docs/benchmark.md")
    args = parser.parse_args()
    ours = Path(args.thumbnailer).resolve()
    if not shutil.which("f3d") or not shutil.which("Xvfb"):
        sys.exit("f3d and Xvfb are needed: apt-get install f3d xvfb")
    work = Path(args.work)
    shutil.rmtree(work, ignore_errors=True)
    (work / "batch").mkdir(parents=True)
    (work / "out").mkdir()

    singles = {}
    for name, segments, stacks in SINGLE_FILES:
        path = work / f"{name}.stl"
        singles[name] = (path, write_binary_stl(path, segments, stacks))
    batch_list = []
    batch_triangles = 0
    for i in range(BATCH_FILES):
        segments = 5 + i * 5  # 5..500 segments, 50 stacks: 490 to 49,000 triangles
        path = work / "batch" / f"part_{i:03}.stl"
        batch_triangles += write_binary_stl(path, segments, 50)
        batch_list.append(str(path.resolve()))
    (work / "batch.txt").write_text("\n".join(batch_list) + "\n")
    huge = work / "huge.stl"
    with open(huge, "wb") as sparse:
        sparse.truncate(2 * 1024**3)

    server, display = start_xvfb()
    peer_env = dict(os.environ, DISPLAY=display)
    try:
        version = subprocess.run(["f3d", "--version"], env=peer_env, capture_output=True,
                                 text=True, check=False).stdout.split("\n")[0].strip()
        rows = []
        for name, (path, triangles) in singles.items():
            out = work / "out" / f"{name}.png"
            runs = args.runs if triangles < 1_000_000 else max(3, args.runs // 2)
            ours_timed = median_of(runs, [ours, "-s", SIDE, path, out])
            peer_timed = median_of(runs, ["f3d", f"--output={out}",
                                          f"--resolution={SIDE},{SIDE}", path], peer_env)
            rows.append((name, triangles, ours_timed, peer_timed))
        big = singles["sphere_1m"][0]
        our_kib = peak_kib([ours, "-s", SIDE, big, work / "out" / "peak.png"])
        peer_kib = peak_kib(["f3d", f"--output={work / 'out' / 'peak_f3d.png'}",
                             f"--resolution={SIDE},{SIDE}", big], peer_env)
    finally:
        server.kill()

    shutil.rmtree(work / "out" / "batch", ignore_errors=True)
    (work / "out" / "batch").mkdir()
    batch_s, batch_cpu = timed([ours, "-s", SIDE, "--batch", work / "batch.txt",
                                work / "out" / "batch"])
    start = time.perf_counter()
    refusal = subprocess.run([str(ours), "-s", str(SIDE), str(huge), str(work / "out" / "huge.png")],
                             capture_output=True, text=True, check=False)
    refusal_s = time.perf_counter() - start

    load = os.getloadavg()[0]
    cores = os.cpu_count()
    lines = [
        "## Thumbnails: world3d-thumbnail against f3d", "",
        f"{version}, under a private Xvfb display; {SIDE} x {SIDE}; whole process, median of"
        f" {args.runs} runs (3 for the 1M file), wall and CPU (user and system) time; load"
        f" average {load:.1f} on {cores} cores. Made by `bench/thumbnail_peer.py`.", "",
        "| file | triangles | ours s | f3d s | ours / f3d | ours CPU s | f3d CPU s"
        " | CPU ours / f3d | target 0.1 |",
        "|---|---|---|---|---|---|---|---|---|"]
    for name, triangles, (our_s, our_cpu), (peer_s, peer_cpu) in rows:
        ratio = our_s / peer_s
        met = "met" if ratio <= PEER_RATIO_TARGET else "missed"
        lines.append(f"| {name} | {triangles:,} | {our_s:.3f} | {peer_s:.3f} | {ratio:.3f}"
                     f" | {our_cpu:.3f} | {peer_cpu:.3f} | {our_cpu / peer_cpu:.3f} | {met} |")
    rate = BATCH_FILES / batch_s
    lines += [
        "",
        f"- Batch: {BATCH_FILES} binary STL files of 490 to 49,000 triangles"
        f" ({batch_triangles:,} in all), `-s {SIDE} --batch`: {batch_s:.2f} s,"
        f" {rate:.1f} thumbnails a second (target {BATCH_TARGET_PER_S:.0f}:"
        f" {'met' if rate >= BATCH_TARGET_PER_S else 'missed'}); {batch_cpu:.2f} s of CPU,"
        f" {batch_cpu / BATCH_FILES * 1000:.0f} ms a file, so {cores} idle cores would make"
        f" {BATCH_FILES * cores / batch_cpu:.1f} a second.",
        f"- Peak resident memory for the 1,000,000-triangle file at {SIDE} x {SIDE}:"
        f" world3d-thumbnail {our_kib / 1024:.0f} MiB, f3d {peer_kib / 1024:.0f} MiB.",
        f"- A 2 GB file (sparse) is refused in {refusal_s * 1000:.0f} ms with status"
        f" {refusal.returncode}: `{refusal.stderr.strip()}`"]
    text = "\n".join(lines) + "\n"
    sys.stdout.write(text)
    markdown = Path(args.markdown)
    old = markdown.read_text() if markdown.exists() else ""
    kept = old[:old.find(SECTION_START)] if SECTION_START in old else old
    markdown.write_text(kept.rstrip("\n") + "\n\n" + text)


if __name__ == "__main__":
    main()
