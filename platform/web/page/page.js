// SPDX-License-Identifier: GPL-3.0-or-later
// The page's side of the browser layer: the program's windows, controls and boxes as
// HTML elements, and the queue of user events the program takes its input from.
//
// The C++ program owns the event loop, as on the desktop: it pulls events from this
// queue and, when it is empty, waits for the next one through the one asynchronous
// import (waitEvent), which gives control back to the browser. The listeners here only
// queue events; they never call into the program, which may be suspended in a wait.
"use strict";

window.fpFrames = 0;
window.fpReady = false;

const fpPage = (() => {
  // Event kinds; the program's event pump (platform/web/event_pump.cpp) knows the same.
  const EV = {
    click: 1, change: 2, keyDown: 3, keyUp: 4, mouseDown: 5, mouseMove: 6, close: 7,
    boxAnswer: 8, markerMove: 9, markerPress: 10, blur: 11, focus: 12, shortcut: 13,
  };
  const kCaptionHeight = 19;
  const kFrameBorder = 4;
  // Keys of the run: Backspace, Esc, Space, P, F1.
  const kRunKeys = new Set([8, 27, 32, 80, 112]);

  const utf8Decoder = new TextDecoder();
  const utf8Encoder = new TextEncoder();
  const queue = [];
  let waiter = null;
  const elements = [null];  // id -> element; 0 is no element
  const forms = new Map();  // id -> {section, client, canvas, title, desc, ...}
  const shortcuts = [];
  const boxes = [];
  let runKeysCaptured = false;
  let topZ = 10;
  let boxCount = 0;
  let desktop = null;
  let formCount = 0;
  let announcer = null;

  // A window's new caption is read out once, as the desktop tells screen readers of a
  // changed window name: the caption is the program's answer to much of what a user does.
  function announce(text) {
    if (!announcer) {
      announcer = document.createElement("div");
      announcer.className = "fp-announce";
      announcer.setAttribute("aria-live", "polite");
      document.body.appendChild(announcer);
    }
    announcer.textContent = text;
  }

  function push(kind, id = 0, a = 0, b = 0, c = 0, d = 0) {
    const last = queue[queue.length - 1];
    // Moves of the mouse over one target replace each other until the program reads them.
    if (kind === EV.mouseMove && last && last[0] === kind && last[1] === id) queue.pop();
    queue.push([kind, id, a, b, c, d]);
    if (waiter) {
      const w = waiter;
      waiter = null;
      w();
    }
  }

  function shiftOf(e) { return (e.shiftKey ? 1 : 0) | (e.altKey ? 2 : 0) | (e.ctrlKey ? 4 : 0); }

  function register(element) {
    elements.push(element);
    const id = elements.length - 1;
    element.dataset.fpId = String(id);
    if (!element.id) element.id = "fp" + id;
    return id;
  }

  function cssColor(rgb) { return "#" + (rgb >>> 0).toString(16).padStart(6, "0"); }

  function bringToFront(form) {
    if (form.section.style.zIndex !== String(topZ)) form.section.style.zIndex = String(++topZ);
  }

  // ---- windows ----

  function newForm(caption, clientWidth, clientHeight) {
    if (!desktop) desktop = document.getElementById("fp-desktop");
    const section = document.createElement("section");
    const id = register(section);
    section.className = "fp-window";
    // The windows are named as the program names them, in the order it makes them.
    section.dataset.form = "Form" + ++formCount;
    section.setAttribute("role", "dialog");
    section.setAttribute("aria-modal", "false");
    section.setAttribute("aria-labelledby", section.id + "-title");
    section.setAttribute("aria-describedby", section.id + "-desc");
    section.tabIndex = -1;
    section.hidden = true;
    const title = document.createElement("div");
    title.className = "fp-title";
    title.id = section.id + "-title";
    title.textContent = caption;
    // The close button sits over the title bar's end, outside it: the title is the
    // window's name, the caption alone.
    const close = document.createElement("button");
    close.className = "fp-close";
    close.type = "button";
    close.tabIndex = -1;
    close.setAttribute("aria-label", "Close");
    close.textContent = "\u00d7";
    const desc = document.createElement("div");
    desc.id = section.id + "-desc";
    desc.className = "fp-desc";
    const client = document.createElement("div");
    client.className = "fp-client";
    section.append(title, close, desc, client);
    desktop.appendChild(section);
    const form = {id, section, title, client, desc, canvas: null, tracking: false,
                  maximised: false, clientWidth: clientWidth, clientHeight: clientHeight, left: 0, top: 0};
    forms.set(id, form);
    layoutForm(form);

    close.addEventListener("click", () => push(EV.close, id));
    close.addEventListener("pointerdown", (e) => e.stopPropagation());
    title.addEventListener("pointerdown", (e) => startDrag(form, e));
    section.addEventListener("pointerdown", () => bringToFront(form), true);
    section.addEventListener("focusin", (e) => {
      form.lastFocus = e.target;
      push(EV.focus, id);
    });
    client.addEventListener("pointerdown", (e) => {
      if (e.target !== client && e.target !== form.canvas) return;
      const [x, y] = clientPoint(form, e);
      const button = e.button === 2 ? 1 : e.button === 1 ? 2 : 0;
      push(EV.mouseDown, id, button, shiftOf(e), x, y);
    });
    client.addEventListener("contextmenu", (e) => e.preventDefault());
    client.addEventListener("pointermove", (e) => {
      if (e.target !== client && e.target !== form.canvas) return;
      if (!form.tracking && e.buttons === 0) return;
      const [x, y] = clientPoint(form, e);
      push(EV.mouseMove, id, shiftOf(e), x, y);
    });
    return id;
  }

  // A point of the client area in the program's pixels (device pixels when maximised).
  function clientPoint(form, e) {
    const r = form.client.getBoundingClientRect();
    const scale = form.maximised ? window.devicePixelRatio || 1 : 1;
    return [Math.floor((e.clientX - r.left) * scale), Math.floor((e.clientY - r.top) * scale)];
  }

  function startDrag(form, e) {
    if (form.maximised || e.button !== 0) return;
    e.preventDefault();
    const x0 = e.clientX - form.left;
    const y0 = e.clientY - form.top;
    const move = (m) => placeForm(form.id, m.clientX - x0, m.clientY - y0);
    const up = () => {
      window.removeEventListener("pointermove", move);
      window.removeEventListener("pointerup", up);
    };
    window.addEventListener("pointermove", move);
    window.addEventListener("pointerup", up);
  }

  function deviceClientSize() {
    const dpr = window.devicePixelRatio || 1;
    return [Math.floor(window.innerWidth * dpr),
            Math.max(0, Math.floor((window.innerHeight - kCaptionHeight) * dpr))];
  }

  function layoutForm(form) {
    const s = form.section.style;
    if (form.maximised) {
      const dpr = window.devicePixelRatio || 1;
      [form.clientWidth, form.clientHeight] = deviceClientSize();
      s.left = "0px";
      s.top = "0px";
      s.width = window.innerWidth + "px";
      s.height = window.innerHeight + "px";
      form.section.classList.add("fp-maximised");
      form.client.style.width = form.clientWidth / dpr + "px";
      form.client.style.height = form.clientHeight / dpr + "px";
    } else {
      s.left = form.left + "px";
      s.top = form.top + "px";
      s.width = form.clientWidth + 2 * kFrameBorder + "px";
      s.height = form.clientHeight + 2 * kFrameBorder + kCaptionHeight + "px";
      form.section.classList.remove("fp-maximised");
      form.client.style.width = form.clientWidth + "px";
      form.client.style.height = form.clientHeight + "px";
    }
    sizeCanvas(form);
  }

  // The canvas shows the picture pixel for pixel: one canvas pixel per device pixel
  // when maximised, per CSS pixel otherwise.
  function sizeCanvas(form) {
    if (!form.canvas) return;
    const scale = form.maximised ? window.devicePixelRatio || 1 : 1;
    form.canvas.style.width = form.canvas.width / scale + "px";
    form.canvas.style.height = form.canvas.height / scale + "px";
  }

  window.addEventListener("resize", () => {
    for (const form of forms.values()) if (form.maximised) layoutForm(form);
  });

  function placeForm(id, left, top) {
    const form = forms.get(id);
    form.left = left;
    form.top = top;
    if (!form.maximised) layoutForm(form);
  }

  function centreForm(id) {
    const form = forms.get(id);
    const outerWidth = form.clientWidth + 2 * kFrameBorder;
    const outerHeight = form.clientHeight + 2 * kFrameBorder + kCaptionHeight;
    placeForm(id, Math.max(0, Math.floor((window.innerWidth - outerWidth) / 2)),
              Math.max(0, Math.floor((window.innerHeight - outerHeight) / 2)));
  }

  function setClientBounds(id, left, top, width, height) {
    const form = forms.get(id);
    form.clientWidth = width;
    form.clientHeight = height;
    placeForm(id, left - kFrameBorder, top - kFrameBorder - kCaptionHeight);
  }

  const kFocusable = 'input:not([disabled]), button:not([disabled]):not([tabindex="-1"]), [tabindex="0"]:not([hidden])';

  // A window shown in front takes the keyboard, as an activated window does: at the
  // control that had it before, else at its first control, else the window itself.
  function activate(form) {
    if (form.section.contains(document.activeElement)) return;
    const last = form.lastFocus;
    const target = last && last.isConnected && form.section.contains(last) && !last.disabled && !last.hidden
      ? last : form.maximised ? form.section : form.client.querySelector(kFocusable) || form.section;
    target.focus({preventScroll: true});
  }

  function showForm(id, maximised) {
    const form = forms.get(id);
    const wasMaximised = form.maximised;
    form.maximised = maximised || (wasMaximised && !form.section.hidden);
    form.section.hidden = false;
    layoutForm(form);
    bringToFront(form);
    activate(form);
  }

  // The window in front of those still shown.
  function frontForm() {
    let front = null;
    for (const form of forms.values())
      if (!form.section.hidden && (!front || Number(form.section.style.zIndex) > Number(front.section.style.zIndex)))
        front = form;
    return front;
  }

  function hideForm(id) {
    const form = forms.get(id);
    const hadFocus = form.section.contains(document.activeElement);
    form.section.hidden = true;
    form.maximised = false;
    layoutForm(form);
    // The keyboard goes back to the window in front, as the window system gives it.
    if (hadFocus) {
      document.activeElement.blur();
      const front = frontForm();
      if (front && !boxes.length) activate(front);
    }
  }

  function putPicture(id, pixels, width, height) {
    const form = forms.get(id);
    if (!form.canvas) {
      form.canvas = document.createElement("canvas");
      form.canvas.className = "fp-picture";
      form.client.prepend(form.canvas);
    }
    const canvas = form.canvas;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      sizeCanvas(form);
    }
    canvas.hidden = false;
    if (width > 0 && height > 0) canvas.getContext("2d").putImageData(new ImageData(pixels, width, height), 0, 0);
  }

  function clearPicture(id) {
    const form = forms.get(id);
    if (form.canvas) form.canvas.hidden = true;
  }

  // ---- controls ----

  function place(element, left, top, width, height) {
    const s = element.style;
    s.left = left + "px";
    s.top = top + "px";
    s.width = width + "px";
    s.height = height + "px";
  }

  // Kinds: 1 label, 2 edit, 3 panel, 4 check box, 5 button, 6 marker.
  function newControl(formId, kind, caption, left, top, width, height) {
    const client = forms.get(formId).client;
    let element;
    let box = null;
    switch (kind) {
      case 1:
        element = document.createElement("label");
        element.className = "fp-label";
        element.textContent = caption;
        place(element, left, top, width, height);
        element.style.width = "";
        element.style.minWidth = width + "px";
        break;
      case 2:
        element = document.createElement("input");
        element.type = "text";
        element.className = "fp-edit";
        element.value = caption;
        element.spellcheck = false;
        element.autocomplete = "off";
        place(element, left, top, width, height);
        watchAutoSelect(element);
        break;
      case 3:
        element = document.createElement("button");
        element.type = "button";
        element.className = "fp-panel";
        element.tabIndex = -1;
        element.textContent = caption;
        place(element, left, top, width, height);
        // The panel takes no focus: a press leaves the focus where it was.
        element.addEventListener("mousedown", (e) => e.preventDefault());
        break;
      case 4:
        box = document.createElement("label");
        box.className = "fp-check";
        element = document.createElement("input");
        element.type = "checkbox";
        box.append(element, document.createTextNode(caption));
        place(box, left, top, width, height);
        break;
      case 5:
        element = document.createElement("button");
        element.type = "button";
        element.className = "fp-button";
        element.textContent = caption;
        place(element, left, top, width, height);
        break;
      case 6:
        element = document.createElement("div");
        element.className = "fp-marker";
        element.setAttribute("role", "button");
        element.tabIndex = 0;
        element.hidden = true;
        break;
    }
    const id = register(element);
    client.appendChild(box || element);
    if (kind === 3 || kind === 5) element.addEventListener("click", () => push(EV.click, id));
    if (kind === 4) element.addEventListener("change", () => push(EV.change, id));
    if (kind === 5) {
      element.addEventListener("pointermove", (e) => {
        e.stopPropagation();
        const r = element.getBoundingClientRect();
        push(EV.mouseMove, id, shiftOf(e), Math.floor(e.clientX - r.left), Math.floor(e.clientY - r.top));
      });
    }
    if (kind === 6) watchMarkerKeys(element, id);
    return id;
  }

  // An edit with AutoSelect selects its whole text when the focus arrives other than by
  // a press of the mouse.
  function watchAutoSelect(edit) {
    let byMouse = false;
    edit.addEventListener("mousedown", () => { byMouse = true; });
    edit.addEventListener("focus", () => {
      if (edit.dataset.autoSelect !== "0" && !byMouse) edit.select();
      else if (edit.dataset.autoSelect === "0" && !byMouse) edit.setSelectionRange(edit.value.length, edit.value.length);
      byMouse = false;
    });
  }

  function arrowStep(e) {
    const step = e.shiftKey ? 10 : 1;
    switch (e.key) {
      case "ArrowLeft": return [-step, 0];
      case "ArrowRight": return [step, 0];
      case "ArrowUp": return [0, -step];
      case "ArrowDown": return [0, step];
      default: return null;
    }
  }

  function watchMarkerKeys(marker, id) {
    marker.addEventListener("keydown", (e) => {
      const step = arrowStep(e);
      if (step) {
        e.preventDefault();
        push(EV.markerMove, id, step[0], step[1]);
      } else if (e.key === "Enter" || e.key === " ") {
        e.preventDefault();
        // A held key adds one entry, as a held mouse button does.
        if (!e.repeat) push(EV.markerPress, id);
      }
    });
    // A screen reader's press (click) presses the form at the marker too.
    marker.addEventListener("click", () => push(EV.markerPress, id));
  }

  function watchArrows(controlId, markerId) {
    elements[controlId].addEventListener("keydown", (e) => {
      const step = arrowStep(e);
      if (!step) return;
      e.preventDefault();
      push(EV.markerMove, markerId, step[0], step[1]);
    });
  }

  function placeMarker(id, x, y, halfSide) {
    const marker = elements[id];
    place(marker, x - halfSide, y - halfSide, 2 * halfSide + 1, 2 * halfSide + 1);
    marker.hidden = false;
    marker.focus({preventScroll: true});
  }

  function outerOf(element) {
    return element.type === "checkbox" ? element.parentElement : element;
  }

  function setEnabled(id, enabled) {
    const element = elements[id];
    if (element.tagName === "LABEL") element.classList.toggle("fp-disabled", !enabled);
    else element.disabled = !enabled;
    outerOf(element).classList.toggle("fp-disabled", !enabled);
  }

  // Tab order: the controls in this order, after any other focusable element.
  function setTabOrder(ids) {
    for (const id of ids) {
      const outer = outerOf(elements[id]);
      outer.parentElement.appendChild(outer);
    }
  }

  // ---- boxes ----

  // Kinds: 0 plain, 1 error, 2 question. Returns the box's number, which its answer
  // carries.
  function openBox(kind, title, text) {
    const n = ++boxCount;
    const backdrop = document.createElement("div");
    backdrop.className = "fp-backdrop";
    backdrop.style.zIndex = String(1000 + 2 * n);
    const box = document.createElement("div");
    box.className = "fp-box" + (kind === 1 ? " fp-box-error" : "");
    box.id = "fp-box" + n;
    box.setAttribute("role", "alertdialog");
    box.setAttribute("aria-modal", "true");
    box.setAttribute("aria-labelledby", box.id + "-title");
    box.setAttribute("aria-describedby", box.id + "-text");
    const titleBar = document.createElement("div");
    titleBar.className = "fp-box-title";
    titleBar.id = box.id + "-title";
    titleBar.textContent = title;
    const body = document.createElement("div");
    body.className = "fp-box-body";
    if (kind !== 0) {
      const icon = document.createElement("div");
      icon.className = "fp-box-icon";
      icon.setAttribute("aria-hidden", "true");
      icon.textContent = kind === 1 ? "\u2716" : "?";
      body.appendChild(icon);
    }
    const p = document.createElement("p");
    p.className = "fp-box-text";
    p.id = box.id + "-text";
    p.textContent = text;
    body.appendChild(p);
    const buttons = document.createElement("div");
    buttons.className = "fp-box-buttons";
    const answers = kind === 2 ? [["Yes", 2], ["No", 3]] : [["OK", 1]];
    const entry = {n, backdrop, box, kind, focusBefore: document.activeElement, buttons: []};
    for (const [label, result] of answers) {
      const button = document.createElement("button");
      button.type = "button";
      button.className = "fp-button fp-box-button";
      button.textContent = label;
      button.addEventListener("click", () => answerBox(entry, result));
      buttons.appendChild(button);
      entry.buttons.push(button);
    }
    box.append(titleBar, body, buttons);
    backdrop.appendChild(box);
    document.body.appendChild(backdrop);
    backdrop.addEventListener("pointerdown", (e) => { if (e.target === backdrop) e.preventDefault(); });
    boxes.push(entry);
    entry.buttons[0].focus();
    return n;
  }

  function answerBox(entry, result) {
    if (entry.answered) return;
    entry.answered = true;
    push(EV.boxAnswer, entry.n, result);
  }

  function closeBox(n) {
    const i = boxes.findIndex((b) => b.n === n);
    if (i < 0) return;
    const [entry] = boxes.splice(i, 1);
    entry.backdrop.remove();
    const before = entry.focusBefore;
    if (before && before.isConnected && !before.closest("[hidden]")) before.focus({preventScroll: true});
  }

  // Esc answers No (OK in the other boxes); Y and N answer the question; Enter and Space
  // press the focused button; Tab stays in the box.
  function boxKey(entry, e) {
    const plain = !e.ctrlKey && !e.altKey && !e.metaKey;
    if (e.key === "Escape") {
      answerBox(entry, entry.kind === 2 ? 3 : 1);
    } else if (entry.kind === 2 && plain && (e.key === "y" || e.key === "Y")) {
      answerBox(entry, 2);
    } else if (entry.kind === 2 && plain && (e.key === "n" || e.key === "N")) {
      answerBox(entry, 3);
    } else if (e.key === "Enter" || e.key === " ") {
      const focused = entry.buttons.includes(document.activeElement) ? document.activeElement : entry.buttons[0];
      if (!e.repeat) focused.click();
    } else if (e.key === "Tab" || e.key === "ArrowLeft" || e.key === "ArrowRight") {
      const i = entry.buttons.indexOf(document.activeElement);
      const next = (i + (e.shiftKey || e.key === "ArrowLeft" ? entry.buttons.length - 1 : 1)) % entry.buttons.length;
      entry.buttons[Math.max(0, next)].focus();
    } else if (e.key !== "F5") {
      return;
    }
    e.preventDefault();
    e.stopPropagation();
  }

  // ---- keys ----

  function isShortcut(e) {
    const shift = shiftOf(e);
    return shortcuts.some(([key, mods]) => key === e.keyCode && mods === shift);
  }

  window.addEventListener("keydown", (e) => {
    if (boxes.length) {
      // The page keeps F5 (reload) for the program, also while a box is up.
      if (e.key === "F5") e.preventDefault();
      boxKey(boxes[boxes.length - 1], e);
      return;
    }
    if (isShortcut(e)) {
      e.preventDefault();
      e.stopPropagation();
      if (!e.repeat) push(EV.shortcut, 0, e.keyCode, shiftOf(e));
      return;
    }
    if (runKeysCaptured && kRunKeys.has(e.keyCode)) {
      e.preventDefault();
      e.stopPropagation();
    }
    push(EV.keyDown, 0, e.keyCode);
  }, true);

  window.addEventListener("keyup", (e) => {
    if (runKeysCaptured && kRunKeys.has(e.keyCode)) e.preventDefault();
    push(EV.keyUp, 0, e.keyCode);
  }, true);

  window.addEventListener("blur", () => push(EV.blur));

  // ---- the end ----

  function ended() {
    for (const entry of boxes.splice(0)) entry.backdrop.remove();
    desktop.hidden = true;
    document.body.classList.remove("fp-cross");
    const end = document.createElement("div");
    end.id = "fp-end";
    const status = document.createElement("div");
    status.className = "fp-ended";
    status.setAttribute("role", "status");
    status.textContent = "Free Particle has ended";
    const again = document.createElement("button");
    again.type = "button";
    again.textContent = "Start again";
    again.addEventListener("click", () => location.reload());
    end.append(status, again);
    document.body.appendChild(end);
    again.focus();
  }

  return {
    // The program's one asynchronous call: resolves at the next queued event, or after
    // ms milliseconds (never when ms < 0); ms = 0 lets the browser run once (paint, input).
    waitEvent(ms) {
      return new Promise((resolve) => {
        if (ms === 0) {
          const channel = new MessageChannel();
          channel.port1.onmessage = () => resolve();
          channel.port2.postMessage(0);
          return;
        }
        if (queue.length) return resolve();
        let timer = 0;
        waiter = () => {
          clearTimeout(timer);
          resolve();
        };
        if (ms > 0) timer = setTimeout(() => { waiter = null; resolve(); }, ms);
      });
    },
    nextEvent() { return queue.shift() || null; },
    // The program's strings, UTF-8 in its memory. The page converts them itself, so that
    // it needs none of emscripten's string helpers, which its releases export differently.
    text(heap, ptr) {
      let end = ptr;
      while (heap[end]) ++end;
      return utf8Decoder.decode(heap.subarray(ptr, end));
    },
    // Writes s and a terminating zero at ptr when they fit in capacity bytes; returns
    // the length of s in bytes either way.
    writeText(heap, s, ptr, capacity) {
      const bytes = utf8Encoder.encode(s);
      if (bytes.length < capacity) {
        heap.set(bytes, ptr);
        heap[ptr + bytes.length] = 0;
      }
      return bytes.length;
    },
    newForm, placeForm, centreForm, setClientBounds, showForm, hideForm, putPicture, clearPicture,
    newControl, setEnabled, setTabOrder, watchArrows, placeMarker, openBox, closeBox, ended,
    form(id) { return forms.get(id); },
    element(id) { return elements[id]; },
    cssColor,
    setCaption(id, text) {
      const form = forms.get(id);
      form.title.textContent = text;
      if (!form.section.hidden) announce(text);
    },
    setDescription(id, text) { const d = forms.get(id).desc; if (d.textContent !== text) d.textContent = text; },
    setTracking(id, on) { forms.get(id).tracking = on; },
    setRunKeysCaptured(on) { runKeysCaptured = on; },
    addShortcut(key, shift) { shortcuts.push([key, shift]); },
    setCross(on) { document.body.classList.toggle("fp-cross", on); },
  };
})();
