"""Fails when the code's folders break the layering.

- core/ (no widgets) holds one folder a topic, gui/ the widgets, app/ the
  program's start. Each folder may use the folders below it; a cycle means
  two of them can no longer be built, read or replaced one without the other.
- Nothing in core/ includes gui/ or app/, nor a header of Qt Gui or Qt
  Widgets: the widget-free library must stay so.
- core/ returns facts; words and colours are the window's: no colour
  ("#10B981"), no style-sheet property and no use of the language state
  (LanguageManager) in core/ outside core/i18n/.
- Names follow rooms: what core/<folder>/ declares is in namespace brontel
  or brontel::<folder> (and the namespaces nested in it), so a name such as
  query::join says where its file is.
    include_cycles.py SOURCE-DIR [QT-INCLUDE-DIR...]   (those of Qt Gui and Widgets are read)
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
FOLDERS = sorted(
    str(path.relative_to(root))
    for layer in ("core", "gui")
    for path in (root / layer).iterdir()
    if path.is_dir()
) + ["app"]

# The class headers of Qt Gui and Qt Widgets (<QColor>, <QWidget>, …).
widget_headers = set()
for directory in sys.argv[2:]:
    if pathlib.Path(directory).name not in ("QtGui", "QtWidgets"):
        continue
    for path in pathlib.Path(directory).iterdir():
        if path.is_file() and not path.suffix:
            widget_headers.add(path.name)

INCLUDE = re.compile(r'#include "((?:core|gui)/\w+|app)/')
QT_INCLUDE = re.compile(r"#include <(?:(QtGui|QtWidgets)/)?(\w+)>")
NAMESPACE = re.compile(r"^namespace brontel(?:::(\w+))?", re.MULTILINE)
STYLE = re.compile(r"#[0-9A-Fa-f]{6}\b|\b(?:color|background|font-size|font-weight|border)\s*:\s*\S")

uses = {folder: set() for folder in FOLDERS}
faults = []
for folder in FOLDERS:
    for path in (root / folder).iterdir():
        if path.suffix not in (".h", ".cpp", ".in"):
            continue
        text = path.read_text(encoding="utf-8")
        for used in INCLUDE.findall(text):
            if used != folder and used in uses:
                uses[folder].add(used)
        if folder.startswith("core/"):
            for used in INCLUDE.findall(text):
                if not used.startswith("core/"):
                    faults.append(f"{path.relative_to(root)} includes {used}/, which has widgets")
            for module, header in QT_INCLUDE.findall(text):
                if module or header in widget_headers:
                    faults.append(f"{path.relative_to(root)} includes <{header}> of Qt Gui or Widgets")
            style = STYLE.search(text)
            if style:
                faults.append(f"{path.relative_to(root)} holds a colour or style sheet: {style.group(0)}")
            for name in NAMESPACE.findall(text):
                if name and name != folder[len("core/"):]:
                    faults.append(f"{path.relative_to(root)} declares brontel::{name} in {folder}/")
            if folder != "core/i18n" and "LanguageManager" in text:
                faults.append(f"{path.relative_to(root)} words texts itself (LanguageManager): gui/words/ does")


def cycle_from(folder, path):
    for used in sorted(uses[folder]):
        if used in path:
            return path[path.index(used):] + [used]
        found = cycle_from(used, path + [used])
        if found:
            return found
    return None


for folder in FOLDERS:
    cycle = cycle_from(folder, [folder])
    if cycle:
        faults.append("include cycle: " + " -> ".join(cycle))
        break
if faults:
    print("\n".join(faults))
    sys.exit(1)
for folder in FOLDERS:
    print(f"{folder} -> {', '.join(sorted(uses[folder])) or '(nothing of ours)'}")
