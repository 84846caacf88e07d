#!/usr/bin/env python3
"""The terminal matrix: the game in real terminals under Xvfb, driven by real keys and the real
mouse (xdotool), checked on screenshots against the window front end's picture of the same
emulated screen (the headless runner's png: action).

In each terminal: the game starts (screenshot 1, the cabinet), a key spins the reels, Alt-2 opens
the Setup menu (screenshot 2), a click on "Title" opens its pull-down (screenshot 3), Esc three
times leaves the pull-down, the menu and the game (screenshot 4, the terminal handed back).
Prints one table; exit status 1 when a terminal that started failed a check.

    run.py [--build DIR] [--work DIR] [ID...]   (xterm xterm-256color xterm-fa tmux tmux-linux
                                                 screen urxvt st mlterm kitty sakura alacritty;
                                                 default every one)
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROWS, COLUMNS = 25, 80
VGA = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]

# Where the game's screen depends on the spin (the player's score and the reels): left out of
# the comparisons after the spin. 1-based rows and columns, inclusive.
SPIN_DEPENDENT = [(5, 1, 7, 10), (9, 18, 16, 62)]

TMUX_CONF = "set -g status off\nset -sg escape-time 10\n"
SCREEN_CONF = "startup_message off\nmaptimeout 10\nhardstatus off\n"
# What terminals say about themselves besides TERM: unset for the Linux console's description,
# which no terminal emulator sends.
CONSOLE_ENV = ["-u", "TMUX", "-u", "TERM_PROGRAM", "-u", "TERM_PROGRAM_VERSION", "-u", "COLORTERM",
               "-u", "XTERM_VERSION", "TERM=linux"]


# The level a terminal must reach where its TERM says less: stock xterm is TERM=xterm, 8 colours
# by its description, and proves direct colour when the game asks it (its answers to the
# colour questions).
EXPECTED_LEVEL = {
    "xterm": "direct",
}

# Terminals whose failure is theirs, not the game's: shown in the table, not counted.
KNOWN = {
    "screen": "GNU screen holds a lone Esc until the next key while mouse reporting is on",
}


def terminals(work, inside):
    """Id, name, what it needs installed, and the command line running `inside` (a list)."""
    xterm = ["xterm", "-geometry", "80x25+0+0", "-T", "matrix", "-e"]
    return [
        ("xterm", "xterm", "xterm", xterm + inside),
        ("xterm-256color", "xterm -tn xterm-256color", "xterm",
         ["xterm", "-tn", "xterm-256color", "-geometry", "80x25+0+0", "-T", "matrix", "-e"] + inside),
        ("xterm-fa", "xterm -fa Monospace", "xterm",
         ["xterm", "-fa", "Monospace", "-fs", "11", "-geometry", "80x25+0+0", "-T", "matrix",
          "-e"] + inside),
        ("tmux", "tmux in xterm", "tmux",
         xterm + ["tmux", "-L", "matrix", "-f", os.path.join(work, "tmux.conf"), "new-session",
                  " ".join("'%s'" % a for a in inside)]),
        ("tmux-linux", "tmux in xterm, TERM=linux", "tmux",
         xterm + ["tmux", "-L", "matrix", "-f", os.path.join(work, "tmux.conf"), "new-session",
                  " ".join("'%s'" % a for a in inside + CONSOLE_ENV)]),
        ("screen", "GNU screen in xterm", "screen",
         xterm + ["screen", "-c", os.path.join(work, "screen.conf")] + inside),
        ("urxvt", "rxvt-unicode", "urxvt",
         ["urxvt", "-geometry", "80x25+0+0", "-title", "matrix", "-e"] + inside),
        ("st", "st", "stterm", ["stterm", "-g", "80x25+0+0", "-t", "matrix", "-e"] + inside),
        ("mlterm", "mlterm", "mlterm", ["mlterm", "-g", "80x25+0+0", "-T", "matrix", "-e"] + inside),
        ("kitty", "kitty", "kitty",
         ["kitty", "-o", "initial_window_width=80c", "-o", "initial_window_height=25c",
          "-o", "remember_window_size=no", "-o", "window_padding_width=0", "--title", "matrix"]
         + inside),
        ("sakura", "sakura (VTE)", "sakura", ["sakura", "-c", "80", "-r", "25", "-e"] + inside),
        ("alacritty", "alacritty", "alacritty",
         ["alacritty", "-o", "window.dimensions.columns=80", "-o", "window.dimensions.lines=25",
          "-t", "matrix", "-e"] + inside),
    ]


def run(args, **kw):
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kw)


# --- pictures -----------------------------------------------------------------------------

class Picture:
    def __init__(self, path, crop=None):
        args = ["convert", path]
        if crop:
            args += ["-crop", "%dx%d+%d+%d" % crop, "+repage"]
        data = subprocess.run(args + ["-depth", "8", "ppm:-"], stdout=subprocess.PIPE,
                              check=True).stdout
        fields, at = [], 0
        while len(fields) < 4:  # P6, width, height, maximum
            while data[at:at + 1].isspace():
                at += 1
            start = at
            while not data[at:at + 1].isspace():
                at += 1
            fields.append(data[start:at])
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[at + 1:]

    def at(self, x, y):
        i = (y * self.width + x) * 3
        p = self.pixels
        return (p[i] << 16) | (p[i + 1] << 8) | p[i + 2]

    def colours(self, x0, y0, w, h):
        """The colours of a rectangle, most frequent first, as (colour, share)."""
        counts = {}
        for y in range(max(0, y0), min(self.height, y0 + h)):
            for x in range(max(0, x0), min(self.width, x0 + w)):
                c = self.at(x, y)
                counts[c] = counts.get(c, 0) + 1
        total = max(1, sum(counts.values()))
        return sorted(((c, n / total) for c, n in counts.items()), key=lambda e: -e[1])


def distance(a, b):
    return max(abs((a >> s & 0xFF) - (b >> s & 0xFF)) for s in (16, 8, 0))


class Grid:
    """Cell (row, column), 1-based, to its pixel rectangle."""

    def __init__(self, x0, y0, w, h):
        self.x0, self.y0, self.w, self.h = x0, y0, w, h

    def rect(self, row, column, inset=0):
        x = int(round(self.x0 + (column - 1) * self.w))
        y = int(round(self.y0 + (row - 1) * self.h))
        return (x + inset, y + inset, int(self.w) - 2 * inset, int(self.h) - 2 * inset)

    def centre(self, row, column):
        x, y, w, h = self.rect(row, column)
        return x + w // 2, y + h // 2


REFERENCE_GRID = Grid(0, 0, 9, 16)


def looks(picture, grid, inset):
    """Each cell's background (its most frequent colour) and foreground (the next, if any)."""
    out = {}
    for r in range(1, ROWS + 1):
        for c in range(1, COLUMNS + 1):
            cs = picture.colours(*grid.rect(r, c, inset))
            fg = cs[1][0] if len(cs) > 1 and cs[1][1] >= 0.04 else None
            out[(r, c)] = (cs[0][0], fg)
    return out


