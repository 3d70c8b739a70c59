#!/usr/bin/python3
# Prints the accessible tree of the running program as the AT-SPI bus gives
# it to a screen reader: one line per object, indented by depth, with its
# role, name, description, key binding and states (those a screen reader
# announces). Waits up to the given number of seconds for the program.
import sys
import time

import pyatspi

def find_app(deadline):
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name and 'quorvane' in app.name.lower():
                return app
        time.sleep(0.2)
    return None

def states(acc):
    s = acc.getState()
    names = [pyatspi.stateToString(x) for x in s.getStates()]
    keep = ('enabled', 'sensitive', 'checked', 'checkable', 'focused', 'focusable', 'visible', 'showing', 'active')
    return ','.join(n for n in names if n in keep)

def shortcut(acc):
    try:
        a = acc.queryAction()
        if a.nActions:
            return a.getKeyBinding(0)
    except NotImplementedError:
        pass
    return ''

def walk(acc, depth, out, maxdepth=12):
    if acc is None or depth > maxdepth:
        return
    role = acc.getRoleName()
    line = '%s%s "%s"' % ('  ' * depth, role, acc.name)
    desc = acc.description
    if desc:
        line += ' desc="%s"' % desc
    k = shortcut(acc)
    if k:
        line += ' key="%s"' % k
    line += ' [%s]' % states(acc)
    out.append(line)
    for i in range(acc.childCount):
        walk(acc.getChildAtIndex(i), depth + 1, out, maxdepth)

app = find_app(time.time() + float(sys.argv[1] if len(sys.argv) > 1 else 20))
if app is None:
    print('no quorvane on the bus'); sys.exit(1)
out = []
walk(app, 0, out)
print('\n'.join(out))
