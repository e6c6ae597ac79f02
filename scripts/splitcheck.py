#!/usr/bin/env python3
"""The splitting check: real classes moved into layers compose to the class.

Each fixture under tests/fixtures/split/ is one class written as a library
writes it (macros in member heads, attributes, constraints, packs, default
arguments, definitions after the class, namespaces) with a test program that
calls every member. A case takes a fixture and a seed; the seed moves the
members into two or three layers (a constructor may be split into
refining constructors, its initializers and its body going to different
layers) and adds up to two wrapper layers whose methods, constructors and
destructors refine lower ones and call `super::f(args)` (now and then spelled `super :: f`,
with a comment or a line break after `super::`, or `this->super::f`). The case is composed
with mosa++, the product is built with g++ -std=c++20 under the address and
undefined-behaviour checkers, and the test program must print and return
what it does with the unsplit class compiled directly; every wrapper that is
called must have run (its trace line on standard error).

Verdicts: the same output is a pass; exit 1 with `file(line) : error:` at a
file of the case is a pass as a refused form (the message is tallied, so the
README's list can be checked against it); exit 0 with a product that does not
compile, or that prints differently, or a wrapper that never ran, fails.

Fixture format (the file itself is the unsplit header up to `//@ test`):
  text before `//@ namespace` or `//@ class`   the prelude (lowest module only)
  //@ namespace        lines up to `//@ class` open namespaces (every module)
  //@ class NAME       lines up to the first member: the introduction's head
  //@ refines HEAD     the refinement's head, one line (default `refines class NAME {`)
  public: / protected: / private:   access labels, kept (also `public slots:`, `Q_SIGNALS:`)
  //@ m [id=X] [nowrap] [nosplit]    a member that may move to any layer
  //@ fixed            members that stay in the lowest layer (data, types)
  //@ end              the class's `};` follows
  //@ after [id=X]     a definition after the class (with member X, else lowest)
  //@ tail             lines up to `//@ test` close namespaces (every module)
  //@ test             the test program (after `#include "NAME.h"`)

  splitcheck.py <mosa++> [--count N] [--seed S] [--fixtures a,b] [--keep DIR]
                [--jobs J] [--plain-super] [--verbose]
  splitcheck.py --show --seed S --fixtures a [--keep DIR]
"""
import argparse
import concurrent.futures
import difflib
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time
import collections

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURES = os.path.join(ROOT, 'tests', 'fixtures', 'split')
SANITIZER = re.compile(r'AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|runtime error:')
ERROR_LINE = re.compile(r'^(.*)\((\d+)\) : error: (.*)$', re.M)
# The programs run under the address and undefined-behaviour checkers; a test
# run whose tool is itself built with them (MOSA_TOOL_SANITIZED) checks the
# tool, and builds the programs without them, which costs a fraction.
CXX = ['g++', '-std=c++20', '-O0', '-w']
if not os.environ.get('MOSA_TOOL_SANITIZED'):
    CXX += ['-fsanitize=address,undefined', '-fno-sanitize-recover=all']
TRACE = '''#pragma once
#include <cstdio>
#include <type_traits>
#include <utility>
// A wrapper layer's member says that it ran (on standard error).
inline void split_trace_note(const char* where) { std::fprintf(stderr, "split-trace %s\\n", where); }
constexpr void split_trace(const char* where)
{
    if (!std::is_constant_evaluated())
        split_trace_note(where);
}
'''
SUPER_SPELLINGS = ['super :: ', 'super::/* lower */', 'this->super::', 'super::\n            ']
# An access label, kept as written: a macro may follow the keyword
# (`public slots:`) or stand for the whole label (`Q_SIGNALS:`).
ACCESS = re.compile(r'^\s*((?:public|protected|private)(?:\s+[A-Za-z_]\w*)?|Q_SIGNALS|signals)\s*:\s*(//.*)?$')
IDENT = re.compile(r'[A-Za-z_]\w*')
KEYWORDS_TYPE = {'int', 'char', 'long', 'short', 'unsigned', 'signed', 'double', 'float', 'bool', 'auto', 'void',
                 'const', 'volatile', 'wchar_t', 'char8_t', 'char16_t', 'char32_t', 'size_t', 'typename'}


# ---------------------------------------------------------------- fixtures