def is_red(c):
    r, g, b = c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF
    return r > 150 and g < 110 and b < 110 and r - g > 80


def calibrate(picture):
    """The grid from the red cells at row 1 column 1 and row 25 column 79."""
    reds = [(x, y) for y in range(picture.height) for x in range(picture.width)
            if is_red(picture.at(x, y))]
    if not reds:
        return None
    xs = sorted(x for x, _ in reds)
    ys = sorted(y for _, y in reds)
    first = [(x, y) for x, y in reds if x < xs[0] + (xs[-1] - xs[0]) / 2]
    last = [(x, y) for x, y in reds if x >= xs[0] + (xs[-1] - xs[0]) / 2]
    if not first or not last:
        return None
    x0, y0 = min(x for x, _ in first), min(y for _, y in first)
    x1, y1 = min(x for x, _ in last), min(y for _, y in last)
    return Grid(x0, y0, (x1 - x0) / 78.0, (y1 - y0) / 24.0)


# --- the emulated screens -----------------------------------------------------------------

def headless(build, game, *actions):
    result = run([os.path.join(build, "doralu"), "--headless", "--dir", game, *actions])
    if result.returncode != 0:
        raise SystemExit("the headless runner failed: " + result.stderr)
    return result.stdout


def references(build, work, game):
    """The window's pictures of the four states, and where "Title" is on the menu bar."""
    refs = os.path.join(work, "reference")
    os.makedirs(refs, exist_ok=True)
    menu = headless(build, game, "wait:2", "F2", "screen").splitlines()
    bar = menu[3]
    title = bar.index("Title") + 2  # 0-based in the text, so +1 for the column and +1 inside
    headless(build, game, "wait:2", "png:%s/cabinet.png" % refs, "dump:%s/cabinet.bin" % refs)
    # After a spin, as in the terminals (a spin takes "F2=Setup" and "Strike any key" away).
    headless(build, game, "wait:2", "Space", "wait:10", "F2", "wait:1", "png:%s/menu.png" % refs)
    headless(build, game, "wait:2", "Space", "wait:10", "F2", "wait:1", "mouse:4,%d,1" % title,
             "mouse:4,%d,0" % title, "wait:1", "png:%s/pulldown.png" % refs)
    pictures = {name: looks(Picture("%s/%s.png" % (refs, name)), REFERENCE_GRID, 0)
                for name in ("cabinet", "menu", "pulldown")}
    dump = open("%s/cabinet.bin" % refs, "rb").read()
    blocks = [(r, c) for r in range(1, ROWS + 1) for c in range(1, COLUMNS + 1)
              if dump[((r - 1) * COLUMNS + c - 1) * 2] == 0xDB]
    return pictures, title, blocks


