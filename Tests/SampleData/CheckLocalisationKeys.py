"""Every text key the program can show is in the sample's localisation.

The keys are gathered from the sources: the literal a Localize call takes, every "MSG_..." literal
(message boxes and their captions), every "$KEY" literal (a text the box or the window translates
when it is shown), and the "$KEY" texts of the sample's interface scripts. A key that the
localisation lacks reaches the player as the bare key ("MSG_CANNOT_CREATE_FILE").

Usage: CheckLocalisationKeys.py <source folder> <localisation file> <interface scripts folder>
"""
import pathlib
import re
import sys

# "$NAME" literals that are no texts: a settings path variable and a data file's named constant;
# and the prefixes the statistics service and the peer chat put before a server's reason to find
# its text (a reason without one is shown as the server sent it).
NOT_TEXTS = {"CURRENT_CAMPAIGN", "UA_RUN", "MSG_GAMESPY_", "MSG_GAMESPY_TXT_"}
# Keys the code holds in named constants before it localises them: the caption of a campaign, a
# mission or a skirmish page that has none of its own.
HELD_KEYS = {"untitled": "ui/FrontEnd"}

LOCALIZE_CALL = re.compile(r'\bLocalize(?:Narrow|IfKey)?\(\s*(?:kv::kvString\()?u?"\$?([A-Za-z0-9_]+)"')
MESSAGE_KEY = re.compile(r'u?"\$?(MSG_[A-Za-z0-9_]+)"')
DOLLAR_KEY = re.compile(r'u?"\$([A-Z][A-Z0-9_]+)"')
LINE_COMMENT = re.compile(r'//[^\n]*')


def code_keys(sources):
    keys = {}
    for path in sorted(sources.rglob("*")):
        if path.suffix not in (".cpp", ".h") or not path.is_file():
            continue
        text = LINE_COMMENT.sub("", path.read_text(encoding="utf-8", errors="replace"))
        for pattern in (LOCALIZE_CALL, MESSAGE_KEY, DOLLAR_KEY):
            for match in pattern.finditer(text):
                key = match.group(1)
                if key not in NOT_TEXTS:
                    keys.setdefault(key, path.relative_to(sources).as_posix())
    return keys


def script_keys(scripts):
    keys = {}
    for path in sorted(scripts.rglob("*.lua")):
        text = path.read_text(encoding="utf-8", errors="replace")
        for match in re.finditer(r'"\$([A-Z][A-Z0-9_]+)"', text):
            keys.setdefault(match.group(1), path.relative_to(scripts).as_posix())
    return keys


def localised(path):
    keys = set()
    for line in path.read_text(encoding="cp1252").splitlines():
        if "\t" not in line:
            continue
        key = line.split("\t", 1)[0].strip(" \t=")
        if key and key[0] not in "#;":
            keys.add(key)
    return keys


def main():
    sources, table, scripts = (pathlib.Path(argument) for argument in sys.argv[1:4])
    known = localised(table)
    used = code_keys(sources)
    # The sources must yield the keys this test was written against, or the patterns broke.
    for expected in ("MSG_CANNOT_CREATE_FILE", "MSG_ERROR_CAPTION", "SELECT_CAMPING_FINISHED", "UI_TRANSPORT_HINT"):
        if expected not in used:
            print(f"the scan of {sources} found no use of {expected}")
            return 1
    used.update(HELD_KEYS)
    used.update(script_keys(scripts))
    missing = sorted((key, where) for key, where in used.items() if key not in known)
    for key, where in missing:
        print(f"{key}: used in {where}, not in {table.name}")
    print(f"{len(used)} keys used, {len(missing)} missing")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
