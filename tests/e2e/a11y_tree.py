#!/usr/bin/python3
"""Reads the program's accessible tree over AT-SPI, as a screen reader does,
and checks what one of its windows tells: roles, names, relations, states
and the one focused item; or presses a button as a screen reader does.
Usage: a11y_tree.py main|dialog|alert|rename [seconds]
       a11y_tree.py press NAME [seconds]"""
import sys
import time

import pyatspi


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def describe(node):
    return "%s %r" % (node.getRoleName(), node.name)


def windows(seconds):
    """The program's windows, once it is on the bus with a window showing."""
    end = time.monotonic() + seconds
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "belvane" and app.childCount > 0:
                return [app.getChildAtIndex(j) for j in range(app.childCount)]
        if time.monotonic() > end:
            fail("no belvane windows on the accessibility bus within %ss" % seconds)
        time.sleep(0.2)


def the_window(seconds, role, name):
    """Waits for the one window of that role and name."""
    end = time.monotonic() + seconds
    while True:
        found = [w for w in windows(seconds) if w.getRole() == role and w.name == name]
        if len(found) == 1:
            return found[0]
        if time.monotonic() > end:
            fail("no single %s %r among %s" % (pyatspi.Role(role), name,
                                              [describe(w) for w in windows(seconds)]))
        time.sleep(0.2)


def focused_items(seconds):
    return [n for w in windows(seconds) for n in walk(w)
            if n.getRole() == pyatspi.ROLE_LIST_ITEM
            and n.getState().contains(pyatspi.STATE_FOCUSED)]


def one_focused_item(seconds, name):
    items = focused_items(seconds)
    if [n.name for n in items] != [name]:
        fail("focused items %s, expected only %r" % ([n.name for n in items], name))


def related(node, relation):
    out = []
    for r in node.getRelationSet():
        if r.getRelationType() == relation:
            out += [r.getTarget(i) for i in range(r.getNTargets())]
    return out


def check_main(seconds):
    main = the_window(seconds, pyatspi.ROLE_FRAME, "Belvane")
    nodes = list(walk(main))
    buttons = [n.name for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON]
    if buttons != ["Play", "Copy", "Move", "Rename", "Delete", "Close"]:
        fail("the main window's buttons read %s" % buttons)
    panels = [n for n in nodes if n.getRole() == pyatspi.ROLE_PANEL]
    if len(panels) < 2 or any(p.name for p in panels):
        fail("panels %s: two or more, none named" % [describe(p) for p in panels])
    if any(n.name == "Panel" for n in nodes):
        fail("something is still named Panel")
    # The count and the file's facts are filled in as the program runs:
    # statuses.
    labels = [n for n in nodes if n.getRole() == pyatspi.ROLE_STATUS_BAR]
    counts = [n for n in labels if n.name == "Total wav's: 2"]
    if len(counts) != 1:
        fail("no count label among %s" % [describe(n) for n in labels])
    facts = [n for n in labels if n.name.startswith("Filename: ding.wav")]
    if len(facts) != 1:
        fail("no information label among %s" % [describe(n) for n in labels])
    # Three lines, read as three lines.
    if facts[0].name.count("\n") != 2 or "\r" in facts[0].name:
        fail("the information label reads %r" % facts[0].name)
    # The drive selector reads its value as its name, and is named besides,
    # as the lists are, by the label that points at it.
    combos = [n for n in nodes if n.getRole() == pyatspi.ROLE_COMBO_BOX]
    if len(combos) != 1:
        fail("drive selectors %s" % [describe(n) for n in combos])
    named = [b.name for b in related(combos[0], pyatspi.RELATION_LABELLED_BY)]
    if named != ["Drive"]:
        fail("the drive selector %s is labelled by %s" % (describe(combos[0]), named))
    one_focused_item(seconds, "ding.wav")


def check_dialog(seconds):
    the_window(seconds, pyatspi.ROLE_FRAME, "Belvane")
    dialog = the_window(seconds, pyatspi.ROLE_DIALOG, "Copy files")
    nodes = list(walk(dialog))
    labels = [n for n in nodes if n.name == "Select the destination:"
              and n.getRole() == pyatspi.ROLE_LABEL]
    if len(labels) != 1:
        fail("no label 'Select the destination:' in %s" % [describe(n) for n in nodes])
    targets = related(labels[0], pyatspi.RELATION_LABEL_FOR)
    if [t.getRole() for t in targets] != [pyatspi.ROLE_COMBO_BOX]:
        fail("the label is the label for %s" % [describe(t) for t in targets])
    back = related(targets[0], pyatspi.RELATION_LABELLED_BY)
    if [b.name for b in back] != ["Select the destination:"]:
        fail("the drive selector is labelled by %s" % [describe(b) for b in back])
    # The dialog's directory list has the focus, on the current folder; the
    # main window's lists have none.
    one_focused_item(seconds, "sounds")


def check_rename(seconds):
    """The rename dialog's "From:" field is read-only, its "To:" editable."""
    end = time.monotonic() + seconds
    while True:
        fields = {n.name: n.getState() for w in windows(max(end - time.monotonic(), 0))
                  for n in walk(w) if n.getRoleName() == "text"}
        if "From:" in fields and "To:" in fields:
            break
        if time.monotonic() > end:
            fail("no From: and To: fields among %s" % list(fields))
        time.sleep(0.2)
    src, dst = fields["From:"], fields["To:"]
    if src.contains(pyatspi.STATE_EDITABLE) or not src.contains(pyatspi.STATE_READ_ONLY):
        fail("From: is editable or not read-only")
    if not dst.contains(pyatspi.STATE_EDITABLE) or dst.contains(pyatspi.STATE_READ_ONLY):
        fail("To: is not editable")


def press(name, seconds):
    """Presses the showing push button of that name through its action,
    where a headless display gives no pointer or keyboard to press it with."""
    end = time.monotonic() + seconds
    while True:
        for node in (n for w in windows(max(end - time.monotonic(), 0)) for n in walk(w)):
            if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == name and \
                    node.getState().contains(pyatspi.STATE_SHOWING):
                node.queryAction().doAction(0)
                return
        if time.monotonic() > end:
            fail("no button %r to press" % name)
        time.sleep(0.2)


def check_alert(seconds):
    alert = the_window(seconds, pyatspi.ROLE_ALERT, "Confirm")
    texts = [n.name for n in walk(alert) if n.getRole() == pyatspi.ROLE_LABEL]
    if not any(t.startswith("Delete ") and t.endswith("ding.wav?") for t in texts):
        fail("the alert reads %s" % texts)


if __name__ == "__main__":
    mode = sys.argv[1]
    if mode == "press":
        press(sys.argv[2], float(sys.argv[3]) if len(sys.argv) > 3 else 20)
        sys.exit(0)
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 20
    {"main": check_main, "dialog": check_dialog, "alert": check_alert,
     "rename": check_rename}[mode](seconds)
    print("a11y %s: ok" % mode)
