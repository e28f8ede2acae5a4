#!/usr/bin/env python3
"""From a note change in a sung voice to the wave's aim at the new place, in the real program.

Sings recorded choir notes into PulseAudio's virtual microphone (the sink whose monitor the
game records) while the game plays a level with TIDES_FRAME_LOG set, and reads in the frame
log when the aim (the pitch bin the game takes, which sets the aim's place on screen) reaches
each new note.

Timing: the frame log stamps each frame with CLOCK_MONOTONIC, the clock of time.monotonic()
here. A change is timed when it is heard: the sample that carries it is written when the
stream's server reports `latency` seconds of sound still ahead of it, so it reaches the
sink (and so its monitor, the microphone) at the write's time plus that latency. A second,
independent clock checks it: the sink's monitor is recorded here too with a small buffer, each
block stamped as it arrives; the earliest arrival less the samples before it (the lower
envelope) gives when each recorded sample was in the source. Each change's first samples are
found in that recording (the sink's mix of one stream and silence is the stream itself), so
each change gets a second time, and the figures are given by both. The monitor's is the one
to read: the sink hands its monitor (the game's input) what it renders ahead of the time the
stream reports it played, so by the stream's clock a change is heard some 15 ms too late and
the latency looks that much shorter.
"""

import argparse
import array
import json
import os
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import choir  # noqa: E402

HOLD = 1.0     # seconds each note of a pair is held
QUIET = 0.8    # seconds of quiet after a pair, so the wave is let go and the next starts afresh
# (name, first note, second note) as steps from a base note; None: silence before the note.
STEPS = [("semitone up", 0, 1), ("semitone down", 1, 0), ("fifth up", 0, 7), ("octave up", 0, 12),
         ("octave down", 12, 0), ("onset after silence", None, 0)]
BASES = [45, 47, 48, 50, 52, 53]


