#!/usr/bin/env python3
"""Turns the JSON output of world3d-bench into docs/benchmark.md and a chart.

usage: bench/report.py RUN.json [RUN.json ...] [--markdown FILE] [--chart FILE]

Give the default run first and, optionally, the run with LP_NUM_THREADS=1
(its llvmpipe cases are named llvmpipe_threads_1/...). Times are wall-clock
("real_time"), since llvmpipe draws on several threads. The chart is an SVG
written by this script itself, so nothing beyond Python's standard library
is needed.
"""

import argparse
import json
import math
import re
import sys
from pathlib import Path

MODES = ["wireframe", "flat", "gouraud", "phong"]
KEYS = range(5)
FULL_HD_KEYS = range(3)
MODEL_KEYS = range(3)
MODEL_LOAD_TARGET_S = 2.0
FRAME_BUDGET_MS = 50.0
TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
THUMBNAIL_SECTION = "\n## Thumbnails"


def base_name(name):
    """frame/gouraud/ss0/iterations:384/real_time -> frame/gouraud/ss0"""
    return re.sub(r"(/(iterations|repeats|threads|min_time):[^/]*|/real_time|/manual_time"
                  r"|/process_time)+$",
                  "", name)


def load_runs(paths):
    cases, contexts = {}, []
    for path in paths:
        data = json.loads(Path(path).read_text())
        contexts.append((path, data["context"]))
        for case in data["benchmarks"]:
            if case.get("error_occurred"):
                continue
            if case.get("run_type", "iteration") == "aggregate":
                # Repeated cases are reported by their median.
                if case.get("aggregate_name") != "median":
                    continue
                name = case["run_name"]
            else:
                name = case["name"]
            case["ms"] = case["real_time"] * TO_MS[case.get("time_unit", "ns")]
            cases[base_name(name)] = case
    return cases, contexts


def ms(cases, name):
    case = cases.get(name)
    return case["ms"] if case else None


def single_thread_family(cases):
    families = sorted({n.split("/")[0] for n in cases if n.startswith("llvmpipe_threads_")})
    return families[0] if families else None


def fmt_ms(value):
    if value is None:
        return "–"
    return f"{value:.3g}" if value < 100 else f"{value:.0f}"


def fmt_ratio(value):
    return "–" if value is None else f"{value:.2f}"


def ratio(a, b):
    return a / b if a is not None and b else None


def frame_rows(cases):
    single = single_thread_family(cases)
    rows = []
    for mode in MODES:
        for key in KEYS:
            ours = ms(cases, f"frame/{mode}/ss{key}")
            ours1 = ms(cases, f"frame_threads_1/{mode}/ss{key}")
            peer = ms(cases, f"llvmpipe/{mode}/ss{key}")
            peer1 = ms(cases, f"{single}/{mode}/ss{key}") if single else None
            floor = ms(cases, f"floor/ss{key}")
            rows.append(dict(mode=mode, key=key, ours=ours, ours1=ours1, peer=peer, peer1=peer1,
                             floor=floor))
    return rows


def full_hd_rows(cases):
    rows = []
    for mode in MODES:
        for key in FULL_HD_KEYS:
            rows.append(dict(mode=mode, key=key, ours=ms(cases, f"frame_1080p/{mode}/ss{key}"),
                             peer=ms(cases, f"llvmpipe_1080p/{mode}/ss{key}"), floor=None))
    return rows


def target_table(targets):
    """A markdown table of (what, measured text, met or None) rows."""
    lines = ["| target | measured | met |", "|---|---|---|"]
    for what, measured, met in targets:
        verdict = "not measured" if met is None else ("yes" if met else "**no**")
        lines.append(f"| {what} | {measured} | {verdict} |")
    return lines


def check(value, limit):
    if value is None:
        return None
    return value <= limit


