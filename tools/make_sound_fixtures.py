#!/usr/bin/env python3
"""Remakes the sound fixtures in tests/fixtures/sound/ (sox, oggenc and python3).

Good files are short tones encoded by oggenc. The damaged ones are those files patched
the way the crashing inputs were: cut short, a broken header, an absurd channel count or
rate, and a claimed length of days. Patched pages get their checksum recomputed, so the
decoder reads the damage instead of skipping the page. The banks reproduce reader faults.
"""
import os
import struct
import subprocess
import tempfile

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures", "sound")

# name: (rate, channels, seconds, sox synth arguments)
TONES = {
    "mono_22050.ogg": (22050, 1, "0.1", ["sine", "440"]),
    "stereo_44100.ogg": (44100, 2, "0.1", ["sine", "440", "sine", "880"]),
    "odd_rate_11025.ogg": (11025, 1, "0.1", ["sine", "300"]),
    "surround_8000.ogg": (8000, 6, "0.05", ["sine", "200", "sine", "300", "sine", "400",
                                            "sine", "500", "sine", "600", "sine", "700"]),
    # A real file, but more channels than any game sound may have.
    "bad_12_channels.ogg": (8000, 12, "0.02", ["sine", "300"]),
    # Silence long enough for two audio pages: the length comes from the last one's position.
    "silence_10s.ogg": (8000, 1, "10", ["sine", "300", "vol", "0"]),
}


def crc32_ogg(data):
    crc = 0
    for byte in data:
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7 if crc & 0x80000000 else crc << 1) & 0xFFFFFFFF
    return crc


def pages(data):
    """Start offsets and lengths of the Ogg pages in data."""
    at = 0
    while at + 27 <= len(data):
        segments = data[at + 26]
        body = sum(data[at + 27:at + 27 + segments])
        length = 27 + segments + body
        yield at, length
        at += length


def fix_crc(data, start, length):
    page = bytearray(data[start:start + length])
    page[22:26] = b"\0\0\0\0"
    page[22:26] = struct.pack("<I", crc32_ogg(page))
    data[start:start + length] = page


def patched(source, offset, raw):
    """source with raw written at offset of the first page, its checksum fixed."""
    data = bytearray(source)
    data[offset:offset + len(raw)] = raw
    start, length = next(pages(data))
    fix_crc(data, start, length)
    return bytes(data)


def claims_days(source):
    """source whose last page claims 2^40 frames."""
    data = bytearray(source)
    start, length = list(pages(data))[-1]
    data[start + 6:start + 14] = struct.pack("<q", 1 << 40)
    fix_crc(data, start, length)
    return bytes(data)


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        for name, (rate, channels, seconds, synth) in TONES.items():
            wav = os.path.join(scratch, name + ".wav")
            subprocess.run(["sox", "-D", "-n", "-r", str(rate), "-c", str(channels), "-b", "16", wav,
                            "synth", seconds] + synth + ["vol", "0.5"], check=True)
            subprocess.run(["oggenc", "-Q", "-q", "0", "-s", "1", wav, "-o", os.path.join(OUT, name)], check=True)
    with open(os.path.join(OUT, "stereo_44100.ogg"), "rb") as f:
        good = f.read()
    # The identification header's packet starts at byte 28 of the first page.
    write("bad_truncated.ogg", good[:1000])
    write("bad_blocksize.ogg", patched(good, 28 + 28, b"\xff"))
    write("bad_255_channels.ogg", patched(good, 28 + 11, b"\xff"))
    write("bad_huge_rate.ogg", patched(good, 28 + 12, b"\xff\xff\xff\xff"))
    with open(os.path.join(OUT, "silence_10s.ogg"), "rb") as f:
        silence = f.read()
    os.remove(os.path.join(OUT, "silence_10s.ogg"))
    write("bad_claims_days.ogg", claims_days(silence))

    with open(os.path.join(OUT, "Deep.bank.json"), "w") as f:
        f.write('{ "events": { "Deep": ' + "[" * 1000 + "]" * 1000 + " } }\n")
    with open(os.path.join(OUT, "LateStart.bank.json"), "w") as f:
        f.write('{ "events": { "Late": { "tracks": [ { "file": "mono_22050.ogg", "start_ms": 2147483600 } ] } } }\n')


if __name__ == "__main__":
    main()
