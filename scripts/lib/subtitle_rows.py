#!/usr/bin/env python3
"""The subtitle rows of scripts/bench, written as JSON into its results folder:
subtitles-burn.json, cues burnt into the end-to-end row's clip by `vesparo-render --subtitles --over`
and by `ffmpeg -vf subtitles=`, both encoding with libx264 at CRF 23, preset medium, 4:2:0, no audio
(CPU of every process each starts, and our own process's share); subtitles-at.json, the wall time
of one `--at` frame of a two-hour file of 1,500 cues, once per repetition, and of FFmpeg's
subtitles filter drawing the same frame of the same file onto one frame of a colour source."""
import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from subtitle_bench import run, write_cues  # noqa: E402


def main():
    render, clip, clip_seconds, style, results, repetitions = sys.argv[1:7]
    clip_seconds, repetitions = float(clip_seconds), int(repetitions)
    # As dense as scripts/bench-subtitles' cues: one every 0.6 s, on screen for 85 % of it.
    cues = os.path.join(results, "burn.srt")
    write_cues(cues, max(1, round(clip_seconds / 0.6)), clip_seconds)
    started = time.monotonic()
    ours_cpu, _, ours_own = run([render, "-q", "--subtitles", cues, "--style", style, "--over", clip, "--crf", "23",
                                 "--preset", "medium", "-o", os.path.join(results, "burn-ours.mp4")])
    ours_wall = time.monotonic() - started
    started = time.monotonic()
    theirs_cpu, _, _ = run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-i", clip, "-vf",
                            "subtitles=" + cues + ":force_style='FontName=DejaVu Sans,Fontsize=16,Outline=1,"
                            "BorderStyle=3'", "-c:v", "libx264", "-crf", "23", "-preset", "medium", "-pix_fmt",
                            "yuv420p", "-an", os.path.join(results, "burn-ffmpeg.mp4")])
    theirs_wall = time.monotonic() - started
    with open(os.path.join(results, "subtitles-burn.json"), "w") as f:
        json.dump({"cues": max(1, round(clip_seconds / 0.6)), "ours_cpu": ours_cpu, "ours_own": ours_own,
                   "ours_wall": ours_wall, "theirs_cpu": theirs_cpu, "theirs_wall": theirs_wall}, f)

    # 1,500 cues of 4 s every 4.8 s (two hours); the frame at 7,000 s, near the end.
    many = os.path.join(results, "film.srt")
    write_cues(many, 1500, 7200.0, 4.0 / 4.8)
    ours, theirs = [], []
    for _ in range(repetitions):
        started = time.monotonic()
        subprocess.run([render, "-q", "--subtitles", many, "--style", style, "--at", "7000", "-o",
                        os.path.join(results, "film-at.png")], check=True, stdin=subprocess.DEVNULL)
        ours.append(time.monotonic() - started)
        started = time.monotonic()
        subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                        "color=c=black:s=1280x720:r=30:d=0.034", "-vf",
                        "setpts=PTS+7000/TB,subtitles=" + many + ":force_style='FontName=DejaVu Sans,Fontsize=16,"
                        "Outline=1,BorderStyle=3'", "-frames:v", "1", "-update", "1",
                        os.path.join(results, "film-at-ffmpeg.png")], check=True, stdin=subprocess.DEVNULL)
        theirs.append(time.monotonic() - started)
    with open(os.path.join(results, "subtitles-at.json"), "w") as f:
        json.dump({"cues": 1500, "ours": ours, "theirs": theirs}, f)


if __name__ == "__main__":
    main()
