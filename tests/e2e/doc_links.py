#!/usr/bin/env python3
"""Every link of the installed documents points at a file installed beside them, and a link into
a compressed document names it by its installed (.gz) name.

Usage: doc_links.py DOC_DIR
"""
import gzip
import os
import re
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")


def text_of(path):
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rt", encoding="utf-8") as f:
        return f.read()


def main(doc_dir):
    documents = [n for n in sorted(os.listdir(doc_dir)) if re.search(r"\.md(\.gz)?$", n)]
    if not any(n.startswith("README.md") for n in documents):
        sys.exit(f"FAIL: no README.md in {doc_dir}")
    broken = []
    links = 0
    for name in documents:
        for target in LINK.findall(text_of(os.path.join(doc_dir, name))):
            if re.match(r"(#|[a-z]+:)", target):
                continue
            links += 1
            path = target.split("#", 1)[0]
            if not os.path.isfile(os.path.join(doc_dir, path)):
                broken.append(f"{name}: {target}")
    if broken:
        sys.exit("FAIL: links to files that are not installed:\n  " + "\n  ".join(broken))
    print(f"the installed documents' {links} links to files all point at installed files")


if __name__ == "__main__":
    main(sys.argv[1])
