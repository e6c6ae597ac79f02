#!/usr/bin/env python3
"""Class heads, base lists and namespace wrappings from a grammar, composed and run.

Each case is one class: a namespace wrapping (none, plain, nested `a::b::c`,
`inline namespace`, `a::inline v1`, attributes or a macro after the name, an
unnamed namespace, a block opened by a macro call `NS_OPEN(a) {`), a class
head (class key, template head, attributes and export macros between the key
and the name, `final`, a base list with templates, `decltype` with braces
and lambdas, a template named `mixin` in a namespace, pack expansions,
virtual and macro bases), alternative heads in `#if`/`#else`, macros without
`;` before the class, attributes and export macros before the class key (also
on a line of their own), a template head written by a macro (`TPL_HEAD`, on
the key's line or its own), a `#define` ending in `inline` right before the
namespace, and label-like macros in its body (`Q_SIGNALS:`,
`public Q_SLOTS:`, `signals:`). The class is introduced in layer base and
refined in ext (and top), each refinement's constructor and method printing
and calling super. All cases of a round form one product line; the program
built from the composed headers (g++ -std=c++20, the macros from a prelude
given with -include) must print what the layers mean. When the line does not
compose, compile or print right, every case is tried alone to name the
failing ones.

Forms the tool refuses (a class in a linkage block, modules of one class in
different wrappings) are cases of their own: each must end in
`file(line) : error:` at the module that holds the form, with the words the
table gives, and the message may name no macro as a method and no empty
base name.

  classheads.py <mosa++> [--count N] [--seed S] [--all] [--keep DIR] [--verbose]

--all makes one case of every value of every dimension (beside random
choices for the others); --count adds N random cases from the seed.
Exits 1 when a case fails; --keep DIR keeps the failing lines there.
"""
import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

PRELUDE = r'''
#include <cstdio>
#include <type_traits>
#define API_EXPORT __attribute__((visibility("default")))
#define ALIGNED(n) alignas(n)
#define GNU_ALIGNED(n) __attribute__((aligned(n)))
#define Q_DISABLE_COPY(T) T(const T&) = delete;
#define NS_VIS(v) __attribute__((visibility(#v)))
#define NS_VERSION(v) inline namespace v
#define NS_OPEN(n) namespace n
#define PUSH_WARNINGS
#define DECLARE_TAG(x) struct x##_tag;
#define BASE_OF(x) x
#define Q_OBJECT
#define Q_SIGNALS public
#define Q_SLOTS
#define signals public
#define slots
#define DISALLOW_COPY(T) T(const T&) = delete;
#define TPL_HEAD template <class T>
struct Base { int bv() const { return 2; } };
struct Other { int ov() const { return 5; } };
template <class A, class B> struct Tmpl : B { };
template <class T> struct Tr { using type = Base; };
namespace ns2 {
template <class T> struct mixin { int bv() const { return 3; } };
struct Base { int bv() const { return 4; } };
}
'''

# Namespace wrappings: (name, opener, closer, qualifier); {n} is the case's
# own namespace name.
NAMESPACES = [
    ("none", "", "", ""),
    ("plain", "namespace {n} {{", "}}", "{n}::"),
    ("nested", "namespace {n}::b::c {{", "}}", "{n}::b::c::"),
    ("inline", "namespace {n} {{\ninline namespace v1 {{", "}}\n}}", "{n}::"),
    ("inline20", "namespace {n}::inline v1 {{", "}}", "{n}::"),
    ("nested_inline20", "namespace {n}::inline v1::d {{", "}}", "{n}::d::"),
    ("attr", "namespace [[gnu::visibility(\"default\")]] {n} {{", "}}", "{n}::"),
    ("gnu_attr", "namespace {n} __attribute__((visibility(\"default\"))) {{", "}}", "{n}::"),
    ("macro_after", "namespace {n} NS_VIS(default) {{", "}}", "{n}::"),
    ("unnamed", "namespace {{", "}}", ""),
    ("macro_block", "NS_OPEN({n}) {{", "}}", "{n}::"),
    ("macro_inner", "namespace {n} {{\nNS_VERSION(v1) {{", "}}\n}}", "{n}::"),
    ("two", "namespace {n} {{\nnamespace inner {{", "}} // namespace inner\n}} // namespace {n}", "{n}::inner::"),
]

