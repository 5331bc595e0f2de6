#!/usr/bin/env python3
"""Makes the placeholder pictures of the drawing kit's image cache.

Reads the picture names from the cache's table (surfaceapp/draw/src/
CQDImageCache.cpp) and writes, into surfaceapp/draw/pictures/, one PNG per
name at the size the screens draw it, and pictures.qrc, the program's
"IMAGE" resources: every picture but those that exist only as files.

Each picture is a fill in a colour of its own with a lighter border and a
dark block in its top-left quarter, so that a flipped picture shows it;
masks and alpha pictures are white on transparent, and the switch, radio,
track-tile and soft-key button pictures, which are drawn over a colour, only a frame. Run it again after a
change of the table, the sizes or the file-only names, and check in what
it writes.
"""
import hashlib
import pathlib
import re
import struct
import sys
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
TABLE = ROOT / "surfaceapp/draw/src/CQDImageCache.cpp"
OUT = ROOT / "surfaceapp/draw/pictures"

# Names that the program has no resource of: they are only files.
FILE_ONLY = {
    "skltest.png", "buttonshading.png", "buttonoutline.png", "buttonmask.png",
    "SwitchButtonOffUp.png", "SwitchButtonOffDown.png", "SwitchButtonOnUp.png",
    "SwitchButtonOnDown.png", "SwitchButton_X.png", "RadioButtonOffUp.png",
    "RadioButtonOffDown.png", "RadioButtonOnUp.png", "RadioButtonOnDown.png",
    "LeftArrow_Up.png", "LeftArrow_Pressed.png", "LeftArrow_Disabled.png",
    "RightArrow_Up.png", "RightArrow_Pressed.png", "RightArrow_Disabled.png",
    "SKL_LeftUpperCornerMask.png", "SKL_LeftUpperCornerAlphaMask.png",
    "SKL_LeftUpperCornerPressedAlphaMask.png", "SKL_MiddleAlphaMask.png",
    "SKL_MiddlePressedAlphaMask.png", "SKL_RightUpperCornerMask.png",
    "SKL_RightUpperCornerAlphaMask.png", "SKL_RightUpperCornerPressedAlphaMask.png",
    "Automation_Letter_R.png", "Automation_Letter_W.png",
    "DodorezeMiniIcon_LCD.png", "DodorezeMiniIcon_Mix.png",
}

# Width and height by the first pattern that matches the name.
SIZES = [
    (r"^Splash_Background", (685, 240)),
    (r"^TrackScreen_Background", (800, 480)),
    (r"^KnobCellCenterImage", (40, 40)),
    (r"^KnobCell_OneTick", (4, 8)),  # one segment of a knob cell's ring
    (r"^KnobCell", (56, 56)),  # the dials, inside a cell's 67 x 67
    (r"^DodorezeLogo", (160, 48)),
    (r"^(skltest|button)", (96, 48)),
    (r"^MenuBtn_", (100, 40)),
    (r"^TrackButton_", (66, 66)),  # a track tile
    (r"^TrackScreen_", (64, 32)),
    (r"^SwitchButton", (32, 32)),
    (r"^RadioButton", (24, 24)),
    (r"Arrow_", (40, 40)),
    (r"^SKB_1Bank_Background", (800, 64)),
    (r"^SKB_", (96, 64)),
    (r"^SKL_Middle", (64, 16)),
    (r"^SKL_", (16, 16)),
    (r"^SurPanBall", (100, 100)),
    (r"^bkg_numpad", (300, 400)),
    (r"^bkg_roundies_9|^ChanInfo_BackgroundPattern", (9, 9)),
    (r"^bkg_roundies", (300, 200)),
    (r"^bkg_wheel", (300, 150)),
    (r"^(ControlRoomBtn|ListBtn_)", (96, 48)),
    (r"^butt_numb_enter", (60, 120)),
    (r"^butt_round_small", (40, 40)),
    (r"^butt_shuttle", (200, 200)),
    (r"^butt_jog", (160, 160)),
    (r"^butt_wheel", (80, 80)),
    (r"^butt_", (60, 60)),
    (r"", (24, 24)),  # the small icons and letters
]


def size_of(name):
    for pattern, size in SIZES:
        if re.search(pattern, name):
            return size
    raise AssertionError(name)


def png(width, height, pixel):
    rows = b"".join(b"\0" + b"".join(pixel(x, y) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
            chunk(b"IEND", b""))


# Fills chosen rather than taken from the name: behind the splash's texts.
FILLS = {"Splash_Background.png": (24, 30, 52)}


def picture(name):
    width, height = size_of(name)
    digest = hashlib.md5(name.encode()).digest()
    red, green, blue = FILLS.get(name, (64 + digest[0] % 160, 64 + digest[1] % 160, 64 + digest[2] % 160))
    fill = bytes((red, green, blue, 255))
    border = bytes(min(255, c + 60) for c in fill[:3]) + b"\xff"
    mark = bytes(c // 4 for c in fill[:3]) + b"\xff"
    # The track tiles' and the soft-key buttons' pictures lie over the
    # tile's or key's colour and name: a frame.
    framed = name.startswith(("SwitchButton", "RadioButton", "TrackButton_", "SKB_UpLed", "SKB_Pressed", "SKB_Disabled"))
    alpha = ("Mask" in name or "Alpha" in name) and not framed
    white, clear = b"\xff\xff\xff\xff", b"\0\0\0\0"

    def pixel(x, y):
        edge = x == 0 or y == 0 or x == width - 1 or y == height - 1
        marked = x < max(1, width // 4) and y < max(1, height // 4)
        if alpha:
            return clear if marked else white
        if framed and not edge and not marked:
            return clear
        return border if edge else mark if marked else fill

    return png(width, height, pixel)


def main():
    names = re.findall(r'"([^"]+\.png)"', TABLE.read_text().split("kImageNames[]", 1)[1].split("};", 1)[0])
    if len(names) != 154:
        sys.exit(f"{TABLE}: {len(names)} names, not 154")
    unique = sorted(set(names))
    missing = FILE_ONLY - set(unique)
    if missing:
        sys.exit(f"file-only names not in the table: {sorted(missing)}")
    OUT.mkdir(exist_ok=True)
    for old in OUT.glob("*.png"):
        if old.name not in unique:
            old.unlink()
    for name in unique:
        (OUT / name).write_bytes(picture(name))
    lines = ["<!DOCTYPE RCC>",
             "<!-- Made by scripts/make_pictures.py: the program's \"IMAGE\" resources. -->",
             '<RCC version="1.0">', '  <qresource prefix="/IMAGE">']
    lines += [f"    <file>{name}</file>" for name in unique if name not in FILE_ONLY]
    lines += ["  </qresource>", "</RCC>", ""]
    (OUT / "pictures.qrc").write_text("\n".join(lines))
    print(f"{len(unique)} pictures, {len(unique) - len(FILE_ONLY)} of them resources")


if __name__ == "__main__":
    main()
