#!/usr/bin/env python3
"""Prints the table of scripts/bench from its results folder: the comparisons with libass and FFmpeg,
the limits of the machine with each stage's share of our time, then the median of every benchmark."""
import json
import os
import statistics
import sys

results = sys.argv[1]
UNIT = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def load(program):
    path = os.path.join(results, program + ".json")
    if not os.path.exists(path):
        return {}
    with open(path) as file:
        data = json.load(file)
    medians, single = {}, {}
    for run in data["benchmarks"]:
        if "error_occurred" in run:
            continue
        if run.get("aggregate_name") == "median":
            medians[run["run_name"]] = run
        elif run.get("run_type") == "iteration":
            single.setdefault(run["run_name"], run)  # one repetition: no aggregates
    return {**single, **medians}


runs = {}
for program in ["vesparo_bench", "vesparo_text_bench", "vesparo_renderer_bench", "vesparo_limits_bench",
                "vesparo_credit_roll_bench", "vesparo_libass_bench", "vesparo_output_bench"]:
    runs.update(load(program))


def seconds(name):
    run = runs.get(name)
    return None if run is None else run["real_time"] * UNIT[run["time_unit"]]


def counter(name, key):
    run = runs.get(name)
    return None if run is None or key not in run else run[key]


ffmpeg_seconds = []
ffmpeg_file = os.path.join(results, "ffmpeg-seconds.txt")
if os.path.exists(ffmpeg_file):
    ffmpeg_seconds = [float(line) for line in open(ffmpeg_file) if line.strip()]
ffmpeg_fps = 250.0 / statistics.median(ffmpeg_seconds) if ffmpeg_seconds else None
ffmpeg_single_seconds = []
ffmpeg_single_file = os.path.join(results, "ffmpeg-1thread-seconds.txt")
if os.path.exists(ffmpeg_single_file):
    ffmpeg_single_seconds = [float(line) for line in open(ffmpeg_single_file) if line.strip()]
ffmpeg_single_fps = 250.0 / statistics.median(ffmpeg_single_seconds) if ffmpeg_single_seconds else None


def span_instructions():
    """{scene: instructions a covered pixel} from span-instructions.txt (scene, frames, covered, instructions)."""
    path = os.path.join(results, "span-instructions.txt")
    counts = {}
    if os.path.exists(path):
        for fields in (line.split() for line in open(path)):
            if len(fields) == 4 and int(fields[2]) > 0:
                counts[fields[0]] = int(fields[3]) / int(fields[2])
    return counts


spans = span_instructions()


def band_instructions():
    """{blend space: instructions of the roll's bands, 10 frames} from band-instructions.txt."""
    path = os.path.join(results, "band-instructions.txt")
    counts = {}
    if os.path.exists(path):
        for fields in (line.split() for line in open(path)):
            if len(fields) == 2:
                counts[fields[0]] = int(fields[1])
    return counts


bands = band_instructions()


def timed(name):
    """Wall, user and system seconds from a /usr/bin/time -f "%e %U %S" file, or None."""
    path = os.path.join(results, name)
    if not os.path.exists(path):
        return None
    fields = open(path).read().split()
    try:
        values = tuple(float(field) for field in fields[-3:])
    except ValueError:
        return None
    return values if len(values) == 3 else None


def ms(value):
    return "—" if value is None else f"{value * 1e3:.2f} ms"


def cpu_seconds(run):
    """User and system seconds of a timed() run, or None."""
    return None if run is None else run[1] + run[2]


def cpu_cell(run, digits):
    """A timed() run as a table cell: its CPU and wall seconds."""
    return "—" if run is None else f"{cpu_seconds(run):.{digits}f} s CPU, {run[0]:.{digits}f} s wall"


def ratio(ours, theirs):
    return None if ours is None or theirs is None or theirs == 0 else ours / theirs


rows = []