# Base lists: (name, text, value of bv() or None, template head needed).
# {T} is the template parameter when the class is a template.
BASES = [
    ("none", "", None, None),
    ("plain", ": public Base", 2, None),
    ("qualified", ": public ::ns2::Base", 4, None),
    ("mixin_ns", ": public ns2::mixin<int>", 3, None),
    ("mixin_ns_global", ": public ::ns2::mixin<Base>", 3, None),
    ("decltype_lambda", ": public decltype([]{ return Base{}; }())", 2, None),
    ("decltype_brace", ": public decltype(Base{})", 2, None),
    ("tmpl_decltype", ": public Tmpl<decltype(Other{}), Base>", 2, None),
    ("conditional", ": public std::conditional_t<(sizeof(int) > 1), Base, Other>", 2, None),
    ("nested_type", ": public Tr<int>::type", 2, None),
    ("virtual", ": virtual public Base", 2, None),
    ("public_virtual", ": public virtual Base", 2, None),
    ("two", ": public Base, private Other", 2, None),
    ("macro", ": public BASE_OF(Base)", 2, None),
    ("pack", ": public Bs...", 2, "pack"),
    ("dependent", ": public Tmpl<T, Base>", 2, "type"),
    ("dependent_nested", ": public Tr<T>::type", 2, "type"),
]

# Words between the class key and the name.
HEAD_WORDS = ["", "API_EXPORT", "alignas(8)", "ALIGNED(8)", "[[gnu::aligned(8)]]",
              "__attribute__((aligned(8)))", "API_EXPORT GNU_ALIGNED(8)", "alignas(8) [[gnu::aligned(8)]]"]
BEFORE = ["", "PUSH_WARNINGS", "DECLARE_TAG(t{n})"]
LABELS = ["", "qt", "qt_lower", "macro_call", "macro_label"]
LAYERS = [2, 3]
NAMES = ["camel", "lower"]
KEYS = ["class", "struct"]
TEMPLATES = ["none", "type"]
IF_HEADS = [False, True]
REFINE_KEYS = ["class", "struct"]
FINAL = [False, True]
# Words before the class key (a line break ends a line of their own).
PREFIX = ["", "API_EXPORT", "API_EXPORT\n", "[[nodiscard]]\n", "[[nodiscard]] API_EXPORT\n"]

DIMENSIONS = {
    "ns": [n[0] for n in NAMESPACES], "base": [b[0] for b in BASES], "words": HEAD_WORDS,
    "before": BEFORE, "labels": LABELS, "layers": LAYERS, "name": NAMES, "key": KEYS,
    "template": TEMPLATES, "if_head": IF_HEADS, "refine_key": REFINE_KEYS, "final": FINAL,
    "ref_labels": LABELS, "prefix": PREFIX, "tpl_macro": [False, True], "ref_prefix": [False, True],
    "define_before": [False, True],
}

# Forms to refuse: (name, what the layers hold, words the message must hold).
REFUSED = ["extern_block", "wrapping_differs"]


def pick(rng, fixed=None):
    case = {k: rng.choice(v) for k, v in DIMENSIONS.items()}
    if fixed:
        case.update(fixed)
    need = dict((b[0], b[3]) for b in BASES)[case["base"]]
    if need:
        case["template"] = need
    elif case["template"] == "pack":
        case["template"] = "none"
    return case


def class_name(index, case):
    return "c%d_buf" % index if case["name"] == "lower" else "Buf%d" % index


def head_line(case, name, words):
    key = case["key"]
    text = key + " " + (words + " " if words else "") + name
    if case["final"]:
        text += " final"
    base = dict((b[0], b[1]) for b in BASES)[case["base"]]
    if base:
        text += " " + base
    return text + " {"


def template_head(case, refinement=False):
    if case["template"] == "type" and case["tpl_macro"]:
        # The tool cannot see the macro's head: a refinement writes the
        # same words or none.
        if refinement and not case["ref_prefix"]:
            return ""
        return "TPL_HEAD\n" if case["prefix"].endswith("\n") or not case["prefix"] else "TPL_HEAD "
    return {"none": "", "type": "template <class T>\n", "pack": "template <class... Bs>\n"}[case["template"]]