def targets(cases, rows, hd_rows):
    """(description, measured text, met or None when not measured)."""
    out = []
    for row in rows:
        mode, key = row["mode"], row["key"]
        r = ratio(row["ours"], row["peer"])
        limit = 0.2 if key == 0 else 0.25
        out.append((f"{mode}, key {key}: ours ≤ 1/{round(1 / limit)} of llvmpipe", fmt_ratio(r),
                    check(r, limit)))
        if key == 4:
            limit = 1.5 if mode == "phong" else 1.0
            f = ratio(row["ours"], row["floor"])
            out.append((f"{mode}, key 4: ours ≤ {limit:g} × floor", fmt_ratio(f), check(f, limit)))
        if key >= 2:
            speedup = ratio(row["ours1"], row["ours"])
            out.append((f"{mode}, key {key}: default threads ≥ 1.7 × faster than 1 thread",
                        fmt_ratio(speedup), None if speedup is None else speedup >= 1.7))
    for row in hd_rows:
        r = ratio(row["ours"], row["peer"])
        out.append((f"{row['mode']}, 1920 × 1080, key {row['key']}: ours ≤ 1/4 of llvmpipe",
                    fmt_ratio(r), check(r, 0.25)))
    slowest = [row["ours"] for row in rows if row["ours"] is not None]
    if slowest:
        worst = max(slowest)
        out.append((f"every mode and key: a tick ≤ {FRAME_BUDGET_MS:g} ms", f"{worst:.1f} ms",
                    worst <= FRAME_BUDGET_MS))
    for family, limit, what in (("memory_kept", 169, "enlarged frame kept"),
                                ("memory", 40, "scratch bands, as the programs run")):
        memory = cases.get(f"{family}/ss4")
        if memory:
            out.append((f"key 4, {what}: peak memory ≤ {limit} MB",
                        f"{memory['peak_MB']:.0f} MB", memory["peak_MB"] <= limit))
    return out


def markdown(cases, contexts, rows, hd_rows):
    single = single_thread_family(cases)
    lines = ["# world3d against llvmpipe", "",
             "Made by `bench/report.py` from the JSON output of `world3d-bench`. Times are"
             " wall-clock milliseconds per frame, averaged over whole 48-tick animation"
             " cycles of the demo with its start camera (frames and floor: the median of"
             " three runs). *Ours* is a whole demo tick of the"
             " headless core (starfield scroll, `Render`, help line) with the machine's"
             " hardware threads, as the programs run it (the enlarged frame drawn band by"
             " band in scratch space, not kept); *ours, 1 thread* the same on one thread;"
             " *llvmpipe* is Mesa's"
             " llvmpipe through OSMesa drawing, for each of the same ticks, the faces our"
             " visibility pass kept, far to near, without depth test, at the same size, with"
             " the same shading model (flat colour, our vertex colours, a per-pixel light"
             " shader with our formula, smooth blended 1-pixel lines), into client memory,"
             " `glFinish` included; only its GL work is timed. Key k renders at 400·2^k"
             " pixels square; the floor is one memset and one summing read of a frame that"
             " size.", "",
             "How it was made (Release build; the machine should be otherwise idle):", "",
             "    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build -j2",
             "    bench/run.sh", "",
             "`bench/run.sh` runs `build/bin/world3d-bench --benchmark_out=... "
             "--benchmark_out_format=json`, then the llvmpipe cases again with"
             " `LP_NUM_THREADS=1` (llvmpipe reads it once per process, so the single-thread"
             " figures need their own run), and then this script on both JSON files.", "",
             "Runs:", ""]
    for path, context in contexts:
        load = ", ".join(f"{x:.2f}" for x in context.get("load_avg", []))
        lines.append(f"- `{Path(path).name}`: {context.get('date', '?')}, "
                     f"{context.get('num_cpus', '?')} CPUs at {context.get('mhz_per_cpu', '?')} MHz,"
                     f" load average {load or '?'}")
    lines += ["", "## Frames", ""]
    header = ["mode", "key", "ours ms", "ours 1 thread ms", "threads speed-up", "llvmpipe ms",
              "ours / llvmpipe"]
    if single:
        header += ["llvmpipe 1 thread ms", "ours / 1 thread"]
    header += ["floor ms", "ours / floor"]
    lines.append("| " + " | ".join(header) + " |")
    lines.append("|" + "---|" * len(header))
    for row in rows:
        cells = [row["mode"], f"{row['key']} ({2 ** row['key']}×)", fmt_ms(row["ours"]),
                 fmt_ms(row["ours1"]), fmt_ratio(ratio(row["ours1"], row["ours"])),
                 fmt_ms(row["peer"]), fmt_ratio(ratio(row["ours"], row["peer"]))]
        if single:
            cells += [fmt_ms(row["peer1"]), fmt_ratio(ratio(row["ours"], row["peer1"]))]
        cells += [fmt_ms(row["floor"]), fmt_ratio(ratio(row["ours"], row["floor"]))]
        lines.append("| " + " | ".join(cells) + " |")

    if any(row["ours"] or row["peer"] for row in hd_rows):
        lines += ["", "## Frames at 1920 × 1080", "",
                  "The same scene and camera in a 1920 × 1080 viewport (key k: 1920·2^k ×"
                  " 1080·2^k pixels).", "",
                  "| mode | key | ours ms | llvmpipe ms | ours / llvmpipe |", "|---|---|---|---|---|"]
        for row in hd_rows:
            lines.append(f"| {row['mode']} | {row['key']} ({2 ** row['key']}×) |"
                         f" {fmt_ms(row['ours'])} | {fmt_ms(row['peer'])} |"
                         f" {fmt_ratio(ratio(row['ours'], row['peer']))} |")

    lines += ["", "## Targets", ""] + target_table(targets(cases, rows, hd_rows))

    memory = [(k, cases.get(f"memory/ss{k}"), cases.get(f"memory_kept/ss{k}")) for k in KEYS]
    if any(case or kept for _, case, kept in memory):
        lines += ["", "## Peak resident memory of the demo core", "",
                  "Scratch: the enlarged frame drawn band by band, as the programs run;"
                  " kept: the whole enlarged frame kept (the library's default).", "",
                  "| key | peak MB, scratch | peak MB, kept | frames MB, kept |", "|---|---|---|---|"]
        for key, case, kept in memory:
            scratch_mb = f"{case['peak_MB']:.1f}" if case else "–"
            kept_mb = f"{kept['peak_MB']:.1f}" if kept else "–"
            frames_mb = f"{kept['frames_MB']:.1f}" if kept else "–"
            lines.append(f"| {key} | {scratch_mb} | {kept_mb} | {frames_mb} |")

    micro = sorted(n for n in cases if n.startswith("micro/"))
    if micro:
        lines += ["", "## Inner loops", "", "| case | ms per pass | rate |", "|---|---|---|"]
        for name in micro:
            case = cases[name]
            if "items_per_second" in case:
                rate = f"{case['items_per_second'] / 1e6:.0f} M pixels/s"
            elif "bytes_per_second" in case:
                rate = f"{case['bytes_per_second'] / 1e9:.2f} GB/s read"
            else:
                rate = ""
            lines.append(f"| `{name}` | {fmt_ms(case['ms'])} | {rate} |")
    lines += ["", "![ours, llvmpipe and the memory floor per mode and key](benchmark.svg)", ""]
    if any(row["ours"] or row["peer"] for row in hd_rows):
        lines += ["![ours and llvmpipe per mode and key at 1920 × 1080](benchmark_1080p.svg)", ""]
    lines += model_sections(cases)
    return "\n".join(lines)


