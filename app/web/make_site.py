#!/usr/bin/env python3
"""Puts the page's own files beside the built game in the site folder.

  make_site.py SOURCE_DIR SITE_DIR BROTLI

- index.html gets the sizes of the files the loading bar counts, so the bar
  shows a total from the first byte;
- sw.js gets the list of every file the game needs and a version made from
  their contents: the service worker keeps exactly those, and a new build is
  a new worker with a new cache;
- every text-like file gets a .gz and a .br beside it, for a server to send
  with its Content-Encoding (scripts/web-serve.py does).
"""
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

# The files the loading bar counts: the two big downloads.
COUNTED = ["talgrove.wasm", "talgrove.data"]
# What a start without network needs; "./" is answered with index.html.
PRECACHE = ["index.html", "page.js", "talgrove.js", "talgrove.wasm", "talgrove.data",
            "manifest.webmanifest", "icon.svg", "icon-192.png", "icon-512.png"]
COMPRESSED = (".html", ".js", ".wasm", ".data", ".webmanifest", ".svg")


def write_if_changed(path, text):
    data = text.encode()
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path, "wb") as f:
        f.write(data)


def compress(path, brotli):
    mtime = os.stat(path).st_mtime
    gz, br = path + ".gz", path + ".br"
    if not (os.path.exists(gz) and os.stat(gz).st_mtime >= mtime):
        with open(path, "rb") as f, open(gz + ".tmp", "wb") as out:
            # mtime 0: the same file for the same input.
            with gzip.GzipFile(fileobj=out, mode="wb", compresslevel=9, mtime=0) as z:
                shutil.copyfileobj(f, z)
        os.replace(gz + ".tmp", gz)
    if not (os.path.exists(br) and os.stat(br).st_mtime >= mtime):
        subprocess.run([brotli, "-q", "11", "-f", "-o", br + ".tmp", path], check=True)
        os.replace(br + ".tmp", br)


def main():
    source, site, brotli = sys.argv[1:4]
    sizes = {name: os.path.getsize(os.path.join(site, name)) for name in COUNTED}
    with open(os.path.join(source, "index.html")) as f:
        page = f.read()
    assert "@LOAD_BYTES@" in page and "@LOAD_TEXT@" in page
    # The count as the page's script writes it, there before the script runs.
    start = "0.0 MB of %.1f MB" % (sum(sizes.values()) / 1e6)
    page = page.replace("@LOAD_BYTES@", json.dumps(sizes)).replace("@LOAD_TEXT@", start)
    write_if_changed(os.path.join(site, "index.html"), page)
    for name in ["page.js", "manifest.webmanifest"]:
        with open(os.path.join(source, name)) as f:
            write_if_changed(os.path.join(site, name), f.read())

    digest = hashlib.sha256()
    for name in PRECACHE:
        with open(os.path.join(site, name), "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    with open(os.path.join(source, "sw.js")) as f:
        worker = f.read()
    assert "@PRECACHE@" in worker and "@VERSION@" in worker
    worker = worker.replace("@PRECACHE@", json.dumps(PRECACHE)).replace("@VERSION@", digest.hexdigest()[:16])
    write_if_changed(os.path.join(site, "sw.js"), worker)

    for name in sorted(os.listdir(site)):
        if name.endswith(COMPRESSED):
            compress(os.path.join(site, name), brotli)


if __name__ == "__main__":
    main()
