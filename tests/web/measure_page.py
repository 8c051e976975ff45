#!/usr/bin/env python3
"""Measures the web page in headless Chromium: the first frame after the
navigation, the CPU the page costs while it waits on the setup screen next to
a blank page in the same browser, and what the site weighs compressed.

Usage: measure_page.py --site DIR [--seconds N]
"""
import argparse
import gzip
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_test  # noqa: E402


def tree_cpu_seconds(root):
    """User and system time of a process and all its descendants."""
    parents = {}
    times = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        parents[int(entry)] = int(fields[1])
        times[int(entry)] = int(fields[11]) + int(fields[12])
    total = 0
    for pid, ticks in times.items():
        p = pid
        while p not in (0, 1) and p != root:
            p = parents.get(p, 0)
        if p == root:
            total += ticks
    return total / os.sysconf("SC_CLK_TCK")


def idle_share(browser, seconds):
    start = tree_cpu_seconds(browser.process.pid)
    time.sleep(seconds)
    return (tree_cpu_seconds(browser.process.pid) - start) / seconds


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--seconds", type=float, default=20)
    args = parser.parse_args()
    chromium = os.environ.get("VARGOLEX_CHROMIUM") or shutil.which("chromium")
    total = 0
    for name in sorted(os.listdir(args.site)):
        with open(os.path.join(args.site, name), "rb") as f:
            size = len(gzip.compress(f.read(), 9))
        total += size
        print(f"{name}: {size / 1024:.0f} KB gzipped")
    print(f"download, gzipped: {total / 1024:.0f} KB")

    work = tempfile.mkdtemp(prefix="vargolex-measure-")
    server = page_test.serve(args.site)
    port = server.server_address[1]
    try:
        for what in ("blank", "game"):
            browser = page_test.Browser(chromium, os.path.join(work, what))
            try:
                page = page_test.Page(browser)
                if what == "blank":
                    page.open("about:blank")
                    time.sleep(3)
                else:
                    run = page_test.Run(args, page, f"http://127.0.0.1:{port}/index.html", work)
                    run.first_frame()
                    print(f"first frame: {run.measures['first frame after navigation (ms)']} ms")
                    run.title_key()
                    time.sleep(3)
                share = idle_share(browser, args.seconds)
                print(f"{what} page waiting: {100 * share:.2f}% of a core")
            finally:
                browser.close()
    finally:
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