def seconds(cases, name):
    value = ms(cases, name)
    return None if value is None else value / 1e3


def fmt_s(value):
    return "–" if value is None else f"{value:.3g}"


def model_load_rows(cases):
    """One row per (format, triangles) with a model_load or model_import case."""
    rows = []
    sizes = sorted({int(n.split("/")[2]) for n in cases
                    if n.startswith(("model_load/", "model_import/"))})
    for size in sizes:
        build = seconds(cases, f"model_build/{size}")
        edges = seconds(cases, f"model_edges/{size}")
        for fmt in ("stl", "ply"):
            load_case = cases.get(f"model_load/{fmt}/{size}")
            rows.append(dict(
                format=fmt, triangles=size,
                file_mb=(load_case or cases.get(f"model_import/{fmt}/{size}") or {}).get("file_MB"),
                load=seconds(cases, f"model_load/{fmt}/{size}"),
                imported=seconds(cases, f"model_import/{fmt}/{size}"),
                build=build, edges=edges))
    return rows


def model_frame_rows(cases):
    rows = []
    for mode in MODES:
        for key in MODEL_KEYS:
            ours = ms(cases, f"model_frame/{mode}/ss{key}")
            ours1 = ms(cases, f"model_frame_threads_1/{mode}/ss{key}")
            peer = ms(cases, f"model_llvmpipe/{mode}/ss{key}")
            if ours is not None or peer is not None:
                rows.append(dict(mode=mode, key=key, ours=ours, ours1=ours1, peer=peer, peer1=None,
                                 floor=None))
    return rows


def million_frame_rows(cases):
    rows = []
    for mode in MODES:
        ours = ms(cases, f"model_frame_1m/{mode}/ss0")
        peer = ms(cases, f"model_llvmpipe_1m/{mode}/ss0")
        if ours is not None or peer is not None:
            rows.append(dict(mode=mode, ours=ours, peer=peer))
    return rows