def prefix(case, refinement=False):
    if refinement and not case["ref_prefix"]:
        return ""
    return case["prefix"] + ("" if not case["prefix"] or case["prefix"].endswith("\n") else " ")


def wrap(case, index, body):
    ns = dict((n[0], n) for n in NAMESPACES)[case["ns"]]
    n = "cn%d" % index
    opener = ns[1].format(n=n)
    closer = ns[2].format(n=n)
    define = "#define CASE%d_INLINE inline\n" % index if case["define_before"] else ""
    if not opener:
        return define + body
    return define + opener + "\n\n" + body + "\n" + closer + "\n"


def qualifier(case, index):
    return dict((n[0], n[3]) for n in NAMESPACES)[case["ns"]].format(n="cn%d" % index)


def intro_module(case, index):
    name = class_name(index, case)
    bv = dict((b[0], b[2]) for b in BASES)[case["base"]]
    value = "1 + this->bv()" if bv is not None else "1"
    before = case["before"].format(n=index)
    text = (before + "\n\n") if before else ""
    tmpl = template_head(case)
    pre = prefix(case)
    if case["if_head"]:
        text += "#if defined(BUF_USE_EXPORTS)\n" + tmpl + pre + head_line(case, name, "API_EXPORT") + "\n#else\n" \
            + tmpl + pre + head_line(case, name, case["words"]) + "\n#endif\n"
    else:
        text += tmpl + pre + head_line(case, name, case["words"]) + "\n"
    body = ""
    if case["key"] == "class" or case["labels"] in ("qt", "qt_lower"):
        body += "public:\n"
    if case["labels"] == "qt":
        body = "    Q_OBJECT\n" + body
    body += "    %s() { std::printf(\"base %s\\n\"); }\n" % (name, name)
    body += "    virtual ~%s() {}\n" % name
    body += "    int f() { return %s; }\n" % value
    if case["labels"] == "qt":
        body += "Q_SIGNALS:\n    void changed();\npublic Q_SLOTS:\n    void poke() {}\n"
    elif case["labels"] == "qt_lower":
        body += "signals:\n    void changed();\npublic slots:\n    void poke() {}\n"
    elif case["labels"] == "macro_label":
        body += "    Q_DISABLE_COPY(%s)\nQ_SIGNALS:\n    void changed();\npublic:\n    %s(%s&&) = default;\n" % (
            name, name, name)
    elif case["labels"] == "macro_call":
        body += "    DISALLOW_COPY(%s)\n    %s(%s&&) = default;\n" % (name, name, name)
    text += body + "};\n"
    return wrap(case, index, text)


def refinement_module(case, index, layer):
    name = class_name(index, case)
    tmpl = template_head(case, True)
    text = tmpl + prefix(case, True) + "refines %s %s {\n" % (case["refine_key"], name)
    if case["ref_labels"] == "qt":
        text += "    Q_OBJECT\n"
    text += "public:\n"
    text += "    %s() { std::printf(\"%s %s\\n\"); }\n" % (name, layer, name)
    text += "    int f() { std::printf(\"%s f\\n\"); return super::f() + %d; }\n" % (
        layer, 10 if layer == "ext" else 100)
    if layer == "ext" and has_h(case):
        # A method no lower layer has: super:: reaches the base class. It
        # hides the base's bv, which the lowest layer's f calls.
        text += "    int bv() const { return super::bv() * 2; }\n"
    if case["ref_labels"] == "qt":
        text += "Q_SIGNALS:\n    void moved();\npublic Q_SLOTS:\n    void nudge() {}\n"
    elif case["ref_labels"] == "qt_lower":
        text += "signals:\n    void moved();\npublic slots:\n    void nudge() {}\n"
    elif case["ref_labels"] == "macro_call":
        text += "    DECLARE_TAG(r%s)\n" % layer
    elif case["ref_labels"] == "macro_label":
        text += "    DECLARE_TAG(r%s)\nQ_SIGNALS:\n    void moved();\n" % layer
    text += "};\n"
    return wrap(case, index, text)


