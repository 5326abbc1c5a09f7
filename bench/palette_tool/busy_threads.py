#!/usr/bin/env python3
"""How many threads of one palette-tool run are busy at once.

    bench/palette_tool/busy_threads.py TOOL [TOOL OPTIONS] PICTURE...

Runs TOOL with the arguments given (add -o to a scratch folder), and every
INTERVAL seconds (environment, default 0.002) counts the threads of the
process in state R (running or waiting for a core), from
/proc/PID/task/*/stat. Prints the highest count, how often each count was
seen, and the run's wall time. The tool's output goes to /dev/null.
"""
import collections
import os
import subprocess
import sys
import time


def running_threads(pid):
    count = 0
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except FileNotFoundError:
        return None
    for task in tasks:
        try:
            with open(f"/proc/{pid}/task/{task}/stat", "rb") as stat:
                text = stat.read()
        except (FileNotFoundError, ProcessLookupError):
            continue
        # The state follows the command name, which may itself hold ") ".
        if text[text.rindex(b")") + 2:][:1] == b"R":
            count += 1
    return count


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    interval = float(os.environ.get("INTERVAL", "0.002"))
    seen = collections.Counter()
    start = time.monotonic()
    run = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL)
    while run.poll() is None:
        count = running_threads(run.pid)
        if count is not None:
            seen[count] += 1
        time.sleep(interval)
    elapsed = time.monotonic() - start
    samples = sum(seen.values())
    print(f"status {run.returncode}, {elapsed:.2f} s, {samples} samples, most busy at once: {max(seen, default=0)}")
    for count in sorted(seen):
        print(f"  {count} busy: {seen[count]} samples ({100.0 * seen[count] / max(samples, 1):.1f} %)")


if __name__ == "__main__":
    main()