def model_depth_rows(cases):
    """One row per solid mode and key with a model_depth case."""
    rows = []
    for mode in MODES:
        for key in MODEL_KEYS:
            depth = ms(cases, f"model_depth/{mode}/ss{key}")
            if depth is None:
                continue
            rows.append(dict(mode=mode, key=key, depth=depth,
                             painter=ms(cases, f"model_frame/{mode}/ss{key}"),
                             peer=ms(cases, f"model_llvmpipe_depth/{mode}/ss{key}")))
    return rows


def model_depth_targets(rows):
    """(description, measured text, met or None) for the depth test's targets."""
    out = []
    for row in rows:
        mode, key = row["mode"], row["key"]
        r = ratio(row["depth"], row["peer"])
        out.append((f"{mode}, key {key}: depth-tested ≤ 1/4 of llvmpipe with its depth test",
                    fmt_ratio(r), check(r, 0.25)))
        cost = ratio(row["depth"], row["painter"])
        if key == 0:
            out.append((f"{mode}, key 0: the depth test costs ≤ 15 % over painter's ordering",
                        fmt_ratio(cost), check(cost, 1.15)))
        if mode == "phong" and key in (1, 2):
            out.append((f"phong, key {key}: the depth test saves time over painter's ordering",
                        fmt_ratio(cost), None if cost is None else cost < 1.0))
    return out


def model_depth_section(cases):
    rows = model_depth_rows(cases)
    if not rows:
        return []
    lines = ["## The depth test on a loaded model at 1920 × 1080", "",
             "The same sphere and ticks as above with the depth test (`Order = DepthOrder`, the"
             " programs' default for a model): our tick in painter's ordering and with the depth"
             " test, and llvmpipe drawing the same faces near to far with its own depth test"
             " (`GL_DEPTH_TEST`, `GL_LESS`, a 24-bit depth buffer), median of three runs of"
             " eight ticks.", "",
             "| mode | key | painter's ms | depth test ms | depth / painter's"
             " | llvmpipe, depth test ms | ours / llvmpipe |",
             "|---|---|---|---|---|---|---|"]
    for row in rows:
        lines.append(f"| {row['mode']} | {row['key']} ({2 ** row['key']}×) |"
                     f" {fmt_ms(row['painter'])} | {fmt_ms(row['depth'])} |"
                     f" {fmt_ratio(ratio(row['depth'], row['painter']))} |"
                     f" {fmt_ms(row['peer'])} | {fmt_ratio(ratio(row['depth'], row['peer']))} |")
    lines += [""] + target_table(model_depth_targets(rows)) + [""]
    return lines