def spin_dependent(cell):
    r, c = cell
    return any(t <= r <= b and lft <= c <= rgt for t, lft, b, rgt in SPIN_DEPENDENT)


# --- one terminal -------------------------------------------------------------------------

def wait_for(path, seconds):
    end = time.time() + seconds
    while time.time() < end:
        if os.path.exists(path):
            return True
        time.sleep(0.1)
    return os.path.exists(path)


def poll(check, seconds):
    """check() gives (done, value) until done or the time is over; the last (done, value)."""
    end = time.time() + seconds
    while True:
        done, value = check()
        if done or time.time() >= end:
            return done, value
        time.sleep(0.3)


def struck(press, check, seconds, tries=3):
    """press(), then poll(check, seconds), again while it is not done: a key struck while the
    game is still busy (the screen can look still between two reel steps on a loaded machine) is
    type-ahead that its next key wait flushes, as on a PC, so it is struck again."""
    for _ in range(tries):
        press()
        done, value = poll(check, seconds)
        if done:
            break
    return done, value


def xdotool(*args):
    return run(["xdotool", *args])


def window_geometry(window):
    out = xdotool("getwindowgeometry", "--shell", window).stdout
    values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    return tuple(int(values[k]) for k in ("WIDTH", "HEIGHT", "X", "Y"))


def screenshot(work, name, window):
    path = os.path.join(work, name + ".png")
    w, h, x, y = window_geometry(window)
    run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", path])
    return path


def colour_level(log):
    text = open(log, "rb").read().decode("latin-1") if os.path.exists(log) else ""
    if re.search(r"\x1b\[[0-9;]*[34]8;2;", text):
        return "direct"
    if re.search(r"\x1b\[[0-9;]*[34]8;5;", text):
        return "256"
    if re.search(r"\x1b\[[0-9;]*;(9[0-7]|10[0-7])[;m]", text):
        return "16"
    if re.search(r"\x1b\[[0-9;]*;[34][0-7][;m]", text):
        return "8"
    return "mono"


def compare_colours(level, shot, reference, cells):
    """The share of cells that look right: the same VGA colours within a tolerance at the
    direct and 256 levels (the nearest palette entry is at most 10 off), and a foreground that
    stands out from its background at 16 and 8 (where the terminal's palette decides)."""
    good = total = 0
    for cell in cells:
        bg, fg = reference[cell]
        sbg, sfg = shot[cell]
        if level in ("direct", "256"):
            total += 1
            good += distance(bg, sbg) <= 16
        elif fg is not None and distance(fg, bg) > 0:
            total += 1
            good += sfg is not None and distance(sfg, sbg) >= 48
    return good / total if total else 0.0


def changed_share(before, after, cells):
    """The share of cells whose background or foreground changed between two screenshots."""
    if not cells:
        return 0.0
    moved = sum(1 for c in cells
                if distance(before[c][0], after[c][0]) > 24 or
                ((before[c][1] is None) != (after[c][1] is None)))
    return moved / len(cells)


