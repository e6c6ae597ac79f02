#!/usr/bin/env python3
"""Product lines whose methods are declared, defined in the class and defined
after the class in different layers, composed and run against the program
the layers mean.

Each case is one class C<n> over a few layers. Every layer's module of the
class plays one role for its method:
  -  names the method nowhere
  D  declares it in the class, without a body
  B  declares and defines it in the class
  O  declares it in the class and defines it after the class
  U  defines it after the class only (its class does not declare it)
A definition after the class (U) is the body of a version that has none:
the version its layer sees (the highest declared below it) when that one
has no body, else the lowest one above it when that has none. A run of versions without a body counts as one: the
definition serves its top. Each body prints its layer and calls the lower
version through super (constructors and destructors are chained), so the
program prints the layers of the bodies from the top version down
(constructors bottom up).

Beside f, a class may get companions: members that one layer declares and
defines after the class in the forms a library writes there (not inline, for
<Class>.cpp; inline; with a macro that the modules define as `inline` or as
nothing or an attribute; operators `=`, `==`, `()`, `[]`, `+=` and a
conversion; an elaborated return type; a static data member), in random
order between f's definition, comments and a `#define`. A second translation
unit includes every header, so a definition left in a header that is not
inline fails to link, as does an inline one moved out. A companion written
with a macro that no module defines is no program: the tool cannot tell
where it belongs.

A layout where a version is left without a body, or two bodies meet one
version, is not a program: the tool must refuse it with an error at a file
and line of the line (exit 1, no output of the class).

The cases that compose are written into one product line and compiled with
one main; a failing line is then composed case by case to name the cases.

  afterclass.py <mosa++> [--seed N] [--count N] [--layers N] [--kinds a,b]
                [--all] [--keep DIR]
"""
import argparse
import itertools
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

ROLES = "-DBOU"
KINDS = ["plain", "const", "ref", "static", "member_template", "class_template", "ctor", "dtor", "defaulted",
         "pure"]
LAYER_NAMES = ["base", "mid", "high", "top", "peak"]


def bind(roles):
    """The versions (layer indexes) and the layer of each version's body;
    None when the layout is not a program."""
    versions = [i for i, r in enumerate(roles) if r in "DBO"]
    if not versions:
        return None
    body = {v: v for v in versions if roles[v] in "BO"}

    def run_top(v):
        # The top of the run of bodiless versions that v starts.
        k = versions.index(v)
        while k + 1 < len(versions) and versions[k + 1] not in body and roles[versions[k + 1]] == "D":
            k += 1
        return versions[k]

    for layer, r in enumerate(roles):
        if r != "U":
            continue
        below = [v for v in versions if v < layer]
        above = [v for v in versions if v > layer]
        target = None
        if below and below[-1] not in body:
            target = run_top(below[-1])
        elif above and above[0] not in body:
            target = run_top(above[0])
        if target is None or target in body:
            return None
        # The version below the one it defines stands in a layer above it.
        k = versions.index(target)
        if k > 0 and versions[k - 1] > layer:
            return None
        body[target] = layer
    return versions, body


def is_program(roles):
    """Every version has a body: the top one runs, and each calls the one
    below (constructors and destructors are chained)."""
    bound = bind(roles)
    return bool(bound) and all(v in bound[1] for v in bound[0])


COMPANIONS = ["cpp", "inline", "macro_inline", "macro_empty", "macro_attr", "elaborated", "static_data",
              "op_assign", "op_eq", "op_call", "op_index", "op_add", "op_conv"]
# Kinds whose objects print nothing when made: operators are called on them.
QUIET = ("plain", "const", "ref", "static", "member_template")


