#!/usr/bin/env python3
"""Subtitles burnt into a clip, ours against FFmpeg's subtitles filter: writes a subtitle file of N
cues over the clip, runs `vesparo-render --subtitles` and `ffmpeg -vf subtitles=` on the same clip
with the same encoder (libx264 at its defaults, yuv420p, audio copied) and prints the CPU time of
each (user and system, every process they start included), ours ÷ theirs, and the peak resident
memory of vesparo-render itself with N cues and with a tenth of them."""
import os
import resource
import subprocess
import sys
import time


def write_cues(path, count, seconds, share=0.85):
    """count two-line cues spread evenly over seconds, each on screen for share of its step."""
    step = seconds / count
    with open(path, "w", encoding="utf-8") as f:
        for k in range(count):
            start, end = k * step, k * step + step * share
            stamp = lambda t: "%02d:%02d:%02d,%03d" % (t // 3600, t // 60 % 60, t % 60, round(t * 1000) % 1000)
            f.write("%d\n%s --> %s\nCue %d of the subtitle benchmark,\nwith a second line of text\n\n"
                    % (k + 1, stamp(start), stamp(end), k + 1))


def run(command):
    """CPU seconds of the command and everything it started, the peak resident set of the command's
    own process in MiB (polled from /proc; VmHWM only grows) and that process's own CPU seconds (as
    last seen, within a tenth of a second of its end)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL)
    peak_kib, own_ticks = 0, 0
    while process.poll() is None:
        try:
            with open("/proc/%d/status" % process.pid) as status:
                for line in status:
                    if line.startswith("VmHWM:"):
                        peak_kib = max(peak_kib, int(line.split()[1]))
            with open("/proc/%d/stat" % process.pid) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
                own_ticks = int(fields[11]) + int(fields[12])
        except (OSError, IndexError, ValueError):
            pass
        time.sleep(0.1)
    if process.returncode != 0:
        sys.exit("failed (%d): %s" % (process.returncode, " ".join(command)))
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return cpu, peak_kib / 1024.0, own_ticks / os.sysconf("SC_CLK_TCK")


def main():
    render, clip, style, work, cues, seconds = sys.argv[1:7]
    cues, seconds = int(cues), float(seconds)
    many, few = os.path.join(work, "cues.srt"), os.path.join(work, "few-cues.srt")
    write_cues(many, cues, seconds)
    write_cues(few, max(cues // 10, 1), seconds)
    ours_cpu, ours_peak, ours_own = run([render, "-q", "--subtitles", many, "--style", style, "--over", clip,
                               "-o", os.path.join(work, "ours.mp4")])
    _, few_peak, _ = run([render, "-q", "--subtitles", few, "--style", style, "--over", clip,
                       "-o", os.path.join(work, "ours-few.mp4")])
    theirs_cpu, theirs_peak, _ = run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-i", clip,
                                   "-vf", "subtitles=" + many + ":force_style='FontName=DejaVu Sans,Fontsize=16,"
                                   "Outline=1,BorderStyle=3'", "-pix_fmt", "yuv420p", "-c:a", "copy",
                                   os.path.join(work, "theirs.mp4")])
    print("| Measure | Ours | Theirs | Ratio |")
    print("|---|---|---|---|")
    print("| %d cues over %.0f s of 1080p: CPU time, vesparo-render ÷ ffmpeg -vf subtitles | %.1f s | %.1f s | %.2f |"
          % (cues, seconds, ours_cpu, theirs_cpu, ours_cpu / theirs_cpu))
    print("| Peak resident memory of vesparo-render, %d cues ÷ %d cues | %.0f MiB | %.0f MiB | %.2f |"
          % (cues, max(cues // 10, 1), ours_peak, few_peak, ours_peak / few_peak))
    print("(of our CPU time, %.1f s in vesparo-render itself, the rest in the ffmpeg that decodes the clip and the one"
          " that encodes; ffmpeg's peak resident memory: %.0f MiB)" % (ours_own, theirs_peak))


if __name__ == "__main__":
    main()
