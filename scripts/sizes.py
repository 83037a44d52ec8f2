#!/usr/bin/env python3
"""Lists the C++ files and functions that have grown past the house limits.

    scripts/sizes.py [--file-lines 600] [--function-lines 120] [--all] [DIR...]

Default folders: engine game app. A function is counted from the first line
of its signature to its closing brace; lambdas and local classes count as
part of the function that holds them. Known exceptions are listed in
scripts/sizes-exceptions.txt (one "path" or "path:Function" a line, with a
reason after a '#'); they are shown but do not fail the run.

Lexer-light: comments, string and character literals are blanked out, then
braces are matched and each opening brace is classed by the text before it
(namespace, class-like, or function). Exits 1 when an offender is not an
exception.
"""
import argparse
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCES = (".cpp", ".h", ".hpp", ".cc")
CLASS_WORDS = re.compile(r"\b(class|struct|union|enum)\b")
CONTROL = re.compile(r"^\s*(if|for|while|switch|catch|do|else|try)\b")


def blank(text):
    """The text with comments and literals replaced by spaces, newlines kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not text[i - 1].isalnum()):
            open_paren = text.find("(", i)
            delim = text[i + 2 : open_paren]
            j = text.find(")" + delim + '"', open_paren)
            j = n if j < 0 else j + len(delim) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            # A digit separator (1'000) is no character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                out.append(" ")
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * (j - i - 2) + c if j - i >= 2 else " ")
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def name_of(head):
    """The function's name from the text of its signature."""
    head = re.sub(r"\s+", " ", head).strip()
    depth, cut = 0, None
    # The name stands before the parameter list: the first '(' at depth 0
    # that is not part of a template argument or an attribute.
    for k, ch in enumerate(head):
        if ch == "(" and depth == 0:
            cut = k
            break
        if ch in "<[":
            depth += 1
        elif ch in ">]":
            depth = max(0, depth - 1)
    if cut is None:
        return head[-60:]
    words = re.findall(r"[~\w:]+(?:operator\s*\S+)?", head[:cut])
    return words[-1] if words else head[:cut][-60:]


def functions(text):
    """(name, first line, last line) of every function body outside functions."""
    code = blank(text)
    found = []
    stack = []  # (kind, first line, name) of each open brace
    start = 0  # where the text of the current declaration began

    def in_function():
        return bool(stack) and stack[-1][0] in ("function", "inner")

    for i, ch in enumerate(code):
        if ch == ";":
            if not in_function():
                start = i + 1
        elif ch == "{":
            if in_function():
                stack.append(("inner", 0, ""))
                continue
            head = code[start:i]
            flat = " ".join(head.split())
            if re.search(r"\bnamespace\b", flat) or flat.startswith('extern "'):
                kind = "namespace"
            elif re.search(r"\)\s*(const|noexcept|override|final|mutable|->[^{]*|"
                           r"requires[^{]*|:[^{]*|\s)*$", flat) and not CONTROL.match(flat):
                kind = "function"
            elif CLASS_WORDS.search(flat):
                kind = "class"
            else:
                kind = "other"  # an initializer or an array: no scope of its own
            first = code.count("\n", 0, start + len(head) - len(head.lstrip())) + 1
            stack.append((kind, first, name_of(head) if kind == "function" else ""))
            start = i + 1
        elif ch == "}":
            if not stack:
                continue
            kind, first, name = stack.pop()
            if kind == "function":
                found.append((name, first, code.count("\n", 0, i) + 1))
            if not in_function():
                start = i + 1
        elif ch == ":" and not in_function() and stack and stack[-1][0] == "class":
            # "public:" and the like end no declaration but start the next one.
            before = code[start:i].split()
            if before and before[-1] in ("public", "private", "protected"):
                start = i + 1
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dirs", nargs="*", default=["engine", "game", "app"])
    parser.add_argument("--file-lines", type=int, default=600)
    parser.add_argument("--function-lines", type=int, default=120)
    parser.add_argument("--all", action="store_true", help="list every function, longest first")
    args = parser.parse_args()

    exceptions = {}
    listed = os.path.join(ROOT, "scripts", "sizes-exceptions.txt")
    if os.path.exists(listed):
        for line in open(listed, encoding="utf-8"):
            key, _, why = line.partition("#")
            if key.strip():
                exceptions[key.strip()] = why.strip()

    long_files, long_functions = [], []
    for folder in args.dirs:
        for base, dirs, files in os.walk(os.path.join(ROOT, folder)):
            dirs.sort()
            for file in sorted(files):
                if not file.endswith(SOURCES):
                    continue
                path = os.path.join(base, file)
                rel = os.path.relpath(path, ROOT)
                text = open(path, encoding="utf-8", errors="replace").read()
                lines = text.count("\n")
                if lines > args.file_lines:
                    long_files.append((lines, rel))
                for name, first, last in functions(text):
                    size = last - first + 1
                    if args.all or size > args.function_lines:
                        long_functions.append((size, rel, first, name))

    failed = False
    print(f"files over {args.file_lines} lines:")
    for lines, rel in sorted(long_files, reverse=True):
        why = exceptions.get(rel)
        failed |= why is None
        print(f"  {lines:5d}  {rel}" + (f"  (exception: {why})" if why else ""))
    if not long_files:
        print("  none")
    print(f"functions over {args.function_lines} lines:" if not args.all else "functions:")
    for size, rel, first, name in sorted(long_functions, reverse=True):
        why = exceptions.get(f"{rel}:{name}")
        if size > args.function_lines:
            failed |= why is None
        print(f"  {size:5d}  {rel}:{first}  {name}" + (f"  (exception: {why})" if why else ""))
    if not long_functions:
        print("  none")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
