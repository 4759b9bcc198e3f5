#!/usr/bin/env python3
"""Writes a large record file for timing ampelwache-report: N trials of a few
players over runs of 100 trials, in the format the program writes.

usage: make_record.py OUT.csv [TRIALS] [--first-columns]
(default 2 500 000 trials: about 340 MB, or 215 MB with the first ten columns only)
"""
import random
import sys

HEADER = ("time,nickname,run,trial,pattern,wait_ms,outcome,reaction_us,shown,average,onset,"
          "released,error_us,lamps_shown,version,station,utc_offset,session")


def main() -> int:
    out = sys.argv[1]
    trials = int(sys.argv[2]) if len(sys.argv) > 2 else 2_500_000
    first_only = "--first-columns" in sys.argv[3:]
    columns = 10 if first_only else 18
    rng = random.Random(7)
    names = ["Anna!", "\"J\u00dcRG,\"", "MIA\u00b7B", "KL.UE", "OTTO1"]
    with open(out, "w", encoding="utf-8", newline="") as f:
        f.write(",".join(HEADER.split(",")[:columns]) + "\r\n")
        for i in range(trials):
            run_no, trial = divmod(i, 100)
            day, minute = divmod(run_no, 600)
            run = f"2026-{1 + day // 28 % 12:02d}-{1 + day % 28:02d} {minute // 60 + 8:02d}:{minute % 60:02d}:00.000"
            stamp = run[:17] + f"{trial % 60:02d}.{trial:03d}"
            station = f"PC-{run_no % 7}"
            session = f"{station}-{run_no:06x}-{run_no * 2654435761 % 2**32:08x}"
            pattern = rng.choice([1, 1, 1, 1, 2, 2, 2, 2, 3, 4, 5, 6, 7])
            wait = rng.randint(100, 3500)
            if pattern <= 2:
                roll = rng.random()
                if roll < 0.85:
                    us = rng.randint(150000, 700000)
                    fields = ["hit", str(us), str(us // 1000), "L" if pattern == 1 else "R", "", "yes"]
                elif roll < 0.92:
                    fields = ["early", "", "Fehler", "L", str(rng.randint(1000, 3000000)), "no"]
                elif roll < 0.97:
                    fields = ["wrong_pedal", "", "Fehler", "R" if pattern == 1 else "L", str(rng.randint(90000, 600000)), "yes"]
                else:
                    fields = ["miss", "", "Fehler", "", "", "yes"]
            else:
                if rng.random() < 0.8:
                    fields = ["hold_passed", "", "- - -", "", "", "yes"]
                else:
                    fields = ["hold_broken", "", "Fehler", "LR", str(rng.randint(90000, 900000)), "yes"]
            outcome, us, shown, released, error_us, lamps = fields
            line = (f"{stamp},{names[run_no % len(names)]},{run},{trial + 1},{pattern},{wait},{outcome},{us},"
                    f"{shown},{rng.randint(250, 999)}")
            if not first_only:
                # An early release has no onset to stamp.
                onset = "" if outcome == "early" else "flip"
                line += f",{onset},{released},{error_us},{lamps},1.0.0,{station},+01:00,{session}"
            f.write(line + "\r\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
