#!/usr/bin/env python3
"""Pictures of the main window, for looking at: every page signed in on the canned service
(--api-fixtures), a wiki page open, a cited answer, the Ask and Brain failures with answers
taken away, the pages that need a sign-in signed out, the sync footer while syncing is
paused, the Agent Sessions and Usage pages empty, loading, failed and refused, every page
while the service answers 500, every page at the window's least size, Recent Sessions with
long names and paths, Usage, Settings and Projects & Sync in a wide window, and a home of
10,000 sessions; each in dark and light.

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


# A project path of 341 characters, as a deep checkout may have.
LONG_PATH = ("/home/ada/work/clients-and-partners/" + "/".join(f"integration-workspace-{i:02d}" for i in range(14))
             )[:341 - len("/velmora-desktop")].rstrip("/-") + "/velmora-desktop"
assert len(LONG_PATH) == 341
LONG_REPO = "velmora-desktop-companion-for-linux"


def transcript(home, repo, session, stamp):
    """A transcript of one line for `repo` (made too), where the agent keeps its sessions."""
    os.makedirs(repo, exist_ok=True)
    folder = os.path.join(home, ".claude", "projects", repo.replace("/", "-")[-200:])
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, session + ".jsonl"), "w") as file:
        file.write(json.dumps({"type": "user", "sessionId": session, "cwd": repo, "uuid": "u-" + session,
                               "parentUuid": None, "timestamp": stamp,
                               "message": {"role": "user", "content": "hello"}}) + "\n")


def home_with_long_names(home):
    transcript(home, os.path.join(home, "src", LONG_REPO), "s-long", "2026-12-16T09:12:00Z")
    transcript(home, home + LONG_PATH[len("/home/ada"):], "s-path", "2026-12-16T08:00:00Z")
    transcript(home, os.path.join(home, "src", "app"), "s-short", "2026-12-15T16:05:00Z")


def home_with_many_sessions(home):
    """10,000 sessions over 40 repositories, made here rather than kept in the repository."""
    start = datetime.datetime(2026, 12, 16, 9, 0, tzinfo=datetime.timezone.utc)
    for i in range(10000):
        stamp = (start - datetime.timedelta(minutes=7 * i)).strftime("%Y-%m-%dT%H:%M:%SZ")
        transcript(home, os.path.join(home, "src", f"repo-{i % 40:02d}"), f"s-{i:05d}", stamp)


def long_sources():
    """The canned sessions list with a project named by a 341-character path."""
    with open(os.path.join(FIXTURES, "GET_v1_sources.json")) as file:
        sources = json.load(file)
    sources["sources"][0]["project"] = LONG_PATH
    sources["sources"][0]["path"] = LONG_PATH + "/.sessions/s-1.jsonl"
    return sources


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
    # The window at its least size: every page fits, detail panes stack over their lists.
    least = ["-qwindowgeometry", "900x560"]
    long_names = fixtures_with(work, "long-names", {"GET_v1_sources.json": long_sources(), "GET_v1_sources_projects.json": {
        "projects": [{"project": LONG_PATH, "sources": 3}, {"project": "app", "sources": 12}]}})
    for page in PAGES:
        yield f"least-{page}", ["--api-fixtures", long_names, "--destination", page, *least], \
            10 if page == "brain" else 3, {}, home_with_long_names
    yield "least-timeline-record", ["--api-fixtures", long_names, "--destination", "timeline", "--select-first",
                                    *least], 3, {}, None
    yield "least-sessions-record", ["--api-fixtures", long_names, "--destination", "sessions", "--select-first",
                                    *least], 5, {}, home_with_long_names
    yield "sessions-long-names", ["--api-fixtures", long_names, "--destination", "sessions"], 5, {}, home_with_long_names
    yield "sessions-long-names-record", ["--api-fixtures", long_names, "--destination", "sessions", "--select-first"], \
        5, {}, home_with_long_names
    yield "timeline-long-path", ["--api-fixtures", long_names, "--destination", "timeline", "--select-first"], 3, {}, None
    # A wide window: the single-column pages keep their column centred at its greatest width.
    wide = ["-qwindowgeometry", "1600x1000"]
    for page in ["usage", "settings", "projects"]:
        yield f"wide-{page}", ["--api-fixtures", long_names, "--destination", page, *wide], 3, {}, home_with_long_names
    yield "sessions-ten-thousand", ["--api-fixtures", FIXTURES, "--destination", "sessions"], 40, {}, \
        home_with_many_sessions
    yield "sessions-ten-thousand-least", ["--api-fixtures", FIXTURES, "--destination", "sessions", *least], 40, {}, \
        home_with_many_sessions


def shoot(work, name, arguments, delay, settings, make_home, appearance):
    home = tempfile.mkdtemp(prefix="home-", dir=work)
    if make_home:
        make_home(home)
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
    runs = [(name, arguments, delay, settings, (home or [None])[0], appearance)
            for name, arguments, delay, settings, *home in cases(work) if name.startswith(ONLY)
            for appearance in ("dark", "light")]
    with ThreadPoolExecutor(max_workers=2) as pool:
        for line in pool.map(lambda run: shoot(work, *run), runs):
            print(line)
    print(f"logs in {work}")


if __name__ == "__main__":
    main()
