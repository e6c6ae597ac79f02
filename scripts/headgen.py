#!/usr/bin/env python3
"""Member heads with macro words and every spelling of a super call, checked by compiling and running.

Each case is one class C<n> with one member under test, written in the
lowest layer and refined in one or two layers above it. The member's head
carries macro words drawn from a table (empty macros, macros that expand to
`constexpr`, `inline`, `noexcept` or an attribute, macros called with
arguments, and macros that only a header outside the layers defines as
`override`, `final`, `const`, `noexcept` or an attribute) at a position
drawn from another (before the head, between the specifiers, before the
name, after the parameter list or after its qualifiers); a refinement calls the lower version through a spelling of
`super` drawn from a third table (white space, comments and line breaks
around `::`, `this->super::`, `super::template`). Every version prints its
layer's line, so the program the layers mean prints each layer's line in
order: the refinements from the top down before the lowest version of a
method, the constructors from the lowest up, the destructors from the top
down.

Cases are put together into product lines of a few classes, composed with
`-noline`, compiled with g++ -std=c++20 and run; the output must be the one
the layers mean. A line that fails is tried case by case to name the failing
cases. The tool may refuse a case only where the case is listed as refused
(refining an operator), and then only with `file(line) : error:` at a module
of the line, or as one it may refuse (a macro that may stand for `const` or
for `override`), and then only with such an error that names the macro.

  headgen.py <mosa++> [--count N] [--seed S] [--per-line K] [--keep DIR]
             [--fixed] [--jobs J] [--verbose]

--fixed runs the fixed round (every entry of every table at least once)
instead of random cases. Exits 1 when a case fails.
"""
import argparse
import concurrent.futures
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

ERROR_LINE = re.compile(r'^(.*)\((\d+)\) : error: (.*)$', re.M)

PRELUDE = r'''#ifndef HEADS_PRELUDE_H
#define HEADS_PRELUDE_H
#include <cstdio>
#include <type_traits>
#define MH_A
#define MH_B
#define MH_CX constexpr
#define MH_INL inline
#define MH_NOEX noexcept
#define MH_NOINL __attribute__((noinline))
#define MH_ATTR [[maybe_unused]]
#define MH_NOTE(x)
#define MH_PAIR(x, y)
#define __MH_RESERVED(x)
#include <outside_macros.h>
constexpr void say(char const* text) { std::puts(text); }
#endif
'''

# Macros that only a header outside the layers defines (found through the
# compiler's -I), as a framework's global header does: the tool cannot see
# what they stand for.
OUTSIDE = r'''#pragma once
#define XH_OVR override
#define XH_FINAL final
#define XH_NOEX noexcept
#define XH_NOINL __attribute__((noinline))
#define XH_EMPTY
#define XH_NOTE(...)
#define XH_CONST const
'''

ROOT_CLASS = '''#include "prelude.h"
class Root {
public:
    virtual ~Root() {}
    virtual int v(int a) const { return a; }
};
'''

# Macro words before the whole head (and between `template <..>` and the
# rest); `ctor_ok` when they may stand before a constructor or destructor.
FRONT = [
    ('', True),
    ('MH_A ', True),
    ('MH_A MH_B ', True),
    ('MH_CX ', True),
    ('MH_INL ', True),
    ('MH_NOINL ', True),
    ('MH_NOTE("x") ', True),
    ('MH_A MH_NOTE("a, b") MH_B ', True),
    ('MH_PAIR(1, (2, 3)) MH_CX ', True),
    ('MH_ATTR MH_A ', False),
    ('__MH_RESERVED(1) ', True),
]

# Macro words between the return type and the name.
BEFORE_NAME = ['', 'MH_A ', 'MH_NOINL ', 'MH_A MH_B ']

