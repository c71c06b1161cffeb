#!/usr/bin/env python3
"""Every page of the built app opens on the canned service without a QML error, and every
canned answer it reads decodes as its record.

    pages_open_clean.py <VelmoraBar> <fixture folder>

Each page is opened with --destination in a fresh home folder, drawn (--snapshot), and the
app's output is searched for what the QML engine prints when a page or a part of it cannot
be built. Unit tests build the views one by one; this catches what only the whole window
shows, such as a component that cannot be made where the window makes it.
"""
import os
import re
import sys
import tempfile

from app_snapshot import app_environment, snapshot

PAGES = ["wiki", "ask", "timeline", "usage", "brain", "sessions", "projects", "settings"]
QML_TROUBLE = re.compile(r"qrc:/.*(Error|error|Cannot|cannot|not ready|not defined|is null|undefined)|"
                         r"Cannot instantiate|Component is not ready|ReferenceError|TypeError: |did not decode")
# The Wiki page also opens a page from the canned list.
PAGE_ARGUMENTS = {"wiki": ["--open-page", "launch-plan"]}


def open_page(binary, fixtures, page):
    """The app's output while it shows `page`, or None when it drew nothing in time."""
    with tempfile.TemporaryDirectory(prefix="velmora-page-") as home:
        log_path = os.path.join(home, "app.log")
        with open(log_path, "w") as log:
            drawn = snapshot(binary, ["--api-fixtures", fixtures, "--destination", page, "--ask", "What is the launch plan?",
                                      *PAGE_ARGUMENTS.get(page, [])],
                             app_environment(home, "dark"), os.path.join(home, "shot.png"), log, 1, patience=120)
        with open(log_path, errors="replace") as log:
            output = log.read()
        return output if drawn else None


def main():
    binary, fixtures = sys.argv[1], sys.argv[2]
    failed = False
    for page in PAGES:
        output = open_page(binary, fixtures, page)
        if output is None:
            print(f"{page}: the window was not drawn")
            failed = True
            continue
        trouble = [line for line in output.splitlines() if QML_TROUBLE.search(line)]
        for line in trouble:
            print(f"{page}: {line}")
        failed = failed or bool(trouble)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