def model_sections(cases):
    lines = []
    loads = model_load_rows(cases)
    if loads:
        lines += ["## Loading a model", "",
                  "A latitude-longitude sphere written by the benchmark as a binary file. *load*"
                  " is the programs' path from the file to the first frame (400 × 400, Gouraud):"
                  " the one loader (`LoadSceneMesh`) and the mesh drawn in depth order."
                  " *import* and *build* time the path to the demo's models, which the programs"
                  " take only for painter's order, wireframe and export: *import* (checks, Assimp,"
                  " the node walk), *build* (checks, placing, faces and the model's derivations),"
                  " *edges* the edge list alone, which `build` contains. Seconds, wall-clock, one"
                  " run each.", "",
                  "| format | triangles | file MB | load s | s per million triangles"
                  " | import s | build s | of which edges s |",
                  "|---|---|---|---|---|---|---|---|"]
        for row in loads:
            per_million = (row["load"] / (row["triangles"] / 1e6)) if row["load"] else None
            file_mb = "–" if row["file_mb"] is None else f"{row['file_mb']:.1f}"
            lines.append(f"| {row['format'].upper()} | {row['triangles']:,} | {file_mb} |"
                         f" {fmt_s(row['load'])} | {fmt_s(per_million)} | {fmt_s(row['imported'])} |"
                         f" {fmt_s(row['build'])} | {fmt_s(row['edges'])} |")
        lines += ["", "| target | measured | met |", "|---|---|---|"]
        for row in loads:
            if row["triangles"] == 1000000:
                met = None if row["load"] is None else row["load"] <= MODEL_LOAD_TARGET_S
                verdict = "not measured" if met is None else ("yes" if met else "**no**")
                lines.append(f"| {row['format'].upper()}, one million triangles: first frame"
                             f" ≤ {MODEL_LOAD_TARGET_S:g} s | {fmt_s(row['load'])} s | {verdict} |")
        lines.append("")
    frames = model_frame_rows(cases)
    if frames:
        lines += ["## A loaded model at 1920 × 1080", "",
                  "A sphere of 100,000 faces from the model reader, turning, seen from 30:20,"
                  " in a 1920 × 1080 frame, in painter's ordering (the depth test follows):"
                  " our whole tick against llvmpipe drawing the same"
                  " faces of the same frames (as above), median of three runs of eight ticks."
                  " Key k renders at 1920·2^k × 1080·2^k.", "",
                  "| mode | key | ours ms | ours, 1 thread ms | threads gain | llvmpipe ms"
                  " | ours / llvmpipe |", "|---|---|---|---|---|---|---|"]
        for row in frames:
            lines.append(f"| {row['mode']} | {row['key']} ({2 ** row['key']}×) |"
                         f" {fmt_ms(row['ours'])} | {fmt_ms(row['ours1'])} |"
                         f" {fmt_ratio(ratio(row['ours1'], row['ours']))} | {fmt_ms(row['peer'])} |"
                         f" {fmt_ratio(ratio(row['ours'], row['peer']))} |")
        lines += ["", "![ours and llvmpipe per mode and key, 100,000 faces at 1920 × 1080]"
                  "(benchmark_model.svg)", ""]
    lines += model_depth_section(cases)
    million = million_frame_rows(cases)
    if million:
        lines += ["## A million-face model at 1920 × 1080", "",
                  "The same sphere with 1,000,000 faces, key 0: our whole tick against llvmpipe"
                  " drawing the same faces, median of three runs of eight ticks.", "",
                  "| mode | ours ms | llvmpipe ms | ours / llvmpipe |", "|---|---|---|---|"]
        for row in million:
            lines.append(f"| {row['mode']} | {fmt_ms(row['ours'])} | {fmt_ms(row['peer'])} |"
                         f" {fmt_ratio(ratio(row['ours'], row['peer']))} |")
        lines.append("")
    lines += mesh_frame_section(cases)
    lines += textured_frame_section(cases)
    lines += texture_load_section(cases)
    return lines


MESH_SIZES = (("100,000", "mesh_frame", "100000", "model_llvmpipe_depth", 1 / 3),
              ("1,000,000", "mesh_frame_1m", "1000000", "model_llvmpipe_1m", 1 / 4))
MESH_MODES = ("flat", "gouraud", "phong")


def mesh_frame_rows(cases):
    """The mesh renderer's frames beside llvmpipe's and the frame's floor."""
    rows = []
    for faces, family, count, peer_family, limit in MESH_SIZES:
        setup = ms(cases, f"mesh_floor/setup/{count}")
        for mode in MESH_MODES:
            for key in MODEL_KEYS:
                name = f"{family}/{mode}/ss{key}"
                ours = ms(cases, name)
                if ours is None:
                    continue
                samples = ms(cases, f"mesh_floor/samples/ss{key}")
                floor = samples + setup if samples is not None and setup is not None else None
                rows.append(dict(faces=faces, mode=mode, key=key, ours=ours, limit=limit,
                                 ours1=ms(cases, f"{family}_threads_1/{mode}/ss{key}"),
                                 peer=ms(cases, f"{peer_family}/{mode}/ss{key}"),
                                 floor=floor, bytes=cases[name].get("bytes_per_tri")))
    return rows


def mesh_frame_targets(rows):
    out = []
    for row in rows:
        r = ratio(row["ours"], row["peer"])
        if row["peer"] is not None:
            out.append((f"{row['faces']} faces, {row['mode']}, key {row['key']}: ours ≤"
                        f" 1/{round(1 / row['limit'])} of llvmpipe", fmt_ratio(r),
                        check(r, row["limit"])))
        if row["faces"] == "1,000,000" and row["key"] == 0:
            gain = ratio(row["ours1"], row["ours"])
            out.append((f"1,000,000 faces, {row['mode']}: all threads ≥ 1.8 × one thread",
                        fmt_ratio(gain), None if gain is None else gain >= 1.8))
    worst = max((row["bytes"] for row in rows if row["bytes"] is not None), default=None)
    if worst is not None:
        out.append(("mesh and frame scratch ≤ 64 bytes a triangle", f"{worst:.0f}", worst <= 64))
    return out