# Macro words after the parameter list and its qualifiers; `{q}` stands for
# the qualifiers the member has (`const`, `override`).
AFTER = [
    '{q}',
    '{q} MH_A',
    '{q} MH_A MH_B',
    '{q} MH_NOEX',
    '{q} noexcept MH_A',
    '{q} MH_A MH_NOTE("q")',
    '{q} MH_NOEX MH_A MH_B',
    '{q} MH_NOINL',
    '{q} XH_NOEX',
    '{q} XH_EMPTY',
    '{q} XH_NOTE(mu)',
    '{q} XH_NOINL',
    '{q} XH_NOEX XH_NOTE(a, b)',
]

# Spellings of a call of the lower version; {n} the name, {a} the arguments.
SUPER = [
    'super::{n}({a})',
    'super :: {n}({a})',
    'super::/*c*/{n}({a})',
    'super/*c*/::{n}({a})',
    'super::\n            {n}({a})',
    'super // c\n            ::{n}({a})',
    'super\t::\t{n} ({a})',
    'this->super::{n}({a})',
    'this -> super :: {n}({a})',
    'this->/*c*/super::{n}({a})',
]
# Further spellings for a member template; {u} the template argument.
SUPER_TEMPLATE = [
    'super::template {n}<{u}>({a})',
    'super::{n}<{u}>({a})',
    'super :: template /*c*/ {n} < {u} > ({a})',
    'this->super::template {n}<{u}>({a})',
    'super::template\n            {n}<{u}>({a})',
]


def xconst_kind(name, front='', after='', **extra):
    """A kind of a member made const by `XH_CONST`, which only the outside
    header defines: each layer doubles what the one below returns."""
    return dict(
        low='{f}%slong {b}%s(int a){z}%s {{ say("{l} %s"); return a; }}' % (front, name, after, name),
        ref='{f}%slong {b}%s(int a){z}%s {{ say("{l} %s"); return {s} * 2; }}' % (front, name, after, name),
        call=name, q=' XH_CONST', main='std::printf("%%ld\\n", static_cast<{c} const&>(obj).%s(1));' % name,
        out=lambda ls: ['%s %s' % (l, name) for l in reversed(ls)] + [str(2 ** (len(ls) - 1))], **extra)


