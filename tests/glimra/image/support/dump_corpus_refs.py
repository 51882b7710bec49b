#!/usr/bin/python3
"""Turns the corpus' reference decodes into raw pixels the image tests read.

Usage: dump_corpus_refs.py CORPUS OUTDIR

For each manifest row with a reference, writes OUTDIR/N.rgb (3 bytes per
pixel, rows from the top) and, when there is an index reference, N.idx (one
byte per pixel); OUTDIR/refs.txt gets "N PATH WIDTH HEIGHT HAS_IDX" lines.
"""
import csv
import os
import sys

from PIL import Image

corpus, out_dir = sys.argv[1], sys.argv[2]
lines = []
with open(os.path.join(corpus, "MANIFEST.tsv"), newline="") as f:
    for n, row in enumerate(csv.DictReader(f, delimiter="\t")):
        if row["ref"] == "-":
            continue
        rgb = Image.open(os.path.join(corpus, row["ref"])).convert("RGB")
        with open(os.path.join(out_dir, f"{n}.rgb"), "wb") as out:
            out.write(rgb.tobytes())
        has_idx = row["ref_idx"] != "-"
        if has_idx:
            idx = Image.open(os.path.join(corpus, row["ref_idx"]))
            with open(os.path.join(out_dir, f"{n}.idx"), "wb") as out:
                out.write(idx.tobytes())
        lines.append(f"{n} {row['path']} {rgb.size[0]} {rgb.size[1]} {int(has_idx)}")
with open(os.path.join(out_dir, "refs.txt"), "w") as f:
    f.write("\n".join(lines) + "\n")
