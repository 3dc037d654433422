#!/usr/bin/env python3
"""Prints the circles of the libraries' link graph, or of the include graph between the source
folders (each folder one library), and exits 1 if there is any.

    cmake -S . -B /tmp/grafo --graphviz=/tmp/grafo/links.dot >/dev/null
    scripts/cicli-librerie.py /tmp/grafo/links.dot
    scripts/cicli-librerie.py --inclusioni build

The include graph is the compiler's: the headers each compiled source read, as the build
recorded them (Ninja's dependency log, or the compiler's .d files of another generator), so an
include commented out or left out by the preprocessor counts for nothing, and one written with
<...> counts as one written with quotes. Only what has been built is seen: build first. A folder
of the source tree (the build's own source folder, or --sorgenti) depends on the folder of every
header of the tree that one of its sources read. Header names must be found once in src/ (the
libraries' include folders are searched by name): names found twice are printed too.

    --inclusioni BUILD [--sorgenti DIR] [--ninja PROGRAM]
"""
import os
import re
import shutil
import subprocess
import sys

SORGENTI = (".cpp", ".cc", ".cxx", ".c")


def link_graph(dot_text):
    names = dict(re.findall(r'"(node\d+)" \[ label = "([^"]+)"', dot_text))
    graph = {}
    for a, b in re.findall(r'"(node\d+)" -> "(node\d+)"', dot_text):
        graph.setdefault(names[a], set()).add(names[b])
    return graph


def ninja_deps(build, ninja):
    """The files each object of a Ninja build read, by its dependency log."""
    out = subprocess.run([ninja, "-C", build, "-t", "deps"], check=True, capture_output=True, text=True).stdout
    units, current = [], None
    for line in out.splitlines():
        if not line.strip():
            current = None
        elif not line[0].isspace():
            current = []
            units.append((build, current))
        elif current is not None:
            current.append(line.strip())
    return units


def depfile_paths(text):
    """The prerequisites of a make-style dependency file (escaped spaces kept)."""
    text = text.replace("\\\n", " ")
    paths = []
    for rule in text.splitlines():
        _, sep, deps = rule.partition(": ")
        if sep:
            paths += [p.replace("\\ ", " ") for p in re.findall(r"(?:\\ |[^ ])+", deps)]
    return paths


def depfiles(build):
    """The files each object read, by the .d files the compiler wrote beside it. A relative path
    is the compiler's, run in the folder above CMakeFiles (CMake's Makefiles), else in the
    file's own folder."""
    units = []
    for root, dirs, files in os.walk(build):
        dirs[:] = [d for d in dirs if not d.startswith(".")]
        for f in files:
            if not f.endswith(".d"):
                continue
            path = os.path.join(root, f)
            parts = path.split(os.sep)
            cwd = os.sep.join(parts[: len(parts) - 1 - parts[::-1].index("CMakeFiles")]) if "CMakeFiles" in parts else root
            with open(path, encoding="utf-8", errors="ignore") as d:
                units.append((cwd, depfile_paths(d.read())))
    return units


def source_dir(build):
    try:
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as cache:
            for line in cache:
                if line.startswith("CMAKE_HOME_DIRECTORY:"):
                    return line.split("=", 1)[1].strip()
    except OSError:
        pass
    return None


def include_graph(units, top, build):
    """Folder -> folders of the headers its sources read, for files of the source tree outside
    the build."""
    top, build = os.path.realpath(top), os.path.realpath(build)
    known = {}

    def folder(cwd, path):
        key = (cwd, path)
        if key not in known:
            p = os.path.realpath(os.path.join(cwd, path))
            inside = p.startswith(top + os.sep) and not p.startswith(build + os.sep)
            known[key] = os.path.relpath(os.path.dirname(p), top) if inside else None
        return known[key]

    graph = {}
    for cwd, paths in units:
        # The compiled source comes first, then what it read.
        if not paths or not paths[0].endswith(SORGENTI):
            continue
        origin = folder(cwd, paths[0])
        if origin is None:
            continue
        graph.setdefault(origin, set())
        for p in paths[1:]:
            target = folder(cwd, p)
            if target is not None and target != origin:
                graph[origin].add(target)
    return graph


def headers_twice(top):
    folders = {}
    for root, _, files in os.walk(os.path.join(top, "src")):
        for f in files:
            if f.endswith(".h"):
                folders.setdefault(f, []).append(os.path.relpath(root, top))
    return {h: sorted(d) for h, d in folders.items() if len(d) > 1}


def circles(graph):
    # Tarjan's strongly connected components, iteratively.
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for root in sorted(graph):
        if root in index:
            continue
        work = [(root, iter(sorted(graph.get(root, ()))))]
        index[root] = low[root] = counter
        counter += 1
        stack.append(root)
        on_stack.add(root)
        while work:
            v, children = work[-1]
            w = next(children, None)
            if w is not None:
                if w not in index:
                    index[w] = low[w] = counter
                    counter += 1
                    stack.append(w)
                    on_stack.add(w)
                    work.append((w, iter(sorted(graph.get(w, ())))))
                elif w in on_stack:
                    low[v] = min(low[v], index[w])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[v])
            if low[v] == index[v]:
                comp = []
                while True:
                    w = stack.pop()
                    on_stack.discard(w)
                    comp.append(w)
                    if w == v:
                        break
                if len(comp) > 1:
                    found.append(sorted(comp))
    return found


def inclusions(args):
    build, top, ninja = args[0], None, None
    rest = args[1:]
    while rest:
        if len(rest) < 2 or rest[0] not in ("--sorgenti", "--ninja"):
            return None
        if rest[0] == "--sorgenti":
            top = rest[1]
        else:
            ninja = rest[1]
        rest = rest[2:]
    top = top or source_dir(build)
    if top is None:
        print("cartella dei sorgenti sconosciuta: --sorgenti", file=sys.stderr)
        return None
    if os.path.exists(os.path.join(build, "build.ninja")):
        ninja = ninja or shutil.which("ninja") or shutil.which("ninja-build")
        units = ninja_deps(build, ninja)
    else:
        units = depfiles(build)
    graph = include_graph(units, top, build)
    if not graph:
        print("nessuna dipendenza registrata in %s: compilare prima" % build, file=sys.stderr)
        sys.exit(2)
    return graph, headers_twice(top)


def main():
    twice = {}
    args = sys.argv[1:]
    if len(args) >= 2 and args[0] == "--inclusioni":
        found = inclusions(args[1:])
        if found is None:
            print(__doc__.strip(), file=sys.stderr)
            return 2
        graph, twice = found
    elif len(args) == 1 and args[0] in ("-h", "--help"):
        print(__doc__.strip())
        return 0
    elif len(args) == 1:
        with open(args[0], encoding="utf-8") as f:
            graph = link_graph(f.read())
    else:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    for header, where in sorted(twice.items()):
        print("%s due volte: %s" % (header, ", ".join(where)))
    found = circles(graph)
    for comp in found:
        print(" <-> ".join(comp))
    if not found:
        print("nessun ciclo")
    return 1 if found or twice else 0


if __name__ == "__main__":
    sys.exit(main())