# Member kinds. Each gives the lowest version, a refinement (for layer l,
# super call s), the program's statements and the lines they print for the
# layers (lowest first). {c} is the class, {f} the front words, {b} the words
# before the name, {z} the words after the parameters.
KINDS = {
    'method': dict(
        low='{f}int {b}f(int a){z} {{ say("{l} f"); return a; }}',
        ref='{f}int {b}f(int a){z} {{ say("{l} f"); return {s} + 1; }}',
        call='f', q='', main='std::printf("%d\\n", obj.f(1));',
        out=lambda ls: ['%s f' % l for l in reversed(ls)] + [str(len(ls))]),
    'const': dict(
        low='{f}long {b}g(int a){z} {{ say("{l} g"); return a; }}',
        ref='{f}long {b}g(int a){z} {{ say("{l} g"); return {s} * 2; }}',
        call='g', q=' const', main='std::printf("%ld\\n", static_cast<{c} const&>(obj).g(1));',
        out=lambda ls: ['%s g' % l for l in reversed(ls)] + [str(2 ** (len(ls) - 1))]),
    'static': dict(
        low='{f}static {m}int {b}s(int a){z} {{ say("{l} s"); return a; }}',
        ref='{f}static {m}int {b}s(int a){z} {{ say("{l} s"); return {s} + 1; }}',
        call='s', q='', nothis=True, main='std::printf("%d\\n", {c}::s(1));',
        out=lambda ls: ['%s s' % l for l in reversed(ls)] + [str(len(ls))]),
    'virtual': dict(
        low='{f}int {b}v(int a){z} override {{ say("{l} v"); return a; }}',
        ref='{f}int {b}v(int a){z} override {{ say("{l} v"); return {s} + 1; }}',
        call='v', q=' const', base=' : public Root', noconstexpr=True, nognu=True,
        main='Root const& root = obj; std::printf("%d\\n", root.v(1));',
        out=lambda ls: ['%s v' % l for l in reversed(ls)] + [str(len(ls))]),
    # `override`, `final` and `const` that only the outside header spells.
    'xoverride': dict(
        low='{f}int {b}v(int a){z} XH_OVR {{ say("{l} v"); return a; }}',
        ref='{f}int {b}v(int a){z} XH_OVR {{ say("{l} v"); return {s} + 1; }}',
        call='v', q=' const', base=' : public Root', noconstexpr=True, nognu=True,
        main='Root const& root = obj; std::printf("%d\\n", root.v(1));',
        out=lambda ls: ['%s v' % l for l in reversed(ls)] + [str(len(ls))]),
    'xfinal': dict(
        low='{f}virtual int {b}w(int a){z} XH_FINAL {{ say("{l} w"); return a; }}',
        ref='{f}virtual int {b}w(int a){z} XH_FINAL {{ say("{l} w"); return {s} + 1; }}',
        call='w', q='', noconstexpr=True, nognu=True, main='std::printf("%d\\n", obj.w(1));',
        out=lambda ls: ['%s w' % l for l in reversed(ls)] + [str(len(ls))]),
    'xconst': xconst_kind('x'),
    # `XH_CONST` where `override` could stand too: the tool cannot know
    # which the lower version keeps, so it may refuse the case with an error
    # naming the macro; what it composes must be right.
    'xconstbase': xconst_kind('x', base=' : public Root', mayrefuse=True),
    'xconstvirtual': xconst_kind('x', front='virtual ', noconstexpr=True, mayrefuse=True),
    # Beside a macro named for `final`, `XH_CONST` is no virt-specifier: this
    # composes.
    'xconstfinal': xconst_kind('y', front='virtual ', after=' XH_FINAL', base=' : public Root', noconstexpr=True,
                               nognu=True),
    'template': dict(
        low='template <class U> {f}U {b}t(U a){z} {{ say("{l} t"); return a; }}',
        ref='template <class U> {f}U {b}t(U a){z} {{ say("{l} t"); return {s} + 1; }}',
        call='t', q='', template=True, nognu=True, main='std::printf("%d\\n", obj.t(1));',
        out=lambda ls: ['%s t' % l for l in reversed(ls)] + [str(len(ls))]),
    'ctor': dict(
        low='{f}{c}(int a){z} : m(a) {{ say("{l} C"); }}',
        ref='{f}{c}(int a){z} {{ say("{l} C"); }}',
        ctor=True, q='', main='{{ {c} made(1); std::printf("%d\\n", made.m); }}',
        out=lambda ls: ['%s C' % l for l in ls] + ['1']),
    'dtor': dict(
        low='{f}~{c}(){z} {{ say("{l} ~C"); }}',
        ref='{f}~{c}(){z} {{ say("{l} ~C"); }}',
        ctor=True, dtor=True, q='', main='{{ {c} gone; (void)gone; }}',
        out=lambda ls: ['%s ~C' % l for l in reversed(ls)]),
    'ctortemplate': dict(
        low='template <class U> {r}{f}{c}(U a, int){z} : m(int(a)) {{ say("{l} C"); }}',
        ref='template <class U> {r}{f}{c}(U a, int){z} {{ say("{l} C"); }}',
        ctor=True, q='', nognu=True, main='{{ {c} made(2L, 0); std::printf("%d\\n", made.m); }}',
        out=lambda ls: ['%s C' % l for l in ls] + ['2']),
    'vdtor': dict(
        low='{f}virtual {m}~{c}(){z} {{ say("{l} ~C"); }}',
        ref='{f}virtual {m}~{c}(){z} {{ say("{l} ~C"); }}',
        ctor=True, dtor=True, q='', main='{{ {c} gone; (void)gone; }}',
        out=lambda ls: ['%s ~C' % l for l in reversed(ls)]),
    'explicit': dict(
        low='{f}explicit {m}{c}(int a){z} : m(a) {{ say("{l} C"); }}',
        ref='{f}explicit {m}{c}(int a){z} {{ say("{l} C"); }}',
        ctor=True, q='', main='{{ {c} made(3); std::printf("%d\\n", made.m); }}',
        out=lambda ls: ['%s C' % l for l in ls] + ['3']),
    'constrained': dict(
        low='template <class U> {f}U {b}k(U a){z} requires (sizeof(U) > 1) {{ say("{l} k"); return a; }}',
        ref='template <class U> {f}U {b}k(U a){z} requires (sizeof(U) > 1) {{ say("{l} k"); return {s} + 1; }}',
        call='k', q='', template=True, nognu=True, main='std::printf("%d\\n", obj.k(1));',
        out=lambda ls: ['%s k' % l for l in reversed(ls)] + [str(len(ls))]),
    'conversion': dict(
        low='{f}{m}operator long() const{z} {{ say("{l} long"); return 7; }}',
        ref=None, q='', main='std::printf("%ld\\n", static_cast<long>(obj));',
        out=lambda ls: ['base long', '7']),
    # An operator is refused when refined; one only the lowest layer writes
    # composes with its macros.
    'operator': dict(
        low='{f}int {b}operator()(int a){z} {{ say("{l} ()"); return a; }}',
        ref=None, q='', main='std::printf("%d\\n", obj(5));',
        out=lambda ls: ['base ()', '5']),
    'opref': dict(
        low='{f}int operator()(int a){z} {{ say("{l} ()"); return a; }}',
        ref='{f}int operator()(int a){z} {{ say("{l} ()"); return super::operator()(a); }}',
        refused=True, q='', main='obj(5);', out=lambda ls: []),
}

