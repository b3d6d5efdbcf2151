#!/usr/bin/env python3
"""Checks what the README and docs/ promise that a script can check.

    python3 scripts/check_docs.py [--program <path to fieldrun>] [--root <repository>]

- README.md stays under README_MAX_LINES lines;
- every repository path the documents name in backticks exists (a file or a folder; paths of the
  game's data are looked up in the sample, without regard to case, as the resource manager does);
- every switch of `fieldrun` they name is in `fieldrun --help`, or is a console variable;
- no sentence of over 80 characters is in two of these documents (one subject, one place);
- every console command they name ("console command `x`", "the console line `x ...`") is in the
  console's list (`help`).

The switches and commands need the program: with --program the script runs it (its help, and one
offscreen start with the console's `help` in a temporary game folder and home); without, those
two checks are skipped with a line saying so. Exit status 0 when everything holds, 1 otherwise,
each fault on a line of its own.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

README_MAX_LINES = 300

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))  # --root changes it
TOP_FOLDERS = ("Src/", "Tests/", "docs/", "scripts/", "Sample/", "Platform/", "Libraries/", "Fuzz/",
               "cmake/", ".ci/")
# Include paths start with their library's root (docs/ARCHITECTURE.md).
INCLUDE_ROOTS = {
    "app/": "Src/app/", "logic/": "Src/logic/", "engine/": "Src/engine/", "dsp/": "Src/dsp/",
    "ui/": "Src/ui/", "online/": "Src/online/", "sound/": "Src/sound/", "harness/": "Src/harness/",
    "zorez/": "Libraries/ZORez/Src/", "platform/": "Platform/",
}
# Game data paths, as scripts and screens name them, live in the sample's folders.
DATA_ROOTS = ("data/", "game/", "Data/")
SAMPLE_DATA = ("Sample", "Sample/PackageSources")
FOLDER_PATH = re.compile(r"^[A-Za-z0-9_.\-]+(/[A-Za-z0-9_.\-]+)*/?$")


def documents():
    files = [os.path.join(ROOT, "README.md")]
    docs = os.path.join(ROOT, "docs")
    files += sorted(os.path.join(docs, f) for f in os.listdir(docs) if f.endswith(".md"))
    return files


def spans(text):
    """Backticked spans with the text before each (code blocks of indented lines are not spans)."""
    for match in re.finditer(r"`([^`\n]+)`", text):
        yield match.group(1), text[max(0, match.start() - 40):match.start()]


def exists_ignoring_case(base, relative):
    path = base
    for part in [p for p in relative.split("/") if p]:
        if not os.path.isdir(path):
            return False
        names = {n.lower(): n for n in os.listdir(path)}
        if part.lower() not in names:
            return False
        path = os.path.join(path, names[part.lower()])
    return True


def path_fault(span):
    """The fault of a span that names a repository path, or None (also for spans that are no path)."""
    if not FOLDER_PATH.match(span) or "/" not in span:
        return None
    if span.startswith(TOP_FOLDERS) or span in ("README.md",):
        return None if os.path.exists(os.path.join(ROOT, span)) else "no such path"
    for root, folder in INCLUDE_ROOTS.items():
        if span.startswith(root) and re.search(r"\.(h|cpp)$", span):
            return None if os.path.exists(os.path.join(ROOT, folder + span[len(root):])) else "no such source"
    if span.startswith(DATA_ROOTS) and "." in span.rsplit("/", 1)[-1]:
        if any(exists_ignoring_case(os.path.join(ROOT, base), span) for base in SAMPLE_DATA):
            return None
        return "no such sample file"
    return None


SWITCH = re.compile(r"^(--?[A-Za-z][A-Za-z0-9_]*)(=.*)?$")
PROGRAM_WORDS = ("fieldrun", "fieldrun_DX10", "build/release/bin/fieldrun", "build/release/bin/fieldrun_DX10",
                 "bash scripts/run.sh")


def switches_named(span, before):
    """Switches of the game a span names: a lone `-name=value` where the text calls it a switch (or
    in a table row), or the switches of a command line that starts one of the programs. Compiler
    and build options (`-march=native`, `-DFIELDRUN_PCH=ON`) are spans of the other kind."""
    words = span.split()
    if len(words) == 1:
        match = SWITCH.match(words[0])
        line = before.rsplit("\n", 1)[-1]
        cmake_option = re.match(r"^-D[A-Z0-9_]+=", words[0])
        if match and not cmake_option and (re.search(r"switch", before) or line.lstrip().startswith("|")):
            return [match.group(1)]
        return []
    for lead in PROGRAM_WORDS:
        lead_words = lead.split()
        if words[:len(lead_words)] == lead_words:
            found = []
            for word in words[len(lead_words):]:
                match = SWITCH.match(word)
                if match:
                    found.append(match.group(1))
            return found
    return []


COMMAND_CONTEXT = re.compile(r"(console (command|commands|line|lines)|the command|on the console|console's)\s*$")


def command_named(span, before):
    """The first word of a console command a span names, or None."""
    if not COMMAND_CONTEXT.search(before):
        return None
    word = span.split()[0] if span.split() else ""
    return word if re.match(r"^[a-z_][a-z0-9_]*$", word) else None


def game_folder(program):
    """A temporary game folder beside a link to the program, and a home for its user files."""
    folder = tempfile.mkdtemp(prefix="check_docs_")
    bin_folder = os.path.dirname(os.path.abspath(program))
    name = os.path.basename(program)
    for entry in os.listdir(bin_folder):
        if entry == name or entry.endswith((".log", ".bak", ".result")) or entry == "autoexec.cfg":
            continue
        os.symlink(os.path.join(bin_folder, entry), os.path.join(folder, entry))
    try:
        os.link(program, os.path.join(folder, name))
    except OSError:
        shutil.copy2(program, os.path.join(folder, name))
    home = os.path.join(folder, "home")
    os.makedirs(home)
    return folder, os.path.join(folder, name), home


def program_facts(program, variables):
    """The switches of --help, the console's commands and which of `variables` the console knows."""
    out = subprocess.run([program, "--help"], capture_output=True, text=True, timeout=120).stdout
    switches = set(re.findall(r"^\s+(--?[A-Za-z][A-Za-z0-9_]*)", out, re.M))
    switches |= set(re.findall(r",\s+(--?[A-Za-z][A-Za-z0-9_]*)", out))
    folder, linked, home = game_folder(program)
    try:
        with open(os.path.join(folder, "autoexec.cfg"), "w") as script:
            script.write("help\n")
            for variable in variables:
                script.write("help %s\n" % variable)
            script.write("quit\n")
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local/share"), XDG_STATE_HOME=os.path.join(home, ".local/state"),
                   XDG_DOCUMENTS_DIR=os.path.join(home, "Documents"))
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        subprocess.run([linked, "-recorder=1"], cwd=folder, env=env, stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=600)
        with open(os.path.join(folder, os.path.basename(program) + ".log"), errors="replace") as log:
            text = log.read()
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    # The last list is the whole one: the start-up scripts run twice, the first time before the
    # engine, interface and sound have registered their commands.
    lists = re.findall(r"Commands available are:\n((?:[^\n>\[]*\n)+)", text)
    commands = set(lists[-1].split()) if lists else set()
    known_variables = set()
    for variable in variables:
        # The console answers a name it knows with that name's own line, and any other with its
        # general syntax line and the command list.
        answer = re.search(r">help %s\n([^\n]*)" % re.escape(variable), text)
        if answer and answer.group(1).startswith(variable + " "):
            known_variables.add(variable)
    return switches, commands, known_variables


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", help="the fieldrun executable whose switches and commands are checked")
    parser.add_argument("--root", help="the repository whose documents are checked (default: this one)")
    args = parser.parse_args()
    if args.root:
        global ROOT
        ROOT = os.path.abspath(args.root)

    faults = []
    with open(os.path.join(ROOT, "README.md")) as readme:
        length = len(readme.read().splitlines())
    if length > README_MAX_LINES:
        faults.append("README.md: %d lines, more than %d" % (length, README_MAX_LINES))

    sentences = {}
    for path in documents():
        with open(path) as document:
            flat = re.sub(r"\s+", " ", document.read())
        for sentence in re.split(r"(?<=[.!?]) ", flat):
            if len(sentence) > 80:
                sentences.setdefault(sentence, set()).add(os.path.relpath(path, ROOT))
    for sentence, where in sentences.items():
        if len(where) > 1:
            faults.append("%s: the same sentence: %s..." % (", ".join(sorted(where)), sentence[:80]))

    named_switches = []  # (file, switch)
    named_commands = []  # (file, command)
    for path in documents():
        relative = os.path.relpath(path, ROOT)
        with open(path) as document:
            text = document.read()
        for span, before in spans(text):
            fault = path_fault(span)
            if fault:
                faults.append("%s: `%s`: %s" % (relative, span, fault))
            named_switches += [(relative, s) for s in switches_named(span, before)]
            command = command_named(span, before)
            if command:
                named_commands.append((relative, command, span))

    if args.program:
        candidates = sorted({s.lstrip("-") for _, s in named_switches})
        switches, commands, variables = program_facts(args.program, candidates)
        if not commands:
            faults.append("%s: the console's command list was not found in its log" % args.program)
        for relative, switch in named_switches:
            if switch not in switches and switch.lstrip("-") not in variables:
                faults.append("%s: switch %s is neither in --help nor a console variable" % (relative, switch))
        if commands:
            for relative, command, span in named_commands:
                if command not in commands and command not in variables:
                    faults.append("%s: `%s`: no console command %s" % (relative, span, command))
    else:
        print("check_docs: no --program given; switches and console commands not checked")

    for fault in faults:
        print("check_docs: " + fault)
    print("check_docs: %d documents, %d switches and %d console commands named, %d faults"
          % (len(documents()), len(named_switches), len(named_commands), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
