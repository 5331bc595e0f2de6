#!/usr/bin/env python3
"""Writes demos/mixer/fixtures/mixer50.json, P's mixer of 50 strips.

Grown from mixer12.json: its node record, tables and knob maps, and 50
channel strips of one shape, each with its fader, its Pan knob cell, its
Mute, Solo, Select and Record switches, a name ("Track <n>") and a number
("<n>") shown on the strip's two text displays, and a colour of its own
(attribute 45). Run it again after a change of the shape and check in what
it writes.
"""
import colorsys
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
FIXTURES = ROOT / "demos/mixer/fixtures"
STRIPS = 50
# Controls of mixer12's strips the 50 keep, in order.
KEPT = ("Volume", "Pan", "Mute", "Solo", "Select", "Record")
# The layout codes of a strip's name and lower (number) text.
NAME_LAYOUT, NUMBER_LAYOUT = 1, 4


def text_display(name, ident, layout, value):
    return {"kind": "textDisplay", "name": name, "id": ident, "layout": [[2, layout]],
            "tables": [{"type": "text", "size": 1, "values": [value]}]}


def colour(strip):
    red, green, blue = colorsys.hsv_to_rgb((strip * 7 % STRIPS) / STRIPS, 0.6, 0.4 + 0.6 * (strip % 2))
    return (round(red * 255) << 16) | (round(green * 255) << 8) | round(blue * 255)


def main():
    twelve = json.loads((FIXTURES / "mixer12.json").read_text())
    template = twelve["processors"][0]
    kept = [c for c in template["controls"] if c["name"] in KEPT]
    processors = []
    for strip in range(STRIPS):
        number = str(strip + 1)
        attributes = dict(template["attributes"])
        attributes["47"] = strip
        attributes["45"] = colour(strip)
        controls = json.loads(json.dumps(kept))
        controls.append(text_display("Name", 10033, NAME_LAYOUT, "Track " + number))
        controls.append(text_display("Number", 10036, NUMBER_LAYOUT, number))
        processors.append({"id": "strip" + number, "name": "Track " + number, "kind": template["kind"],
                           "attributes": attributes, "controls": controls})
    node = dict(twelve["node"], name="Mixer Fifty", persistenceId="MixerFifty", application="Mixer Fifty")
    fifty = {"node": node, "tables": twelve["tables"], "knobMapSets": twelve["knobMapSets"],
             "processors": processors}
    (FIXTURES / "mixer50.json").write_text(json.dumps(fifty, indent=2) + "\n")


if __name__ == "__main__":
    main()