def add(measure, ours, theirs, value, goal_text, met, digits=2):
    shown = "—" if value is None else f"{value:.{digits}f}"
    verdict = "—" if value is None or met is None else ("met" if met(value) else "NOT met")
    rows.append((measure, ours, theirs, shown, goal_text, verdict))


prepare_cold = seconds("BM_PrepareTitle/cold")
prepare_changed = seconds("BM_PrepareTitleChanged")
ass_cold = seconds("BM_LibassTitle_cold")
ass_changed = seconds("BM_LibassTitle_changed")
add("Title 3840×2160, cold caches: PrepareTitle ÷ libass", ms(prepare_cold), ms(ass_cold),
    ratio(prepare_cold, ass_cold), "≤ 0.5", lambda r: r <= 0.5)
add("Title 3840×2160, changed text, warm: PrepareTitle ÷ libass", ms(prepare_changed), ms(ass_changed),
    ratio(prepare_changed, ass_changed), "≤ 0.5", lambda r: r <= 0.5)

roll_fps = counter("BM_CreditRoll1080p/real_time", "fps")
add("Credit roll 1080p25, 10 s: fps, ours ÷ FFmpeg (ass filter)",
    "—" if roll_fps is None else f"{roll_fps:.1f} fps", "—" if ffmpeg_fps is None else f"{ffmpeg_fps:.1f} fps",
    ratio(roll_fps, ffmpeg_fps), "≥ 1.5", lambda r: r >= 1.5)

clear = seconds("BM_ClearTitleSurface")
glyphs = seconds("BM_FreeTypeDistinctGlyphs")
limit = None if clear is None or glyphs is None else clear + glyphs
add("PrepareTitle (cold) ÷ (surface clear + FreeType, each distinct glyph once)", ms(prepare_cold), ms(limit),
    ratio(prepare_cold, limit), "≤ 2", lambda r: r <= 2.0)

per_quad = counter("CreditRollFrame", "time_per_quad")
buffer = seconds("DeviceQuadBuffer")
overhead = None if per_quad is None or buffer is None else per_quad * 1e9 - buffer * 1e9
add("Component per quad beyond the device's buffer (ns) ÷ 1000 ns",
    "—" if per_quad is None else f"{per_quad * 1e9:.0f} ns/quad",
    "—" if buffer is None else f"{buffer * 1e9:.0f} ns buffer", None if overhead is None else overhead / 1000.0,
    "< 1", lambda r: r < 1.0)

png_sequence = seconds("BM_RollAsPngSequence/iterations:1/real_time")
mp4 = seconds("BM_RollAsMp4/iterations:1/real_time")
add("vesparo-render, 4 s of the roll: PNG sequence ÷ .mp4", ms(png_sequence), ms(mp4), ratio(png_sequence, mp4),
    "≤ 2", lambda r: r <= 2.0)
blend = seconds("BM_BlendBound1080p")
roll_single = counter("CreditRoll/1/real_time", "fps")
roll_all = counter("CreditRoll/0/real_time", "fps")
roll_threads = counter("CreditRoll/0/real_time", "threads")
add("Renderer, 40-line 1080p roll, one thread: fps ÷ FFmpeg's ass filter on one thread",
    "—" if roll_single is None else f"{roll_single:.1f} fps",
    "—" if ffmpeg_single_fps is None else f"{ffmpeg_single_fps:.1f} fps", ratio(roll_single, ffmpeg_single_fps), "≥ 3",
    lambda r: r >= 3.0)
scaling = None if None in (roll_single, roll_all, roll_threads) else roll_all / (roll_threads * roll_single)
add("Renderer, roll, all threads: fps ÷ (threads × one-thread fps)",
    "—" if roll_all is None else f"{roll_all:.1f} fps on {roll_threads:.0f}",
    "—" if roll_single is None else f"{roll_single:.1f} fps × {roll_threads:.0f}", scaling, "≥ 0.7",
    lambda r: r >= 0.7)
title_frame = seconds("FullScreenTitle/1/real_time")
roll_frame = seconds("CreditRoll/1/real_time")