def test_terminal(name, command, build, work, references_, title, blocks, display):
    pictures = references_
    os.makedirs(work, exist_ok=True)
    shutil.rmtree(os.path.join(work, "game"), ignore_errors=True)
    for f in ("ready", "go", "done", "status", "before", "after", "output.log"):
        if os.path.exists(os.path.join(work, f)):
            os.remove(os.path.join(work, f))
    os.makedirs(os.path.join(work, "game"))
    headless(build, os.path.join(work, "game"), "wait:40")  # the first start's notice, done
    env = dict(os.environ, DISPLAY=display, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    for var in ("TMUX", "STY", "COLORTERM", "TERM_PROGRAM", "XTERM_VERSION", "DORALU_COLORS"):
        env.pop(var, None)
    log = open(os.path.join(work, "terminal.log"), "w")
    process = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT, env=env,
                               start_new_session=True)
    row = {"terminal": name, "level": "-", "alt": "-", "mouse": "-", "blocks": "-",
           "exit": "-", "result": "did not start"}
    try:
        if not wait_for(os.path.join(work, "ready"), 20):
            log.flush()
            lines = [l.strip() for l in open(os.path.join(work, "terminal.log")) if l.strip()]
            row["why"] = lines[-1] if lines else "no window within 20 s"
            return row
        time.sleep(1.0)
        found = xdotool("search", "--onlyvisible", "--name", "^matrix$").stdout.split() or \
            xdotool("search", "--onlyvisible", "--pid", str(process.pid)).stdout.split()
        if not found:
            row["why"] = "no window named matrix"
            return row
        window = found[0]
        grid = calibrate(Picture(screenshot(work, "0-calibration", window)))
        if grid is None or grid.w < 4 or grid.h < 6:
            row["why"] = "the calibration mark was not found"
            row["result"] = "FAIL"
            return row
        open(os.path.join(work, "go"), "w").close()
        inset = 1 if grid.w >= 7 else 0
        every = list(pictures["cabinet"].keys())
        steady = [c for c in every if not spin_dependent(c)]

        def shoot(name):
            return looks(Picture(screenshot(work, name, window)), grid, inset)

        def drawn():  # the game's first screen, as far as its level shows it
            shot = shoot("1-cabinet")
            row["level"] = colour_level(os.path.join(work, "output.log"))
            return compare_colours(row["level"], shot, pictures["cabinet"], every) >= 0.9, shot

        colours_ok, cabinet = poll(drawn, 15)

        # Solid blocks: each full-block cell one colour edge to edge.
        shot = Picture(os.path.join(work, "1-cabinet.png"))
        solid = sum(1 for cell in blocks if shot.colours(*grid.rect(*cell))[0][1] >= 0.97)
        row["blocks"] = "yes" if blocks and solid == len(blocks) else "%d/%d" % (solid, len(blocks))

        xdotool("windowfocus", "--sync", window)
        xdotool("mousemove", "--sync", *map(str, grid.centre(1, 1)))
        xdotool("key", "--clearmodifiers", "space")
        time.sleep(1.5)
        last = [shoot("spin")]

        def still():  # the reels stopped and the score is up
            time.sleep(0.7)
            shot = shoot("spin")
            same = changed_share(last[0], shot, every) == 0
            last[0] = shot
            return same, shot

        poll(still, 20)
        opened = [c for c in steady
                  if distance(pictures["menu"][c][0], pictures["cabinet"][c][0]) > 24]

        def menu_open():
            shot = shoot("2-menu")
            return changed_share(cabinet, shot, opened) >= 0.7, shot

        alt_ok, menu = struck(lambda: xdotool("key", "alt+2"), menu_open, 6)
        row["alt"] = "yes" if alt_ok else "no"
        colours_ok = colours_ok and compare_colours(row["level"], menu, pictures["menu"],
                                                    steady) >= 0.9

        xdotool("mousemove", "--sync", *map(str, grid.centre(4, title)))
        time.sleep(0.3)
        xdotool("mousedown", "1")  # held as long as a hand holds it
        time.sleep(0.15)
        xdotool("mouseup", "1")
        time.sleep(0.5)  # the release's highlight too
        dropped = [c for c in steady
                   if distance(pictures["pulldown"][c][0], pictures["menu"][c][0]) > 24]

        def pulled_down():
            shot = shoot("3-pulldown")
            return changed_share(menu, shot, dropped) >= 0.7, shot

        mouse_ok, pulldown = poll(pulled_down, 6)
        row["mouse"] = "yes" if mouse_ok else "no"
        colours_ok = colours_ok and compare_colours(row["level"], pulldown, pictures["pulldown"],
                                                    steady) >= 0.9

        for n in range(3):
            xdotool("key", "Escape")
            time.sleep(1.5)
            screenshot(work, "esc%d" % (n + 1), window)
        done = wait_for(os.path.join(work, "done"), 10)
        status = open(os.path.join(work, "status")).read().strip() if done else "none"
        before = open(os.path.join(work, "before")).read() if done else ""
        after = open(os.path.join(work, "after")).read() if done else ""
        # Handed back: the calibration mark again (the terminal's own screen is back), or a
        # cleared screen where the description has no screen of the game's own (TERM=linux).
        back = Picture(screenshot(work, "4-after", window))
        gone = is_red(back.at(*grid.centre(1, 1))) or \
            back.colours(0, 0, back.width, back.height)[0][1] >= 0.95
        row["exit"] = "yes" if status == "0" and before == after and gone else \
            "no (status %s%s%s)" % (status, "" if before == after else ", stty differs",
                                    "" if gone else ", screen stays")
        row["colours"] = colours_ok
        expected = EXPECTED_LEVEL.get(os.path.basename(work), row["level"])
        level_ok = row["level"] == expected
        passed = colours_ok and level_ok and all(
            row[k] == "yes" for k in ("alt", "mouse", "blocks", "exit"))
        row["result"] = "pass" if passed else "FAIL"
        if not colours_ok:
            row["why"] = "colours differ from the window's picture"
        elif not level_ok:
            row["why"] = "colour level %s, not %s" % (row["level"], expected)
        return row
    finally:
        os.killpg(process.pid, 15)
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, 9)
        run(["tmux", "-L", "matrix", "kill-server"])
        end_leftovers(work)
        log.close()


