#!/usr/bin/env python3
"""Pictures of the main window, for looking at: every page signed in on the canned service
(--api-fixtures), a wiki page open, a cited answer, the Ask and Brain failures with answers
taken away, the pages that need a sign-in signed out, the sync footer while syncing is
paused, the Agent Sessions and Usage pages empty, loading, failed and refused, and every page
while the service answers 500; each in dark and light.

    app/bar/tests/shots/window_shots.py [build folder] [output folder] [case name prefix]

Each run has a fresh home folder and no session bus, so nothing of the user's sign-ins or
settings is read. The pictures are written as <case>-<dark|light>.png.
"""
import datetime
import json
import os
import shutil
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

from app_snapshot import app_environment, snapshot

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))))
BUILD = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
OUT = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else "window-shots")
ONLY = sys.argv[3] if len(sys.argv) > 3 else ""
BINARY = os.path.join(BUILD, "Velmora", "bin", "VelmoraBar")
FIXTURES = os.path.join(BUILD, "app", "bar", "tests", "fixtures", "api")
QUESTION = "What is the launch plan?"
PAGES = ["wiki", "ask", "timeline", "usage", "brain", "sessions", "projects", "settings"]


def fixtures_without(work, removed):
    """A copy of the canned service with the named answers taken away."""
    folder = os.path.join(work, "fixtures-without-" + "-".join(name.split(".")[0] for name in removed))
    if not os.path.isdir(folder):
        shutil.copytree(FIXTURES, folder)
        for name in removed:
            os.remove(os.path.join(folder, name))
    return folder


def fixtures_with(work, tag, answers):
    """A copy of the canned service with the named files written (an answer, or its .status
    or .delay beside it)."""
    folder = os.path.join(work, "fixtures-with-" + tag)
    if not os.path.isdir(folder):
        shutil.copytree(FIXTURES, folder)
        for name, text in answers.items():
            with open(os.path.join(folder, name), "w") as file:
                file.write(text if isinstance(text, str) else json.dumps(text))
    return folder


# What a proxy in front of a failing service sends: a page of HTML, too long to pass as a message.
PROXY_ERROR = "<!DOCTYPE html><html><head><title>500 Internal Server Error</title></head><body>" + \
    "<h1>Internal Server Error</h1><p>The server encountered an internal error and was unable to complete " + \
    "your request. Either the server is overloaded or there is an error in the application.</p>" * 3 + "</body></html>"

# The service's answers the pages ask for, each failing with a 500; the account's stays good.
FAILING = ["GET_v1_pages.json", "GET_v1_search.json", "POST_v1_ask.json", "GET_v1_sources.json",
           "GET_v1_sources_projects.json", "GET_v1_usage_daily.json", "GET_v1_settings_budgets.json",
           "GET_v1_graph.json", "GET_v1_models.json", "GET_v1_tokens.json"]


def failing_answers():
    answers = {}
    for name in FAILING:
        answers[name] = PROXY_ERROR
        answers[name + ".status"] = "500"
    return answers


def usage_of_a_year():
    """The canned usage answer with a day for each of 365 days."""
    with open(os.path.join(FIXTURES, "GET_v1_usage_daily.json")) as file:
        usage = json.load(file)
    first = datetime.date(2025, 12, 17)
    usage["days"] = [{"day": (first + datetime.timedelta(days=i)).isoformat(), "model_requests": (i * 37) % 180 + 20,
                      "prompt_tokens": (i * 7919) % 90000 + 10000, "completion_tokens": (i * 4241) % 30000 + 3000}
                     for i in range(365)]
    usage["status"] = "ok"
    usage["month_to_date_usd_micros"] = 61230000
    return usage