class Companion:
    def __init__(self, case, k, form, place_define):
        self.case, self.k, self.form, self.place_define = case, k, form, place_define

    def macro(self, which):
        return "%s_%s" % (self.case.name, which)

    def members(self):
        c, k, f = self.case.name, self.k, self.form
        return {
            "cpp": ["static int g%d(int x);" % k],
            "inline": ["static int g%d(int x);" % k],
            "macro_inline": ["static int g%d(int x);" % k],
            "macro_empty": ["static int g%d(int x);" % k],
            "macro_attr": ["static int g%d(int x);" % k],
            "macro_unseen": ["static int g%d(int x);" % k],
            "elaborated": ["struct R%d { int v; };" % k, "static R%d g%d(int x);" % (k, k)],
            "static_data": ["static int s%d;" % k],
            "op_assign": ["%s& operator=(const %s& o);" % (c, c)],
            "op_eq": ["bool operator==(const %s& o) const;" % c],
            "op_call": ["int operator()(int x) const;"],
            "op_index": ["int operator[](int x) const;"],
            "op_add": ["%s& operator+=(int x);" % c],
            "op_conv": ["explicit operator long() const;"],
        }[f]

    def definition(self, inline):
        c, k, f = self.case.name, self.k, self.form
        inl = "inline " if inline else ""
        return {
            "cpp": "int %s::g%d(int x) { return x + %d; }" % (c, k, k),
            "inline": "inline int %s::g%d(int x) { return x + %d; }" % (c, k, k),
            "macro_inline": "%s int %s::g%d(int x) { return x + %d; }" % (self.macro("INL"), c, k, k),
            "macro_empty": "%s int %s::g%d(int x) { return x + %d; }" % (self.macro("API"), c, k, k),
            "macro_attr": "%s int %s::g%d(int x) { return x + %d; }" % (self.macro("USED"), c, k, k),
            "macro_unseen": "%s int %s::g%d(int x) { return x + %d; }" % (self.macro("EXT"), c, k, k),
            "elaborated": "%sstruct %s::R%d %s::g%d(int x) { return {x + %d}; }" % (inl, c, k, c, k, k),
            "static_data": "int %s::s%d = %d;" % (c, k, k),
            "op_assign": "%s%s& %s::operator=(const %s& o) { m_v = o.m_v + %d; return *this; }" % (inl, c, c, c, k),
            "op_eq": "%sbool %s::operator==(const %s& o) const { return m_v == o.m_v; }" % (inl, c, c),
            "op_call": "%sint %s::operator()(int x) const { return x + %d; }" % (inl, c, k),
            "op_index": "%sint %s::operator[](int x) const { return x * %d; }" % (inl, c, k),
            "op_add": "%s%s& %s::operator+=(int x) { m_v += x; return *this; }" % (inl, c, c),
            "op_conv": "%s%s::operator long() const { return m_v + %d; }" % (inl, c, k),
        }[f]

    def defines(self):
        return {
            "macro_inline": ["#define %s inline" % self.macro("INL")],
            "macro_empty": ["#define %s" % self.macro("API")],
            "macro_attr": ["#define %s __attribute__((used))" % self.macro("USED")],
            "macro_unseen": [],
        }.get(self.form, [])

    def call(self, q):
        k, f = self.k, self.form
        if f in ("cpp", "inline") or f.startswith("macro"):
            return "%s::g%d(1)" % (q, k), 1 + k
        if f == "elaborated":
            return "%s::g%d(2).v" % (q, k), 2 + k
        if f == "static_data":
            return "%s::s%d" % (q, k), k
        if f == "op_assign":
            return "[] { %s a, b; b.m_v = 5; a = b; return a.m_v; }()" % q, 5 + k
        if f == "op_eq":
            return "[] { %s a, b; return int(a == b); }()" % q, 1
        if f == "op_call":
            return "[] { %s a; return a(3); }()" % q, 3 + k
        if f == "op_index":
            return "[] { %s a; return a[3]; }()" % q, 3 * k
        if f == "op_add":
            return "[] { %s a; a += 4; return a.m_v; }()" % q, 4
        if f == "op_conv":
            return "[] { %s a; return int(long(a)); }()" % q, k


