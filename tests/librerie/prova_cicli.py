#!/usr/bin/env python3
"""The include check on a tree of three folders compiled here, by Ninja and by the compiler's
.d files: a and b include each other (b with <...>), a true circle; c names a's header only in a
comment and under #if 0, which the compiler never reads, so c stands outside any circle.

    prova_cicli.py <cicli-librerie.py> <C++ compiler> [<ninja>]
"""
import os
import subprocess
import sys
import tempfile

ALBERO = {
    "a/uno.h": "#pragma once\nint uno();\n",
    "a/uno.cpp": '#include "uno.h"\n#include "due.h"\n#include "tre.h"\nint uno() { return due() + tre(); }\n',
    "b/due.h": "#pragma once\nint due();\n",
    "b/due.cpp": "#include <due.h>\n#include <uno.h>\nint due() { return 2; }\n",
    "c/tre.h": "#pragma once\nint tre();\n",
    "c/tre.cpp": '#include "tre.h"\n// #include "uno.h"\n/* #include "uno.h" */\n#if 0\n#include "uno.h"\n#endif\n'
    "int tre() { return 3; }\n",
}
SORGENTI = [p for p in ALBERO if p.endswith(".cpp")]


def scrivi(radice):
    for nome, testo in ALBERO.items():
        os.makedirs(os.path.join(radice, os.path.dirname(nome)), exist_ok=True)
        with open(os.path.join(radice, nome), "w", encoding="utf-8") as f:
            f.write(testo)


def opzioni(radice):
    return ["-I" + os.path.join(radice, d) for d in ("a", "b", "c")]


def con_file_d(cxx, radice, build, _ninja):
    for s in SORGENTI:
        oggetto = os.path.join(build, s.replace("/", "_") + ".o")
        subprocess.run([cxx, *opzioni(radice), "-MD", "-MF", oggetto + ".d", "-c", os.path.join(radice, s), "-o", oggetto],
                       check=True)


def con_ninja(cxx, radice, build, ninja):
    righe = ["rule cxx", "  command = %s %s -MD -MF $out.d -c $in -o $out" % (cxx, " ".join(opzioni(radice))),
             "  depfile = $out.d", "  deps = gcc"]
    righe += ["build %s.o: cxx %s" % (s.replace("/", "_"), os.path.join(radice, s)) for s in SORGENTI]
    with open(os.path.join(build, "build.ninja"), "w", encoding="utf-8") as f:
        f.write("\n".join(righe) + "\n")
    subprocess.run([ninja, "-C", build], check=True, stdout=subprocess.DEVNULL)


def main():
    cicli, cxx = sys.argv[1], sys.argv[2]
    ninja = sys.argv[3] if len(sys.argv) > 3 else None
    vie = [("file .d", con_file_d)] + ([("Ninja", con_ninja)] if ninja else [])
    falliti = 0
    for nome, compila in vie:
        with tempfile.TemporaryDirectory() as tmp:
            radice, build = os.path.join(tmp, "sorgenti"), os.path.join(tmp, "build")
            os.makedirs(build)
            scrivi(radice)
            compila(cxx, radice, build, ninja)
            comando = [sys.executable, cicli, "--inclusioni", build, "--sorgenti", radice]
            if ninja:
                comando += ["--ninja", ninja]
            esito = subprocess.run(comando, capture_output=True, text=True)
            righe = esito.stdout.splitlines()
            if esito.returncode != 1 or righe != ["a <-> b"]:
                falliti += 1
                print("%s: atteso il solo ciclo 'a <-> b' (esito 1), avuto esito %d:\n%s%s"
                      % (nome, esito.returncode, esito.stdout, esito.stderr))
    return 1 if falliti else 0


if __name__ == "__main__":
    sys.exit(main())