class Member:
    def __init__(self, access, text, fixed, opts):
        self.access, self.text, self.fixed = access, text, fixed
        self.id = opts.get('id')
        self.nowrap = 'nowrap' in opts
        self.nosplit = 'nosplit' in opts
        self.after = []          # definitions after the class that go with it
        self.kind = None         # ctor, dtor, method, decl, other
        self.name = None
        self.head = None         # the text before the body (or the declaration)
        self.params = None       # [(name or None, pack, rvalue)]
        self.inits = None        # constructor initializers
        self.body = None         # constructor body, braces included


class Fixture:
    def __init__(self, path):
        self.path = path
        self.file = os.path.basename(path)
        self.name = None
        self.prelude, self.opens, self.head, self.tail, self.test = [], [], [], [], []
        self.refine_head = None
        self.members = []
        self.after = []          # after-class text of the lowest module
        self.parse(open(path).read())

    def parse(self, text):
        lines = text.split('\n')
        # Function-like macros the fixture defines (`__TBB_requires(...)`)
        # are no member's name, whatever their case.
        macros = set(re.findall(r'^\s*#\s*define\s+([A-Za-z_]\w*)\(', text, re.M))
        part = 'prelude'
        access = 'private'
        current = None
        opts = {}
        for line in lines:
            s = line.strip()
            if s.startswith('//@'):
                words = s[3:].split()
                word, rest = (words[0], words[1:]) if words else ('', [])
                opts = dict((w.split('=', 1) + [''])[:2] for w in rest)
                if word == 'namespace':
                    part = 'opens'
                elif word == 'class':
                    self.name = rest[0]
                    part = 'head'
                    access = 'private' if 'struct' not in opts else 'public'
                elif word == 'refines':
                    self.refine_head = s[3:].strip()[len('refines'):].strip()
                elif word in ('m', 'fixed'):
                    current = Member(access, [], word == 'fixed', opts)
                    self.members.append(current)
                    part = 'member'
                elif word == 'end':
                    part = 'end'
                elif word == 'after':
                    current = ('after', opts.get('id'), [])
                    if opts.get('id'):
                        owner = [m for m in self.members if m.id == opts['id']]
                        if not owner:
                            raise ValueError('%s: //@ after id=%s names no member' % (self.path, opts['id']))
                        owner[0].after.append(current[2])
                    else:
                        self.after.append(current[2])
                    part = 'after'
                elif word == 'tail':
                    part = 'tail'
                elif word == 'test':
                    part = 'test'
                else:
                    raise ValueError('%s: unknown marker %s' % (self.path, s))
                continue
            if part == 'member':
                # A label inside a nested class's braces stays in the member.
                text = strip_comments('\n'.join(current.text))
                m = ACCESS.match(line) if text.count('{') <= text.count('}') else None
                if m:
                    access = m.group(1)
                    part = 'labels'
                    continue
                current.text.append(line)
            elif part == 'labels':
                m = ACCESS.match(line)
                if m:
                    access = m.group(1)
                elif s:
                    raise ValueError('%s: code outside a member: %s' % (self.path, line))
            elif part == 'head':
                m = ACCESS.match(line)
                if m:
                    access = m.group(1)
                    part = 'labels'
                else:
                    self.head.append(line)
            elif part == 'after':
                current[2].append(line)
            elif part != 'end':
                getattr(self, {'prelude': 'prelude', 'opens': 'opens', 'tail': 'tail', 'test': 'test'}[part]).append(line)
        if not self.name:
            raise ValueError('%s: no //@ class' % self.path)
        if self.refine_head is None:
            self.refine_head = 'refines class %s {' % self.name
        for m in self.members:
            m.text = '\n'.join(m.text).rstrip('\n')
            if not m.fixed:
                classify(m, self.name, macros)

    def unsplit(self):
        text = open(self.path).read()
        return '#include "split_trace.hpp"\n' + text[:text.index('//@ test')]


def strip_comments(text):
    return re.sub(r'//[^\n]*|/\*.*?\*/', lambda m: ' ' * len(m.group(0)), text, flags=re.S)


