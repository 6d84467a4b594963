"""The memory a start holds: the proportional set size (PSS) of the program and every process it
started (the web view's own), summed, sampled while it starts and until it has run for a while."""
import os
import signal
import subprocess
import time
from pathlib import Path


def _children():
    parents = {}
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            stat = (entry / "stat").read_text()
        except OSError:
            continue
        # The command name may hold spaces and parentheses: the fields follow its last ")".
        fields = stat[stat.rindex(")") + 2:].split()
        parents.setdefault(int(fields[1]), []).append(int(entry.name))
    return parents


def _tree(root):
    parents = _children()
    found, pending = [], [root]
    while pending:
        pid = pending.pop()
        found.append(pid)
        pending.extend(parents.get(pid, []))
    return found


def _pss_kb(pid):
    try:
        for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
            if line.startswith("Pss:"):
                return int(line.split()[1])
    except (OSError, ValueError):
        pass
    return 0


def tree_pss_mb(root):
    return sum(_pss_kb(pid) for pid in _tree(root)) / 1024


def measure(program, env, seconds=20.0, step=0.1):
    """Starts the program in a session of its own, samples its tree's PSS every `step` seconds for
    `seconds`, ends the session and answers the peak and the last sample, in MB."""
    child = subprocess.Popen(program, env=env, start_new_session=True, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    peak = last = 0.0
    try:
        end = time.monotonic() + seconds
        while time.monotonic() < end and child.poll() is None:
            last = tree_pss_mb(child.pid)
            peak = max(peak, last)
            time.sleep(step)
    finally:
        for sig, wait in ((signal.SIGTERM, 5), (signal.SIGKILL, 5)):
            try:
                os.killpg(child.pid, sig)
            except ProcessLookupError:
                break
            try:
                child.wait(wait)
                break
            except subprocess.TimeoutExpired:
                continue
        try:
            os.killpg(child.pid, signal.SIGKILL)  # helpers that outlived it
        except ProcessLookupError:
            pass
    return {"peak_mb": round(peak, 1), "settled_mb": round(last, 1)}