class Case:
    def __init__(self, n, roles, kind, inline, ns, rng=None, unseen=False):
        self.n, self.roles, self.kind, self.inline, self.ns = n, roles, kind, inline, ns
        self.name = "C%d" % n
        self.bound = bind(roles)
        self.companions = []
        self.companion_layer = 0
        self.order_seed = 0
        if rng and kind != "class_template":
            forms = [f for f in COMPANIONS if not f.startswith("op_") or kind in QUIET]
            picked = rng.sample(forms, rng.randrange(0, 5))
            if "op_assign" in picked and kind not in QUIET:
                picked.remove("op_assign")
            if unseen:
                picked.append("macro_unseen")
            self.companions = [Companion(self, k + 2, f, rng.randrange(len(roles))) for k, f in enumerate(picked)]
            self.companion_layer = rng.randrange(len(roles))
            self.order_seed = rng.randrange(1 << 30)

    def describe(self):
        return "%s roles=%s kind=%s %s%s%s" % (self.name, "".join(self.roles), self.kind,
                                              "inline" if self.inline else "cpp", " ns" if self.ns else "",
                                              " companions=%s@%d" % (",".join(c.form for c in self.companions),
                                                                     self.companion_layer) if self.companions else "")

    # The method's parts for the kind.
    def head_in_class(self):
        k, c = self.kind, self.name
        return {
            "plain": "int f(int x)",
            "const": "int f(int x) const",
            "ref": "int f(int x) &",
            "static": "static int f(int x)",
            "member_template": "template <class U> int f(U x)",
            "class_template": "int f(int x)",
            "ctor": "%s(int x)" % c,
            "dtor": "~%s()" % c,
            "defaulted": "%s()" % c,
            "pure": "virtual int f(int x)",
        }[k]

    def head_after(self):
        k, c = self.kind, self.name
        q = c + "<T>" if k == "class_template" else c
        lead = "template <class T>\n" if k == "class_template" else ""
        if k == "member_template":
            lead = "template <class U>\n"
        inl = "inline " if self.inline and k not in ("member_template", "class_template") else ""
        return lead + inl + {
            "plain": "int %s::f(int x)" % q,
            "const": "int %s::f(int x) const" % q,
            "ref": "int %s::f(int x) &" % q,
            "static": "int %s::f(int x)" % q,
            "member_template": "int %s::f(U x)" % q,
            "class_template": "int %s::f(int x)" % q,
            "ctor": "%s::%s(int x)" % (q, c),
            "dtor": "%s::~%s()" % (q, c),
            "defaulted": "%s::%s()" % (q, c),
            "pure": "int %s::f(int x)" % q,
        }[k]

    def body(self, layer, versions):
        """The body printing the layer, calling the lower version."""
        tag = LAYER_NAMES[layer]
        if self.kind in ("ctor", "dtor", "defaulted"):
            return '{ std::printf("%s "); }' % tag
        if not self.bound:
            return '{ std::printf("%s "); return x; }' % tag
        if not [v for v, b in self.bound[1].items() if b == layer]:
            return '{ std::printf("%s "); return x; }' % tag
        # The version whose body this is.
        _, body = self.bound
        version = [v for v, b in body.items() if b == layer][0]
        lower = [v for v in versions if v < version]
        rest = "super::f(x) + 1" if lower else "x"
        return '{ std::printf("%s "); return %s; }' % (tag, rest)

    def lowest_defaulted(self, layer):
        if not self.bound:
            return False
        versions, body = self.bound
        return self.kind == "defaulted" and bool(versions) and body.get(versions[0]) == layer

    def module(self, layer):
        r = self.roles[layer]
        versions, body = self.bound if self.bound else ([], {})
        c = self.name
        members = []
        after = []
        if r in "DBO":
            head = self.head_in_class()
            if self.kind == "pure" and versions and layer == versions[0] and r == "D":
                members.append(head + " = 0;")
            elif r == "B":
                if self.lowest_defaulted(layer):
                    members.append(head + " = default;")
                else:
                    members.append(head + " " + self.body(layer, versions))
            else:
                members.append(head + ";")
        if r in "OU":
            if self.lowest_defaulted(layer):
                after.append(self.head_after() + " = default;")
            else:
                after.append(self.head_after() + " " + self.body(layer, versions))
        # The companions of this layer, their definitions between f's and a
        # comment or a #define, in an order of the seed's.
        defines = []
        if layer == self.companion_layer and self.companions:
            for comp in self.companions:
                members += comp.members()
            pieces = [("def", a) for a in after] + [("comp", comp) for comp in self.companions]
            pieces.append(("text", "// between the definitions"))
            pieces.append(("text", "#define %s_AFTER 1" % c))
            random.Random(self.order_seed + layer).shuffle(pieces)
            after = []
            for what, item in pieces:
                if what == "comp":
                    after.append(item.definition(random.Random(self.order_seed + item.k).random() < 0.5))
                else:
                    after.append(item)
        for comp in self.companions:
            if comp.place_define == layer:
                defines += comp.defines()
        template = "template <class T>\n" if self.kind == "class_template" else ""
        key = "refines class" if layer > 0 else "class"
        # A class without a constructor of the kind's still gets made.
        extra = []
        if layer == 0:
            extra.append("int m_v = 0;")
            if self.kind == "defaulted" and not self.roles[0] in "DBO":
                pass
        text = "%s%s %s {\npublic:\n" % (template, key, c)
        text += "".join("    %s\n" % m for m in extra + members)
        text += "};\n"
        text += "".join("%s\n" % a for a in after)
        text = "".join(d + "\n" for d in defines) + text
        if layer == 0:
            text = "#include <cstdio>\n" + text
        if self.ns:
            # Every other case opens the namespace once before, as headers
            # that declare helpers first do: the class is in its second opening.
            opening = "namespace ns { struct Before%d {}; }\nnamespace ns {\n" % self.n if self.n % 2 \
                else "namespace ns {\n"
            text = text.replace("#include <cstdio>\n", "#include <cstdio>\n" + opening, 1) \
                if layer == 0 else "namespace ns {\n" + text
            text += "}\n"
        return text

    def call(self):
        c = ("ns::" if self.ns else "") + self.name
        k = self.kind
        if k == "class_template":
            return "{ %s<int> o; o.f(1); }" % c
        if k == "static":
            return "%s::f(1);" % c
        if k in ("ctor",):
            return "{ %s o(1); }" % c
        if k in ("dtor", "defaulted"):
            return "{ %s o; }" % c
        if k == "member_template":
            return "{ %s o; o.f(1); }" % c
        return "{ %s o; o.f(1); }" % c

    def companion_calls(self):
        q = ("ns::" if self.ns else "") + self.name
        return [comp.call(q) for comp in self.companions]

    def expected(self):
        return self.expected_f() + "".join("| %d " % v for _, v in self.companion_calls())

    def expected_f(self):
        versions, body = self.bound
        order = [body[v] for v in reversed(versions)]
        if self.kind in ("ctor", "defaulted"):
            order = [body[v] for v in versions]
            if self.kind == "defaulted":
                order = order[1:]
        return " ".join(LAYER_NAMES[b] for b in order) + (" " if order else "")