def top_level(text, start, stop_chars):
    """Index of the first char of stop_chars at depth 0 of () [] {} from start."""
    depth = 0
    i = start
    while i < len(text):
        c = text[i]
        if c in '"\'':
            j = i + 1
            while j < len(text) and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            i = j + 1
            continue
        if depth == 0 and c in stop_chars:
            return i
        if c in '([{':
            depth += 1
        elif c in ')]}':
            depth -= 1
        i += 1
    return -1


def split_commas(text):
    parts, depth, angle, cur = [], 0, 0, ''
    for c in text:
        if c in '([{':
            depth += 1
        elif c in ')]}':
            depth -= 1
        elif c == '<' and depth == 0:
            angle += 1
        elif c == '>' and depth == 0 and angle:
            angle -= 1
        if c == ',' and depth == 0 and angle == 0:
            parts.append(cur)
            cur = ''
        else:
            cur += c
    if cur.strip():
        parts.append(cur)
    return parts


def param_name(param):
    """(name or None, pack, rvalue) of one parameter declaration."""
    p = re.sub(r'\[\[.*?\]\]|\b[A-Z][A-Z0-9]*_[A-Z0-9_]*\s*\([^()]*\)', ' ', param)
    eq = top_level(p, 0, '=')
    if eq >= 0:
        p = p[:eq]
    pack = '...' in p
    rvalue = '&&' in p
    toks = re.findall(r'[A-Za-z_]\w*|::|&&|\.\.\.|[^\s\w]', p)
    # Macros after the name (all capitals with an underscore) are no name.
    while toks and re.fullmatch(r'[A-Z][A-Z0-9]*_[A-Z0-9_]*', toks[-1]):
        toks.pop()
    if len(toks) >= 2 and IDENT.fullmatch(toks[-1]) and toks[-1] not in KEYWORDS_TYPE and \
            toks[-2] not in ('::', '<', ',', 'struct', 'class', 'enum', 'typename'):
        return toks[-1], pack, rvalue
    return None, pack, rvalue


def init_list_end(code, i):
    """Index of the body's `{` after a constructor's initializers from i."""
    while i < len(code):
        while i < len(code) and code[i].isspace():
            i += 1
        # The member or base: a name, maybe qualified or with template arguments.
        angle = 0
        while i < len(code) and (angle or code[i] not in '({'):
            angle += code[i] == '<'
            angle -= code[i] == '>' and angle > 0
            i += 1
        i = top_level(code, i + 1, ')}') + 1
        while i < len(code) and code[i].isspace():
            i += 1
        if code[i:i + 3] == '...':
            i += 3
            while code[i].isspace():
                i += 1
        if i >= len(code) or code[i] != ',':
            return i
        i += 1
    return -1


def classify(m, cls, macros=()):
    code = strip_comments(m.text)
    paren = None
    for mo in re.finditer(r'(~?[ \t]*[A-Za-z_]\w*|operator\s*(\(\)|[^\s(]+))\s*\(', code):
        word = mo.group(1)
        bare = word.strip()
        if word.replace(' ', '') in ('requires', 'decltype', 'noexcept', 'alignas', 'sizeof', '__attribute__') \
                or word.startswith('[') or re.fullmatch(r'[A-Z][A-Z0-9_]*', word) or bare in macros:
            continue
        paren = mo.end() - 1
        m.name = re.sub(r'\s', '', word)
        break
    if paren is None:
        m.kind = 'other'
        return
    close = top_level(code, paren + 1, ')')
    m.params = [param_name(p) for p in split_commas(code[paren + 1:close])]
    if m.params == [(None, False, False)] and not code[paren + 1:close].strip():
        m.params = []
    if re.fullmatch(r'\s*void\s*', code[paren + 1:close]):
        m.params = []
    body = top_level(code, close + 1, '{;:')
    if body >= 0 and code[body] == ':' and m.name == cls:
        body = init_list_end(code, body + 1)
    elif body >= 0 and code[body] == ':':
        body = top_level(code, body + 1, '{;')
    eqd = re.match(r'[^{]*?=\s*(default|delete|0)\s*;', code[close:])
    if re.match(r'\s*friend\b', code):
        m.kind = 'friend'
        return
    if m.name == '~' + cls:
        m.kind = 'dtor'
    elif m.name == cls:
        m.kind = 'ctor'
    elif m.name.startswith('operator'):
        m.kind = 'operator'
    else:
        m.kind = 'method'
    if body < 0 or code[body] == ';' or eqd:
        m.head = m.text[:body if body >= 0 else len(m.text)].rstrip()
        if eqd:
            m.head = m.text[:close + 1 + eqd.start()].rstrip()
        m.kind = 'decl-' + m.kind
        return
    if m.kind == 'ctor':
        colon = top_level(code, close + 1, ':{')
        if code[colon] == ':':
            m.head = m.text[:colon].rstrip()
            m.inits = [t.strip() for t in split_commas(m.text[colon + 1:body])]
        else:
            m.head = m.text[:body].rstrip()
            m.inits = []
        m.body = m.text[body:].strip()
        if any(re.match(r'%s\s*[({]' % cls, i) for i in m.inits):
            m.nosplit = True  # delegating
    else:
        m.head = m.text[:body].rstrip()
    if m.kind in ('method', 'operator') and any(name is None for name, _, _ in m.params or []):
        m.nowrap = True
    if m.kind == 'method' and re.search(r'\bprivate\b', m.access):
        m.nowrap = True