def with_span(text, scene):
    return text if scene not in spans else f"{text} ({spans[scene]:.1f} instr/px)"


add("Renderer, one thread, full-frame title (3840×2160 texture) ÷ blend bound", with_span(ms(title_frame), "title"),
    ms(blend), ratio(title_frame, blend), "≤ 10", lambda r: r <= 10.0)
add("Renderer, one thread, roll ÷ blend bound", with_span(ms(roll_frame), "roll"), ms(blend),
    ratio(roll_frame, blend), "≤ 6", lambda r: r <= 6.0)
for scene, shown in (("roll", "roll"), ("title", "full-frame title")):
    count = spans.get(scene)
    add(f"Textured span, {shown}: instructions a covered pixel (callgrind, machine-independent)",
        "—" if count is None else f"{count:.1f} instr/px", "—", count, "≤ 10", lambda r: r <= 10.0)
linear_frame = seconds("CreditRollLinear/1/real_time")
add("Renderer, one thread, roll in linear light ÷ in sRGB", ms(linear_frame), ms(roll_frame),
    ratio(linear_frame, roll_frame), "≤ 2", lambda r: r <= 2.0)
if "srgb" in bands and "linear" in bands:
    add("Renderer, roll in linear light ÷ in sRGB: instructions of a frame's bands (callgrind, machine-independent)",
        f"{bands['linear'] / 10 / 1e6:.1f} M", f"{bands['srgb'] / 10 / 1e6:.1f} M", bands["linear"] / bands["srgb"],
        "≤ 2", lambda r: r <= 2.0)
ass_render = seconds("BM_LibassRenderOnly_cold")
add("Title 3840×2160, cold: PrepareTitle ÷ libass's ass_render_frame alone (no blend)", ms(prepare_cold),
    ms(ass_render), ratio(prepare_cold, ass_render), "≤ 0.5", lambda r: r <= 0.5)
ours_run, theirs_run = timed("over-ours.time"), timed("over-ffmpeg.time")
ours_cpu, theirs_cpu = cpu_seconds(ours_run), cpu_seconds(theirs_run)
add("End to end, 10 s 1080p25 clip, 40-line roll, libx264 defaults (medium, CRF 23), 4:2:0: CPU s, "
    "vesparo-render --over ÷ ffmpeg -vf ass=", cpu_cell(ours_run, 1), cpu_cell(theirs_run, 1),
    ratio(ours_cpu, theirs_cpu), "≤ 1", lambda r: r <= 1.0)

frei0r_run, subtitles_run = timed("frei0r-ours.time"), timed("frei0r-subtitles.time")
frei0r_cpu, subtitles_cpu = cpu_seconds(frei0r_run), cpu_seconds(subtitles_run)
add("frei0r filter in ffmpeg, two-line lower third over the 10 s 1080p25 clip, to -f null: CPU s, "
    "ours ÷ ffmpeg -vf subtitles=", cpu_cell(frei0r_run, 2), cpu_cell(subtitles_run, 2),
    ratio(frei0r_cpu, subtitles_cpu), "≤ 1", lambda r: r <= 1.0)

prores_ours, prores_theirs = timed("prores-ours.time"), timed("prores-ffmpeg.time")
prores_ours_cpu, prores_theirs_cpu = cpu_seconds(prores_ours), cpu_seconds(prores_theirs)
add("End to end, 10 s 1080p25 10-bit 4:2:2 ProRes 422 HQ clip, lower third, both prores_ks HQ: CPU s, "
    "vesparo-render --over ÷ ffmpeg -vf subtitles=", cpu_cell(prores_ours, 1), cpu_cell(prores_theirs, 1),
    ratio(prores_ours_cpu, prores_theirs_cpu), "≤ 1.2", lambda r: r <= 1.2)


def loaded(name):
    path = os.path.join(results, name)
    return json.load(open(path)) if os.path.exists(path) else None