def layouts(layers):
    for roles in itertools.product(ROLES, repeat=layers):
        yield list(roles)


def kind_fits(kind, roles):
    # A pure virtual lowest version is declared only; the others need its
    # declaration in the class first (a pure one is D at the lowest version).
    versions = [i for i, r in enumerate(roles) if r in "DBO"]
    if kind == "pure":
        return len(versions) > 1 and roles[versions[0]] == "D"
    return True


def write_line(root, cases, layers):
    os.makedirs(root, exist_ok=True)
    with open(os.path.join(root, "p.equation"), "w") as eq:
        eq.write("".join(LAYER_NAMES[i] + "\n" for i in range(layers)))
    for i in range(layers):
        os.makedirs(os.path.join(root, LAYER_NAMES[i]), exist_ok=True)
    for case in cases:
        for layer in range(layers):
            text = case.module(layer)
            if text is None:
                continue
            folder = os.path.join(root, LAYER_NAMES[layer])
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, case.name + ".h"), "w") as f:
                f.write(text)
    with open(os.path.join(root, "main.cpp"), "w") as f:
        f.write("#include <cstdio>\n")
        for case in cases:
            f.write('#include "%s.h"\n' % case.name)
        f.write("int other();\nint main()\n{\n")
        for case in cases:
            f.write('    std::printf("%s: ");\n    %s\n' % (case.name, case.call()))
            for expr, _ in case.companion_calls():
                f.write('    std::printf("| %%d ", int(%s));\n' % expr)
            f.write('    std::printf("\\n");\n')
        f.write("    return other() - 1;\n}\n")
    # A second translation unit with every header: a definition that is
    # not inline left in a header is defined twice.
    with open(os.path.join(root, "other.cpp"), "w") as f:
        for case in cases:
            f.write('#include "%s.h"\n' % case.name)
        f.write("int other() { return 1; }\n")
    for folder, _, files in os.walk(root):
        for name in files:
            os.utime(os.path.join(folder, name), (946684800, 946684800))


def compose(tool, root):
    r = subprocess.run([tool, "-o=" + os.path.join(root, "out"), "p.equation"], cwd=root, capture_output=True,
                       text=True)
    return r.returncode, r.stdout + r.stderr


def build_and_run(root):
    out = os.path.join(root, "out")
    sources = [os.path.join(d, f) for d, _, fs in os.walk(out) for f in fs if f.endswith(".cpp")]
    exe = os.path.join(root, "prog")
    r = subprocess.run(["g++", "-std=c++20", "-w", "-I", out, os.path.join(root, "main.cpp"),
                        os.path.join(root, "other.cpp")] + sources +
                       ["-o", exe], capture_output=True, text=True)
    if r.returncode != 0:
        return None, r.stderr
    r = subprocess.run([exe], capture_output=True, text=True, timeout=20)
    return r.stdout, r.stderr