# A requires-clause before a constructor template's head.
REQUIRES = ['', 'requires (sizeof(U) > 0) ', 'requires std::is_integral_v<U>\n    ']


def class_text(case, layer, low, cls):
    kind = KINDS[case['kind']]
    refine = layer != 'base'
    text = kind['ref'] if refine else kind['low']
    after = case['after'].format(q=kind['q'])
    call = case['super'].format(n=kind.get('call', ''), a='a', u='U')
    member = text.format(f=case['front'], b=case['before'], z=after, l=layer, c=cls, s=call,
                         m=case['mid'], r=case['requires'])
    head = 'refines class %s {\npublic:\n' % cls if refine else \
        'class %s%s {\npublic:\n' % (cls, kind.get('base', ''))
    body = '    ' + member + '\n' + ('' if refine else '    int m = 0;\n')
    pre = '#include "%s"\n' % ('Root.h' if kind.get('base') else 'prelude.h') if not refine else ''
    return pre + head + body + '};\n'


def pick(rng, table):
    return table[rng.randrange(len(table))]


def random_case(rng, index):
    kind = pick(rng, list(KINDS))
    return make_case(kind, index, rng.randrange(1 << 30))


def make_case(kind, index, draw):
    rng = random.Random(draw)
    kind_def = KINDS[kind]
    fronts = [f for f, ctor_ok in FRONT if ctor_ok or not kind_def.get('ctor')]
    if kind_def.get('noconstexpr'):
        fronts = [f for f in fronts if 'MH_CX' not in f]
    supers = SUPER + (SUPER_TEMPLATE if kind_def.get('template') else [])
    if kind_def.get('nothis'):
        supers = [s for s in supers if 'this' not in s]
    front = pick(rng, fronts)
    return dict(kind=kind, index=index, front=front,
                before='' if kind_def.get('ctor') else pick(rng, BEFORE_NAME),
                after=pick(rng, afters_of(kind_def)), super=pick(rng, supers),
                mid=pick(rng, mids_of(front)),
                requires=pick(rng, REQUIRES), layers=rng.choice([2, 3]))


def afters_of(kind_def):
    # g++ takes no GNU attribute after the parameters of a template's
    # definition.
    return [a for a in AFTER if not (kind_def.get('nognu') and 'NOINL' in a)]


def mids_of(front):
    # `constexpr` once only.
    return [m for m in ['', 'MH_A ', 'MH_CX ', 'MH_INL MH_A ', 'MH_NOTE(1) MH_B ']
            if not any(w in front and w in m for w in ('MH_CX', 'MH_INL'))]