burn = loaded("subtitles-burn.json")
add(f"Subtitles burnt in, {burn['cues'] if burn else '—'} cues over the same clip, libx264 medium CRF 23, 4:2:0: "
    "CPU s, vesparo-render --subtitles --over ÷ ffmpeg -vf subtitles=",
    "—" if burn is None else f"{burn['ours_cpu']:.1f} s CPU, {burn['ours_wall']:.1f} s wall",
    "—" if burn is None else f"{burn['theirs_cpu']:.1f} s CPU, {burn['theirs_wall']:.1f} s wall",
    None if burn is None else ratio(burn["ours_cpu"], burn["theirs_cpu"]), "≤ 1", lambda r: r <= 1.0)
at = loaded("subtitles-at.json")
at_ours = None if at is None else statistics.median(at["ours"])
at_theirs = None if at is None else statistics.median(at["theirs"])
add("One --at frame of a 2-hour file of 1,500 cues: wall s, vesparo-render ÷ ffmpeg -vf subtitles= (one frame); "
    "goal also ≤ 0.5 s",
    "—" if at is None else f"{at_ours:.3f} s", "—" if at is None else f"{at_theirs:.3f} s",
    ratio(at_ours, at_theirs), "≤ 1 and ≤ 0.5 s", lambda r: r <= 1.0 and at_ours <= 0.5)

# Many renders (scripts/lib/batch_bench.sh): a batch against a shell loop of the same renders, and
# Slurm shards against one task.
batch_path = os.path.join(results, "batch-bench.json")
if os.path.exists(batch_path):
    with open(batch_path) as file:
        many = json.load(file)
    cpus = many["cpus"]
    loop_wall, loop_user, loop_sys = many["loop"]
    batch_wall, batch_user, batch_sys = many["batch"]
    ideal = loop_wall / cpus
    add(f"200 WebP lower thirds, one batch on {cpus} CPUs: wall ÷ (a shell loop of the 200, one after another, "
        f"÷ {cpus}); load {many['load']['batch']:.1f}",
        f"{batch_wall:.1f} s wall, {batch_user + batch_sys:.1f} s CPU: "
        f"{(batch_user + batch_sys) / batch_wall:.1f} CPUs' worth",
        f"{loop_wall:.1f} s ÷ {cpus} = {ideal:.1f} s, {loop_user + loop_sys:.1f} s CPU",
        ratio(batch_wall, ideal), "≤ 1.2", lambda r: r <= 1.2)
    add("200 WebP lower thirds: CPU seconds, the batch ÷ the shell loop (outputs byte for byte the same: "
        f"{'yes' if many['same'] else 'NO'})", f"{batch_user + batch_sys:.1f} s", f"{loop_user + loop_sys:.1f} s",
        ratio(batch_user + batch_sys, loop_user + loop_sys), "— (what the batch adds)", None)
    if many["slurm_one"] is None or many["slurm_four"] is None:
        add("40 lower thirds on a one-node Slurm cluster: 4 tasks ÷ one task covering all", many["slurm_note"], "—",
            None, "≤ 0.35", None)
    else:
        add(f"40 lower thirds on a one-node Slurm cluster, one CPU a task: 4 shards on 4 tasks ÷ one task covering "
            f"all, submission to end; load {many['load']['slurm']:.1f}", f"{many['slurm_four']:.1f} s",
            f"{many['slurm_one']:.1f} s", ratio(many["slurm_four"], many["slurm_one"]), "≤ 0.35",
            lambda r: r <= 0.35)
idle_path = os.path.join(results, "preview-idle.json")
idle = json.load(open(idle_path)) if os.path.exists(idle_path) else None
add("Preview server, idle page on a 1000-line 1080p roll polled at 10 Hz: CPU s ÷ wall s (one core)",
    "—" if idle is None else f"{idle['idle_cpu']:.2f} s CPU ({idle['idle_cpu'] / idle['idle_wall']:.1%}), "
    f"{idle['idle_not_modified']} of {idle['idle_polls']} polls 304",
    "—" if idle is None else f"{idle['idle_wall']:.1f} s wall", None if idle is None else idle["idle_cpu"] / idle["idle_wall"],
    "< 0.02", lambda r: r < 0.02, digits=3)  # a fraction of a core: a digit more, so that it does not read 0.00

