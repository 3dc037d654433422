#!/usr/bin/env python3
"""Prints the circles of the libraries' link graph, or of the include graph between the source
folders (each folder one library), and exits 1 if there is any.

    cmake -S . -B /tmp/grafo --graphviz=/tmp/grafo/links.dot >/dev/null
    scripts/cicli-librerie.py /tmp/grafo/links.dot
    scripts/cicli-librerie.py --inclusioni src

The include graph needs every header name to be found once: names found twice are printed too.
"""
import os
import re
import sys


def link_graph(dot_text):
    names = dict(re.findall(r'"(node\d+)" \[ label = "([^"]+)"', dot_text))
    graph = {}
    for a, b in re.findall(r'"(node\d+)" -> "(node\d+)"', dot_text):
        graph.setdefault(names[a], set()).add(names[b])
    return graph


def include_graph(top):
    folders = {}
    for root, _, files in os.walk(top):
        for f in files:
            if f.endswith(".h"):
                folders.setdefault(f, []).append(root)
    twice = {h: sorted(d) for h, d in folders.items() if len(d) > 1}
    graph = {}
    for root, _, files in os.walk(top):
        for f in files:
            if not f.endswith((".h", ".cpp")):
                continue
            with open(os.path.join(root, f), encoding="utf-8", errors="ignore") as src:
                for name in re.findall(r'#include "([^"]+)"', src.read()):
                    for folder in folders.get(os.path.basename(name), []):
                        if folder != root:
                            graph.setdefault(root, set()).add(folder)
    return graph, twice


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


def main():
    twice = {}
    if len(sys.argv) == 3 and sys.argv[1] == "--inclusioni":
        graph, twice = include_graph(sys.argv[2])
    elif len(sys.argv) == 2 and sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0
    elif len(sys.argv) == 2:
        with open(sys.argv[1], encoding="utf-8") as f:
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