# ---------------------------------------------------------------- a case

class Case:
    def __init__(self, fixture, seed, spellings=True):
        self.fixture, self.seed = fixture, seed
        rng = random.Random('%s:%d' % (fixture.file, seed))
        f = fixture
        self.count = rng.choice([2, 2, 3])
        self.layers = ['l%d' % i for i in range(self.count)]
        self.place = {}          # member index -> layer
        self.ctor_parts = {}     # member index -> [(layer, inits, body)]
        self.wrappers = []       # (layer position, member index)
        for i, m in enumerate(f.members):
            if m.fixed or m.kind == 'other':
                self.place[i] = 0
                continue
            # A constructor is introduced in the lowest layer: one that only
            # a higher layer adds while lower ones declare others is refused.
            self.place[i] = 0 if m.kind in ('ctor', 'decl-ctor') else rng.randrange(self.count)
            if m.kind == 'ctor' and not m.nosplit and rng.random() < 0.5 and self.place[i] < self.count - 1:
                # Initializers spread over this and higher layers, the body in the highest of them.
                lows = list(range(self.place[i], self.count))
                parts = {}
                for init in m.inits:
                    parts.setdefault(rng.choice(lows), []).append(init)
                top = rng.choice(lows)
                parts.setdefault(top, [])
                parts.setdefault(self.place[i], [])
                self.ctor_parts[i] = [(l, parts[l], m.body if l == top else '{}') for l in sorted(parts)]
                if len(self.ctor_parts[i]) == 1:
                    del self.ctor_parts[i]
        # Wrapper layers go between or above the member layers; each wraps
        # members placed below it.
        nwrap = rng.choice([0, 1, 1, 2])
        stack = list(self.layers)
        for w in range(nwrap):
            pos = rng.randrange(1, len(stack) + 1)
            stack.insert(pos, 'w%d' % (w + 1))
        self.stack = stack
        rank = {name: k for k, name in enumerate(stack)}
        for w in [s for s in stack if s.startswith('w')]:
            below = [l for l in stack[:rank[w]] if l.startswith('l')]
            for i, m in enumerate(f.members):
                # A method declared in the class and defined after it is
                # wrapped by its declaration; an operator rarely, as the
                # tool refuses to refine one.
                if m.fixed or m.nowrap or (m.kind == 'decl-method' and not m.after):
                    continue
                if m.kind not in ('method', 'ctor', 'dtor', 'decl-method', 'operator'):
                    continue
                if m.kind == 'operator' and rng.random() > 0.05:
                    continue
                if re.match(r'private\b', m.access):
                    continue
                if self.layers[self.place[i]] in below and rng.random() < 0.5:
                    self.wrappers.append((w, i))
        self.drop_empty_wrappers()
        # Now and then a wrapper spells its super call as C++ allows it too.
        self.spelling = {}
        for w, i in self.wrappers:
            if rng.random() < 0.1 and spellings:
                self.spelling[(w, f.members[i].name)] = rng.choice(SUPER_SPELLINGS)

    def drop_empty_wrappers(self):
        """Leaves out the layers that got nothing (a layer without a module is refused)."""
        used = {w for w, _ in self.wrappers} | {self.layers[0]}
        used |= {self.layers[self.place[i]] for i in self.place}
        for parts in self.ctor_parts.values():
            used |= {self.layers[l] for l, _, _ in parts}
        for i, m in enumerate(self.fixture.members):
            if m.after:
                used.add(self.layers[self.place[i]])
        self.stack = [l for l in self.stack if l in used]

    def modules(self):
        """Layer name -> module text."""
        f = self.fixture
        per = collections.OrderedDict((l, []) for l in self.stack)   # layer -> [(access, text)]
        after = collections.OrderedDict((l, []) for l in self.stack)
        for i, m in enumerate(f.members):
            if i in self.ctor_parts:
                for l, inits, body in self.ctor_parts[i]:
                    text = m.head + (' : ' + ', '.join(inits) if inits else '') + '\n    ' + body
                    per[self.layers[l]].append((m.access, text))
            else:
                per[self.layers[self.place[i]]].append((m.access, m.text))
            for a in m.after:
                after[self.layers[self.place[i]]].append('\n'.join(a))
        for w, i in self.wrappers:
            per[w].append((f.members[i].access, self.wrapper(f.members[i], w)))
        after[self.layers[0]] += ['\n'.join(a) for a in f.after]
        out = {}
        for l in self.stack:
            if not per[l] and not after[l] and l != self.layers[0]:
                continue
            lines = []
            if l == self.layers[0]:
                lines += ['#include "split_trace.hpp"'] + f.prelude + f.opens + f.head
            else:
                lines += f.opens + [f.refine_head]
            access = None
            for acc, text in per[l]:
                if acc != access:
                    lines.append('%s:' % acc)
                    access = acc
                lines.append(text)
            lines.append('};')
            for a in after[l]:
                lines.append(a)
            lines += f.tail
            out[l] = '\n'.join(lines).rstrip('\n') + '\n'
        return out

    def wrapper(self, m, layer):
        where = '%s@%s' % (m.name, layer)
        trace = 'split_trace("%s");' % where
        if m.kind in ('ctor', 'decl-ctor'):
            return '%s\n    { %s }' % (m.head, trace)
        if m.kind == 'dtor':
            return '%s\n    { %s }' % (m.head, trace)
        args = []
        for name, pack, rvalue in m.params:
            arg = 'std::forward<decltype(%s)>(%s)' % (name, name) if rvalue or pack else name
            args.append(arg + ('...' if pack else ''))
        # A member template whose arguments the call cannot deduce names them.
        targs = ''
        tmpl = re.match(r'\s*template\s*<(.*?)>\s*(requires\b|[A-Za-z_\[])', strip_comments(m.head), re.S)
        if tmpl and not m.params:
            names = []
            for t in split_commas(tmpl.group(1)):
                found = re.match(r'\s*(typename|class|[\w:]+)\s*(\.\.\.)?\s*([A-Za-z_]\w*)', t)
                if found:
                    names.append(found.group(3) + (found.group(2) or ''))
            targs = '<%s>' % ', '.join(names)
        spelled = self.spelling.get((layer, m.name), 'super::')
        if spelled.startswith('this->') and re.search(r'\bstatic\b', m.head):
            spelled = 'super::'
        call = spelled + m.name
        if targs and call.startswith('super::template '):
            call = 'super::template ' + m.name
        return '%s\n    {\n        %s\n        return %s%s(%s);\n    }' % (m.head, trace, call, targs, ', '.join(args))

    def traced(self):
        """The trace names every wrapper gives that may run at run time."""
        return {('%s@%s' % (self.fixture.members[i].name, w), self.fixture.members[i]) for w, i in self.wrappers}

    def equation(self):
        return '\n'.join(self.stack) + '\n'

    def describe(self):
        f = self.fixture
        where = collections.defaultdict(list)
        for i, m in enumerate(f.members):
            if not m.fixed and m.kind != 'other':
                where[self.layers[self.place[i]]].append(m.name + ('(split)' if i in self.ctor_parts else ''))
        for w, i in self.wrappers:
            spelled = self.spelling.get((w, f.members[i].name))
            where[w].append('wrap ' + f.members[i].name + (' [%s]' % ' '.join(spelled.split()) if spelled else ''))
        return ' | '.join('%s: %s' % (l, ' '.join(where[l])) for l in self.stack)

    def write(self, folder):
        f = self.fixture
        for l in self.stack:
            os.makedirs(os.path.join(folder, l), exist_ok=True)
        for l, text in self.modules().items():
            with open(os.path.join(folder, l, f.name + '.h'), 'w') as out:
                out.write(text)
        with open(os.path.join(folder, 'split.equation'), 'w') as out:
            out.write(self.equation())
        write_common(folder, f)
        past = time.time() - 10
        for base, _, names in os.walk(folder):
            for n in names:
                os.utime(os.path.join(base, n), (past, past))


