"""A recorded choir that sings into the game's microphone in real time, and the game's frame log
read as it grows: what a player outside the program hears and sees.

The notes are the General MIDI soundfont's "Choir Aahs" rendered by fluidsynth, one held note
per MIDI number, each normalised to the same peak. The stream goes to a PulseAudio sink (whose
monitor is the game's microphone) through libpulse's simple API with a small buffer, so a note
chosen now is heard some tens of milliseconds later, and the server says how many.
"""

import array
import ctypes
import math
import os
import struct
import subprocess
import tempfile
import time

RATE = 48000
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
CHOIR_PROGRAM = 52
# Samples per write: 5 ms.
CHUNK = 240
# Where a note changed legato is picked up: past the sample's attack, in its steady part.
STEADY_FROM = int(0.25 * RATE)
# A change of note crossfades over this many samples (2 ms), as a voice glides, without a click.
CROSSFADE = 96


def bin_hertz(b):
    """The frequency of a spectrum bin: 16384 points at 48 kHz."""
    return b * RATE / 16384.0


def midi_hertz(m):
    return 440.0 * 2 ** ((m - 69) / 12.0)


def midi_for_bin(b):
    """The nearest MIDI note to a bin's frequency."""
    return int(round(69 + 12 * math.log2(bin_hertz(b) / 440.0)))


def midi_bin(m):
    return midi_hertz(m) * 16384.0 / RATE


def _vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def _score(midis, hold_ms, gap_ms):
    """A one-track MIDI file, one tick a millisecond: each note held, then a gap."""
    events = bytearray(b"\x00" + bytes([0xC0, CHOIR_PROGRAM]))
    for m in midis:
        events += b"\x00" + bytes([0x90, m, 100])
        events += _vlq(hold_ms) + bytes([0x80, m, 0])
        events += _vlq(gap_ms - hold_ms) + bytes([0xB0, 0x7B, 0])  # all notes off: a quiet gap
    events += b"\x00\xff\x2f\x00"
    # 500 ticks a quarter at the default 120 bpm: 1 ms a tick.
    return b"MThd" + struct.pack(">IHHH", 6, 0, 1, 500) + b"MTrk" + struct.pack(">I", len(events)) + bytes(events)


def render_notes(midis, peak_db, seconds, cache_dir):
    """{midi: array('h')} of held choir notes, each `seconds` long with its peak at peak_db dBFS.
    Rendered once into cache_dir (one fluidsynth run for every note)."""
    midis = sorted(set(midis))
    key = "choir-%d-%d-%g-%g" % (midis[0], midis[-1], peak_db, seconds)
    raw_path = os.path.join(cache_dir, key + ".raw")
    hold_ms, gap_ms = int(seconds * 1000), int(seconds * 1000) + 1500
    if not os.path.exists(raw_path):
        with tempfile.TemporaryDirectory(dir=cache_dir) as tmp:
            mid, wav = os.path.join(tmp, "score.mid"), os.path.join(tmp, "score.wav")
            with open(mid, "wb") as f:
                f.write(_score([m for m in range(midis[0], midis[-1] + 1)], hold_ms, gap_ms))
            subprocess.run(["fluidsynth", "-ni", "-q", "-g", "1", "-r", str(RATE), "-F", wav, SOUNDFONT, mid],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            subprocess.run(["sox", "-q", wav, "-t", "raw", "-e", "signed", "-b", "16", "-c", "1",
                            raw_path + ".part", "remix", "-"], check=True)
            os.replace(raw_path + ".part", raw_path)
    whole = array.array("h")
    with open(raw_path, "rb") as f:
        whole.frombytes(f.read())
    notes = {}
    length, stride = int(seconds * RATE), gap_ms * RATE // 1000
    for i, m in enumerate(range(midis[0], midis[-1] + 1)):
        if m not in midis:
            continue
        part = whole[i * stride:i * stride + length]
        top = max(1, max(abs(s) for s in part))
        scale = 32767 * 10 ** (peak_db / 20.0) / top
        notes[m] = array.array("h", (int(s * scale) for s in part))
    return notes


class _SampleSpec(ctypes.Structure):
    _fields_ = [("format", ctypes.c_int), ("rate", ctypes.c_uint32), ("channels", ctypes.c_uint8)]


class _BufferAttr(ctypes.Structure):
    _fields_ = [("maxlength", ctypes.c_uint32), ("tlength", ctypes.c_uint32), ("prebuf", ctypes.c_uint32),
                ("minreq", ctypes.c_uint32), ("fragsize", ctypes.c_uint32)]


class Stream:
    """A mono 48 kHz playback stream into a PulseAudio sink; write() blocks while the server's
    buffer (about `buffer_ms`) is full, so the caller is paced by the sink's clock."""

    PA_SAMPLE_S16LE = 3
    PA_STREAM_PLAYBACK = 1

    def __init__(self, device, buffer_ms=20, name="choir"):
        self.lib = ctypes.CDLL("libpulse-simple.so.0")
        self.lib.pa_simple_new.restype = ctypes.c_void_p
        self.lib.pa_simple_get_latency.restype = ctypes.c_uint64
        self.lib.pa_simple_get_latency.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int)]
        self.lib.pa_simple_write.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t,
                                             ctypes.POINTER(ctypes.c_int)]
        self.lib.pa_simple_free.argtypes = [ctypes.c_void_p]
        spec = _SampleSpec(self.PA_SAMPLE_S16LE, RATE, 1)
        size = buffer_ms * RATE // 1000 * 2
        attr = _BufferAttr(4 * size, size, 0xFFFFFFFF, CHUNK * 2, 0xFFFFFFFF)
        error = ctypes.c_int(0)
        self.handle = self.lib.pa_simple_new(None, name.encode(), self.PA_STREAM_PLAYBACK, device.encode(),
                                             b"voice", ctypes.byref(spec), None, ctypes.byref(attr),
                                             ctypes.byref(error))
        if not self.handle:
            raise RuntimeError("PulseAudio playback into %s: error %d" % (device, error.value))

    def write(self, samples):
        error = ctypes.c_int(0)
        data = samples.tobytes()
        if self.lib.pa_simple_write(self.handle, data, len(data), ctypes.byref(error)) < 0:
            raise RuntimeError("PulseAudio write: error %d" % error.value)

    def latency(self):
        """Seconds until a sample written now is played (and so is in the sink's monitor)."""
        error = ctypes.c_int(0)
        return self.lib.pa_simple_get_latency(self.handle, ctypes.byref(error)) / 1e6

    def close(self):
        if self.handle:
            self.lib.pa_simple_free(self.handle)
            self.handle = None