def has_h(case):
    return dict((b[0], b[2]) for b in BASES)[case["base"]] is not None and case["template"] != "pack"


def expected(case, index):
    name = class_name(index, case)
    bv = dict((b[0], b[2]) for b in BASES)[case["base"]]
    value = 1 + (2 * bv if has_h(case) else bv or 0) + 10
    lines = ["base " + name, "ext " + name]
    calls = ["ext f"]
    if case["layers"] == 3:
        lines.append("top " + name)
        calls.insert(0, "top f")
        value += 100
    if has_h(case):
        return lines + calls + ["%d %d" % (value, 2 * bv)]
    return lines + calls + [str(value)]


def use(case, index):
    name = qualifier(case, index) + class_name(index, case)
    if case["template"] == "type":
        name += "<int>"
    elif case["template"] == "pack":
        name += "<Base>"
    if has_h(case):
        show = "std::printf(\"%d \", o.f());\n        std::printf(\"%d\\n\", o.bv());"
    else:
        show = "std::printf(\"%d\\n\", o.f());"
    return "    {\n        std::printf(\"case %d\\n\");\n        %s o;\n        %s\n    }\n" % (index, name, show)


def describe(case):
    return " ".join("%s=%s" % (k, case[k]) for k in sorted(case))


def write_line(folder, cases):
    """Writes the product line of the cases (index, case) into folder."""
    for layer in ("base", "ext", "top"):
        os.makedirs(os.path.join(folder, layer), exist_ok=True)
    with open(os.path.join(folder, "p.equation"), "w") as f:
        f.write("base\next\n" + ("top\n" if any(c["layers"] == 3 for _, c in cases) else ""))
    with open(os.path.join(folder, "prelude.h"), "w") as f:
        f.write(PRELUDE)
    main = ""
    includes = ""
    want = []
    for index, case in cases:
        name = class_name(index, case)
        with open(os.path.join(folder, "base", name + ".h"), "w") as f:
            f.write(intro_module(case, index))
        with open(os.path.join(folder, "ext", name + ".h"), "w") as f:
            f.write(refinement_module(case, index, "ext"))
        if case["layers"] == 3:
            with open(os.path.join(folder, "top", name + ".h"), "w") as f:
                f.write(refinement_module(case, index, "top"))
        includes += "#include \"%s.h\"\n" % name
        main += use(case, index)
        want += ["case %d" % index] + expected(case, index)
    with open(os.path.join(folder, "main.cpp"), "w") as f:
        f.write(includes + "\nint main()\n{\n" + main + "    return 0;\n}\n")
    return "\n".join(want)


def run(cmd, cwd, timeout=120):
    p = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout)
    return p.returncode, p.stdout.decode("utf-8", "replace")


def check_line(tool, folder, want):
    """Composes, compiles and runs the line; None when right, else why not."""
    rc, out = run([tool, "-o=out", "p.equation"], folder)
    if rc != 0:
        return "exit %d:\n%s" % (rc, "\n".join(l for l in out.splitlines() if "error" in l or "warning" in l))
    if "warning" in out:
        return "warnings:\n" + out
    outdir = os.path.join(folder, "out")
    sources = [os.path.join(outdir, f) for f in sorted(os.listdir(outdir)) if f.endswith(".cpp")]
    rc, gcc = run(["g++", "-std=c++20", "-Wall", "-Wextra", "-include", "prelude.h", "-I", "out", "main.cpp"]
                  + sources + ["-o", "prog"], folder)
    if rc != 0:
        return "the product does not compile:\n" + gcc[:3000]
    for f in os.listdir(outdir):
        if f.endswith(".h") and "super::" in open(os.path.join(outdir, f), errors="replace").read():
            return "a super call is left in out/" + f
    rc, got = run(["./prog"], folder)
    if rc != 0 or got.strip() != want:
        return "the program printed:\n%s\nexpected:\n%s" % (got, want)
    return None