headers = ("Measure", "Ours", "Theirs / limit", "Ratio", "Goal", "Verdict")
widths = [max(len(str(row[i])) for row in rows + [headers]) for i in range(6)]


def line(row):
    return "| " + " | ".join(str(cell).ljust(widths[i]) for i, cell in enumerate(row)) + " |"


print(line(headers))
print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
for row in rows:
    print(line(row))

print()
model = "unknown processor"
if os.path.exists("/proc/cpuinfo"):
    for cpu_line in open("/proc/cpuinfo"):
        if cpu_line.startswith("model name"):
            model = cpu_line.split(":", 1)[1].strip()
            break
load = ", ".join(f"{value:.1f}" for value in os.getloadavg())
print(f"Machine: {model}, {os.cpu_count()} logical cores; load average at the end {load}")
print()
print("Limits of this machine and the stages of our time (medians)")
surface = seconds("BM_CreateTitleSurface")
glyph_count = counter("BM_FreeTypeDistinctGlyphs", "glyphs")
if clear is not None:
    print(f"  clear 3840×2160×4 bytes: {ms(clear)} ({3840 * 2160 * 4 / clear / 1e9:.1f} GB/s)")
if glyphs is not None and glyph_count:
    print(f"  FreeType, {glyph_count:.0f} distinct glyphs once: {glyphs * 1e6:.0f} µs "
          f"({glyph_count / glyphs / 1e3:.0f} k glyphs/s)")
if blend is not None:
    print(f"  blend bound, one 1080p frame (read two, write one, one thread): {ms(blend)} "
          f"(≤ {1 / blend:.0f} fps per thread)")
fresh = seconds("BM_CreateAndClearTitleSurface")
if prepare_cold and None not in (surface, clear, glyphs):
    if fresh is not None:
        rest = prepare_cold - fresh - glyphs
        print(f"  PrepareTitle cold {ms(prepare_cold)}: a new surface created and cleared {fresh / prepare_cold:.0%} "
              f"({ms(fresh)}: creation {ms(surface)}, the clear with the system zeroing the new pages; a clear of "
              f"touched memory is {ms(clear)}), glyph rendering {glyphs / prepare_cold:.0%}, "
              f"glyph composites and stamps, layout and GDI calls {rest / prepare_cold:.0%}")
    else:
        rest = prepare_cold - surface - clear - glyphs
        print(f"  PrepareTitle cold {ms(prepare_cold)}: surface creation by the device {surface / prepare_cold:.0%}, "
              f"clear {clear / prepare_cold:.0%}, glyph rendering {glyphs / prepare_cold:.0%}, "
              f"passes, layout and GDI calls {rest / prepare_cold:.0%}")
if roll_fps and blend is not None:
    threads = counter("CreditRoll/0/real_time", "threads")
    print(f"  credit roll: {1e3 / roll_fps:.2f} ms a frame on {threads:.0f} threads, against the blend bound of "
          f"{ms(blend)} a frame on one thread")
background_frame = seconds("BackgroundOnly/1/real_time")
plate_frame = seconds("PlateOnly/1/real_time")
if None not in (background_frame, plate_frame, roll_frame, title_frame):
    print(f"  renderer, one thread: background alone {ms(background_frame)}, with the plate {ms(plate_frame)} "
          f"(plate {ms(plate_frame - background_frame)}); roll {ms(roll_frame)}, of which the 40 line quads "
          f"{ms(roll_frame - plate_frame)}; full-frame title {ms(title_frame)}, of which the title quad "
          f"{ms(title_frame - plate_frame)}")