def fixed_cases():
    """Every entry of every table at least once, for every kind that reads it."""
    cases = []
    n = 0
    for kind, kind_def in KINDS.items():
        fronts = [f for f, ctor_ok in FRONT if ctor_ok or not kind_def.get('ctor')]
        if kind_def.get('noconstexpr'):
            fronts = [f for f in fronts if 'MH_CX' not in f]
        supers = SUPER + (SUPER_TEMPLATE if kind_def.get('template') else [])
        if kind_def.get('nothis'):
            supers = [s for s in supers if 'this' not in s]
        if kind_def['ref'] is None or kind_def.get('refused') or kind_def.get('ctor'):
            supers = supers[:1]
        befores = [''] if kind_def.get('ctor') else BEFORE_NAME
        afters = afters_of(kind_def)
        width = max(len(fronts), len(afters), len(supers), len(befores))
        for i in range(width):
            front = fronts[i % len(fronts)]
            mids = mids_of(front)
            cases.append(dict(kind=kind, index=n, front=front,
                              before=befores[i % len(befores)], after=afters[(i * 3) % len(afters)],
                              super=supers[i % len(supers)], mid=mids[i % len(mids)],
                              requires=REQUIRES[i % len(REQUIRES)], layers=2 + i % 2))
            n += 1
    return cases


def layers_of(case):
    return ['base', 'mid', 'top'][:case['layers']] if case['layers'] == 3 else ['base', 'top']


def write_line(folder, cases):
    """Writes the product line of the cases; returns the expected output."""
    os.makedirs(folder)
    for layer in ('base', 'mid', 'top'):
        os.makedirs(os.path.join(folder, layer))
    with open(os.path.join(folder, 'base', 'prelude.h'), 'w') as f:
        f.write(PRELUDE)
    with open(os.path.join(folder, 'base', 'Root.h'), 'w') as f:
        f.write(ROOT_CLASS)
    os.makedirs(os.path.join(folder, 'outside'))
    with open(os.path.join(folder, 'outside', 'outside_macros.h'), 'w') as f:
        f.write(OUTSIDE)
    # Every layer holds a module, whichever cases have three layers.
    for layer in ('mid', 'top'):
        with open(os.path.join(folder, layer, 'Mark%s.h' % layer), 'w') as f:
            f.write('class Mark%s {\npublic:\n    int n = 0;\n};\n' % layer)
    main = ['#include <cstdio>']
    expect = []
    body = []
    for case in cases:
        cls = 'C%d' % case['index']
        kind = KINDS[case['kind']]
        layers = layers_of(case)
        for layer in layers:
            if layer != 'base' and kind['ref'] is None:
                continue
            with open(os.path.join(folder, layer, cls + '.h'), 'w') as f:
                f.write(class_text(case, layer, layer == 'base', cls))
        main.append('#include "%s.h"' % cls)
        body.append('    { std::puts("-- %s"); %s obj; (void)obj; %s }' %
                    (cls, cls, kind['main'].format(c=cls)) if not kind.get('ctor')
                    else '    { std::puts("-- %s"); %s }' % (cls, kind['main'].format(c=cls)))
        expect.append('-- ' + cls)
        expect += kind['out'](layers)
    with open(os.path.join(folder, 'main.cpp'), 'w') as f:
        f.write('\n'.join(main) + '\nint main()\n{\n' + '\n'.join(body) + '\n    return 0;\n}\n')
    with open(os.path.join(folder, 'p.equation'), 'w') as f:
        f.write('base\nmid\ntop\n')
    return expect