class Singer:
    """Sings one note at a time (None: quiet). sing() says what to sing from the next chunk on;
    step() writes one chunk and returns when the stream took it. A note held past its end
    loops its steady part."""

    def __init__(self, stream, notes):
        self.stream, self.notes = stream, notes
        self.note, self.pos = None, 0
        self.fade_from = None  # (note, position) faded out over the next CROSSFADE samples
        self.fade_left = 0
        # (monotonic time the change is heard, note before, note after, index of its sample)
        self.changes = []
        self.written = 0

    def sing(self, note, legato=True):
        if note == self.note:
            return
        self.fade_from, self.fade_left = (self.note, self.pos), CROSSFADE
        start = STEADY_FROM if (legato and self.note is not None) else 0
        self.changes.append((None, self.note, note, None))
        self.note, self.pos = note, start

    def _take(self, note, pos, n):
        if note is None:
            return [0] * n, pos
        data = self.notes[note]
        out = []
        while len(out) < n:
            if pos >= len(data):
                pos = STEADY_FROM
            take = min(n - len(out), len(data) - pos)
            out.extend(data[pos:pos + take])
            pos += take
        return out, pos

    def step(self):
        chunk, self.pos = self._take(self.note, self.pos, CHUNK)
        if self.fade_left > 0:
            old, old_pos = self._take(self.fade_from[0], self.fade_from[1], CHUNK)
            self.fade_from = (self.fade_from[0], old_pos)
            for i in range(min(CHUNK, self.fade_left)):
                w = (CROSSFADE - self.fade_left + i) / CROSSFADE
                chunk[i] = int(chunk[i] * w + old[i] * (1 - w))
            self.fade_left = max(0, self.fade_left - CHUNK)
        if self.changes and self.changes[-1][0] is None:
            # This chunk's first sample carries the change: it is played after what the
            # server holds now.
            _, before, after, _ = self.changes[-1]
            self.changes[-1] = (time.monotonic() + self.stream.latency(), before, after, self.written)
        self.stream.write(array.array("h", chunk))
        self.written += CHUNK


class FrameLog:
    """Follows the game's frame log as it grows: poll() returns the complete new lines, each
    a dict of its fields ("kind": frame, level, end, page)."""

    def __init__(self, path):
        self.path, self.file, self.rest = path, None, b""

    def poll(self):
        if self.file is None:
            if not os.path.exists(self.path):
                return []
            self.file = open(self.path, "rb")
        data = self.rest + self.file.read()
        lines = data.split(b"\n")
        self.rest = lines.pop()
        return [parse_line(line.decode("latin-1")) for line in lines if line]


def parse_line(line):
    kind, _, rest = line.partition(" ")
    if kind != "frame":
        return {"kind": kind, "text": rest}
    fields = {"kind": kind}
    head, _, goal = rest.partition(" goal=")
    fields["goal"] = goal
    for item in head.split(" "):
        key, _, value = item.partition("=")
        if "," in value:
            fields[key] = tuple(float(v) for v in value.split(","))
        elif value == "-":
            fields[key] = None
        else:
            fields[key] = float(value)
    return fields