pipes_run = timed("over-pipes.time")
if None not in (ours_run, theirs_run, pipes_run):
    pipes_cpu = cpu_seconds(pipes_run)
    print(f"  --over end to end: {ours_cpu:.1f} s CPU, of which the clip's decoder and encoder joined by a "
          f"yuv420p pipe (nothing drawn) take {pipes_cpu:.1f} s and the title, the tool and the pipes' copies "
          f"{ours_cpu - pipes_cpu:.1f} s (the encoder's extra work on the drawn title included); "
          f"ffmpeg -vf ass= {theirs_cpu:.1f} s")
rgba_run = timed("frei0r-rgba.time")
if None not in (frei0r_run, subtitles_run, rgba_run):
    rgba_cpu = cpu_seconds(rgba_run)
    print(f"  frei0r filter in ffmpeg: {frei0r_cpu:.2f} s CPU, of which decoding the clip and the conversion to "
          f"RGBA that a frei0r filter makes ffmpeg do (nothing drawn) {rgba_cpu:.2f} s, the filter itself "
          f"{frei0r_cpu - rgba_cpu:.2f} s; ffmpeg -vf subtitles= draws on the clip's own yuv420p: "
          f"{subtitles_cpu:.2f} s")
prores_pipes = timed("prores-pipes.time")
if None not in (prores_ours, prores_theirs, prores_pipes):
    pipes_cpu = cpu_seconds(prores_pipes)
    print(f"  --over a 10-bit ProRes clip: {prores_ours_cpu:.1f} s CPU, of which the clip's decoder and encoder "
          f"joined by a yuv422p10le pipe (nothing drawn) take {pipes_cpu:.1f} s and the title, the tool and the "
          f"pipes' copies {prores_ours_cpu - pipes_cpu:.1f} s; ffmpeg -vf subtitles= {prores_theirs_cpu:.1f} s")
if None not in (burn, pipes_run):
    pipes_cpu = cpu_seconds(pipes_run)
    print(f"  subtitles burnt in: {burn['ours_cpu']:.1f} s CPU, of which vesparo-render itself {burn['ours_own']:.1f} s "
          f"and the decoder and encoder {burn['ours_cpu'] - burn['ours_own']:.1f} s (joined by a pipe with nothing "
          f"drawn they take {pipes_cpu:.1f} s); ffmpeg -vf subtitles= {burn['theirs_cpu']:.1f} s in one process")
if idle is not None:
    print(f"  preview server: an idle page's polls (304) take {idle['idle_cpu'] / idle['idle_wall']:.1%} of a core; "
          f"the same polls answered in full (the state made, compressed and sent each time, as before the "
          f"ETag) {idle['full_cpu'] / idle['full_wall']:.1%}")
single = counter("CreditRoll/1/real_time", "fps")
if single is not None:
    print(f"  renderer alone, 40-line roll over a plate: {single:.1f} fps on one thread, "
          f"{counter('CreditRoll/0/real_time', 'fps'):.1f} fps on all")

print()
print("Every benchmark (median of the repetitions)")
for name, run in runs.items():
    extras = ", ".join(f"{key}={run[key]:.4g}" for key in sorted(run)
                       if key not in ("real_time", "cpu_time", "iterations", "repetitions", "repetition_index",
                                      "threads", "family_index", "per_family_instance_index", "time_unit",
                                      "aggregate_name", "aggregate_unit", "run_type", "run_name", "name")
                       and isinstance(run[key], (int, float)))
    print(f"  {name}: {run['real_time']:.4g} {run['time_unit']}" + (f" ({extras})" if extras else ""))
if ffmpeg_seconds:
    print(f"  ffmpeg credit roll, 250 frames: {statistics.median(ffmpeg_seconds):.3f} s")
if ffmpeg_single_seconds:
    print(f"  ffmpeg credit roll, 250 frames, one thread: {statistics.median(ffmpeg_single_seconds):.3f} s")