def refused_line(folder, form, index):
    """Writes a line with a form to refuse; returns the module and the words."""
    name = "Buf%d" % index
    for layer in ("base", "ext"):
        os.makedirs(os.path.join(folder, layer), exist_ok=True)
    with open(os.path.join(folder, "p.equation"), "w") as f:
        f.write("base\next\n")
    with open(os.path.join(folder, "prelude.h"), "w") as f:
        f.write(PRELUDE)
    body = "class %s {\npublic:\n    int f() { return 1; }\n};\n" % name
    ref = "refines class %s {\npublic:\n    int f() { return super::f() + 1; }\n};\n" % name
    if form == "extern_block":
        intro = "extern \"C++\" {\n" + body + "}\n"
        where, words = "base/%s.h" % name, ["linkage block"]
    else:
        intro = "NS_OPEN(cn%d) {\n%s}\n" % (index, body)
        where, words = "ext/%s.h" % name, ["namespace"]
    with open(os.path.join(folder, "base", name + ".h"), "w") as f:
        f.write(intro)
    with open(os.path.join(folder, "ext", name + ".h"), "w") as f:
        f.write(ref)
    return where, words


def check_refused(tool, folder, where, words):
    rc, out = run([tool, "-o=out", "p.equation"], folder)
    if rc != 1:
        return "exit %d, expected 1:\n%s" % (rc, out)
    errors = [l for l in out.splitlines() if ": error:" in l]
    if not errors:
        return "no error line:\n" + out
    for line in errors:
        if not re.match(r"^\S.*\(\d+\) : error: ", line):
            return "an error without file and line:\n" + out
        if "''" in line or "method 'NS_" in line:
            return "a message with an empty name or a macro as a method:\n" + out
    if not any(where in l and all(w in l for w in words) for l in errors):
        return "no error at %s naming %s:\n%s" % (where, words, out)
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("tool")
    ap.add_argument("--count", type=int, default=0)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--all", action="store_true")
    ap.add_argument("--keep")
    ap.add_argument("--verbose", action="store_true")
    args = ap.parse_args()
    tool = os.path.abspath(args.tool)
    rng = random.Random(args.seed)
    cases = []
    if args.all:
        for dim, values in DIMENSIONS.items():
            for v in values:
                cases.append(pick(rng, {dim: v}))
    for _ in range(args.count):
        cases.append(pick(rng))
    numbered = [(i, c) for i, c in enumerate(cases, 1) if not c["if_head"]]
    # Alternative heads in #if/#else put the class inside a conditional,
    # which the tool refuses at the introducing module.
    conditional = [(i, c) for i, c in enumerate(cases, 1) if c["if_head"]]
    failures = 0
    work = tempfile.mkdtemp(prefix="classheads.")
    try:
        folder = os.path.join(work, "all")
        want = write_line(folder, numbered)
        why = check_line(tool, folder, want)
        if why:
            if args.verbose:
                print("the line of all cases fails: " + why.splitlines()[0])
            for index, case in numbered:
                one = os.path.join(work, "case%d" % index)
                why = check_line(tool, one, write_line(one, [(index, case)]))
                if why:
                    failures += 1
                    print("FAIL case %d (%s): %s" % (index, describe(case), why))
                    if args.keep:
                        dest = os.path.join(args.keep, "case%d" % index)
                        shutil.rmtree(dest, ignore_errors=True)
                        shutil.copytree(one, dest)
        for index, case in conditional:
            one = os.path.join(work, "case%d" % index)
            write_line(one, [(index, case)])
            why = check_refused(tool, one, "base/%s.h" % class_name(index, case), ["preprocessor conditional"])
            if why:
                failures += 1
                print("FAIL case %d (%s): %s" % (index, describe(case), why))
                if args.keep:
                    dest = os.path.join(args.keep, "case%d" % index)
                    shutil.rmtree(dest, ignore_errors=True)
                    shutil.copytree(one, dest)
        for n, form in enumerate(REFUSED, len(cases) + 1):
            one = os.path.join(work, "refused_" + form)
            where, words = refused_line(one, form, n)
            why = check_refused(tool, one, where, words)
            if why:
                failures += 1
                print("FAIL refused form %s: %s" % (form, why))
                if args.keep:
                    dest = os.path.join(args.keep, "refused_" + form)
                    shutil.rmtree(dest, ignore_errors=True)
                    shutil.copytree(one, dest)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%d cases, %d refused forms, %d failing" % (len(cases), len(REFUSED), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