class MonitorRecorder(threading.Thread):
    """Records the sink's monitor: blocks of samples with their arrival times."""

    def __init__(self, device):
        super().__init__(daemon=True)
        self.process = subprocess.Popen(
            ["parec", "--device=" + device, "--raw", "--format=s16le", "--rate=48000", "--channels=1",
             "--latency-msec=5"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, bufsize=0)
        self.samples = array.array("h")
        self.arrivals = []  # (monotonic time, samples received so far)
        self.rest = b""

    def run(self):
        while True:
            data = self.process.stdout.read(960)
            if not data:
                return
            now = time.monotonic()
            data = self.rest + data
            whole = len(data) // 2 * 2
            self.samples.frombytes(data[:whole])
            self.rest = data[whole:]
            self.arrivals.append((now, len(self.samples)))

    def stop(self):
        self.process.terminate()
        self.process.wait()
        self.join(1)

    def sample_time(self):
        """The time of sample 0: the lower envelope of arrival less duration."""
        return min(t - n / choir.RATE for t, n in self.arrivals)

    def find(self, pattern, lo, hi):
        """Where, between samples lo and hi, the recording holds `pattern` (the sink's mix of
        this one stream and silence is the stream itself, give or take the rounding of its
        stereo mix); None
        when it is not there."""
        first = pattern[0]
        for j in range(max(0, lo), min(hi, len(self.samples) - len(pattern))):
            if abs(self.samples[j] - first) > 2:
                continue
            if all(abs(a - b) <= 2 for a, b in zip(self.samples[j:j + len(pattern)], pattern)):
                return j
        return None

    def first_sound(self):
        return first_sound(self.samples)


def first_sound(samples):
    """The first sample above the sink's own rounding noise (it mixes in stereo)."""
    return next((i for i, s in enumerate(samples) if abs(s) > 100), None)


def percentile(values, p):
    values = sorted(values)
    k = (len(values) - 1) * p
    lo = int(k)
    hi = min(lo + 1, len(values) - 1)
    return values[lo] + (values[hi] - values[lo]) * (k - lo)


def summary(values):
    if not values:
        return {"n": 0, "median_ms": None, "p90_ms": None}
    return {"n": len(values), "median_ms": round(statistics.median(values), 1),
            "p90_ms": round(percentile(values, 0.9), 1)}


def sing_score(singer):
    """Sings every case; returns (kind, note, number of its change in singer.changes)."""
    def hold(note, seconds, legato=True):
        singer.sing(note, legato)
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            singer.step()

    cases = []
    hold(None, 1.0)
    for base in BASES:
        for kind, a, b in STEPS:
            if a is not None:
                hold(base + a, HOLD, legato=False)
            hold(base + b, HOLD)
            cases.append((kind, base + b, len(singer.changes) - 1))
            hold(None, QUIET)
    hold(None, 0.5)
    return cases


def find_in_monitor(recorder, written, changes):
    """{number of a change: when it was in the source by the recorded monitor}, and the
    delays (recorded sample less written sample) where each was found."""
    in_source, delays = {}, []
    start = recorder.sample_time()
    heard_first = recorder.first_sound()
    delay = None if heard_first is None else heard_first - first_sound(written)
    for number, (_, _, after, index) in enumerate(changes):
        if after is None or delay is None:
            continue
        # The same note comes back often: looked for only near where the last change was.
        # 50 ms from the change: past an attack's first near-silent samples, which would
        # match any quiet stretch.
        at = recorder.find(written[index:index + 2400], index + delay - 480, index + delay + choir.RATE)
        if at is not None:
            delay = at - index
            delays.append(delay)
            in_source[number] = start + at / choir.RATE
    return in_source, delays


def arrival(frames, heard):
    """When the aim reached the note heard at `heard` and stayed for two frames: the new
    note's place is the bin the game read while it was held steady (its last 400 ms), give
    or take 50 cents. None, and why, when it never did."""
    steady = [f["bin"] for f in frames if heard + HOLD - 0.4 < f["t"] < heard + HOLD]
    if not steady:
        return None, "no frames"
    place = statistics.median(steady)
    lo, hi = min(place * 2 ** (-1 / 24.0), place - 1), max(place * 2 ** (1 / 24.0), place + 1)
    after = [f for f in frames if heard <= f["t"] < heard + HOLD]
    for f, g in zip(after, after[1:]):
        if all(lo <= h["bin"] <= hi and h["loud"] > 0.1 for h in (f, g)):
            return f["t"], None
    return None, "never at bin %.0f" % place


def print_report(report, peak):
    print("note change -> aim at the new place (real program, choir at %g dBFS peak), in ms:" % peak)
    print("  %-20s %-29s %s" % ("", "by the monitor", "by the stream's clock"))
    names = [kind for kind, _, _ in STEPS if kind in report["cases"]] + ["note changes"]
    for name in names:
        m, c = report["by_monitor"][name], report["cases"][name]
        print("  %-20s n=%2d median %5s p90 %5s   n=%2d median %5s p90 %5s" %
              (name, m["n"], m["median_ms"], m["p90_ms"], c["n"], c["median_ms"], c["p90_ms"]))
    if report["missed"]:
        print("  never reached: %s" % report["missed"])
    c = report["clock_check_ms"]
    print("  clock check, recorded monitor less the stream's time, %d changes: median %s ms (min %s, max %s)" %
          (c["n"], c["median"], c["min"], c["max"]))
    print("  the stream ran dry %d times, the recording lost samples %d times; load average %.1f" %
          (report["ran_dry"], report["recording_lost"], report["load_average"]))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--log", required=True)
    p.add_argument("--notes", required=True)
    p.add_argument("--peak", type=float, default=-26)
    p.add_argument("--device", default="voice")
    p.add_argument("--json", default="")
    args = p.parse_args()

    needed = {b + s for b in BASES for _, a, c in STEPS for s in (a, c) if s is not None}
    notes = choir.render_notes(needed, args.peak, 3.0, args.notes)
    recorder = MonitorRecorder(args.device + ".monitor")
    recorder.start()
    # A roomy buffer: a change is timed from when it is heard, so the buffer only delays the
    # whole score, and it keeps the stream from running dry on a busy machine.
    stream = choir.Stream(args.device, buffer_ms=60)
    written = array.array("h")  # everything sung, to find it again in the recording
    write = stream.write
    stream.write = lambda samples: (written.extend(samples), write(samples))
    singer = choir.Singer(stream, notes)
    try:
        cases = sing_score(singer)
    finally:
        stream.close()
        time.sleep(0.3)
        recorder.stop()

    in_source, delays = find_in_monitor(recorder, written, singer.changes)
    frames = [f for f in choir.FrameLog(args.log).poll() if f["kind"] == "frame" and not f["forced"]]
    for f in frames:
        f["t"] = f["mono"] / 1000.0
    results, missed, by_monitor = {}, [], {}
    for kind, note, number in cases:
        arrived, why = arrival(frames, singer.changes[number][0])
        if arrived is None:
            missed.append((kind, note, why))
            continue
        results.setdefault(kind, []).append((arrived - singer.changes[number][0]) * 1000)
        if number in in_source:
            by_monitor.setdefault(kind, []).append((arrived - in_source[number]) * 1000)
    offsets = [(t - singer.changes[n][0]) * 1000 for n, t in in_source.items()]
    for timed in (results, by_monitor):
        timed["note changes"] = [v for k, vs in timed.items() if k != "onset after silence" for v in vs]
    report = {"cases": {k: summary(results.get(k, [])) for k in list(results) + ["note changes"]},
              "by_monitor": {k: summary(by_monitor.get(k, [])) for k in list(results) + ["note changes"]},
              "missed": missed,
              "clock_check_ms": {"n": len(offsets),
                                 "median": round(statistics.median(offsets), 1) if offsets else None,
                                 "min": round(min(offsets), 1) if offsets else None,
                                 "max": round(max(offsets), 1) if offsets else None},
              "ran_dry": sum(1 for a, b in zip(delays, delays[1:]) if b > a),
              "recording_lost": sum(1 for a, b in zip(delays, delays[1:]) if b < a),
              "load_average": os.getloadavg()[0],
              "frames": len(frames)}
    print_report(report, args.peak)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(report, f, indent=1)
    return 0 if report["cases"]["note changes"]["n"] else 1


if __name__ == "__main__":
    sys.exit(main())