def page_states(work):
    """The Agent Sessions and Usage pages in the states worth a look: with data, empty, still
    loading, failed, refused."""
    slow = "60000"
    yield "timeline-record", ["--destination", "timeline", "--select-first"], {}
    yield "timeline-empty", ["--destination", "timeline"], {"GET_v1_sources.json": {"sources": []},
                                                            "GET_v1_sources_projects.json": {"projects": []}}
    yield "timeline-loading", ["--destination", "timeline"], {"GET_v1_sources.json.delay": slow}
    yield "timeline-failed", ["--destination", "timeline"], {
        "GET_v1_sources.json": {"error": "The sources service is down for maintenance."},
        "GET_v1_sources.json.status": "500"}
    # A window tall enough for both charts under the cards.
    tall = ["-qwindowgeometry", "1180x1500"]
    yield "usage-charts", ["--destination", "usage", *tall], {}
    yield "usage-year", ["--destination", "usage", *tall], {"GET_v1_usage_daily.json": usage_of_a_year()}
    yield "usage-empty", ["--destination", "usage"], {"GET_v1_usage_daily.json": {"days": []},
                                                      "GET_v1_settings_budgets.json.status": "500"}
    # A workspace that has used nothing and set no limit.
    yield "usage-nothing", ["--destination", "usage", *tall], {
        "GET_v1_usage_daily.json": {"workspace_id": "ws_fixture", "days": []},
        "GET_v1_settings_budgets.json": {"settings": {}}}
    yield "usage-loading", ["--destination", "usage"], {"GET_v1_usage_daily.json.delay": slow}
    yield "usage-forbidden", ["--destination", "usage"], {
        "GET_v1_usage_daily.json": {"error": "Only workspace admins can read usage."},
        "GET_v1_usage_daily.json.status": "403"}
    yield "usage-failed", ["--destination", "usage"], {
        "GET_v1_usage_daily.json": {"error": "Usage is being recounted; try again in a minute."},
        "GET_v1_usage_daily.json.status": "500"}


def cases(work):
    for page in PAGES:
        yield f"signed-in-{page}", ["--api-fixtures", FIXTURES, "--destination", page], 10 if page == "brain" else 3, {}
    yield "wiki-page", ["--api-fixtures", FIXTURES, "--destination", "wiki", "--open-page", "launch-plan"], 3, {}
    yield "ask-answer", ["--api-fixtures", FIXTURES, "--destination", "ask", "--ask", QUESTION], 3, {}
    yield "ask-failed", ["--api-fixtures", fixtures_without(work, ["POST_v1_ask.json"]),
                         "--destination", "ask", "--ask", QUESTION], 3, {}
    yield "brain-failed", ["--api-fixtures", fixtures_without(work, ["GET_v1_graph.json"]),
                           "--destination", "brain"], 3, {}
    for page in ["wiki", "ask", "brain"]:
        yield f"signed-out-{page}", ["--destination", page], 3, {}
    yield "footer-paused", ["--api-fixtures", FIXTURES, "--destination", "settings"], 3, {"paused": "true"}
    # Every page while the service answers 500.
    failing = fixtures_with(work, "failing", failing_answers())
    for page in PAGES:
        extra = ["--ask", QUESTION] if page == "ask" else []
        yield f"failing-{page}", ["--api-fixtures", failing, "--destination", page, *extra], \
            10 if page == "brain" else 3, {}
    for name, arguments, answers in page_states(work):
        yield name, ["--api-fixtures", fixtures_with(work, name, answers) if answers else FIXTURES, *arguments], 3, {}


def shoot(work, name, arguments, delay, settings, appearance):
    home = tempfile.mkdtemp(prefix="home-", dir=work)
    if settings:
        os.makedirs(os.path.join(home, "config", "Velmora"))
        with open(os.path.join(home, "config", "Velmora", "VelmoraBar.conf"), "w") as file:
            file.write("[General]\n" + "".join(f"{key}={value}\n" for key, value in settings.items()))
    shot = os.path.join(OUT, f"{name}-{appearance}.png")
    if os.path.exists(shot):
        os.remove(shot)
    with open(os.path.join(work, f"{name}-{appearance}.log"), "w") as log:
        drawn = snapshot(BINARY, arguments, app_environment(home, appearance), shot, log, delay)
    return f"{name}-{appearance}: {shot}" if drawn else f"{name}-{appearance}: no picture (see {log.name})"


def main():
    os.makedirs(OUT, exist_ok=True)
    work = tempfile.mkdtemp(prefix="velmora-window-shots-")
    runs = [(name, arguments, delay, settings, appearance)
            for name, arguments, delay, settings in cases(work) if name.startswith(ONLY)
            for appearance in ("dark", "light")]
    with ThreadPoolExecutor(max_workers=2) as pool:
        for line in pool.map(lambda run: shoot(work, *run), runs):
            print(line)
    print(f"logs in {work}")


if __name__ == "__main__":
    main()