def end_leftovers(work):
    """Ends what outlived the terminal (GNU screen detaches and keeps its window running): each
    process whose command line names this terminal's folder, by its id."""
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            cmdline = open("/proc/%s/cmdline" % pid, "rb").read().decode("utf-8", "replace")
        except OSError:
            continue
        if work in cmdline and int(pid) != os.getpid():
            try:
                os.kill(int(pid), 15)
            except OSError:
                pass


def start_xvfb():
    for n in range(91, 120):
        if os.path.exists("/tmp/.X11-unix/X%d" % n) or os.path.exists("/tmp/.X%d-lock" % n):
            continue
        display = ":%d" % n
        server = subprocess.Popen(["Xvfb", display, "-screen", "0", "1600x1200x24", "-nolisten",
                                   "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if wait_for("/tmp/.X11-unix/X%d" % n, 10):
            return server, display
        server.kill()
    raise SystemExit("Xvfb did not start")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--work", default=None)
    parser.add_argument("names", nargs="*")
    options = parser.parse_args()
    build = os.path.abspath(options.build)
    work = os.path.abspath(options.work or os.path.join(build, "terminals"))
    for tool in ("Xvfb", "xdotool", "convert", "import", "script"):
        if shutil.which(tool) is None:
            raise SystemExit("the terminal matrix needs %s (packages xvfb xdotool imagemagick)" % tool)
    os.makedirs(work, exist_ok=True)
    open(os.path.join(work, "tmux.conf"), "w").write(TMUX_CONF)
    open(os.path.join(work, "screen.conf"), "w").write(SCREEN_CONF)
    game = os.path.join(work, "reference-game")
    shutil.rmtree(game, ignore_errors=True)
    os.makedirs(game)
    headless(build, game, "wait:40")
    pictures, title, blocks = references(build, work, game)

    server, display = start_xvfb()
    os.environ["DISPLAY"] = display  # for xdotool and import
    rows = []
    try:
        for i, (ident, name, needs, _) in enumerate(terminals(work, [])):
            if options.names and ident not in options.names:
                continue
            where = os.path.join(work, ident)
            inside = [os.path.join(HERE, "inside.sh"), where, os.path.join(build, "doralu")]
            command = terminals(work, inside)[i][3]
            if shutil.which(needs) is None:
                rows.append({"terminal": name, "result": "not installed", "why": needs})
                continue
            row = test_terminal(name, command, build, where, pictures, title, blocks, display)
            if row["result"] == "FAIL" and ident in KNOWN:
                row["result"], row["why"] = "FAIL, known", KNOWN[ident]
            rows.append(row)
            print("%s: %s" % (name, row["result"]), file=sys.stderr)
    finally:
        server.kill()

    columns = [("terminal", "terminal"), ("level", "colour level"), ("alt", "Alt-digits"),
               ("mouse", "mouse"), ("blocks", "solid blocks"), ("exit", "exit restores"),
               ("result", "result")]
    print("| " + " | ".join(title for _, title in columns) + " |")
    print("|" + "---|" * len(columns))
    for row in rows:
        result = row.get("result", "")
        if row.get("why"):
            result += " (%s)" % row["why"]
        cells = [row.get(key, "-") for key, _ in columns[:-1]] + [result]
        print("| " + " | ".join(str(c) for c in cells) + " |")
    failed = [r for r in rows if r.get("result") == "FAIL"]
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
