#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The page free-particle.html in headless Chromium, driven as a user drives it, against
the desktop program.

Each row of the tables below is a list of user actions. reference_frames plays it on
the desktop program (offscreen, the plot window as large as the page's), and the page
plays it with clicks and typing; after every action the boxes' texts, the frames
presented and the windows' captions must agree, and at the end the pictures of the plot
window and of the editor must agree pixel for pixel. The other groups check the labels,
the run's keys, the accessibility tree and that the page asks the network for nothing.

  test_page.py --page free-particle.html --reference reference_frames --out <folder>
               [--only group,...] [--rows substring] [--slice K/N] [--viewport WIDTHxHEIGHT]
--slice K/N plays, of each table, the K-th row, the (N+K)-th, ...: the N slices together
play every row once, and can run side by side, each in its own browser.
Prints one line per check and a summary per group; exits 1 when anything failed.
"""
import argparse
import os
import pathlib
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

VIEWPORT = (1000, 700)
CAPTION_HEIGHT = 19  # the plot window's title bar, in CSS pixels

STEPS = "Number of Time Steps to Simulate (0 for Infinite)"
CHECK_BOXES = ("P", "Im fi", "Re fi", "Discrete Representation", "Manual Definition", "Right Wall", "Left Wall")
FIELDS = ("Mass", "Initial Velocity", "Initial Velocity Dispersion", "Time Step", STEPS, "Delay", "Planck's",
          "X-Zoom", "Number of Plane Waves")
FORM_CAPTIONS = {"Form1": "Korvane / Free Particle", "Form2": "<Esc> to exit", "Form3": "Define k-distribution "}
QUESTION = "Continue with simulation ?"
RUNNING = "<Esc> to exit"
PAUSED = "Simulation paused, press <Space> to continue"
AFTER_RUN = "<Space Bar> to continue; <Back Space> to quit"


def steps(n):
    return "%s=%d" % (STEPS, n)


# A run that ends by itself after n frames, with no delay between them.
def run(n, *settings, start="start"):
    return ["Delay=0", steps(n), *settings, start]


# Picks plane waves in the editor after a first run, then runs the picked set.
def hand_picked(points, n, *settings):
    return (run(1, *settings, start="start-no") + ["Discrete Representation=1", "define"] +
            ["press:%d,%d" % p for p in points] + ["ok", "Manual Definition=1", steps(n), "start"])


FRAME_ROWS = [
    ("packet P, Im fi, Re fi, free", run(3, "Right Wall=0")),
    ("packet P only", run(3, "Right Wall=0", "Im fi=0", "Re fi=0")),
    ("packet Im fi only", run(3, "Right Wall=0", "P=0", "Re fi=0")),
    ("packet Re fi only", run(3, "Right Wall=0", "P=0", "Im fi=0")),
    ("packet at the wall", run(12, "Time Step=400")),
    ("10 waves, free", run(3, "Discrete Representation=1", "Right Wall=0")),
    ("10 waves at the wall", run(12, "Discrete Representation=1", "Time Step=400")),
    ("200 waves at the wall", run(4, "Discrete Representation=1", "Number of Plane Waves=200", "Time Step=1000")),
    ("box modes, 10 waves", run(3, "Left Wall=1", "Time Step=100")),
    ("box modes, 1000 waves", run(2, "Left Wall=1", "Number of Plane Waves=1000", "Time Step=500")),
    ("hand-picked waves at the wall", hand_picked([(150, 300), (210, 300), (268, 300), (300, 300), (377, 300)], 6,
                                                  "Time Step=500")),
    ("hand-picked waves in the box", hand_picked([(240, 300), (280, 300), (330, 300)], 3, "Left Wall=1")),
    ("tiny mass", run(3, "Mass=1e-5")),
    ("huge mass", run(3, "Mass=1e5")),
    ("negative X-Zoom", run(3, "X-Zoom=-0.04")),
    ("negative velocity, waves", run(3, "Initial Velocity=-5", "Discrete Representation=1")),
    ("huge time step", run(3, "Time Step=1e9")),
    ("tiny Planck's", run(3, "Planck's=1e-3")),
    ("subnormal velocity", run(3, "Initial Velocity=4e-320")),
    ("subnormal velocity, waves", run(3, "Initial Velocity=1e-310", "Discrete Representation=1")),
    ("subnormal time step", run(3, "Time Step=1e-310")),
    ("subnormal time step, box modes", run(3, "Time Step=5e-324", "Left Wall=1")),
    ("packet at the wall, step 200", run(200, "Time Step=25")),
    ("200 waves at the wall, step 200", run(200, "Discrete Representation=1", "Number of Plane Waves=200",
                                            "Time Step=25")),
    ("box modes, step 200", run(200, "Left Wall=1", "Time Step=50")),
]

# The README's table of bad inputs: each row's boxes, captions and pictures as the desktop's.
FAULT_ROWS = [
    ("letters in Mass", run(3, "Mass=abc")),
    ("2.5 as Delay", run(3, "Delay=2.5")),
    ("empty Initial Velocity", run(3, "Initial Velocity=")),
    ("comma in Time Step", run(3, "Time Step=0,5")),
    ("Mass 0", run(3, "Mass=0")),
    ("Initial Velocity Dispersion 0", run(3, "Initial Velocity Dispersion=0")),
    ("X-Zoom 0", run(3, "X-Zoom=0")),
    ("Time Step 0", run(3, "Time Step=0")),
    ("Planck's 0", run(3, "Planck's=0")),
    ("negative Mass", run(3, "Mass=-0.1")),
    ("negative Planck's, waves", run(3, "Planck's=-100", "Discrete Representation=1")),
    ("overflowing Mass", run(3, "Mass=1e300")),
    ("overflowing velocity, waves", run(3, "Initial Velocity=1e305", "Discrete Representation=1")),
    ("overflowing time step", run(3, "Time Step=1e300")),
    ("huge Planck's", run(3, "Planck's=1e308")),
    ("subnormal Planck's", run(3, "Planck's=1e-320")),
    ("subnormal mass", run(3, "Mass=4e-320")),
    ("subnormal dispersion", run(3, "Initial Velocity Dispersion=1e-310")),
    ("subnormal X-Zoom", run(3, "X-Zoom=5e-324")),
    ("subnormal Planck's, waves", run(3, "Planck's=1e-315", "Discrete Representation=1")),
    ("negative Mass and Planck's: a fault after the first frame", run(3, "Mass=-0.1", "Planck's=-100")),
    ("fault in the second frame", run(40, "Time Step=1e152", "Mass=1e-10")),
    ("fault in a later frame, at the wall", run(200, "Time Step=5e148")),
    ("fault in a later frame, free", run(200, "Time Step=1e149", "Right Wall=0")),
    ("1001 plane waves", run(3, "Discrete Representation=1", "Number of Plane Waves=1001")),
    ("2.5 plane waves", run(3, "Discrete Representation=1", "Number of Plane Waves=2.5")),
    ("0 plane waves", run(3, "Discrete Representation=1", "Number of Plane Waves=0")),
    ("negative plane waves", run(3, "Left Wall=1", "Number of Plane Waves=-3")),
    ("negative Delay", run(3, "Delay=-5")),
    ("editor before any run", ["Discrete Representation=1", "define", "press:300,300"]),
    # (A refused Start leaves the plot window over the panel, so a refusal after a faulting
    # run is left to the desktop's suites.)
    ("editor after a negative X-Zoom", run(1, "X-Zoom=-0.04", start="start-no") +
     ["Discrete Representation=1", "define", "press:300,300"]),
]

EDITOR_ROWS = [
    ("three picked waves", run(1, start="start-no") + ["Discrete Representation=1", "define", "press:200,300",
                                                       "press:300,300", "press:400,300"]),
    ("waves at the edges", run(1, "X-Zoom=0.1", start="start-no") + ["Discrete Representation=1", "define",
                                                                      "press:0,10", "press:535,347",
                                                                      "press:268,200", "press:1,1"]),
    ("Define again empties the set", run(1, start="start-no") + ["Discrete Representation=1", "define",
                                                                 "press:100,300", "press:120,300", "ok", "define",
                                                                 "press:450,300"]),
]


class Results:
    def __init__(self):
        self.failures = 0
        self.columns = 0
        self.mismatching_columns = 0

    def check(self, group, ok, what):
        print("%s [%s] %s" % ("PASS" if ok else "FAIL", group, what), flush=True)
        if not ok:
            self.failures += 1
        return ok


# ---- the reference program ----

def read_reference(path):
    """The reference's state after each action: list of dicts (boxes as a list)."""
    states = []
    for line in pathlib.Path(path).read_text().splitlines():
        key, _, value = line.partition("=")
        if key == "action":
            states.append({"action": value, "box": []})
        elif key == "box":
            states[-1]["box"].append(value.replace("\\n", "\n"))
        else:
            states[-1][key] = value.replace("\\n", "\n")
    return states


def read_ppm(path):
    data = pathlib.Path(path).read_bytes()
    fields, at = [], 0
    while len(fields) < 4:  # P6, width, height, maximum; one whitespace after each
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:at + 1 + width * height * 3]


