#!/usr/bin/python3
"""Writes what a screen reader is told by the program, one event a line, to
the file named (appended, flushed after each line), until it is stopped:
    kind <TAB> role <TAB> name <TAB> detail1 <TAB> any_data
Focus, focused-state, name, value, selection, text and window events of the
application named belvane only. Usage: a11y_events.py FILE"""
import signal
import sys

import pyatspi

EVENTS = ["focus:", "object:state-changed:focused", "object:property-change:accessible-name",
          "object:property-change:accessible-value", "object:selection-changed",
          "object:text-changed", "object:value-changed", "window:activate"]


def field(value):
    return str(value).replace("\t", " ").replace("\n", "\\n")


def main():
    out = open(sys.argv[1], "a", buffering=1)

    def seen(event):
        try:
            app = event.source.getApplication()
            if app is None or app.name != "belvane":
                return
            role = event.source.getRoleName()
            name = event.source.name
        except Exception:  # the object went while the event travelled
            return
        data = event.any_data
        if hasattr(data, "getRoleName"):
            data = "%s %s" % (data.getRoleName(), data.name)
        out.write("\t".join(field(v) for v in (event.type, role, name, event.detail1, data)) + "\n")

    for kind in EVENTS:
        pyatspi.Registry.registerEventListener(seen, kind)
    signal.signal(signal.SIGTERM, lambda *_: pyatspi.Registry.stop())
    out.write("listening\n")
    pyatspi.Registry.start()


if __name__ == "__main__":
    main()