def mesh_frame_section(cases):
    rows = mesh_frame_rows(cases)
    if not rows:
        return []
    lines = ["## The mesh renderer at 1920 × 1080", "",
             "`TMeshRenderer` drawing the benchmark's spheres as read-only meshes (`mesh_frame*`),"
             " median of three runs of eight frames, against llvmpipe drawing the same faces"
             " (100,000 faces: with its depth test; 1,000,000: far to near, key 0 only). The"
             " floor is what no tiled renderer can skip, measured with plain loops on all"
             " threads: every sample's depth and colour written and read once in cached tiles"
             " and every pixel written once (`mesh_floor/samples/ss<k>`), plus every triangle"
             " projected and set up once (`mesh_floor/setup/<faces>`); *ours / floor* is the"
             " distance from it.", "",
             "| faces | mode | key | ours ms | 1 thread ms | threads gain | llvmpipe ms"
             " | ours / llvmpipe | floor ms | ours / floor | bytes a triangle |",
             "|---|---|---|---|---|---|---|---|---|---|---|"]
    for row in rows:
        per_tri = "–" if row["bytes"] is None else f"{row['bytes']:.0f}"
        lines.append(f"| {row['faces']} | {row['mode']} | {row['key']} ({2 ** row['key']}×) |"
                     f" {fmt_ms(row['ours'])} | {fmt_ms(row['ours1'])} |"
                     f" {fmt_ratio(ratio(row['ours1'], row['ours']))} | {fmt_ms(row['peer'])} |"
                     f" {fmt_ratio(ratio(row['ours'], row['peer']))} | {fmt_ms(row['floor'])} |"
                     f" {fmt_ratio(ratio(row['ours'], row['floor']))} | {per_tri} |")
    lines += [""] + target_table(mesh_frame_targets(rows)) + [""]
    return lines


TEXTURED_PEER_LIMIT = 1 / 2
TEXTURED_COST_LIMIT = 1.5


def textured_frame_rows(cases):
    """The textured spheres: ours against llvmpipe's textured frames and
    against our own frames of the same sphere untextured."""
    rows = []
    for faces, family in (("100,000", "mesh_frame"), ("1,000,000", "mesh_frame_1m")):
        for mode in MESH_MODES:
            for key in MODEL_KEYS:
                ours = ms(cases, f"{family}_textured/{mode}/ss{key}")
                peer = (ms(cases, f"mesh_llvmpipe_textured/{mode}/ss{key}")
                        if family == "mesh_frame" else None)
                if ours is None and peer is None:
                    continue
                rows.append(dict(faces=faces, mode=mode, key=key, ours=ours, peer=peer,
                                 plain=ms(cases, f"{family}/{mode}/ss{key}")))
    return rows


def textured_frame_targets(rows):
    out = []
    for row in rows:
        if row["faces"] == "100,000":
            r = ratio(row["ours"], row["peer"])
            out.append((f"textured, 100,000 faces, {row['mode']}, key {row['key']}: ours ≤"
                        f" 1/{round(1 / TEXTURED_PEER_LIMIT)} of llvmpipe textured", fmt_ratio(r),
                        check(r, TEXTURED_PEER_LIMIT)))
        elif row["key"] == 0:
            cost = ratio(row["ours"], row["plain"])
            out.append((f"textured, 1,000,000 faces, {row['mode']}, key 0: ≤"
                        f" {TEXTURED_COST_LIMIT:g} × untextured", fmt_ratio(cost),
                        check(cost, TEXTURED_COST_LIMIT)))
    return out


def textured_frame_section(cases):
    rows = textured_frame_rows(cases)
    if not rows:
        return []
    lines = ["## Textured meshes at 1920 × 1080", "",
             "The mesh renderer's spheres with texture coordinates and a 1024 × 1024 image"
             " read trilinearly (`mesh_frame*_textured`), median of three runs of eight"
             " frames, beside the same sphere untextured and, for 100,000 faces, llvmpipe"
             " drawing the same mesh, texture levels, camera, light and turns from buffer"
             " objects with `GL_LINEAR_MIPMAP_LINEAR`, back faces culled and its depth test"
             " (`mesh_llvmpipe_textured`; at key k a frame of 1920·2^k × 1080·2^k, as many"
             " samples as ours, not filtered down).", "",
             "| faces | mode | key | textured ms | untextured ms | textured / untextured"
             " | llvmpipe textured ms | ours / llvmpipe | target |",
             "|---|---|---|---|---|---|---|---|---|"]
    for row in rows:
        target = (f"≤ {TEXTURED_PEER_LIMIT:.2f}" if row["faces"] == "100,000" else
                  (f"≤ {TEXTURED_COST_LIMIT:g} × untextured" if row["key"] == 0 else ""))
        lines.append(f"| {row['faces']} | {row['mode']} | {row['key']} ({2 ** row['key']}×) |"
                     f" {fmt_ms(row['ours'])} | {fmt_ms(row['plain'])} |"
                     f" {fmt_ratio(ratio(row['ours'], row['plain']))} | {fmt_ms(row['peer'])} |"
                     f" {fmt_ratio(ratio(row['ours'], row['peer']))} | {target} |")
    lines += [""] + target_table(textured_frame_targets(rows)) + [""]
    return lines