def play_reference(args, prefix, size, actions):
    command = [args.reference, prefix, str(size[0]), str(size[1]), *actions]
    done = subprocess.run(command, capture_output=True, text=True, timeout=600)
    if done.returncode != 0:
        raise RuntimeError("reference_frames failed: %s" % done.stderr.strip()[-500:])
    return read_reference(prefix + ".txt")


# ---- the page ----

BOX_JS = "document.querySelector('.fp-box:not([hidden])')"

# A window's caption: its title bar's text, without the title bar's buttons (a close button).
TITLE_JS = """(t => { if (!t) return null; const c = t.cloneNode(true);
  c.querySelectorAll('button, [aria-hidden="true"]').forEach(b => b.remove()); return c.textContent; })"""

PAGE_STATE_JS = """(() => {
  const form = n => document.querySelector('section.fp-window[data-form="' + n + '"]');
  const title = n => { const f = form(n); return %s(f && f.querySelector('.fp-title')); };
  const desc = n => { const f = form(n); const id = f && f.getAttribute('aria-describedby');
                      const d = id && document.getElementById(id); return d ? d.textContent : null; };
  const shown = n => { const f = form(n); return !!f && !f.hidden && getComputedStyle(f).display !== 'none'; };
  const box = %s;
  return {frames: window.fpFrames, box: box ? box.querySelector('.fp-box-text').textContent : null,
          form2: {visible: shown('Form2'), caption: title('Form2'), description: desc('Form2')},
          form3: {visible: shown('Form3'), caption: title('Form3'), description: desc('Form3')}};
})()""" % (TITLE_JS, BOX_JS)