def write_common(folder, f):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'split_trace.hpp'), 'w') as out:
        out.write(TRACE)
    with open(os.path.join(folder, 'main.cpp'), 'w') as out:
        out.write('#include "%s.h"\n' % f.name + '\n'.join(f.test) + '\n')


# ---------------------------------------------------------------- checking

def run(cmd, cwd=None, timeout=120, env=None):
    try:
        p = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout, env=env)
        return p.returncode, p.stdout.decode('utf-8', 'replace'), p.stderr.decode('utf-8', 'replace')
    except subprocess.TimeoutExpired:
        return 'timeout', '', ''


def build(folder, include, program):
    sources = sorted(os.path.join(include, n) for n in os.listdir(include) if n.endswith('.cpp'))
    cmd = CXX + ['-I', include, '-I', folder, os.path.join(folder, 'main.cpp')] + sources + ['-o', program]
    rc, o, e = run(cmd, timeout=300)
    return rc == 0, o + e


def execute(program):
    env = dict(os.environ, ASAN_OPTIONS='detect_leaks=1:abort_on_error=0',
               UBSAN_OPTIONS='print_stacktrace=1:halt_on_error=1')
    return run([program], timeout=30, env=env)


def located(folder, console):
    found = []
    for m in ERROR_LINE.finditer(console):
        path = os.path.normpath(os.path.join(folder, m.group(1)))
        if path.startswith(folder + os.sep) and int(m.group(2)) > 0:
            found.append((os.path.relpath(path, folder), int(m.group(2)), m.group(3)))
    return found


