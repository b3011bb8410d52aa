#!/usr/bin/env python3
"""Figures of one real-window run (the folder run.sh wrote): the judged offsets' spread around
their own 9-press moving average; the same against the music's own time at each press (what the
offsets would be with no error of the game's, the device's drift included); how exactly the
presses were sent and how late the game stamped them; and the jumps of the notes' screen positions
frame by frame (read as the song time each position shows)."""

import bisect
import statistics
import sys


def rows(path):
    with open(path) as f:
        return [line.rstrip("\n").split("\t") for line in f if line.strip()]


def spread(values):
    return [values[k] - statistics.mean(values[k - 4:k + 5]) for k in range(4, len(values) - 4)]


def describe(name, values):
    return f"{name}: mean {statistics.mean(values):.3f} ms, sd {statistics.pstdev(values):.3f} ms, " \
           f"{min(values):.2f} .. {max(values):.2f} ms"


def main(folder):
    first, period, count, rate = open(folder + "/schedule.txt").read().split()
    first, period, rate = float(first), float(period), float(rate)
    hits = {float(r[0]): float(r[1]) for r in rows(folder + "/hits.tsv") if r[2] != "miss"}
    sent = rows(folder + "/sent.tsv")
    frames = [tuple(map(float, r)) for r in rows(folder + "/frames.tsv")]
    stamps = [float(r[0]) for r in rows(folder + "/presses.tsv")]

    offsets = [hits[t] for t in sorted(hits)]
    print(f"presses judged: {len(offsets)} of {len(sent)}; offsets {offsets[0]:.2f} first, {offsets[-1]:.2f} last, "
          f"{min(offsets):.2f} .. {max(offsets):.2f} ms")
    print(describe("judged offsets around their 9-press moving average", spread(offsets)))

    # The music's time at each press, from the frames' readings around it, against its note (the
    # nearest one in the music's time).
    raw = [f[4] for f in frames]
    notes = sorted(hits)
    spacing = statistics.median(b - a for a, b in zip(notes, notes[1:]))
    truth, errors = [], []
    for r in sent:
        at = float(r[3])
        i = bisect.bisect_left(raw, at)
        if i == 0 or i >= len(raw):
            continue
        a, b = frames[i - 1], frames[i]
        music = a[2] + (b[2] - a[2]) * (at - a[4]) / (b[4] - a[4])
        note = notes[0] + round((music - notes[0]) / spacing) * spacing
        if note not in hits:
            continue
        truth.append(music - note)
        errors.append(hits[note] - (music - note))
    if errors:
        print(describe("judged offset minus the music's time at the press", errors))
        print(describe("the music's own offsets around their moving average (the device)", spread(truth)))

    late = [float(r[1]) for r in sent]
    taken = [float(r[2]) for r in sent]
    print(f"presses sent late by at most {max(late):.3f} ms; in the X server within {max(taken):.3f} ms "
          f"(median {statistics.median(taken):.3f})")
    if len(stamps) == len(sent):
        delay = [(s - float(r[3])) * 1000 for s, r in zip(stamps, sent)]
        print(describe("stamped by the game after sending", delay))

    shown = [f for f in frames if f[3] > 0]
    jumps, back, worst = [], 0, 0.0
    for a, b in zip(shown, shown[1:]):
        if b[1] < a[1]:
            back += 1
        # A jump: the notes moved other than the music does in the time of that frame.
        dev = (b[3] - a[3]) - (b[0] - a[0]) * 1000 * rate
        worst = max(worst, abs(dev))
        if abs(dev) > 2:
            jumps.append((a[0], dev))
    span = shown[-1][0] - shown[0][0]
    print(f"frames: {len(shown)} over {span:.1f} s ({len(shown) / span:.0f} fps); music rate {rate:.4f}")
    print(f"note positions: {len(jumps)} jumps of more than 2 ms against the music's pace, largest "
          f"{worst:.2f} ms; song clock backward steps: {back}")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "/tmp/bw-realwindow")