def cpu_seconds(case):
    if not case:
        return None
    return case["cpu_time"] * TO_MS[case.get("time_unit", "ns")] / 1e3


def texture_load_section(cases):
    """model_textures/<images>x<side>[/1_thread]: a glTF's images loaded."""
    sizes = sorted({n.split("/")[1] for n in cases if n.startswith("model_textures/")})
    if not sizes:
        return []
    lines = ["## Loading a model's images", "",
             "A glTF file of four quads, each with its own 2048 × 2048 PNG image beside it"
             " (noise over a ramp, so it compresses as a photograph does), read by the one"
             " loader (`ReadTriangleMeshFile`): the import, then the images read, decoded and"
             " mipmapped side by side on the load's pool; and the same on one thread. Seconds,"
             " wall-clock, median of five runs of two loads; *CPU s* is the process's, all"
             " its threads' (CPU over wall-clock: the threads that ran at once).", "",
             "| model | threads | load s | CPU s | 1 thread s | 1 thread CPU s | threads gain"
             " | images MB on disk | decoded MB (with mipmaps) |",
             "|---|---|---|---|---|---|---|---|---|"]
    for size in sizes:
        case = cases.get(f"model_textures/{size}")
        alone = seconds(cases, f"model_textures/{size}/1_thread")
        load = seconds(cases, f"model_textures/{size}")
        info = case or cases.get(f"model_textures/{size}/1_thread") or {}
        threads = f"{case['threads']:.0f}" if case else "–"
        images = f"{info['images_MB']:.1f}" if "images_MB" in info else "–"
        decoded = f"{info['decoded_MB']:.1f}" if "decoded_MB" in info else "–"
        lines.append(f"| {size.replace('x', ' images of ')} | {threads} | {fmt_s(load)} |"
                     f" {fmt_s(cpu_seconds(case))} | {fmt_s(alone)} |"
                     f" {fmt_s(cpu_seconds(cases.get(f'model_textures/{size}/1_thread')))} |"
                     f" {fmt_ratio(ratio(alone, load))} | {images} | {decoded} |")
    lines.append("")
    return lines