def reference(fixture, work, cache, lock):
    """(exit, stdout) of the test program with the unsplit class, built once per fixture."""
    with lock:
        if fixture.file not in cache:
            cache[fixture.file] = None
            folder = os.path.join(work, 'unsplit-' + fixture.name)
            write_common(folder, fixture)
            inc = os.path.join(folder, 'inc')
            os.makedirs(inc)
            with open(os.path.join(inc, fixture.name + '.h'), 'w') as out:
                out.write(fixture.unsplit())
            ok, gxx = build(folder, inc, os.path.join(folder, 'prog'))
            if not ok:
                cache[fixture.file] = ('the unsplit class does not compile', gxx)
            else:
                got = execute(os.path.join(folder, 'prog'))
                if got[0] == 'timeout' or SANITIZER.search(got[2]):
                    cache[fixture.file] = ('the unsplit program fails', got[2][-3000:])
                else:
                    cache[fixture.file] = (None, got)
        return cache[fixture.file]


def check(tool, case, folder, ref):
    """(verdict, detail); verdicts: ok, refused, or a failure."""
    case.write(folder)
    if ref[0]:
        return 'fixture: ' + ref[0], ref[1]
    want = ref[1]
    out = os.path.join(folder, 'out')
    rc, o, e = run([tool, '-noline', '-o=' + out, 'split.equation'], cwd=folder)
    console = o + e
    if rc == 'timeout':
        return 'tool hangs', console
    if SANITIZER.search(console) or rc not in (0, 1):
        return 'tool crashes (exit %s)' % rc, console
    if rc == 1:
        errors = located(folder, console)
        if not errors:
            return 'error without file and line', console
        f, line, msg = errors[0]
        # Paths in the message name the case's files as the case writes them.
        return 'refused', '%s(%d): %s' % (f, line, msg.replace(folder + os.sep, ''))
    ok, gxx = build(folder, out, os.path.join(folder, 'prog'))
    if not ok:
        return 'product does not compile', '\n'.join([l for l in gxx.splitlines() if 'error' in l][:12])
    got = execute(os.path.join(folder, 'prog'))
    if got[0] == 'timeout':
        return 'product hangs', ''
    if SANITIZER.search(got[2]):
        lines = got[2].splitlines()
        first = next((k for k, l in enumerate(lines) if SANITIZER.search(l)), 0)
        return 'sanitizer report', '\n'.join(lines[first:first + 30])
    if got[1] != want[1] or got[0] != want[0]:
        diff = difflib.unified_diff(want[1].splitlines(), got[1].splitlines(), 'unsplit', 'split', lineterm='', n=2)
        return 'prints differently', 'exit %s, unsplit %s\n%s' % (got[0], want[0], '\n'.join(list(diff)[:30]))
    ran = set(re.findall(r'^split-trace (\S+)$', got[2], re.M))
    missing = [name for name, m in sorted(case.traced(), key=lambda t: t[0]) if name not in ran
               and not re.search(r'constexpr|CONSTEXPR|consteval', m.head)]
    if missing:
        return 'a wrapper never ran', ' '.join(missing)
    return 'ok', ''


