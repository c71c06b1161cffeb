#!/usr/bin/env python3
"""No view of the app puts text into a stock control's label.

    stock_labels.py <app/bar folder>

Qt's stock menu items, list entries, combo boxes and tooltips read their text as markup: a
name from outside holding an image crashes the menu item, and a tooltip fetches the image.
Our own components (VlMenu, VlMenuItem, VlMenuSeparator, VlPicker, VlToolTip) wrap them with
plain-text labels, and VlMasterListRow shows its caller's content in place of the label; every
other file uses those.
"""
import pathlib
import re
import sys

STOCK = re.compile(r"\b(MenuItem|MenuSeparator|ItemDelegate|ComboBox|ToolTip|Menu)\s*\{|\bToolTip\.")
WRAPPERS = {"VlMenu.qml", "VlMenuItem.qml", "VlMenuSeparator.qml", "VlPicker.qml", "VlToolTip.qml", "VlMasterListRow.qml"}


def main():
    root = pathlib.Path(sys.argv[1])
    found = []
    for path in sorted(root.rglob("*.qml")):
        if path.name in WRAPPERS or "tests" in path.relative_to(root).parts:
            continue
        for number, line in enumerate(path.read_text().splitlines(), 1):
            if STOCK.search(line.split("//")[0]):
                found.append(f"{path.relative_to(root)}:{number}: {line.strip()}")
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