def svg_chart(rows, keys=KEYS, title="Milliseconds per frame (log scale) by supersampling key;"
              " dashes: memory floor; dotted: the 50 ms frame budget",
              keys_note="key k: frame of 400·2^k pixels square (k = 4: 6400 × 6400)"):
    """Four panels (one per mode), milliseconds on a log scale over the keys."""
    series = [("ours", "#1b7837"), ("ours1", "#7fbf7b"), ("peer", "#b2182b"),
              ("peer1", "#ef8a62")]
    labels = {"ours": "world3d (whole tick)", "ours1": "world3d, 1 thread", "peer": "llvmpipe",
              "peer1": "llvmpipe, 1 thread"}
    values = [row[s] for row in rows for s, _ in series if row.get(s)] + \
             [row["floor"] for row in rows if row["floor"]]
    if not values:
        return None
    low = 10 ** math.floor(math.log10(min(values)))
    high = 10 ** math.ceil(math.log10(max(values)))
    panel_w, panel_h, left, top, gap = 300, 260, 60, 50, 30
    width = left + 4 * (panel_w + gap)
    height = top + panel_h + 90

    def y_of(value):
        return top + panel_h * (1 - (math.log10(value) - math.log10(low)) /
                                (math.log10(high) - math.log10(low)))

    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'font-family="sans-serif" font-size="12">',
           f'<rect width="{width}" height="{height}" fill="white"/>',
           f'<text x="{left}" y="20" font-size="15">{title}</text>']
    for index, mode in enumerate(MODES):
        x0 = left + index * (panel_w + gap)
        out.append(f'<rect x="{x0}" y="{top}" width="{panel_w}" height="{panel_h}" '
                   f'fill="none" stroke="#888"/>')
        out.append(f'<text x="{x0 + panel_w / 2}" y="{top - 8}" text-anchor="middle" '
                   f'font-weight="bold">{mode}</text>')
        decade = low
        while decade <= high * 1.001:
            y = y_of(decade)
            out.append(f'<line x1="{x0}" x2="{x0 + panel_w}" y1="{y:.1f}" y2="{y:.1f}" '
                       f'stroke="#ddd"/>')
            if index == 0:
                out.append(f'<text x="{x0 - 6}" y="{y + 4:.1f}" text-anchor="end">{decade:g}</text>')
            decade *= 10
        if low < FRAME_BUDGET_MS < high:
            y = y_of(FRAME_BUDGET_MS)
            out.append(f'<line x1="{x0}" x2="{x0 + panel_w}" y1="{y:.1f}" y2="{y:.1f}" '
                       f'stroke="#555" stroke-dasharray="2,3"/>')
        group = panel_w / len(keys)
        bar = group / (len(series) + 1)
        for row in (r for r in rows if r["mode"] == mode):
            gx = x0 + row["key"] * group + bar / 2
            for number, (name, colour) in enumerate(series):
                if row.get(name):
                    y = y_of(row[name])
                    out.append(f'<rect x="{gx + number * bar:.1f}" y="{y:.1f}" width="{bar - 1:.1f}" '
                               f'height="{top + panel_h - y:.1f}" fill="{colour}"/>')
            if row["floor"]:
                y = y_of(row["floor"])
                out.append(f'<line x1="{gx - 2:.1f}" x2="{gx + len(series) * bar + 1:.1f}" '
                           f'y1="{y:.1f}" y2="{y:.1f}" stroke="black" stroke-width="2" '
                           f'stroke-dasharray="4,2"/>')
            out.append(f'<text x="{gx + len(series) * bar / 2:.1f}" y="{top + panel_h + 16}" '
                       f'text-anchor="middle">{row["key"]}</text>')
    legend_y = top + panel_h + 45
    for number, (name, colour) in enumerate(series):
        lx = left + number * 220
        out.append(f'<rect x="{lx}" y="{legend_y - 10}" width="14" height="12" fill="{colour}"/>')
        out.append(f'<text x="{lx + 20}" y="{legend_y}">{labels[name]}</text>')
    out.append(f'<text x="{left}" y="{legend_y + 25}">{keys_note}</text>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("runs", nargs="+", help="JSON files written with --benchmark_out")
    parser.add_argument("--markdown", default="docs/benchmark.md")
    parser.add_argument("--chart", default="docs/benchmark.svg")
    parser.add_argument("--model-chart", default="docs/benchmark_model.svg")
    args = parser.parse_args()
    cases, contexts = load_runs(args.runs)
    rows = frame_rows(cases)
    hd_rows = full_hd_rows(cases)
    Path(args.markdown).parent.mkdir(parents=True, exist_ok=True)
    # The thumbnail section, last in the file, is bench/thumbnail_peer.py's: kept as it is.
    old = Path(args.markdown).read_text() if Path(args.markdown).exists() else ""
    thumbnails = old[old.find(THUMBNAIL_SECTION):] if THUMBNAIL_SECTION in old else ""
    Path(args.markdown).write_text(markdown(cases, contexts, rows, hd_rows) + thumbnails)
    chart = svg_chart(rows)
    if chart:
        Path(args.chart).write_text(chart)
    hd_chart = svg_chart(
        [row for row in hd_rows if row["ours"] or row["peer"]], keys=FULL_HD_KEYS,
        title="The demo at 1920 × 1080: milliseconds per frame (log scale) by key;"
              " dotted: the 50 ms frame budget",
        keys_note="key k: frame of 1920·2^k × 1080·2^k pixels")
    if hd_chart:
        Path(args.chart).with_name("benchmark_1080p.svg").write_text(hd_chart)
    model_chart = svg_chart(
        model_frame_rows(cases), keys=MODEL_KEYS,
        title="A 100,000-face model at 1920 × 1080: milliseconds per frame (log scale) by key;"
              " dotted: the 50 ms frame budget",
        keys_note="key k: frame of 1920·2^k × 1080·2^k pixels")
    if model_chart:
        Path(args.model_chart).write_text(model_chart)
    print(f"wrote {args.markdown}" + (f" and {args.chart}" if chart else "")
          + (f" and {args.model_chart}" if model_chart else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
