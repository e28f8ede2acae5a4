#!/usr/bin/env python3
"""A player outside the game: it follows the frame log (what is on screen and the goal the
game shows), and sings a recorded choir into the microphone to carry the boat to the goal, as
a person would: a note sung a little behind the boat raises a wave that pushes it on; to turn,
or when the wave has run ahead of the boat, it stops singing until the wave is let go. Notes
are chosen through the player's stored calibration (its lowest and highest bins span the
view), and it turns each page with a key after reading it.

Prints one line per goal reached and a summary; exits 0 when the level ends with WIN_TEXT
in its message, 1 otherwise.
"""

import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import choir  # noqa: E402

# How far behind the boat the wave is raised, in world pixels.
BEHIND = 90
# Within this of its goal's x the boat has arrived.
ARRIVED = 40
# Quiet long enough for the game to let the wave go (it waits 500 ms).
LET_GO = 0.65
# A page is read this long before the key.
READING = 1.0


def note_at(x, fields, lowest, highest, notes):
    """The note whose aim lands nearest x (world pixels), and where it lands."""
    left, _, width, _ = fields["view"]
    best, where = None, None
    for m in notes:
        at = left + width * (choir.midi_bin(m) - lowest) / (highest - lowest)
        if best is None or abs(at - x) < abs(where - x):
            best, where = m, at
    return best, where


class Player:
    def __init__(self, args, singer):
        self.args, self.singer = args, singer
        self.side = 0
        self.quiet_until = 0.0
        self.page, self.page_since, self.page_turned = None, 0.0, False
        self.goal = None
        self.started = time.monotonic()
        self.shots = 0
        self.children = []

    def shoot(self, name):
        if not self.args.shots:
            return
        self.shots += 1
        path = os.path.join(self.args.shots, "%s-%02d-%s.png" % (self.args.prefix, self.shots, name))
        self.children.append(subprocess.Popen(["import", "-window", "root", path]))

    def press(self, key):
        self.children.append(subprocess.Popen(["xdotool", "key", key]))

    def say(self, text):
        print("%6.1f s  %s" % (time.monotonic() - self.started, text), flush=True)

    def on_page(self, text):
        self.page, self.page_since, self.page_turned = text or None, time.monotonic(), False
        if text:
            self.say("page: " + text[:70])
            self.shoot("page")

    def decide(self, f):
        """The note to sing now (None: quiet), from the latest frame."""
        now = time.monotonic()
        if f["goal"] != self.goal:
            self.goal = f["goal"]
            self.say("goal: %s (boat at %.0f)" % (self.goal or "-", f["boat"][0]))
            self.shoot("goal")
        if self.page and not self.page_turned and now - self.page_since > READING:
            self.press("space")
            self.page_turned = True
        if "target" not in f or now < self.quiet_until:
            return None
        bx, tx = f["boat"][0], f["target"][0]
        side = 1 if tx > bx + ARRIVED else (-1 if tx < bx - ARRIVED else 0)
        if side != self.side:
            self.side = side
            self.quiet_until = now + LET_GO
            return None
        if side == 0:
            return None
        crest = f.get("wave")
        if crest and side * (crest[0] - bx) > -20 and self.singer.note is not None:
            # The wave has caught up with the boat: it would push it back.
            self.quiet_until = now + LET_GO
            return None
        note, _ = note_at(bx - side * BEHIND, f, self.args.lowest, self.args.highest, self.singer.notes)
        return note

    def reap(self):
        self.children = [c for c in self.children if c.poll() is None]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--log", required=True)
    p.add_argument("--lowest", type=int, required=True)
    p.add_argument("--highest", type=int, required=True)
    p.add_argument("--notes", required=True, help="folder where the rendered notes are kept")
    p.add_argument("--peak", type=float, default=-26)
    p.add_argument("--device", default="voice")
    p.add_argument("--shots", default="")
    p.add_argument("--prefix", default="choir-play")
    p.add_argument("--seconds", type=float, default=240, help="gives up after this long")
    p.add_argument("--win", default="Bravo")
    args = p.parse_args()

    low, high = choir.midi_for_bin(args.lowest), choir.midi_for_bin(args.highest)
    notes = choir.render_notes(range(low, high + 1), args.peak, 3.0, args.notes)
    stream = choir.Stream(args.device)
    singer = choir.Singer(stream, notes)
    player = Player(args, singer)
    log = choir.FrameLog(args.log)
    frames, last, ended = 0, None, None
    deadline = time.monotonic() + args.seconds
    try:
        while ended is None and time.monotonic() < deadline:
            for line in log.poll():
                if line["kind"] == "frame":
                    frames += 1
                    last = line
                elif line["kind"] == "page":
                    player.on_page(line["text"])
                elif line["kind"] == "end":
                    ended = line["text"]
                elif line["kind"] == "level":
                    player.say("level " + line["text"])
                    player.shoot("start")
            if last is not None and ended is None:
                singer.sing(player.decide(last))
            singer.step()
            player.reap()
        singer.sing(None)
        for _ in range(20):
            singer.step()
    finally:
        stream.close()
    if last is not None:
        player.say("frames %d, boat at %.0f,%.0f, countdown %d ms, score %d" %
                   (frames, last["boat"][0], last["boat"][1], last["timer"], last["score"]))
    player.shoot("end")
    for c in player.children:
        c.wait()
    if ended is None:
        player.say("the level did not end")
        return 1
    player.say("end: " + ended)
    return 0 if args.win in ended else 1


if __name__ == "__main__":
    sys.exit(main())