def load(names):
    files = sorted(n for n in os.listdir(FIXTURES) if n.endswith('.h'))
    if names:
        want = set(names.split(','))
        files = [n for n in files if n[:-2] in want]
        if len(files) != len(want):
            raise SystemExit('no such fixture among %s' % ', '.join(sorted(want)))
    return [Fixture(os.path.join(FIXTURES, n)) for n in files]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('tool', nargs='?')
    ap.add_argument('--count', type=int, help='cases, the fixtures taken in turn (default 20; 1 with --show)')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--fixtures', help='only these fixtures (comma-separated class names)')
    ap.add_argument('--keep', help='keep the folders of failing cases below this folder')
    ap.add_argument('--jobs', type=int, default=int(os.environ.get('MOSA_SPLIT_JOBS', str(os.cpu_count() or 2))))
    ap.add_argument('--plain-super', action='store_true', help='wrappers spell every super call `super::f(..)`')
    ap.add_argument('--verbose', action='store_true', help='print every case')
    ap.add_argument('--show', action='store_true', help='write the case of --seed to --keep and exit')
    args = ap.parse_args()
    fixtures = load(args.fixtures)
    count = args.count or (1 if args.show else 20)
    cases = [Case(fixtures[k % len(fixtures)], args.seed + k, not args.plain_super) for k in range(count)]
    if args.show:
        for case in cases:
            folder = os.path.join(args.keep or '.', '%s-%d' % (case.fixture.name, case.seed))
            case.write(folder)
            print(folder, case.describe())
        return 0
    if not args.tool:
        ap.error('the tool is needed')
    tool = os.path.abspath(args.tool)
    work = tempfile.mkdtemp(prefix='mosa-split.')
    import threading
    lock = threading.Lock()
    cache = {}

    def one(case):
        folder = os.path.join(work, '%s-%d' % (case.fixture.name, case.seed))
        ref = reference(case.fixture, work, cache, lock)
        verdict, detail = check(tool, case, folder, ref)
        if verdict in ('ok', 'refused') or not args.keep:
            shutil.rmtree(folder, ignore_errors=True)
        else:
            os.makedirs(args.keep, exist_ok=True)
            dest = os.path.join(args.keep, os.path.basename(folder))
            shutil.rmtree(dest, ignore_errors=True)
            shutil.move(folder, dest)
        return case, verdict, detail

    tally = collections.Counter()
    refusals = collections.Counter()
    failed = 0
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            for case, verdict, detail in pool.map(one, cases):
                tally[verdict] += 1
                name = '%s seed %d' % (case.fixture.name, case.seed)
                if verdict == 'refused':
                    refusals[re.sub(r'^[^:]*\(\d+\): ', '', detail)] += 1
                    if args.verbose:
                        print('refused %s: %s' % (name, detail))
                    continue
                if verdict == 'ok':
                    if args.verbose:
                        print('ok %s: %s' % (name, case.describe()))
                    continue
                failed += 1
                print('=== FAIL %s: %s' % (name, verdict))
                print('layers: %s' % case.describe())
                if args.keep:
                    print('folder: %s' % os.path.join(args.keep, '%s-%d' % (case.fixture.name, case.seed)))
                print('\n'.join(detail.rstrip().splitlines()[-30:]))
                print()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if refusals:
        print('--- refused forms (cases):')
        for msg, n in refusals.most_common():
            print('  %3d  %s' % (n, msg))
    print('%d cases, %d failing, %d refused' % (len(cases), failed, tally['refused']))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
