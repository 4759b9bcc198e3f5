#!/usr/bin/env python3
# Does a record match what the screen showed? Checks the record's shape
# (CR LF line ends, the header, whole lines) and each trial's line against
# the text and the average the display showed for it.
#
# usage: record_check.py RECORD NICKNAME SHOWN... AVERAGE...  (as many of each)
import csv, io, os, re, sys
path, nickname, rest = sys.argv[1], sys.argv[2], sys.argv[3:]
half = len(rest) // 2
shown, averages = rest[:half], rest[half:]
raw = open(path, "rb").read()
assert raw.endswith(b"\r\n"), "the record ends inside a line"
assert raw.count(b"\n") == raw.count(b"\r\n"), "a line end is not CR LF"
rows = list(csv.reader(io.StringIO(raw.decode("utf-8"), newline="")))
# Read by the columns' names: a column added later is no fault here.
header = rows[0]
needed = "time,nickname,run,trial,pattern,wait_ms,outcome,reaction_us,shown,average".split(",")
assert all(name in header for name in needed), header
assert all(len(r) == len(header) for r in rows), "a line with another number of fields"
rows = [dict(zip(header, r)) for r in rows[1:]]
assert len(rows) == half, f"{len(rows)} trials recorded, {half} decided: {rows}"
runs = {r["run"] for r in rows}
assert len(runs) == 1, runs
# The columns of the lab's use, where the record has them.
later = "released" in header
if later:
    assert header[10:] == "released,error_us,lamps_shown,version,station,utc_offset,session".split(",") or \
        header[11:] == "released,error_us,lamps_shown,version,station,utc_offset,session".split(","), header
    assert len({r["session"] for r in rows}) == 1, rows
for i, r in enumerate(rows):
    time, name, run, trial, pattern = r["time"], r["nickname"], r["run"], r["trial"], r["pattern"]
    wait_ms, outcome, reaction_us, text, average = r["wait_ms"], r["outcome"], r["reaction_us"], r["shown"], r["average"]
    assert name == nickname, name
    assert trial == str(i + 1), trial
    assert 1 <= int(pattern) <= 7 and 100 <= int(wait_ms) <= 3500, r
    assert text == shown[i], f"trial {i + 1}: recorded {text!r}, the screen showed {shown[i]!r}"
    assert average == averages[i], f"trial {i + 1}: recorded average {average}, the screen showed {averages[i]}"
    assert time >= run, (time, run)
    if later:
        if os.environ.get("AMPELWACHE_VERSION"):
            assert r["version"] == os.environ["AMPELWACHE_VERSION"], r
        assert r["station"] and r["session"].startswith(r["station"] + "-"), r
        assert re.fullmatch(r"[+-]\d\d:\d\d", r["utc_offset"]), r
        assert r["lamps_shown"] in ("yes", "no") and r["released"] in ("", "L", "R", "LR"), r
    if text.isdigit():
        assert outcome == "hit" and int(pattern) in (1, 2), r
        assert abs(int(reaction_us) / 1000 - int(text)) <= 0.5, r
        if later:
            assert r["released"] == "LR"[int(pattern) - 1] and r["error_us"] == "" and r["lamps_shown"] == "yes", r
    else:
        assert reaction_us == "", r
        if text == "- - -":
            assert outcome == "hold_passed" and int(pattern) >= 3, r
            if later:
                assert r["released"] == "" and r["error_us"] == "", r
        else:
            assert text == "Fehler" and outcome in ("early", "wrong_pedal", "miss", "hold_broken"), r
            if later:
                assert (r["error_us"] == "") == (outcome == "miss"), r
print("record:", rows)
