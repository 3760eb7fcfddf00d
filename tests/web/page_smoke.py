#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The browser page as a first user meets it, against any built or installed page:

  page_smoke.py PAGE.html

Opened from disk in headless Chromium, the control panel shows with every label whole
and the controls named by their captions; F5 starts the default run, whose first frame
is drawn before the question "Continue with simulation ?" comes up as an alert dialog;
No ends the run; and the page asks the network for nothing. Exits 1 on any failure.
The test build's browser suites (test_page.py) compare the pictures with the desktop's;
this one runs where only the page and a browser are installed (the package's test)."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser  # noqa: E402

CONTROLS = [("textbox", "Mass"), ("textbox", "X-Zoom"), ("textbox", "Number of Plane Waves"),
            ("checkbox", "Im fi"), ("checkbox", "Left Wall"), ("button", "Start"), ("button", "Quit")]

failures = []


def check(what, ok, detail=""):
    print(("PASS " if ok else "FAIL ") + what + ("" if ok else ": " + str(detail)))
    if not ok:
        failures.append(what)


def main():
    if len(sys.argv) != 2 or not os.path.isfile(sys.argv[1]):
        print("usage: page_smoke.py PAGE.html", file=sys.stderr)
        return 2
    url = "file://" + os.path.abspath(sys.argv[1])
    with Browser(1280, 800) as b:
        b.open(url)
        try:
            b.wait_for("window.fpReady === true", timeout=60)
        except Exception as error:  # the page never came up: say what it printed
            check("the page starts", False, "%s; console: %s" % (error, b.console[:5]))
            return 1
        check("the page starts", True)
        caption = b.evaluate('document.querySelector("[data-form=Form1] .fp-title").textContent')
        check("the control panel's caption", caption == "Korvane / Free Particle", caption)
        cut = b.evaluate("""Array.from(document.querySelectorAll('[data-form=Form1] .fp-label'))
            .filter(l => l.scrollWidth > l.clientWidth || l.scrollHeight > l.clientHeight)
            .map(l => l.textContent)""")
        check("every label whole", cut == [], cut)
        named = {(role, name) for role, name, _ in b.ax_tree()}
        for role, name in CONTROLS:
            check("a %s named %r" % (role, name), (role, name) in named)

        b.key("F5")
        b.wait_for('document.querySelector("[role=alertdialog]") !== null', timeout=60)
        text = b.evaluate('document.querySelector("[role=alertdialog] .fp-box-text").textContent')
        check("the question after the first frame", text == "Continue with simulation ?", text)
        check("one frame drawn before it", b.evaluate("window.fpFrames") == 1, b.evaluate("window.fpFrames"))
        width, height, pixels = b.canvas_pixels('[data-form=Form2] canvas')
        white = bytes([255, 255, 255, 255])
        drawn = sum(1 for i in range(0, len(pixels), 4) if pixels[i:i + 4] != white)
        check("the frame shows curves and walls (%dx%d)" % (width, height), drawn > width, drawn)
        b.key("N")
        b.wait_for('document.querySelector("[role=alertdialog]") === null', timeout=30)
        b.wait_for('document.querySelector("[data-form=Form2]").hidden === true', timeout=30)
        check("No closes the plot window", True)
        others = [url_ for url_ in b.network_requests() if url_ != url]
        check("no request but the page itself", others == [], others)
    print("page_smoke: %d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
