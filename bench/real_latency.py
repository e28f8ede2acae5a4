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
envelope) gives when each recorded sample was in the source, and the onsets after silence found
in that recording are compared with the times the stream gave them.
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


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--log", required=True)
    p.add_argument("--lowest", type=int, required=True)
    p.add_argument("--highest", type=int, required=True)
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
    singer = choir.Singer(stream, notes)
    # Everything written, to find it again in the recording.
    written = array.array("h")
    write = stream.write

    def keep(samples):
        written.extend(samples)
        write(samples)
    stream.write = keep

    def hold(note, seconds, legato=True):
        singer.sing(note, legato)
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            singer.step()

    cases = []  # (kind, note, index of the change in singer.changes)
    try:
        hold(None, 1.0)
        for base in BASES:
            for kind, a, b in STEPS:
                if a is not None:
                    hold(base + a, HOLD, legato=False)
                hold(base + b, HOLD)
                cases.append((kind, base + b, len(singer.changes) - 1))
                hold(None, QUIET)
        hold(None, 0.5)
    finally:
        stream.close()
        time.sleep(0.3)
        recorder.stop()

    frames = [f for f in choir.FrameLog(args.log).poll() if f["kind"] == "frame" and not f["forced"]]
    times = [f["mono"] / 1000.0 for f in frames]
    results = {}
    missed = []
    for kind, note, index in cases:
        heard = singer.changes[index][0]
        # The new note's place: the bin the game read while it was held steady (its last
        # 400 ms), and 50 cents either side of it.
        steady = [f["bin"] for f, t in zip(frames, times) if heard + HOLD - 0.4 < t < heard + HOLD]
        if not steady:
            missed.append((kind, note, "no frames"))
            continue
        place = statistics.median(steady)
        lo, hi = min(place * 2 ** (-1 / 24.0), place - 1), max(place * 2 ** (1 / 24.0), place + 1)
        after = [(t, f) for f, t in zip(frames, times) if heard <= t < heard + HOLD]
        arrived = None
        for (t, f), (_, g) in zip(after, after[1:]):
            if all(lo <= h["bin"] <= hi and h["loud"] > 0.1 for h in (f, g)):
                arrived = t
                break
        if arrived is None:
            missed.append((kind, note, "never at bin %.0f" % place))
            continue
        results.setdefault(kind, []).append((arrived - heard) * 1000)

    # The second clock: each change's first samples found in the recorded monitor, against
    # the time the stream gave it. A change of delay between two changes is an underrun (the
    # stream ran dry and the sink played silence meanwhile).
    offsets, delays = [], []
    start = recorder.sample_time()
    heard_first = recorder.first_sound()
    delay = None if heard_first is None else heard_first - first_sound(written)
    for heard, _, after, index in singer.changes:
        if after is None or delay is None:
            continue
        # The same note comes back often: only near where the last change was found, and
        # later (an underrun only ever delays the rest).
        at = recorder.find(written[index:index + 480], index + delay - 480, index + delay + choir.RATE // 2)
        if at is not None:
            delay = at - index
            delays.append(delay)
            offsets.append((start + at / choir.RATE - heard) * 1000)

    everything = [v for k, vs in results.items() if k != "onset after silence" for v in vs]
    report = {"cases": {k: {"n": len(v), "median_ms": round(statistics.median(v), 1),
                            "p90_ms": round(percentile(v, 0.9), 1)} for k, v in results.items()},
              "note changes": {"n": len(everything), "median_ms": round(statistics.median(everything), 1) if everything else None,
                      "p90_ms": round(percentile(everything, 0.9), 1) if everything else None},
              "missed": missed,
              "clock_check_ms": {"n": len(offsets),
                                 "median": round(statistics.median(offsets), 1) if offsets else None,
                                 "min": round(min(offsets), 1) if offsets else None,
                                 "max": round(max(offsets), 1) if offsets else None},
              "underruns": sum(1 for a, b in zip(delays, delays[1:]) if a != b),
              "load_average": os.getloadavg()[0],
              "frames": len(frames)}
    print("note change -> aim at the new place (real program, choir at %g dBFS peak):" % args.peak)
    for kind, _, _ in STEPS:
        if kind in report["cases"]:
            c = report["cases"][kind]
            print("  %-20s n=%2d  median %6.1f ms  p90 %6.1f ms" % (kind, c["n"], c["median_ms"], c["p90_ms"]))
    a = report["note changes"]
    print("  %-20s n=%2d  median %6.1f ms  p90 %6.1f ms" % ("note changes", a["n"], a["median_ms"] or -1, a["p90_ms"] or -1))
    if missed:
        print("  never reached: %s" % missed)
    c = report["clock_check_ms"]
    print("  clock check: recorded monitor minus stream's time for %d changes: median %s ms (min %s, max %s)" %
          (c["n"], c["median"], c["min"], c["max"]))
    print("  stream underruns between changes: %d; load average %.1f" % (report["underruns"], report["load_average"]))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(report, f, indent=1)
    return 0 if everything else 1


if __name__ == "__main__":
    sys.exit(main())