class Page:
    def __init__(self, browser, url):
        self.b = browser
        self.url = url

    def load(self):
        self.b.open("about:blank")
        self.b.wait_for("location.href === 'about:blank'")
        self.b.open(self.url)
        self.b.wait_for("window.fpReady === true", timeout=120)
        self.b.evaluate("document.fonts.ready.then(() => true)", await_promise=True)

    def state(self):
        return self.b.evaluate(PAGE_STATE_JS)

    def plot_size(self):
        w, h, dpr = self.b.evaluate("[innerWidth, innerHeight, devicePixelRatio]")
        return round(w * dpr), round((h - CAPTION_HEIGHT) * dpr)

    def set_control(self, caption, value):
        if caption in CHECK_BOXES:
            want = value == "1"
            box = self.b.evaluate("""(() => {
              for (const l of document.querySelectorAll('label.fp-check'))
                if (l.textContent.trim() === %r) {
                  const r = l.getBoundingClientRect(), i = l.querySelector('input');
                  return [i.checked, r.left + r.width / 2, r.top + r.height / 2];
                }
              return null; })()""" % caption)
            if box is None:
                raise cdp.CdpError("no check box " + caption)
            if box[0] != want:
                self.b.click(box[1], box[2])
                self.b.wait_for("""[...document.querySelectorAll('label.fp-check')].some(l =>
                    l.textContent.trim() === %r && l.querySelector('input').checked === %s)""" %
                                (caption, "true" if want else "false"), timeout=10)
        else:
            centre = self.b.centre_of_role("textbox", caption)
            if centre is None:
                raise cdp.CdpError("no field named " + caption)
            self.b.click(*centre)
            self.b.type_text(value)

    def press_editor(self, x, y):
        left, top = self.b.evaluate("""(() => {
          const c = document.querySelector('section[data-form="Form3"] .fp-client').getBoundingClientRect();
          return [c.left, c.top]; })()""")
        self.b.click(left + x, top + y)

    def do(self, action):
        if action in ("start", "start-no"):
            self.b.click_role("button", "Start")
        elif action == "define":
            self.b.click_role("button", "Define")
        elif action == "ok":
            self.b.click_selector('section[data-form="Form3"] .fp-button', "OK")
        elif action.startswith("press:"):
            self.press_editor(*map(int, action[6:].split(",")))
        else:
            caption, _, value = action.partition("=")
            self.set_control(caption, value)

    def wait_box(self, timeout):
        self.b.wait_for("!!" + BOX_JS, timeout=timeout)
        return self.b.evaluate("""(() => { const b = %s;
          const d = document.getElementById(b.getAttribute('aria-describedby') || '');
          if (!b.dataset.fpTest) b.dataset.fpTest = String(Date.now()) + Math.random();
          return {text: b.querySelector('.fp-box-text').textContent, role: b.getAttribute('role'), key: b.dataset.fpTest,
                  describedBy: d ? d.textContent : null,
                  buttons: [...b.querySelectorAll('button')].map(x => x.textContent.trim())}; })()""" % BOX_JS)

    def answer_box(self, button, box=None):
        """Clicks the button of the box that is up; waits until that box has gone (another
        box may follow at once)."""
        self.b.click_selector(".fp-box:not([hidden]) button", button)
        if box is None:
            self.b.wait_for("!" + BOX_JS, timeout=10)
        else:
            self.b.wait_for("""(() => { const b = %s; return !b || b.dataset.fpTest !== %r; })()""" % (BOX_JS, box["key"]),
                            timeout=10)

    def canvas(self, form):
        return self.b.canvas_pixels('section[data-form="%s"] canvas.fp-picture' % form)