ERROR = re.compile(r"^(.*)\((\d+)\) : error: ", re.M)


def check_refused(tool, root, case, layers):
    """A layout that is no program: exit 1, an error at a module of the
    case, no output of the class."""
    rc, console = compose(tool, root)
    problems = []
    if rc != 1:
        problems.append("exit %d, expected 1" % rc)
    files = [m.group(1) for m in ERROR.finditer(console)]
    ours = [f for f in files if os.path.basename(f) == case.name + ".h"]
    if not ours:
        problems.append("no error at a module of %s" % case.name)
    if os.path.exists(os.path.join(root, "out", case.name + ".h")):
        problems.append("an output of %s is left" % case.name)
    return problems, console


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("tool")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--count", type=int, default=60, help="cases that compose, drawn at random")
    ap.add_argument("--refused", type=int, default=6, help="layouts that are no program, drawn at random")
    ap.add_argument("--unseen", type=int, default=2, help="cases with a macro no module defines")
    ap.add_argument("--layers", type=int, default=3)
    ap.add_argument("--kinds", default=",".join(KINDS))
    ap.add_argument("--all", action="store_true", help="every layout of every kind (both placements, with "
                    "and without namespace)")
    ap.add_argument("--keep", default=None)
    args = ap.parse_args()
    tool = os.path.abspath(args.tool)
    kinds = args.kinds.split(",")
    rng = random.Random(args.seed)
    valid, invalid = [], []
    for roles in layouts(args.layers):
        if "U" not in roles or roles[0] == "-" and all(r == "-" for r in roles):
            continue
        for kind in kinds:
            if not kind_fits(kind, roles):
                continue
            for inline in (True, False):
                for ns in (False, True):
                    key = (roles, kind, inline, ns)
                    (valid if is_program(roles) else invalid).append(key)
    if not args.all:
        valid = rng.sample(valid, min(args.count, len(valid)))
        invalid = rng.sample(invalid, min(args.refused, len(invalid)))
    cases = [Case(i, *key, rng=rng) for i, key in enumerate(valid)]
    work = tempfile.mkdtemp(prefix="afterclass.")
    failures = []
    try:
        root = os.path.join(work, "line")
        write_line(root, cases, args.layers)
        rc, console = compose(tool, root)
        result, err = (None, None)
        if rc == 0:
            result, err = build_and_run(root)
        expected = "".join("%s: %s\n" % (c.name, c.expected()) for c in cases)
        if rc != 0 or result != expected:
            # Case by case, to name the failing ones.
            for case in cases:
                one = os.path.join(work, "c%d" % case.n)
                write_line(one, [case], args.layers)
                rc1, console1 = compose(tool, one)
                if rc1 != 0:
                    failures.append((case, one, "refused (exit %d):\n%s" % (rc1, console1.strip())))
                    continue
                out1, err1 = build_and_run(one)
                want = "%s: %s\n" % (case.name, case.expected())
                if out1 is None:
                    failures.append((case, one, "exit 0, but the product does not compile:\n" + err1[:1500]))
                elif out1 != want:
                    failures.append((case, one, "prints %r, expected %r" % (out1, want)))
        # A companion written with a macro no module defines, beside a
        # layout that composes.
        unseen = [Case(2000 + i, *key, rng=rng, unseen=True) for i, key in
                  enumerate(rng.sample(valid, min(args.unseen, len(valid))))]
        unseen = [c for c in unseen if c.companions]
        for case in unseen:
            one = os.path.join(work, "u%d" % case.n)
            write_line(one, [case], args.layers)
            problems, console = check_refused(tool, one, case, args.layers)
            if problems:
                failures.append((case, one, "; ".join(problems) + ":\n" + console.strip()[-1500:]))
        for i, key in enumerate(invalid):
            case = Case(1000 + i, *key)
            one = os.path.join(work, "r%d" % i)
            write_line(one, [case], args.layers)
            problems, console = check_refused(tool, one, case, args.layers)
            if problems:
                failures.append((case, one, "; ".join(problems) + ":\n" + console.strip()[-1500:]))
        for case, folder, text in failures:
            print("FAIL %s: %s" % (case.describe(), text))
            if args.keep:
                dest = os.path.join(args.keep, os.path.basename(folder))
                shutil.rmtree(dest, ignore_errors=True)
                shutil.copytree(folder, dest)
        print("%d cases that compose, %d that are refused; %d failures" % (len(cases), len(invalid), len(failures)))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
