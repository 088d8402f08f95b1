#!/usr/bin/env python3
"""The preview server's cost for an idle page: vesparo-render --serve on a 1000-line 1080p roll,
polled for its state as the page polls it (every 100 ms, with the ETag of the state it holds), for a
number of seconds; the server's CPU time over that wall time is the fraction of one core it takes.
The same polls without the ETag (full answers) are measured too, for what a state costs.

Usage: bench_preview_idle.py VESPARO_RENDER RESULTS_FOLDER [SECONDS]
Writes RESULTS_FOLDER/preview-idle.json."""
import http.client
import json
import os
import re
import subprocess
import sys
import time

render, results = sys.argv[1], sys.argv[2]
seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
title = os.path.join(results, "preview-roll.json")
with open(title, "w") as out:
    json.dump({"text": {"lines": [f"Credit line {i + 1}: a name and a role" for i in range(1000)], "size": 36},
               "effect": {"name": "roll-up", "duration": 60.0},
               "frame": {"size": [1920, 1080], "rate": 25}}, out, indent=2)

server = subprocess.Popen([render, title, "--serve", "--port", "0"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True)
address = None
for line in server.stdout:
    found = re.search(r"http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]+)", line)
    if found:
        address = found
        break
if address is None:
    server.kill()
    sys.exit("vesparo-render --serve printed no address")
port, token = int(address.group(1)), address.group(2)
# As a browser asks: it takes compressed answers.
headers = {"Cookie": f"vesparo_preview_{port}={token}", "Host": f"127.0.0.1:{port}",
           "Accept-Encoding": "gzip, deflate, br"}


def cpu_seconds(pid):
    """User and system time of a process, from /proc/PID/stat."""
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


tag = None  # of the state the page holds


def poll(with_tag, duration):
    """Polls /state every 100 ms on one kept-alive connection, as the page does; returns the server's
    CPU seconds, the wall seconds and the answers' statuses."""
    global tag
    connection = http.client.HTTPConnection("127.0.0.1", port)
    statuses = []
    start_cpu, start = cpu_seconds(server.pid), time.monotonic()
    next_poll = start
    while time.monotonic() - start < duration:
        asked = dict(headers)
        if with_tag and tag:
            asked["If-None-Match"] = tag
        connection.request("GET", "/state", headers=asked)
        answer = connection.getresponse()
        answer.read()
        statuses.append(answer.status)
        tag = answer.getheader("ETag") or tag
        next_poll += 0.1
        time.sleep(max(0.0, next_poll - time.monotonic()))
    wall = time.monotonic() - start
    used = cpu_seconds(server.pid) - start_cpu
    connection.close()
    return used, wall, statuses


try:
    poll(True, 1.0)  # the first state (the title prepared) and its tag, as the page holds them
    idle_cpu, idle_wall, idle = poll(True, seconds)
    full_cpu, full_wall, full = poll(False, seconds / 2)
finally:
    server.terminate()
    server.wait(timeout=30)

with open(os.path.join(results, "preview-idle.json"), "w") as out:
    json.dump({"idle_cpu": idle_cpu, "idle_wall": idle_wall, "idle_polls": len(idle),
               "idle_not_modified": idle.count(304), "full_cpu": full_cpu, "full_wall": full_wall,
               "full_polls": len(full)}, out)
