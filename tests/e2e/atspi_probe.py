#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# What a screen reader sees of a running program, read over AT-SPI with pyatspi and
# printed as JSON for the end-to-end tests.
#
#   atspi_probe.py roles CONSTANT...         the values of pyatspi's role constants
#                                            (ROLE_PUSH_BUTTON, ...), by name
#   atspi_probe.py tree PID                  the program's accessible objects, nested
#   atspi_probe.py press PID ROLE NAME       does the Press action of that object;
#                                            ROLE is a role constant's name
#   atspi_probe.py listen PID SECONDS EVENT...
#                                            prints "ready", then one line per event
#                                            of the program for SECONDS
#
# Roles are printed as their values ("role") and, for people, their names
# ("role_name"): the names differ between releases of AT-SPI (a push button is
# "push button" in 2.46, "button" in 2.56), the values do not.
# The program is found by its process id. Exit status 2: no such program on the bus.
import json
import sys

import pyatspi
from gi.repository import GLib


def find_application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def actions_of(obj):
    try:
        action = obj.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def role_constant(name):
    value = getattr(pyatspi, name, None)
    if not name.startswith("ROLE_") or value is None:
        raise ValueError("no role constant " + name)
    return int(value)


def roles(names):
    print(json.dumps({name: role_constant(name) for name in names}))
    return 0


def describe(obj, depth=0):
    states = obj.getState().getStates()
    node = {
        "role": int(obj.getRole()),
        "role_name": obj.getRoleName(),
        "name": obj.name,
        "description": obj.description,
        "actions": actions_of(obj),
        "states": sorted(pyatspi.stateToString(s) for s in states),
        "children": [],
    }
    if depth < 12:
        node["children"] = [describe(child, depth + 1) for child in obj if child is not None]
    return node


def walk(obj):
    yield obj
    for child in obj:
        if child is not None:
            yield from walk(child)


def tree(app):
    print(json.dumps(describe(app)))
    return 0


def press(app, role, name):
    wanted = role_constant(role)
    for obj in walk(app):
        if int(obj.getRole()) == wanted and obj.name == name:
            action = obj.queryAction()
            for i in range(action.nActions):
                if action.getName(i) == "Press":
                    return 0 if action.doAction(i) else 1
    print("no %s named %r with a Press action" % (role, name), file=sys.stderr)
    return 1


def listen(pid, seconds, events):
    def on_event(event):
        source = event.source
        try:
            if source is None or source.get_process_id() != pid:
                return
            record = {
                "type": event.type,
                "role": int(source.getRole()),
                "role_name": source.getRoleName(),
                "name": source.name,
                "detail": event.any_data if isinstance(event.any_data, str) else "",
            }
        except Exception as error:  # the object may be gone already
            record = {"type": event.type, "error": str(error)}
        print(json.dumps(record), flush=True)

    for event in events:
        pyatspi.Registry.registerEventListener(on_event, event)
    GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
    GLib.idle_add(lambda: print("ready", flush=True) and False)
    pyatspi.Registry.start()
    return 0


def main(argv):
    if argv[1] == "roles":
        return roles(argv[2:])
    command, pid = argv[1], int(argv[2])
    if command == "listen":
        return listen(pid, float(argv[3]), argv[4:])
    app = find_application(pid)
    if app is None:
        print("no application with process id %d on the accessibility bus" % pid, file=sys.stderr)
        return 2
    if command == "tree":
        return tree(app)
    if command == "press":
        return press(app, argv[3], argv[4])
    print("unknown command " + command, file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