def compare_picture(results, group, name, page, form, ppm_path, out_dir):
    """Column by column: a column mismatches where any pixel differs (alpha must be 255)."""
    ref_w, ref_h, ref = read_ppm(ppm_path)
    try:
        w, h, rgba = page.canvas(form)
    except cdp.CdpError as e:
        results.columns += ref_w
        results.mismatching_columns += ref_w
        return results.check(group, False, "%s: %s canvas: %s" % (name, form, e))
    compared = max(w, ref_w)
    bad = set(range(min(w, ref_w), compared))
    if h != ref_h:
        bad = set(range(compared))
    else:
        for y in range(h):
            row = rgba[4 * w * y:4 * w * (y + 1)]
            ref_row = ref[3 * ref_w * y:3 * ref_w * (y + 1)]
            if row[0::4][:ref_w] == ref_row[0::3] and row[1::4][:ref_w] == ref_row[1::3] and \
                    row[2::4][:ref_w] == ref_row[2::3] and row[3::4].count(255) == w:
                continue
            for x in range(min(w, ref_w)):
                if x not in bad and (row[4 * x:4 * x + 4] != ref_row[3 * x:3 * x + 3] + b"\xff"):
                    bad.add(x)
    results.columns += compared
    results.mismatching_columns += len(bad)
    if bad:
        stem = os.path.join(out_dir, "%s-%s-%s" % (group, _file_name(name), form))
        with open(stem + ".browser.ppm", "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (w, h))
            f.write(bytes(b for i in range(0, len(rgba), 4) for b in rgba[i:i + 3]))
        detail = "; first columns %s; browser picture %s.browser.ppm, desktop %s" % (sorted(bad)[:8], stem, ppm_path)
    else:
        detail = ""
    return results.check(group, not bad, "%s: %s %dx%d (desktop %dx%d) columns compared: %d, mismatching columns: %d%s"
                         % (name, form, w, h, ref_w, ref_h, compared, len(bad), detail))


def _file_name(name):
    return "".join(c if c.isalnum() else "-" for c in name).strip("-")


def check_description(results, group, name, page, form, expected):
    """The window's description as the desktop gives it: at once, or once the window has
    the focus (as a screen reader moving to the window gives it)."""
    desc_js = """(() => { const f = document.querySelector('section[data-form="%s"]');
        const d = document.getElementById(f.getAttribute('aria-describedby')); return d ? d.textContent : null; })()""" % form
    when = "at once"
    try:
        page.b.wait_for("%s === %r" % (desc_js, expected), timeout=3)
    except cdp.CdpError:
        when = "once focused"
        page.b.evaluate("""document.querySelector('section[data-form="%s"]').focus()""" % form)
        try:
            page.b.wait_for("%s === %r" % (desc_js, expected), timeout=3)
        except cdp.CdpError:
            when = None
    got = page.b.evaluate(desc_js)
    return results.check(group, when is not None, "%s: %s description %r %s" % (
        name, form, got, "as the desktop's, " + when if when else "(desktop %r)" % expected))


def play_row(results, group, args, page, index, name, actions):
    """Plays one row on the desktop and in the page; checks boxes, frames, captions after
    every action and the pictures at the end."""
    page.load()
    size = page.plot_size()
    prefix = os.path.join(args.out, "%s-%02d-%s" % (group, index, _file_name(name)))
    try:
        expected = play_reference(args, prefix, size, actions)
    except (RuntimeError, subprocess.TimeoutExpired) as e:
        return results.check(group, False, "%s: %s" % (name, e))
    ok = True
    for action, want in zip(actions, expected):
        page.do(action)
        for n, text in enumerate(want["box"]):
            try:
                box = page.wait_box(timeout=120 if action.startswith("start") else 15)
            except cdp.CdpError:
                return results.check(group, False, "%s: after %r no box came up; the desktop's: %r; page state %s" %
                                     (name, action, text, page.state()))
            if box["text"] != text or box["role"] != "alertdialog" or box["describedBy"] != text:
                return results.check(group, False, "%s: after %r the box %r (role %s), the desktop's %r" %
                                     (name, action, box["text"], box["role"], text))
            if "Yes" in box["buttons"]:
                page.answer_box("No" if action == "start-no" and n == 0 else "Yes", box)
            else:
                page.answer_box("OK", box)
        condition = """(() => { const s = %s; return !s.box && s.frames === %s
            && s.form2.visible === %s && s.form2.caption === %r
            && s.form3.visible === %s && s.form3.caption === %r; })()""" % (
            PAGE_STATE_JS, want["frames"], "true" if want["form2.visible"] == "1" else "false",
            want["form2.caption"], "true" if want["form3.visible"] == "1" else "false", want["form3.caption"])
        try:
            if action.startswith("start"):  # the run's frames first, however long they take
                page.b.wait_for("(() => { const s = %s; return !s.box && s.frames >= %s; })()" %
                                (PAGE_STATE_JS, want["frames"]), timeout=600)
            page.b.wait_for(condition, timeout=15)
        except cdp.CdpError:
            got = page.state()
            return results.check(group, False, "%s: after %r the page shows %s; the desktop: frames %s, plot window %s"
                                 " %r, editor %s %r" % (name, action, got, want["frames"], want["form2.visible"],
                                                        want["form2.caption"], want["form3.visible"],
                                                        want["form3.caption"]))
    final = expected[-1]
    got = page.state()
    boxes = sum((s["box"] for s in expected), [])
    ok &= results.check(group, True, "%s: %d actions, boxes %r, frames %s, captions %r / %r as on the desktop" %
                        (name, len(actions), boxes, final["frames"], final["form2.caption"], final["form3.caption"]))
    for form, key in (("Form2", "form2"), ("Form3", "form3")):
        # A plot window that a refused Start opened shows no frame: nothing to compare.
        if final[key + ".visible"] == "1" and (key == "form3" or final["frames"] != "0"):
            if got[key]["description"] is not None:
                ok &= check_description(results, group, name, page, form, final[key + ".description"])
            ppm = "%s.%s.ppm" % (prefix, key)
            if os.path.exists(ppm):
                ok &= compare_picture(results, group, name, page, form, ppm, args.out)
    return ok


# ---- the groups ----

def group_labels(results, page):
    g = "labels"
    page.load()
    labels = page.b.evaluate("""[...document.querySelectorAll(
        'section[data-form="Form1"] .fp-label, section[data-form="Form1"] .fp-check')].map(
        l => [l.textContent.trim(), l.scrollWidth, l.clientWidth, l.scrollHeight, l.clientHeight])""")
    results.check(g, len(labels) >= 12 + 7, "the control panel has %d labels and check boxes" % len(labels))
    for text, sw, cw, sh, ch in labels:
        results.check(g, 0 < cw and sw <= cw and sh <= ch, "%r whole: scrollWidth %d <= clientWidth %d, "
                      "scrollHeight %d <= clientHeight %d" % (text, sw, cw, sh, ch))
    # A label that grows with its text must not run into another control or out of the panel.
    overlaps = page.b.evaluate("""(() => {
      const client = document.querySelector('section[data-form="Form1"] .fp-client');
      const edge = client.getBoundingClientRect();
      const controls = [...client.querySelectorAll('.fp-label, .fp-edit, .fp-check, .fp-panel, .fp-button')];
      const meets = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
      const found = [];
      for (const l of client.querySelectorAll('.fp-label, .fp-check')) {
        const r = l.getBoundingClientRect();
        if (r.right > edge.right || r.bottom > edge.bottom) found.push(l.textContent.trim() + ' / the edge of the panel');
        // The layout's check boxes overlap each other by a few pixels, as on the desktop.
        if (l.classList.contains('fp-check')) continue;
        for (const c of controls)
          if (c !== l && !l.contains(c) && !c.contains(l) && meets(r, c.getBoundingClientRect()))
            found.push(l.textContent.trim() + ' / ' + (c.textContent.trim() || c.value));
      }
      return found; })()""")
    results.check(g, not overlaps, "no label runs into another control or out of the panel: %s" % overlaps)
    titles = page.b.evaluate("""Object.fromEntries([...document.querySelectorAll('section.fp-window')].map(
        s => [s.dataset.form, [%s(s.querySelector('.fp-title')), !s.hidden]]))""" % TITLE_JS)
    for form, caption in FORM_CAPTIONS.items():
        want = [caption, form == "Form1"]
        results.check(g, titles.get(form) == want, "%s: caption and shown %s (want %s)" % (form, titles.get(form), want))
    for field in FIELDS:
        results.check(g, page.b.centre_of_role("textbox", field) is not None, "a field named %r" % field)


def wait_caption(page, caption, timeout=30):
    page.b.wait_for("""%s(document.querySelector('section[data-form="Form2"] .fp-title')) === %r""" % (TITLE_JS, caption),
                    timeout=timeout)


def frames_advance(page, during=0.6):
    before = page.b.evaluate("window.fpFrames")
    time.sleep(during)
    return page.b.evaluate("window.fpFrames") - before


def group_keys(results, page):
    g = "keys"
    page.load()
    for action in ("Delay=20", steps(0)):
        page.do(action)
    page.b.click_role("button", "Start")
    box = page.wait_box(60)
    results.check(g, box["text"] == QUESTION and box["role"] == "alertdialog" and box["describedBy"] == QUESTION,
                  "Start: after the first frame the question %r, role %s" % (box["text"], box["role"]))
    results.check(g, box["buttons"] == ["Yes", "No"], "the question's buttons %s" % box["buttons"])
    page.b.key("Y")
    page.b.wait_for("!" + BOX_JS, timeout=10)
    wait_caption(page, RUNNING)
    results.check(g, frames_advance(page) > 0, "Y answers Yes: the run goes on, caption %r" % RUNNING)
    for pause_key in ("Space", "P", "F1"):
        page.b.key(pause_key)
        try:
            wait_caption(page, PAUSED, 10)
            paused = frames_advance(page) == 0
        except cdp.CdpError:
            paused = False
        results.check(g, paused, "%s pauses: caption %r and no frame" % (pause_key, PAUSED))
        page.b.key("Space")
        try:
            wait_caption(page, RUNNING, 10)
            going = frames_advance(page) > 0
        except cdp.CdpError:
            going = False
        results.check(g, going, "Space after %s continues: caption %r, frames again" % (pause_key, RUNNING))
    page.b.key("Escape")
    box = page.wait_box(10)
    results.check(g, box["text"] == QUESTION, "Esc asks %r" % box["text"])
    page.b.key("Enter")
    page.b.wait_for("!" + BOX_JS, timeout=10)
    results.check(g, frames_advance(page) > 0, "Enter answers Yes: the run goes on")
    page.b.key("Escape")
    page.wait_box(10)
    page.b.key("N")
    try:
        wait_caption(page, AFTER_RUN, 10)
        ended = not page.state()["form2"]["visible"]
    except cdp.CdpError:
        ended = False
    results.check(g, ended, "Esc, then N: the run ends, the plot window closes, caption %r" % AFTER_RUN)
    page.b.key("F5")
    try:
        box = page.wait_box(30)["text"]
    except cdp.CdpError:
        box = None
    results.check(g, box == QUESTION, "F5 starts a run: the question %r" % box)
    if box:
        page.b.key("Escape")  # Esc answers the question No
        try:
            wait_caption(page, AFTER_RUN, 10)
            ended = not page.state()["form2"]["visible"]
        except cdp.CdpError:
            ended = False
        results.check(g, ended, "Esc on the question answers No: the run ends")
    page.b.key("F5")
    page.wait_box(30)
    page.b.key("Y")
    wait_caption(page, RUNNING)
    page.b.key("Backspace")
    try:
        wait_caption(page, AFTER_RUN, 10)
        ended = not page.state()["form2"]["visible"] and frames_advance(page) == 0
    except cdp.CdpError:
        ended = False
    results.check(g, ended, "Backspace ends the run: no more frames, the plot window closes, caption %r" % AFTER_RUN)
    page.b.key("Control+Q")
    try:
        page.b.wait_for("""(() => { const e = document.querySelector('.fp-ended');
            return !!e && e.getAttribute('role') === 'status' && e.textContent.includes('Free Particle has ended'); })()""",
                        timeout=30)
        ended = True
    except cdp.CdpError:
        ended = False
    results.check(g, ended, "Ctrl+Q: after the shake, 'Free Particle has ended' (role status)")
    if ended:
        page.b.click_selector("button", "Start again")
        try:
            page.b.wait_for("""window.fpReady === true && !document.querySelector('.fp-ended') &&
                !document.querySelector('section[data-form="Form1"]').hidden""", timeout=120)
            again = True
        except cdp.CdpError:
            again = False
        results.check(g, again, "'Start again' shows the control panel again")


def group_accessibility(results, page):
    g = "accessibility"
    page.load()
    tree = page.b.ax_tree()
    have = {(role, name) for role, name, _ in tree}
    for field in FIELDS:
        results.check(g, ("textbox", field) in have, "textbox %r" % field)
    for button in ("Start", "Quit", "Define", "Have a Look"):
        results.check(g, ("button", button) in have, "button %r" % button)
    for box in CHECK_BOXES:
        results.check(g, ("checkbox", box) in have, "checkbox %r" % box)
    results.check(g, ("dialog", FORM_CAPTIONS["Form1"]) in have, "the control panel: dialog %r" % FORM_CAPTIONS["Form1"])
    # A refused Start leaves the plot window over the panel: each Start on a fresh page.
    page.set_control("X-Zoom", "0")
    page.b.click_role("button", "Start")
    page.wait_box(60)
    alerts = [(name, description) for role, name, description in page.b.ax_tree() if role == "alertdialog"]
    results.check(g, len(alerts) == 1 and alerts[0][1] == "Floating point division by zero.",
                  "the error box is an alertdialog whose description is its text: %s" % alerts)
    page.load()
    for action in ("Delay=0", steps(2)):
        page.do(action)
    page.b.click_role("button", "Start")
    page.wait_box(60)
    alerts = [(name, description) for role, name, description in page.b.ax_tree() if role == "alertdialog"]
    results.check(g, len(alerts) == 1 and alerts[0][1] == QUESTION,
                  "the question is an alertdialog whose description is its text: %s" % alerts)
    page.answer_box("Yes")
    wait_caption(page, AFTER_RUN, 120)
    plot = [(name, description) for role, name, description in page.b.ax_tree() if role == "dialog" and
            name == AFTER_RUN]
    results.check(g, len(plot) == 1 and plot[0][1].startswith("The wave function along x:"),
                  "the plot window: dialog named by its caption, described: %s" % plot)


def group_network(results, page, url):
    requests = page.b.network_requests()
    others = [u for u in requests if u.split("?")[0].split("#")[0] != url]
    results.check("network", not others, "the page asked for nothing but itself (%d loads of the page; others: %s)"
                  % (len(requests) - len(others), others[:5]))


def group_rows(results, args, page, group, rows):
    """Plays the table's rows that --rows and --slice select; returns how many."""
    played = 0
    for index, (name, actions) in enumerate(rows):
        if args.rows and args.rows not in name:
            continue
        if index % args.slice[1] != args.slice[0] - 1:
            continue
        played += 1
        try:
            play_row(results, group, args, page, index, name, actions)
        except cdp.CdpError as e:
            results.check(group, False, "%s: %s" % (name, e))
    return played


def slice_of_rows(text):
    """'K/N' -> (K, N), with 1 <= K <= N."""
    try:
        k, n = (int(v) for v in text.split("/"))
    except ValueError:
        raise argparse.ArgumentTypeError("not K/N: %r" % text)
    if not 1 <= k <= n:
        raise argparse.ArgumentTypeError("K/N needs 1 <= K <= N: %r" % text)
    return k, n


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", required=True)
    parser.add_argument("--reference", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--only", default="labels,keys,accessibility,frames,faults,editor,network")
    parser.add_argument("--rows", default="", help="only the table rows whose name contains this")
    parser.add_argument("--slice", default="1/1", type=slice_of_rows,
                        help="K/N: of each table only the rows whose place, counted from 1, is K modulo N")
    parser.add_argument("--viewport", default="%dx%d" % VIEWPORT, help="the browser's viewport, WIDTHxHEIGHT")
    args = parser.parse_args()
    page_path = pathlib.Path(args.page).resolve()
    if not page_path.is_file():
        print("FAIL no page at %s" % page_path)
        return 1
    os.makedirs(args.out, exist_ok=True)
    url = page_path.as_uri()
    results = Results()
    groups = args.only.split(",")
    played = 0  # rows of the tables
    viewport = tuple(int(v) for v in args.viewport.split("x"))
    with cdp.Browser(*viewport) as browser:
        page = Page(browser, url)
        for group in groups:
            began = time.monotonic()
            before = results.failures
            try:
                if group == "labels":
                    group_labels(results, page)
                elif group == "keys":
                    group_keys(results, page)
                elif group == "accessibility":
                    group_accessibility(results, page)
                elif group == "frames":
                    played += group_rows(results, args, page, group, FRAME_ROWS)
                elif group == "faults":
                    played += group_rows(results, args, page, group, FAULT_ROWS)
                elif group == "editor":
                    played += group_rows(results, args, page, group, EDITOR_ROWS)
                elif group == "network":
                    group_network(results, page, url)
                else:
                    results.check(group, False, "no such group")
            except cdp.CdpError as e:
                results.check(group, False, "stopped: %s" % e)
            print("== %s: %s, %d failed, %.1f s" % (group, "ok" if results.failures == before else "FAILED",
                                                     results.failures - before, time.monotonic() - began), flush=True)
        if {"frames", "faults", "editor"} & set(groups) and not played:
            results.check("rows", False, "no row of the tables was selected (--rows %r, --slice %d/%d)" %
                          (args.rows, *args.slice))
        if browser.console:
            print("page console (last 20):\n  " + "\n  ".join(browser.console[-20:]))
    print("columns compared: %d, mismatching columns: %d" % (results.columns, results.mismatching_columns))
    print("%s: %d failed checks" % ("FAILED" if results.failures or results.mismatching_columns else "PASSED",
                                     results.failures))
    return 1 if results.failures or results.mismatching_columns else 0


if __name__ == "__main__":
    sys.exit(main())
