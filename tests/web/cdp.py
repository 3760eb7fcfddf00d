# SPDX-License-Identifier: GPL-3.0-or-later
"""A small Chrome DevTools Protocol driver for the browser tests.

Starts Debian's headless Chromium in a process group of its own, with a private profile
and no network, opens one page and drives it as a user does: mouse clicks at element
centres, typed text, key presses. It reads what a user sees: the DOM's texts, a canvas's
pixels, screenshots and the accessibility tree. Every request the page makes is kept,
so a test can check that it made none. Needs Debian's python3-websocket.
"""
import base64
import ctypes
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

import websocket

CHROMIUM = os.environ.get("FP_CHROMIUM", "/usr/bin/chromium")


class CdpError(RuntimeError):
    pass


# name -> (key, code, windows virtual key code, text typed, modifiers)
_KEYS = {
    "Escape": ("Escape", "Escape", 27, "", 0),
    "Backspace": ("Backspace", "Backspace", 8, "", 0),
    "Space": (" ", "Space", 32, " ", 0),
    "Enter": ("Enter", "Enter", 13, "\r", 0),
    "Tab": ("Tab", "Tab", 9, "", 0),
    "Delete": ("Delete", "Delete", 46, "", 0),
    "F1": ("F1", "F1", 112, "", 0),
    "F5": ("F5", "F5", 116, "", 0),
    "ArrowLeft": ("ArrowLeft", "ArrowLeft", 37, "", 0),
    "ArrowUp": ("ArrowUp", "ArrowUp", 38, "", 0),
    "ArrowRight": ("ArrowRight", "ArrowRight", 39, "", 0),
    "ArrowDown": ("ArrowDown", "ArrowDown", 40, "", 0),
}
_MODIFIERS = {"Alt": 1, "Control": 2, "Meta": 4, "Shift": 8}


def _key_description(name):
    """'Control+Q' -> (key, code, vk, text, modifiers); single letters are letter keys."""
    *mods, base = name.split("+")
    modifiers = 0
    for m in mods:
        modifiers |= _MODIFIERS[m]
    if base in _KEYS:
        key, code, vk, text, _ = _KEYS[base]
    elif len(base) == 1 and base.isalpha():
        key, code, vk, text = base.lower(), "Key" + base.upper(), ord(base.upper()), base.lower()
    else:
        raise CdpError("unknown key " + name)
    if modifiers & (_MODIFIERS["Control"] | _MODIFIERS["Alt"] | _MODIFIERS["Meta"]):
        text = ""  # a shortcut types nothing
    return key, code, vk, text, modifiers


def _die_with_test():
    """Run in Chromium's process before it starts: the kernel kills it when the test's
    process ends, however that ends (a ctest timeout, a signal), so that no browser is
    left running beside the next tests."""
    ctypes.CDLL(None).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


def _headless_flag():
    """--headless=new where this Chromium has it (version 112 on), else --headless."""
    try:
        out = subprocess.run([CHROMIUM, "--version"], capture_output=True, text=True, timeout=30).stdout
        major = int(re.search(r"(\d+)\.\d+\.\d+", out).group(1))
    except (OSError, AttributeError, ValueError, subprocess.TimeoutExpired):
        return "--headless"
    return "--headless=new" if major >= 112 else "--headless"


