#!/usr/bin/env python3
"""Two copies of fieldrun play a LAN battle on this machine, from the main menu to its outcome.

Each copy runs offscreen in a game folder and home of its own, played by an input script
(Tests/app/Main/LanMatch/host.txt and guest.txt, the scripts the LAN match test plays), on
127.0.0.1 only (FIELDRUN_LAN_ADDRESS) from UDP port 44497 up: the host sends the guest a line
through the messenger, creates a stage of one against one, the guest joins, swaps rows, sends a
messenger line to all players and gets ready, the host starts; in the battle the guest then
surrenders. The script says whether every checksum round the host's server compared
agreed and how the battle ended, and exits with 0 only when both did as expected.

    python3 scripts/lan_battle.py [--bin build/release/bin] [--keep] [--first-round]
"""
import argparse
import fcntl
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCRIPTS = os.path.join(ROOT, "Tests", "app", "Main", "LanMatch")

# After the test's scripts: the battle runs on, then the guest surrenders from the in-game menu
# and both copies wait for the battle's end.
OUTCOME = {
    "host": "frames 400\nshot outcome.dds\n",
    "guest": ("battle 24000\nkey 41 down\nkey 41 up\nframes 5\nwait btn_OnIngameSurrender\nwindow btn_OnIngameSurrender\n"
              "frames 2\npress left\nframes 1\nrelease left\nframes 5\nwait btnYes\nwindow btnYes\nframes 2\n"
              "press left\nframes 1\nrelease left\nframes 100\nshot outcome.dds\n"),
}
NICKS = {"host": "Anna", "guest": "Bert"}


def game_folder(base, role, binary, outcome):
    folder = os.path.join(base, role)
    os.makedirs(os.path.join(folder, "replay"))
    for entry in ("game", "packages", "PackageSources"):
        os.symlink(os.path.realpath(os.path.join(binary, entry)), os.path.join(folder, entry))
    shutil.copy2(os.path.join(binary, "fieldrun"), os.path.join(folder, "fieldrun"))
    with open(os.path.join(folder, "autoexec.cfg"), "w") as out:
        out.write("FANCY_MODE_TIME 3600\ngame fps 10\ninput_script played.txt\n")
    with open(os.path.join(SCRIPTS, role + ".txt")) as script, open(os.path.join(folder, "played.txt"), "w") as out:
        out.write(script.read() + (OUTCOME[role] if outcome else "") + "quit\n")
    return folder


def start(folder, role):
    home = os.path.join(folder, "home")
    env = dict(os.environ)
    for name, path in (("HOME", home), ("XDG_CONFIG_HOME", home + "/.config"), ("XDG_DATA_HOME", home + "/.local/share"),
                       ("XDG_STATE_HOME", home + "/.local/state"), ("XDG_CACHE_HOME", home + "/.cache"),
                       ("XDG_RUNTIME_DIR", home + "/run")):
        os.makedirs(path, exist_ok=True)
        env[name] = path
    os.chmod(home + "/run", 0o700)
    if role == "host":
        # The host remembers one against one from an earlier game (the interface's per-user
        # profile), as the LAN match test's host does.
        profile = os.path.join(home, ".config", "Kelvane.Net", "IRONVALE")
        os.makedirs(profile, exist_ok=True)
        with open(os.path.join(profile, "profile.reg"), "w") as out:
            out.write("fieldrun registry profile 1\n[UIMultiplayer_HostPage]\n4 GameType=00000000\n")
        os.chmod(os.path.join(profile, "profile.reg"), 0o600)
    env.update(USERNAME=NICKS[role], FIELDRUN_LAN_ADDRESS="127.0.0.1", FIELDRUN_LAN_PORT="44497")
    errors = open(os.path.join(folder, "stderr.txt"), "w")
    return subprocess.Popen([os.path.join(folder, "fieldrun"), "-console=1"], cwd=folder, env=env,
                            stdout=subprocess.DEVNULL, stderr=errors)


def log(folder):
    if not os.path.exists(os.path.join(folder, "fieldrun.log")):
        return []
    with open(os.path.join(folder, "fieldrun.log"), encoding="utf-8", errors="replace") as lines:
        return lines.read().splitlines()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "release", "bin"),
                        help="the folder of the built fieldrun and its sample data")
    parser.add_argument("--keep", action="store_true", help="keep the copies' folders (their logs and shots)")
    parser.add_argument("--first-round", action="store_true",
                        help="end where the test ends, after the first agreed checksum round")
    parser.add_argument("--limit", type=int, default=600, help="seconds the copies may take")
    arguments = parser.parse_args()
    if not os.path.exists(os.path.join(arguments.bin, "fieldrun")):
        sys.exit("lan_battle: no fieldrun in %s (cmake --build build/release --target fieldrun)" % arguments.bin)
    # The machine's LAN ports on 127.0.0.1 are one resource: the lock the LAN tests hold, so that a
    # test running meanwhile does not list these copies (nor these its).
    ports = open("/tmp/fieldrun-lan-ports-%d.lock" % os.getuid(), "a")
    fcntl.flock(ports, fcntl.LOCK_EX)
    base = tempfile.mkdtemp(prefix="lan_battle_")
    folders = {role: game_folder(base, role, arguments.bin, not arguments.first_round) for role in ("host", "guest")}
    deadline = time.monotonic() + arguments.limit
    # The guest starts once the host has its game port, so that the host holds the first one.
    copies = {"host": start(folders["host"], "host")}
    while not any(line.startswith("gs::appNetLayerGT2::Open: port") for line in log(folders["host"])):
        if time.monotonic() > deadline or copies["host"].poll() is not None:
            break
        time.sleep(0.1)
    copies["guest"] = start(folders["guest"], "guest")
    exits = {}
    for role, copy in copies.items():
        try:
            exits[role] = copy.wait(timeout=max(1, deadline - time.monotonic()))
        except subprocess.TimeoutExpired:
            copy.kill()
            exits[role] = "killed after %d s" % arguments.limit
    logs = {role: log(folders[role]) for role in folders}
    agreed = [line for line in logs["host"] if re.search(r"GameServer: checksum round \d+ at \d+ ms: 2 clients agree", line)]
    disagreed = [line for line in logs["host"] if "the clients disagree" in line]
    failed = {role: [line for line in logs[role] if line.startswith("input_script:") and "cannot do" in line]
              for role in folders}
    outcome = {role: [line for line in logs[role] if line.startswith("GameClient: phase 6 (outcome)")] for role in folders}
    ok = True
    for role in folders:
        print("lan_battle: %s exited %s" % (role, exits[role]))
        for line in failed[role]:
            print("lan_battle: %s: %s" % (role, line))
        ok = ok and exits[role] == 0 and not failed[role] and (arguments.first_round or bool(outcome[role]))
    print("lan_battle: %d checksum rounds agreed, %d disagreed" % (len(agreed), len(disagreed)))
    ok = ok and bool(agreed) and not disagreed
    print("lan_battle: %s" % ("the battle reached its outcome on both copies, every checksum round agreed" if ok
                              else "FAILED: folders kept in " + base))
    if ok and not arguments.keep:
        shutil.rmtree(base, ignore_errors=True)
    elif ok:
        print("lan_battle: folders in " + base)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
