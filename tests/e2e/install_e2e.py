#!/usr/bin/env python3
"""The installed command: `cmake --install` into a scratch prefix, or the Debian package made by
cpack unpacked into a scratch root, and the installed torva run in tmux with HOME and
XDG_DATA_HOME in a scratch folder: the per-user working folder made and filled on the first
start, setup run once, the tutor started; later starts; edited texts kept; the options.

Usage: install_e2e.py prefix CMAKE BUILD_DIR DATA_DIR
       install_e2e.py deb CPACK BUILD_DIR DATA_DIR VERSION
(KEEP=1 leaves the tmux servers running)
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_harness import Failure, Session, case, run_cases  # noqa: E402

MODE, TOOL, BUILD, DATA = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3]), sys.argv[4]
TEXTS = ["TORVA.HLP", "TORVA.DEF", "TORVA.DER", "TORVA.EQN", "TORVA.PRQ"]
SCRATCH = tempfile.mkdtemp(prefix="torva-install-")


def expect(condition, message):
    if not condition:
        raise Failure(message)


def install_prefix():
    prefix = os.path.join(SCRATCH, "prefix")
    r = subprocess.run([TOOL, "--install", BUILD, "--prefix", prefix], capture_output=True,
                       text=True)
    if r.returncode != 0:
        raise SystemExit("cmake --install failed:\n" + r.stdout + r.stderr)
    return prefix


def user_home():
    """A fresh scratch HOME."""
    return tempfile.mkdtemp(prefix="home-", dir=SCRATCH)


def empty_folder():
    return tempfile.mkdtemp(prefix="cwd-", dir=SCRATCH)


def read(path):
    with open(path, "rb") as f:
        return f.read()


class Installed:
    def __init__(self, root):
        self.root = root
        self.torva = os.path.join(root, "bin", "torva")

    def session(self, home, cwd=None, args=(), xdg=None):
        env = {"HOME": home}
        env["XDG_DATA_HOME"] = xdg if xdg is not None else ""
        return Session(self.torva, cwd or empty_folder(), args=args, env=env)

    def run(self, args, home=None):
        env = dict(os.environ, HOME=home or user_home())
        return subprocess.run([self.torva] + list(args), capture_output=True, text=True,
                              env=env, cwd=empty_folder(), stdin=subprocess.DEVNULL)


def first_start_then_straight_to_the_tutor(inst, xdg_relative=False):
    home = user_home()
    # A relative XDG_DATA_HOME is ignored: the folder is then ~/.local/share/torva.
    xdg = "relative/data" if xdg_relative else os.path.join(home, "xdg")
    folder = os.path.join(home, ".local/share/torva") if xdg_relative else \
        os.path.join(xdg, "torva")
    with inst.session(home, xdg=xdg) as s, case(s):
        s.wait_for(r"Decision :", what="setup's question on the first start")
        for name in TEXTS + ["SMALL.FNT"]:
            expect(read(os.path.join(folder, name)) == read(os.path.join(DATA, name)),
                   "%s not copied into %s" % (name, folder))
        expect(not os.path.exists(os.path.join(folder, "ScreenNo.TXT")),
               "ScreenNo.TXT before setup asked")
        s.send("N")
        s.wait_for(r"Press SPACEBAR to proceed", what="the tutor after setup")
        expect(read(os.path.join(folder, "ScreenNo.TXT")).strip() == b"0",
               "ScreenNo.TXT after N: %r" % read(os.path.join(folder, "ScreenNo.TXT")))
        s.send("Escape")
        s.wait_for(r"want to exit\?", what="the exit question")
        s.send("Y")
        expect(s.wait_end() == "exit 0", "first start ended with %s" % s.ended())
        s.check_restored()
    expect(not os.path.exists(os.path.join(home, "xdg" if xdg_relative else ".local")),
           "a folder made in the place XDG_DATA_HOME does not name")
    # The second start goes straight to the tutor.
    with inst.session(home, xdg=xdg) as s, case(s):
        screen = s.wait_for(r"Press SPACEBAR to proceed|Decision :")
        expect("Decision :" not in screen, "setup ran again on the second start")
        s.send("Escape")
        s.wait_for(r"want to exit\?")
        s.send("Y")
        expect(s.wait_end() == "exit 0", "second start ended with %s" % s.ended())


def seeded_home(inst, screen_no=b"0"):
    """A HOME whose working folder has been made and set up."""
    home = user_home()
    folder = os.path.join(home, ".local/share/torva")
    os.makedirs(folder)
    for name in os.listdir(os.path.join(inst.root, "share/torva")):
        shutil.copy(os.path.join(inst.root, "share/torva", name), folder)
    with open(os.path.join(folder, "ScreenNo.TXT"), "wb") as f:
        f.write(screen_no)
    return home, folder


def edited_text_survives(inst):
    home, folder = seeded_home(inst)
    edited = b" THIS HELP WAS EDITED BY A TEACHER\r\n" + b" second line\r\n"
    with open(os.path.join(folder, "TORVA.HLP"), "wb") as f:
        f.write(edited)
    # A deleted text comes back; one stored in another case is not copied beside it.
    os.remove(os.path.join(folder, "TORVA.DEF"))
    os.rename(os.path.join(folder, "TORVA.EQN"), os.path.join(folder, "torva.eqn"))
    with inst.session(home) as s, case(s):
        s.wait_for(r"Press SPACEBAR to proceed")
        s.send("F1")
        s.wait_for(r"THIS HELP WAS EDITED BY A TEACHER", what="the edited help page")
    expect(read(os.path.join(folder, "TORVA.HLP")) == edited, "the edited TORVA.HLP was replaced")
    expect(read(os.path.join(folder, "TORVA.DEF")) == read(os.path.join(DATA, "TORVA.DEF")),
           "the deleted TORVA.DEF was not copied again")
    names = sorted(os.listdir(folder))
    expect("TORVA.EQN" not in names and "torva.eqn" in names,
           "TORVA.EQN copied beside torva.eqn: %r" % names)


def setup_again(inst):
    home, folder = seeded_home(inst, b"0")
    with inst.session(home, args=["--setup"]) as s, case(s):
        s.wait_for(r"Decision :", what="setup's question with --setup")
        s.send("Y")
        s.wait_for(r"Select by number")
        s.send("4")
        s.wait_for(r"Press SPACEBAR to proceed", what="the tutor after setup")
        expect(read(os.path.join(folder, "ScreenNo.TXT")) == b"4",
               "ScreenNo.TXT after --setup: %r" % read(os.path.join(folder, "ScreenNo.TXT")))


def here_and_working_folders(inst):
    # --here in a folder with nothing: nothing copied, no setup, the tutor's own notice of the
    # missing configuration file, exit 0.
    home = user_home()
    cwd = empty_folder()
    with inst.session(home, cwd=cwd, args=["--here"]) as s, case(s):
        s.wait_for(r"ScreenNo\.TXT", what="the notice of the missing ScreenNo.TXT")
        expect(s.wait_end(timeout=20) == "exit 0", "--here ended with %s" % s.ended())
        expect(os.listdir(cwd) == [], "files put into the --here folder: %r" % os.listdir(cwd))
    expect(not os.path.exists(os.path.join(home, ".local")), "--here made the per-user folder")
    # A folder holding a reference text is a working folder of its own: used as it is.
    home = user_home()
    cwd = empty_folder()
    shutil.copy(os.path.join(DATA, "TORVA.HLP"), cwd)
    with open(os.path.join(cwd, "screenno.txt"), "wb") as f:
        f.write(b"0")
    with inst.session(home, cwd=cwd) as s, case(s):
        s.wait_for(r"Press SPACEBAR to proceed")
        expect(sorted(os.listdir(cwd)) == ["TORVA.HLP", "screenno.txt"],
               "files put into a working folder: %r" % os.listdir(cwd))
    expect(not os.path.exists(os.path.join(home, ".local")),
           "the per-user folder made though the current folder is a working folder")


def options(inst):
    r = inst.run(["--help"])
    expect(r.returncode == 0 and r.stdout.startswith("usage: torva") and "--setup" in r.stdout
           and "--here" in r.stdout and "Ctrl+G" in r.stdout and r.stderr == "",
           "--help: %d %r %r" % (r.returncode, r.stdout, r.stderr))
    r = inst.run(["--version"])
    expect(r.returncode == 0 and re.fullmatch(r"torva \d+\.\d+\.\d+\n", r.stdout),
           "--version: %d %r" % (r.returncode, r.stdout))
    r = inst.run(["--vers"])
    expect(r.returncode == 0 and re.fullmatch(r"torva \d+\.\d+\.\d+\n", r.stdout),
           "--vers: %d %r" % (r.returncode, r.stdout))
    for bad in (["--bogus"], ["-x"], ["file.txt"], ["--here", "--nope"], ["--", "--help"]):
        home = user_home()
        r = inst.run(bad, home=home)
        expect(r.returncode == 2 and r.stdout == ""
               and r.stderr.endswith("Try 'torva --help' for more information.\n")
               and bad[-1].lstrip("-") in r.stderr,
               "%r: %d %r %r" % (bad, r.returncode, r.stdout, r.stderr))
        expect(not os.path.exists(os.path.join(home, ".local")), "%r made a folder" % bad)
    # The build tree's torva has no installed texts to seed a folder with: it says so and makes
    # nothing.
    home = user_home()
    r = subprocess.run([os.path.join(BUILD, "torva")], capture_output=True, text=True,
                       env=dict(os.environ, HOME=home), cwd=empty_folder(),
                       stdin=subprocess.DEVNULL)
    expect(r.returncode == 1 and "reference texts are not installed" in r.stderr,
           "build tree outside a working folder: %d %r" % (r.returncode, r.stderr))
    expect(not os.path.exists(os.path.join(home, ".local")), "the build tree's torva made a folder")
    # Without a terminal nothing is made: the run is refused first.
    for args in ([], ["--"], ["--prac", "--see=3"], ["--setup"]):
        home = user_home()
        r = inst.run(args, home=home)
        expect(r.returncode == 1 and r.stdout == "" and "needs a terminal" in r.stderr,
               "%r with no terminal: %d %r" % (args, r.returncode, r.stderr))
        expect(not os.path.exists(os.path.join(home, ".local")),
               "%r with no terminal made a folder" % args)
    # A HOME that cannot hold the folder: an error, not a tutor without its texts.
    home = user_home()
    with open(os.path.join(home, ".local"), "w") as f:
        f.write("a file where the folder would go")
    with inst.session(home) as s, case(s):
        end = s.wait_end()
        s.wait_for(r"cannot make the folder", what="the message")
        expect(end == "exit 1", "unusable HOME: %s" % end)


def setup_stopped_and_continued(inst):
    """Ctrl+Z in setup on a first start: the shell gets its prompt back (the launcher stops with
    setup), and fg continues setup where it was."""
    cwd = empty_folder()
    with Session(inst.torva, cwd, shell=True) as s, case(s):
        s.type(inst.torva)
        s.send("Enter")
        s.wait_for(r"Decision :", what="setup's question on the first start")
        s.send("C-z")
        s.wait_for(r"Stopped", what="the shell's report of the stopped job")
        flags = s.display("#{alternate_on} #{cursor_flag}")
        expect(flags == "0 1", "terminal while stopped (alternate, cursor): %s" % flags)
        s.type("echo ready-$((6*7))")
        s.send("Enter")
        s.wait_for(r"^ready-42$", what="a command run while setup is stopped")
        s.type("fg")
        s.send("Enter")
        s.wait_for(r"Decision :", what="setup's question after fg")
        s.send("N")
        s.wait_for(r"Press SPACEBAR to proceed", what="the tutor after setup")
        s.send("Escape")
        s.wait_for(r"want to exit\?")
        s.send("Y")
        s.wait_for(r"^\$ ?$", what="the prompt after the end")
        s.type("echo rc=$?")
        s.send("Enter")
        s.wait_for(r"^rc=0$", history=True, what="exit code 0")
        folder = os.path.join(cwd, ".local/share/torva")
        expect(read(os.path.join(folder, "ScreenNo.TXT")).strip() == b"0",
               "ScreenNo.TXT after N: %r" % read(os.path.join(folder, "ScreenNo.TXT")))


def signal_to_the_launcher(inst, sig, want):
    """A signal to the launcher while setup runs ends setup too: the terminal given back, no
    setup left behind, the tutor not started, the launcher ended as setup was."""
    def run():
        home = user_home()
        with inst.session(home) as s, case(s):
            s.wait_for(r"Decision :", what="setup's question on the first start")
            launcher = s.pid()
            found = subprocess.run(["pgrep", "-P", str(launcher)], capture_output=True,
                                   text=True).stdout.split()
            expect(len(found) == 1, "setup's process under the launcher: %r" % found)
            setup = int(found[0])
            os.kill(launcher, sig)
            end = s.wait_end()
            expect(end == want, "%s ended the launcher with %s, not %s" % (
                signal.Signals(sig).name, end, want))
            expect(not os.path.exists("/proc/%d" % setup) or
                   open("/proc/%d/stat" % setup).read().rsplit(")", 1)[1].split()[0] == "Z",
                   "setup still runs after the launcher ended")
            s.check_restored()
            expect("Press SPACEBAR" not in s.screen(history=True), "the tutor started")
            expect(not os.path.exists(os.path.join(home, ".local/share/torva/ScreenNo.TXT")),
                   "ScreenNo.TXT written")
    return run


def long_data_home(inst):
    """An XDG_DATA_HOME longer than the system takes in one call: the folder is made and set up,
    and the tutor runs there, as it runs in any folder."""
    home = user_home()
    xdg = home
    while len(xdg) <= 5000:
        xdg = os.path.join(xdg, "d" * 200)
    with inst.session(home, xdg=xdg) as s, case(s):
        s.wait_for(r"Decision :", what="setup's question on the first start")
        s.send("N")
        s.wait_for(r"Press SPACEBAR to proceed", what="the tutor after setup")
        s.send("F1")
        s.wait_for(r"HELP", what="the help page, from the seeded text")
        s.send("Space")
        s.send("Escape")
        s.wait_for(r"want to exit\?")
        s.send("Y")
        expect(s.wait_end() == "exit 0", "ended with %s" % s.ended())


def folder_of_others_refused(inst):
    """A per-user folder that others may write in is refused with a clear message, and nothing
    is copied into it; control characters of its name are shown escaped."""
    home = user_home()
    xdg = os.path.join(home, "shared\x1b]0;title\x07")
    os.makedirs(os.path.join(xdg, "torva"))
    os.chmod(os.path.join(xdg, "torva"), 0o777)
    # In a terminal: without one the run is refused before the folder is looked at.
    with inst.session(home, xdg=xdg) as s, case(s):
        end = s.wait_end()
        s.wait_for(r"others may write in the folder", what="the refusal")
        expect(end == "exit 1", "a folder others may write in: %s" % end)
        # Shown as text: the terminal was not sent the title sequence.
        s.wait_for(re.escape("shared\\x1b]0;title\\x07"), what="the name's controls escaped")
    expect(os.listdir(os.path.join(xdg, "torva")) == [], "files copied into it")


def the_cases(inst):
    return {
        "first start, then straight to the tutor": lambda: first_start_then_straight_to_the_tutor(inst),
        "relative XDG_DATA_HOME ignored": lambda: first_start_then_straight_to_the_tutor(inst, True),
        "edited text survives": lambda: edited_text_survives(inst),
        "--setup": lambda: setup_again(inst),
        "--here and working folders": lambda: here_and_working_folders(inst),
        "--help, --version, bad options": lambda: options(inst),
        "Ctrl+Z in setup, then fg": lambda: setup_stopped_and_continued(inst),
        "SIGTERM to the launcher during setup": signal_to_the_launcher(inst, signal.SIGTERM,
                                                                       "exit 143"),
        "SIGHUP to the launcher during setup": signal_to_the_launcher(inst, signal.SIGHUP,
                                                                      "exit 129"),
        "SIGUSR1 to the launcher during setup": signal_to_the_launcher(inst, signal.SIGUSR1,
                                                                       "signal %d" % signal.SIGUSR1),
        "a per-user folder others may write in": lambda: folder_of_others_refused(inst),
        "an XDG_DATA_HOME of 5000 characters": lambda: long_data_home(inst),
    }


def deb_package(cpack, version):
    out = os.path.join(SCRATCH, "deb")
    r = subprocess.run([cpack, "-G", "DEB", "-B", out], cwd=BUILD, capture_output=True, text=True)
    if r.returncode != 0:
        raise SystemExit("cpack failed:\n" + r.stdout + r.stderr)
    debs = [f for f in os.listdir(out) if f.endswith(".deb")]
    if len(debs) != 1:
        raise SystemExit("cpack made %r" % debs)
    deb = os.path.join(out, debs[0])
    failures = []

    def check(condition, message):
        if not condition:
            failures.append(message)

    field = lambda name: subprocess.run(["dpkg-deb", "-f", deb, name], capture_output=True,
                                        text=True, check=True).stdout.strip()
    arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True,
                          check=True).stdout.strip()
    check(field("Package") == "torva", "Package: %r" % field("Package"))
    check(field("Version") == version, "Version: %r" % field("Version"))
    check(field("Architecture") == arch, "Architecture: %r" % field("Architecture"))
    check(field("Maintainer") != "" and field("Description").startswith("interactive tutor"),
          "Maintainer or Description missing")
    depends = [d.strip().split()[0] for d in field("Depends").split(",") if d.strip()]
    check("libc6" in depends, "Depends lacks libc6: %r" % depends)
    check(any(d.startswith(("libncursesw", "libtinfo")) for d in depends),
          "Depends lacks ncursesw: %r" % depends)
    check("ncurses-term" in field("Recommends"), "Recommends: %r" % field("Recommends"))
    check(field("Section") == "education", "Section: %r" % field("Section"))
    # lintian, Debian's package checker, finds no error and no warning (information is allowed).
    if shutil.which("lintian"):
        lint = subprocess.run(["lintian", "--fail-on", "error,warning", "--no-tag-display-limit",
                               deb], capture_output=True, text=True)
        tags = [l for l in lint.stdout.splitlines() if l[:2] in ("E:", "W:")]
        check(lint.returncode == 0 and not tags, "lintian (%d): %s %s" % (
            lint.returncode, tags, lint.stderr.strip()[-500:]))
    info = subprocess.run(["dpkg-deb", "-I", deb], capture_output=True, text=True).stdout
    check(" control" in info and " md5sums" in info, "control archive: %r" % info)

    listing = subprocess.run(["dpkg-deb", "-c", deb], capture_output=True, text=True,
                             check=True).stdout
    entries = {}
    for line in listing.splitlines():
        parts = line.split()
        entries[parts[-1].lstrip(".")] = parts[0]
    wanted = {"/usr/bin/torva": "-rwxr-xr-x", "/usr/libexec/torva/setup": "-rwxr-xr-x",
              "/usr/share/man/man1/torva.1.gz": "-rw-r--r--",
              "/usr/share/applications/torva.desktop": "-rw-r--r--",
              "/usr/share/icons/hicolor/scalable/apps/torva.svg": "-rw-r--r--",
              "/usr/share/doc/torva/LICENSE": "-rw-r--r--",
              "/usr/share/doc/torva/NOTICE-fonts": "-rw-r--r--",
              "/usr/share/doc/torva/copyright": "-rw-r--r--",
              "/usr/share/doc/torva/changelog.gz": "-rw-r--r--"}
    for name in TEXTS + ["SMALL.FNT"]:
        wanted["/usr/share/torva/" + name] = "-rw-r--r--"
    for path, mode in wanted.items():
        check(entries.get(path) == mode, "%s: %r" % (path, entries.get(path)))
    files = {p for p, m in entries.items() if not m.startswith("d")}
    check(files == set(wanted), "unexpected files: %r" % sorted(files - set(wanted)))
    check(all(p.startswith("/usr/") for p in entries if p != "/"), "files outside /usr")
    check("/usr/bin/setup" not in entries, "setup in /usr/bin")

    root = os.path.join(SCRATCH, "root")
    subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
    with open(os.path.join(root, "usr/share/applications/torva.desktop")) as f:
        desktop = f.read().splitlines()
    for line in ("[Desktop Entry]", "Type=Application", "Exec=torva", "Terminal=true",
                 "Icon=torva"):
        check(line in desktop, "desktop entry lacks %r" % line)
    # The freedesktop.org checker finds nothing to say, not even a hint (one main category).
    if shutil.which("desktop-file-validate"):
        valid = subprocess.run(["desktop-file-validate",
                                os.path.join(root, "usr/share/applications/torva.desktop")],
                               capture_output=True, text=True)
        check(valid.returncode == 0 and valid.stdout + valid.stderr == "",
              "desktop-file-validate: %s" % (valid.stdout + valid.stderr))
    with open(os.path.join(root, "usr/share/icons/hicolor/scalable/apps/torva.svg")) as f:
        check("<svg" in f.read(), "the icon is no SVG picture")
    # Debian's changelog names this version.
    changelog = subprocess.run(["gzip", "-dc", os.path.join(root, "usr/share/doc/torva/changelog.gz")],
                               capture_output=True, text=True).stdout
    check(changelog.startswith("torva (%s) " % version), "changelog: %r" % changelog[:60])
    # The manual page as man shows it (overstruck bold and underline taken out), where man is.
    page = os.path.join(root, "usr/share/man/man1/torva.1.gz")
    if shutil.which("man"):
        man = subprocess.run(["man", "-l", page], capture_output=True, text=True,
                             env=dict(os.environ, MANWIDTH="80", MANPAGER="cat", PAGER="cat"))
        text = re.sub(r".\x08", "", man.stdout)
        check(man.returncode == 0 and re.search(r"torva +\S +kinematics tutor", text),
              "man -l: %d %r" % (man.returncode, man.stderr))
        # apropos finds the page by the NAME line: what the index takes from it.
        if shutil.which("lexgrog"):
            name = subprocess.run(["lexgrog", page], capture_output=True, text=True).stdout
            check("kinematics" in name, "the NAME line as apropos indexes it: %r" % name)
        for section in ("OPTIONS", "THE WORKING FOLDER", "FILES", "EDITING THE REFERENCE TEXTS",
                        "KEYS", "EXIT STATUS", "--setup", "--here", "XDG_DATA_HOME", "Ctrl+K"):
            check(section in text, "man page lacks %s" % section)
    for f in failures:
        print("FAIL package: " + f, flush=True)
    return Installed(os.path.join(root, "usr")), len(failures)


def uninstall_target(prefix):
    """The build's uninstall target takes away every file cmake --install put in the prefix, and
    torva's own folders with them."""
    r = subprocess.run([TOOL, "--build", BUILD, "--target", "uninstall"], capture_output=True,
                       text=True)
    left = [os.path.join(d, f) for d, _, fs in os.walk(prefix) for f in fs]
    folders = [d for d, _, _ in os.walk(prefix) if os.path.basename(d) == "torva"]
    if r.returncode != 0 or left or folders:
        print("FAIL the uninstall target: %d, left %r %r %s" % (r.returncode, left, folders,
                                                                r.stdout[-500:] + r.stderr[-500:]))
        return 1
    print("ok   the uninstall target")
    return 0


def main():
    try:
        if MODE == "prefix":
            inst = Installed(install_prefix())
            failures = run_cases(the_cases(inst))
            failures += uninstall_target(os.path.join(SCRATCH, "prefix"))
        else:
            inst, failures = deb_package(TOOL, sys.argv[5])
            cases = the_cases(inst)
            picked = ["first start, then straight to the tutor", "--help, --version, bad options"]
            failures += run_cases({name: cases[name] for name in picked})
        return 1 if failures else 0
    finally:
        if not os.environ.get("KEEP"):
            shutil.rmtree(SCRATCH, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