def run_line(tool, folder, cases):
    """Composes, builds and runs the line of the cases; None when right, else why not."""
    expect = write_line(folder, cases)
    out = os.path.join(folder, 'out')
    res = subprocess.run([tool, '-noline', '-o=' + out, 'p.equation'], cwd=folder,
                         capture_output=True, text=True, timeout=120)
    console = res.stdout + res.stderr
    if any(KINDS[c['kind']].get('mayrefuse') for c in cases) and res.returncode == 1:
        errors = ERROR_LINE.findall(console)
        if not errors or not all(os.path.abspath(p).startswith(os.path.abspath(folder)) for p, _, _ in errors):
            return 'a refusal names no module of the line\n' + console
        if not any('XH_' in text for _, _, text in errors):
            return 'a refusal names no macro\n' + console
        return None
    if any(KINDS[c['kind']].get('refused') for c in cases):
        errors = ERROR_LINE.findall(console)
        if res.returncode != 1 or not errors:
            return 'a refused form composed (exit %d)\n%s' % (res.returncode, console)
        for path, _, _ in errors:
            if not os.path.abspath(path).startswith(os.path.abspath(folder)):
                return 'an error names no module of the line\n' + console
        return None
    if res.returncode != 0 or re.search(r'error|warning', console):
        return 'the tool exits %d\n%s' % (res.returncode, console)
    sources = sorted(os.path.join(out, n) for n in os.listdir(out) if n.endswith('.cpp'))
    prog = os.path.join(folder, 'prog')
    cc = subprocess.run(['g++', '-std=c++20', '-Wall', '-Wno-unused', '-I' + out, '-I' + os.path.join(folder, 'outside'),
                         os.path.join(folder, 'main.cpp')]
                        + sources + ['-o', prog], capture_output=True, text=True, timeout=300)
    if cc.returncode != 0:
        return 'the product does not compile\n' + cc.stderr[:3000]
    run = subprocess.run([prog], capture_output=True, text=True, timeout=60)
    got = run.stdout.splitlines()
    if run.returncode != 0 or got != expect:
        import difflib
        return 'the program prints otherwise\n' + '\n'.join(difflib.unified_diff(expect, got, 'meant', 'got',
                                                                                 lineterm=''))
    return None


def describe(case):
    return '%s front=%r before=%r after=%r super=%r mid=%r requires=%r layers=%d' % (
        case['kind'], case['front'], case['before'], case['after'], case['super'], case['mid'],
        case['requires'], case['layers'])


def check(tool, cases, work, keep, verbose):
    """Runs the cases as one line, then one by one when it fails; returns the failures."""
    folder = tempfile.mkdtemp(dir=work)
    why = run_line(tool, os.path.join(folder, 'line'), cases)
    if why is None:
        return []
    if len(cases) == 1:
        if keep:
            dest = os.path.join(keep, 'case%d' % cases[0]['index'])
            shutil.rmtree(dest, ignore_errors=True)
            shutil.copytree(os.path.join(folder, 'line'), dest)
        return [(cases[0], why)]
    failures = []
    for case in cases:
        failures += check(tool, [case], work, keep, verbose)
    if not failures:
        failures.append((cases[0], 'the cases fail together only\n' + why))
    return failures


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('tool')
    ap.add_argument('--count', type=int, default=40)
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--per-line', type=int, default=12)
    ap.add_argument('--keep')
    ap.add_argument('--fixed', action='store_true')
    ap.add_argument('--jobs', type=int, default=2)
    ap.add_argument('--verbose', action='store_true')
    args = ap.parse_args()
    tool = os.path.abspath(args.tool)
    if args.fixed:
        cases = fixed_cases()
    else:
        rng = random.Random(args.seed)
        cases = [random_case(rng, i) for i in range(args.count)]
    # A case the tool may refuse stands in a line of its own.
    alone = [c for c in cases if KINDS[c['kind']].get('refused') or KINDS[c['kind']].get('mayrefuse')]
    plain = [c for c in cases if c not in alone]
    groups = [plain[i:i + args.per_line] for i in range(0, len(plain), args.per_line)]
    groups += [[c] for c in alone]
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
        args.keep = os.path.abspath(args.keep)
    work = tempfile.mkdtemp()
    failures = []
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            for found in pool.map(lambda g: check(tool, g, work, args.keep, args.verbose), groups):
                failures += found
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for case, why in failures:
        print('FAIL case %d: %s\n  %s' % (case['index'], describe(case), why.replace('\n', '\n  ')))
    print('%d cases, %d failing' % (len(cases), len(failures)))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