class Browser:
    """One headless Chromium with one page. Use as a context manager; close() ends it."""

    def __init__(self, width=1280, height=800, timeout=60):
        self.width, self.height = width, height
        self.requests = []  # every Network.requestWillBeSent: (url, type)
        self.console = []  # console messages and uncaught exceptions, for diagnosis
        self._events = []
        self._next_id = 0
        self._proc = None
        self._ws = None
        self._profile = tempfile.mkdtemp(prefix="fp-chromium-")
        try:
            self._start(timeout)
        except BaseException:
            self.close()
            raise

    # ---- process and connection ----

    def _start(self, timeout):
        args = [
            CHROMIUM,
            _headless_flag(),
            "--remote-debugging-port=0",
            "--user-data-dir=" + self._profile,
            "--window-size=%d,%d" % (self.width, self.height),
            "--force-device-scale-factor=1",
            "--force-color-profile=srgb",
            "--hide-scrollbars",
            "--no-first-run",
            "--no-default-browser-check",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-default-apps",
            "--disable-domain-reliability",
            "--disable-sync",
            "--disable-extensions",
            "--disable-breakpad",
            "--disable-client-side-phishing-detection",
            "--metrics-recording-only",
            "--no-pings",
            "--safebrowsing-disable-auto-update",
            "--disable-features=Translate,OptimizationHints,MediaRouter,AutofillServerCommunication",
            # Any name a request might look up resolves to nothing: no request leaves the machine.
            "--host-resolver-rules=MAP * ~NOTFOUND",
            "--allow-file-access-from-files",
            "--mute-audio",
            "--disable-gpu",
        ]
        if os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
        args.append("about:blank")
        self._stderr_path = os.path.join(self._profile, "stderr.log")
        stderr = open(self._stderr_path, "wb")
        self._proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=stderr,
                                      start_new_session=True, preexec_fn=_die_with_test)
        stderr.close()
        url = self._devtools_url(timeout)
        port = int(re.match(r"ws://[^:/]+:(\d+)/", url).group(1))
        browser_ws = websocket.create_connection(url, timeout=timeout, suppress_origin=True)
        try:
            self._ws = browser_ws
            targets = self.call("Target.getTargets")["targetInfos"]
            pages = [t for t in targets if t["type"] == "page"]
            target = pages[0]["targetId"] if pages else self.call("Target.createTarget", url="about:blank")["targetId"]
        finally:
            browser_ws.close()
            self._ws = None
        self._ws = websocket.create_connection("ws://127.0.0.1:%d/devtools/page/%s" % (port, target), timeout=timeout,
                                               suppress_origin=True)
        for domain in ("Page", "Runtime", "Network", "DOM", "Accessibility"):
            self.call(domain + ".enable")
        self.call("Emulation.setDeviceMetricsOverride", width=self.width, height=self.height, deviceScaleFactor=1,
                  mobile=False)

    def _devtools_url(self, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with open(self._stderr_path, "rb") as f:
                m = re.search(rb"DevTools listening on (ws://\S+)", f.read())
            if m:
                return m.group(1).decode()
            if self._proc.poll() is not None:
                break
            time.sleep(0.05)
        raise CdpError("Chromium did not start: " + self.stderr_text()[-2000:])

    def stderr_text(self):
        try:
            with open(self._stderr_path, "rb") as f:
                return f.read().decode(errors="replace")
        except OSError:
            return ""

    def close(self):
        if self._ws is not None:
            try:
                self._ws.close()
            except Exception:
                pass
            self._ws = None
        if self._proc is not None and self._proc.poll() is None:
            for sig, wait in ((signal.SIGTERM, 5), (signal.SIGKILL, 5)):
                try:
                    os.killpg(self._proc.pid, sig)
                except ProcessLookupError:
                    break
                try:
                    self._proc.wait(wait)
                    break
                except subprocess.TimeoutExpired:
                    continue
        # Helpers of the group may outlive the first process for a moment.
        if self._proc is not None:
            try:
                os.killpg(self._proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self._proc = None
        shutil.rmtree(self._profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # ---- protocol ----

    def call(self, method, **params):
        self._next_id += 1
        my_id = self._next_id
        self._ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            message = json.loads(self._ws.recv())
            if message.get("id") == my_id:
                if "error" in message:
                    raise CdpError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            if "method" in message:
                self._on_event(message["method"], message.get("params", {}))

    def _on_event(self, method, params):
        if method == "Network.requestWillBeSent":
            request = params.get("request", {})
            self.requests.append((request.get("url", ""), params.get("type", "")))
        elif method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params.get("args", []))
            self.console.append(params.get("type", "log") + ": " + text)
        elif method == "Runtime.exceptionThrown":
            details = params.get("exceptionDetails", {})
            self.console.append("exception: " + details.get("exception", {}).get("description", details.get("text", "")))
        self._events.append(method)

    def pump(self):
        """Takes the events that arrived since the last call."""
        self.evaluate("0")

    # ---- page ----

    def open(self, url):
        self.call("Page.navigate", url=url)

    def _evaluate(self, js, await_promise=False):
        result = self.call("Runtime.evaluate", expression=js, returnByValue=True, awaitPromise=await_promise)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise CdpError("JavaScript: %s" % details.get("exception", {}).get("description", details.get("text")))
        return result["result"]

    def evaluate(self, js, await_promise=False):
        """The value of a JavaScript expression (JSON-serialisable), or raises on an exception."""
        return self._evaluate(js, await_promise).get("value")

    def wait_for(self, condition, timeout=30, interval=0.02):
        """Waits until the JavaScript condition is truthy; returns its value or raises."""
        deadline = time.monotonic() + timeout
        last_error = ""
        while True:
            try:
                result = self._evaluate(condition)
            except CdpError as e:  # a document being replaced has no context for a moment
                result, last_error = {}, " (last error: %s)" % e
            value = result.get("value")
            if value or (result.get("type") == "object" and result.get("subtype") != "null"):
                return value if value else True  # an element or other object counts as there
            if time.monotonic() > deadline:
                raise CdpError("timed out after %ss waiting for: %s%s" % (timeout, condition, last_error))
            time.sleep(interval)

    # ---- mouse ----

    def click(self, x, y, button="left"):
        self.call("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)
        self.call("Input.dispatchMouseEvent", type="mousePressed", x=x, y=y, button=button, buttons=1, clickCount=1)
        self.call("Input.dispatchMouseEvent", type="mouseReleased", x=x, y=y, button=button, buttons=0, clickCount=1)

    def centre_of_selector(self, selector, text=None):
        """Centre (CSS px) of the first visible element matching selector (and whose text,
        trimmed, is text); None when there is none."""
        js = """(() => {
          const want = %s;
          for (const e of document.querySelectorAll(%s)) {
            if (want !== null && e.textContent.trim() !== want) continue;
            const r = e.getBoundingClientRect();
            if (r.width === 0 || r.height === 0) continue;
            return [r.left + r.width / 2, r.top + r.height / 2];
          }
          return null;
        })()""" % (json.dumps(text), json.dumps(selector))
        return self.evaluate(js)

    def click_selector(self, selector, text=None):
        centre = self.centre_of_selector(selector, text)
        if centre is None:
            raise CdpError("nothing to click: %s %r" % (selector, text))
        self.click(*centre)

    def ax_node(self, role, name):
        for node in self.call("Accessibility.getFullAXTree")["nodes"]:
            if node.get("ignored"):
                continue
            if _value(node, "role") == role and _value(node, "name") == name:
                return node
        return None

    def centre_of_role(self, role, name):
        """Centre (CSS px) of the element the accessibility tree shows as role/name."""
        node = self.ax_node(role, name)
        if node is None or "backendDOMNodeId" not in node:
            return None
        quad = self.call("DOM.getBoxModel", backendNodeId=node["backendDOMNodeId"])["model"]["border"]
        xs, ys = quad[0::2], quad[1::2]
        return (sum(xs) / 4, sum(ys) / 4)

    def click_role(self, role, name):
        centre = self.centre_of_role(role, name)
        if centre is None:
            raise CdpError("no %s named %r in the accessibility tree" % (role, name))
        self.click(*centre)

    # ---- keyboard ----

    def key_down(self, name):
        key, code, vk, text, modifiers = _key_description(name)
        params = dict(type="keyDown" if text else "rawKeyDown", key=key, code=code, windowsVirtualKeyCode=vk,
                      nativeVirtualKeyCode=vk, modifiers=modifiers)
        if text:
            params.update(text=text, unmodifiedText=text)
        self.call("Input.dispatchKeyEvent", **params)

    def key_up(self, name):
        key, code, vk, _, modifiers = _key_description(name)
        self.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code, windowsVirtualKeyCode=vk,
                  nativeVirtualKeyCode=vk, modifiers=modifiers)

    def key(self, name):
        """Presses and releases a key: 'Escape', 'Space', 'P', 'F5', 'Control+Q', ..."""
        self.key_down(name)
        self.key_up(name)

    def select_all(self):
        self.call("Input.dispatchKeyEvent", type="rawKeyDown", key="a", code="KeyA", windowsVirtualKeyCode=65,
                  modifiers=_MODIFIERS["Control"], commands=["selectAll"])
        self.call("Input.dispatchKeyEvent", type="keyUp", key="a", code="KeyA", windowsVirtualKeyCode=65,
                  modifiers=_MODIFIERS["Control"])

    def type_text(self, text):
        """Replaces the focused field's text with text, as typing over a selection does."""
        self.select_all()
        if text:
            self.call("Input.insertText", text=text)
        else:
            self.key("Delete")

    def type_into(self, x, y, text):
        self.click(x, y)
        self.type_text(text)

    # ---- what is shown ----

    def canvas_pixels(self, selector):
        """(width, height, RGBA bytes) of the first canvas matching selector."""
        js = """(() => {
          const c = document.querySelector(%s);
          if (!c) return null;
          let ctx = c.getContext('2d');
          if (!ctx) {  // another kind of context: read it through a 2-D copy
            const copy = document.createElement('canvas');
            copy.width = c.width; copy.height = c.height;
            ctx = copy.getContext('2d');
            ctx.drawImage(c, 0, 0);
          }
          const d = ctx.getImageData(0, 0, c.width, c.height).data;
          let s = '';
          for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
          return [c.width, c.height, btoa(s)];
        })()""" % json.dumps(selector)
        value = self.evaluate(js)
        if value is None:
            raise CdpError("no canvas " + selector)
        width, height, data = value
        return width, height, base64.b64decode(data)

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def ax_tree(self):
        """The accessibility tree's nodes that are not ignored: (role, name, description)."""
        nodes = self.call("Accessibility.getFullAXTree")["nodes"]
        return [(_value(n, "role"), _value(n, "name"), _value(n, "description")) for n in nodes if not n.get("ignored")]

    def network_requests(self):
        """URLs the page asked for, except data:, blob: and about: ones (which never leave the page)."""
        self.pump()
        return [url for url, _ in self.requests if not url.startswith(("data:", "blob:", "about:"))]


def _value(node, field):
    return str(node.get(field, {}).get("value", ""))
