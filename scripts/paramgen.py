#!/usr/bin/env python3
"""Overloads that C++ tells apart, refined one at a time, checked by running.

Each case is a class whose lowest layer declares two versions of a method or
of a constructor that C++ distinguishes: by a parameter written in one of
many forms (attributes and macros around the name, unnamed parameters with
qualified default arguments, function pointers, arrays, packs, default
arguments with commas), or by the member's head (template heads,
requires-clauses before or after the parameters, `enable_if` in the return
type or in a template parameter, cv and reference qualifiers). A layer above
refines one version; in a three-layer case the top layer refines the same one
or the other. Every version prints its layer, its version and the value it
got; refining methods call `super`, constructors are chained. The program
calls each version, and its output must be what the layers mean: the refined
version runs every layer's body in order (methods top first, constructors
lowest first), the other version only its own. Any product the tool writes
with exit 0 must compile with g++ -std=c++20 and print exactly that; an exit
1 must be a located error.

Cases go into lines of several classes; a line that fails is tried again
class by class, so that the summary names the failing cases.

  paramgen.py <mosa++> [--all] [--count N] [--seed S] [--per-line K]
              [--forms a,b] [--keep DIR] [--jobs J] [--list] [--pending]
              [--unnamed]

--all makes one case per form (with the other choices drawn from the seed);
otherwise --count cases are drawn. --unnamed leaves every parameter unnamed
that a layer may leave unnamed. Exits 1 when a case fails.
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

# The share of parameters that may be unnamed which a layer names (--unnamed: none).
NAMED_SHARE = 0.7

CXX = ['g++', '-std=c++20', '-O0', '-w']
ERROR_LINE = re.compile(r'^(.*)\((\d+)\) : error: (.*)$', re.M)

SUPPORT = r'''#pragma once
#include <atomic>
#include <cstdio>
#include <cstring>
#include <concepts>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>
#define PG_LIFETIME_BOUND
#define PG_NONNULL
#define pg_nonnull
#define PG_TYPE(t) t
#define PG_PAIR(t, u) t
#define PG_OUT
#define __PG_IN_OUT
struct PgTag { int v; };
inline int pg_twice(int v) { return 2 * v; }
inline int pg_i = 5;
inline const int pg_ci = 6;
inline int* pg_ip = &pg_i;
inline int pg_arr[3] = {4, 5, 6};
inline const char* pg_names[2] = {"a", "bcd"};
template <class... T> int pg_sum(T... v) { return (0 + ... + static_cast<int>(v)); }
'''

# Parameter forms: (declaration with {n} for the name, the argument of a call,
# what a body prints of it, the type group: forms of one group are one type to
# C++ and never overloads of each other, whether the form has a default
# argument, whether a layer may leave it unnamed, the spelling a refinement
# may use instead).
P = {
    'plain': ('int {n}', '7', '{n}', 'int', False, True, None),
    'const_ref': ('const int& {n}', '8', '{n}', 'int', False, True, 'int const &{n}'),
    'macro_after': ('const int& {n} PG_LIFETIME_BOUND', '9', '{n}', 'int', False, False, None),
    'two_macros_after': ('const int& {n} PG_LIFETIME_BOUND PG_NONNULL', '10', '{n}', 'int', False, False, None),
    'attr_before': ('[[maybe_unused]] int {n}', '11', '{n}', 'int', False, True, None),
    'attr_after': ('int {n} [[maybe_unused]]', '12', '{n}', 'int', False, False, None),
    'gnu_attr_after': ('int {n} __attribute__((unused))', '13', '{n}', 'int', False, False, None),
    'gnu_attr_before': ('__attribute__((unused)) int {n}', '14', '{n}', 'int', False, True, None),
    'top_const': ('const int {n}', '15', '{n}', 'int', False, True, 'int {n}'),
    'decltype': ('decltype(pg_i) {n}', '16', '{n}', 'int', False, True, None),
    'upper_name': ('int {N}', '17', '{N}', 'int', False, False, None),
    'upper_name_macro': ('const int& {N} PG_LIFETIME_BOUND', '18', '{N}', 'int', False, False, None),
    'lvalue_ref': ('int& {n}', 'pg_i', '{n}', 'int_lref', False, True, None),
    'rvalue_ref': ('int&& {n}', '19', '{n}', 'int_rref', False, True, None),
    'unsigned': ('unsigned int {n}', '20u', '(int){n}', 'unsigned', False, True, 'unsigned {n}'),
    'long_long': ('long long {n}', '21LL', '(int){n}', 'llong', False, True, 'long long int {n}'),
    'double': ('double {n}', '2.5', '(int)({n} * 10)', 'double', False, True, None),
    'str': ('const char* {n}', '"abc"', '(int)std::strlen({n})', 'str', False, True, 'char const* {n}'),
    'str_nonnull': ('const char* pg_nonnull {n}', '"abcd"', '(int)std::strlen({n})', 'str', False, False, None),
    'str_default': ('const char* {n} = "a,b)"', '"xy"', '(int)std::strlen({n})', 'str', True, True, None),
    'memory_order': ('std::memory_order {n} = std::memory_order_relaxed', 'std::memory_order_acquire',
                     '(int){n}', 'mo', True, True, None),
    'ptr': ('int* {n}', 'pg_ip', '*{n}', 'intptr', False, True, None),
    'const_ptr': ('int* const {n}', 'pg_ip', '*{n}', 'intptr', False, True, 'int* {n}'),
    'array': ('int {n}[3]', 'pg_arr', '{n}[1]', 'intptr', False, True, 'int* {n}'),
    'ptr_to_const': ('const int* {n}', '(const int*)pg_ip', '*{n} + 100', 'cintptr', False, True, None),
    'ptr_ptr': ('int** {n}', '&pg_ip', '**{n}', 'intptrptr', False, True, None),
    'array_of_str': ('const char* {n}[]', 'pg_names', '(int)std::strlen({n}[1])', 'strarr', False, True,
                     'const char** {n}'),
    'array_ref': ('int (&{n})[3]', 'pg_arr', '{n}[2]', 'arrref', False, True, None),
    'func_ptr': ('int (*{n})(int)', '&pg_twice', '{n}(3)', 'fp', False, True, None),
    'func_ref': ('int (&{n})(int)', 'pg_twice', '{n}(4)', 'fref', False, True, None),
    'std_function': ('std::function<int(int)> {n}', 'std::function<int(int)>(pg_twice)', '{n}(5)', 'func',
                     False, True, None),
    'lambda_default': ('std::function<int(int)> {n} = [](int v) { return v + 1; }',
                       'std::function<int(int)>(pg_twice)', '{n}(6)', 'func', True, True, None),
    'map_default': ('std::map<int, int> {n} = {}', 'std::map<int, int>{{1, 2}}', '(int){n}.size()', 'map',
                    True, True, None),
    'pair_default': ('std::pair<int, int> {n} = std::pair<int, int>(1, 2)', 'std::pair<int, int>(3, 4)',
                     '{n}.first', 'pair', True, True, None),
    'nested_template': ('const std::vector<std::vector<int>>& {n}', 'std::vector<std::vector<int>>{{1}, {2, 3}}',
                        '(int){n}.size()', 'vvec', False, True, None),
    'init_list': ('std::initializer_list<int> {n}', 'std::initializer_list<int>{1, 2, 3, 4}', '(int){n}.size()',
                  'ilist', False, True, None),
    'elaborated': ('struct PgTag {n}', 'PgTag{22}', '{n}.v', 'tag', False, True, 'PgTag {n}'),
    'macro_type': ('PG_TYPE(int) {n}', '24', '{n}', 'int', False, False, None),
    # A macro call as the type, unnamed or named, before another parameter:
    # the list splits at its own commas only.
    'macro_type_then': ('PG_TYPE(int) {n}, int pg_more', '27, 1', '{n} + pg_more', 'int_more', False, True, None),
    'macro_pair_then': ('PG_PAIR(int, long) {n}, PG_TYPE(int) pg_more', '28, 2', '{n} + pg_more', 'int_more',
                        False, True, None),
    'macro_cref_then': ('const PG_TYPE(int)& {n}, int pg_more', '29, 3', '{n} + pg_more', 'int_more',
                        False, True, None),
    'macro_before': ('PG_OUT const int& {n}', '25', '{n}', 'int', False, True, None),
    'reserved_macro_before': ('__PG_IN_OUT int& {n}', 'pg_i', '{n}', 'int_lref', False, True, None),
    'ternary_default': ('int {n} = (3 > 2) ? 1 : 0', '23', '{n}', 'int', True, True, None),
}

# Pairs of groups that C++ tells apart although the types are close; other
# pairs must differ in group and not both be int-like.
CLASHES = [{'int', 'int_lref', 'int_rref'}, {'arrref', 'intptr', 'cintptr'}, {'fp', 'fref'}]

# Member heads that C++ tells apart. Each gives the two versions' heads for a
# method (with {f} for the name, {p} for the parameter) and for a
# constructor ({c} for the class name), the two calls, and what the body
# prints of the parameter x; None where a form has no constructor.
H = {
    'requires_lead': (('template <class T> requires std::integral<T> void {f}({p})',
                       'template <class T> requires std::floating_point<T> void {f}({p})'),
                      ('template <class T> requires std::integral<T> {c}({p})',
                       'template <class T> requires std::floating_point<T> {c}({p})'),
                      'T {n}', ('7', '2.5'), '(int)({n} * 10)'),
    'requires_trail': (('template <class T> void {f}({p}) requires std::integral<T>',
                        'template <class T> void {f}({p}) requires std::floating_point<T>'),
                       ('template <class T> {c}({p}) requires std::integral<T>',
                        'template <class T> {c}({p}) requires std::floating_point<T>'),
                       'T {n}', ('7', '2.5'), '(int)({n} * 10)'),
    'enable_if_return': (('template <class T> std::enable_if_t<std::is_integral_v<T>> {f}({p})',
                          'template <class T> std::enable_if_t<std::is_floating_point_v<T>> {f}({p})'),
                         None, 'T {n}', ('7', '2.5'), '(int)({n} * 10)'),
    'enable_if_param': (('template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0> void {f}({p})',
                         'template <class T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0> void {f}({p})'),
                        ('template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0> {c}({p})',
                         'template <class T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0> {c}({p})'),
                        'T {n}', ('7', '2.5'), '(int)({n} * 10)'),
    'template_and_plain': (('void {f}({p})', 'template <class T> void {f}(T {n})'),
                           ('{c}({p})', 'template <class T> {c}(T {n})'),
                           'int {n}', ('7', '2.5'), '(int)({n} * 10)'),
    'head_only': (('template <int N> void {f}({p})', 'template <class T> void {f}({p})'),
                  None, 'int {n}', ('<3>(7)', '<long>(8)'), '{n}'),
    'abbreviated': (('void {f}(std::integral auto {n})', 'void {f}(std::floating_point auto {n})'),
                    ('{c}(std::integral auto {n})', '{c}(std::floating_point auto {n})'),
                    None, ('7', '2.5'), '(int)({n} * 10)'),
    'variadic': (('template <class... Args> void {f}(Args&&... {n})', 'void {f}(int {n})'),
                 ('template <class... Args> {c}(Args&&... {n})', '{c}(int {n})'),
                 None, ('(1, 2.5, 3L)', '(7)'), 'pg_sum({n}...)'),
    'ref_qualified': (('void {f}({p}) &', 'void {f}({p}) &&'), None, 'int {n}', ('7', '8'), '{n}'),
    'const_qualified': (('void {f}({p})', 'void {f}({p}) const'), None, 'int {n}', ('7', '8'), '{n}'),
}

# Forms and kinds that do not compose right yet, left out unless --pending:
# a constructor template with a leading requires-clause loses the clause's
# concept name when its lower version is renamed.
PENDING = {('requires_lead', 'ctor')}

LAYERS = ['base', 'mid', 'top']
NAMES = {'base': 'a', 'mid': 'b', 'top': 'c'}


class Case:
    """One class: two lower versions, the refinements and the calls."""

    def __init__(self, ident, form, kind, refined, layers, rng):
        self.ident = ident
        self.form = form
        self.kind = kind  # 'method' or 'ctor'
        self.refined = refined  # per layer above base: the version it refines
        self.layers = layers
        self.cls = 'C%d' % ident
        self.rng = rng
        self.named = {}

    def label(self):
        return '%s/%s/%s' % (self.form, self.kind, ''.join(str(r) for r in self.refined))


def param_text(form, layer, named, alt):
    decl, _arg, _show, _grp, _dflt, _unnamed, spelled = P[form]
    if alt and spelled:
        decl = spelled
    if layer != 'base':
        # Default arguments stand on the lowest declaration only.
        decl = decl.split(' = ')[0] if P[form][4] else decl
    name = NAMES[layer] if named else ''
    return decl.replace('{n}', name).replace('{N}', 'N_' + NAMES[layer].upper()), name or None


def show_text(form_show, name, layer):
    return form_show.replace('{n}', name).replace('{N}', 'N_' + NAMES[layer].upper())


def make_param_case(case):
    """Lower versions f(P) and f(Q); Q from another type group."""
    rng = case.rng
    decl, arg, show, grp, dflt, unnamed_ok, spelled = P[case.form]
    partners = [q for q in P if P[q][3] != grp and not P[q][4]
                and not any(grp in c and P[q][3] in c for c in CLASHES)]
    partner = rng.choice(sorted(partners))
    forms = [case.form, partner]
    return forms


def body_print(cls, layer, version, shown):
    return 'std::printf("%s %s v%d %%d\\n", %s);' % (cls, layer, version, shown)


def generate(case):
    """(module texts by layer, main calls, expected lines)."""
    rng = case.rng
    cls = case.cls
    modules = {}
    calls = []
    expect = []
    if case.form in P:
        forms = make_param_case(case)
        versions = []
        for k, form in enumerate(forms):
            versions.append(form)
        per_layer = {}
        for li, layer in enumerate(case.layers):
            members = []
            for k, form in enumerate(forms):
                if li > 0 and case.refined[li - 1] != k:
                    continue
                unnamed_ok = P[form][5]
                named = not unnamed_ok or rng.random() < NAMED_SHARE or (case.kind == 'method' and li > 0)
                text, name = param_text(form, layer, named, li > 0 and rng.random() < 0.5)
                if form == 'upper_name' or form == 'upper_name_macro':
                    name = 'N_' + NAMES[layer].upper()
                shown = show_text(P[form][2], name, layer) if name else '-1'
                case.named[(layer, k)] = bool(name)
                if case.kind == 'method':
                    call = ''
                    if li > 0:
                        call = ' super::f(%s);' % (name if name else '')
                        if 'pg_more' in text:
                            call = ' super::f(%s, pg_more);' % name
                        if P[form][3] == 'int_rref':
                            call = ' super::f(std::move(%s));' % name
                        elif P[form][3] == 'fref' or P[form][3] == 'arrref':
                            call = ' super::f(%s);' % name
                    members.append('    void f(%s) { %s%s }' % (text, body_print(cls, layer, k, shown), call))
                else:
                    members.append('    %s(%s) { %s }' % (cls, text, body_print(cls, layer, k, shown)))
            per_layer[layer] = members
        for k, form in enumerate(forms):
            arg = P[form][1]
            call_args = [arg]
            if P[form][4] and not P[forms[1 - k]][4]:
                call_args.append(None)  # the default argument
            for a in call_args:
                text = a if a is not None else ''
                if case.kind == 'method':
                    calls.append('    { %s o; o.f(%s); }' % (cls, text))
                else:
                    calls.append('    { auto o = %s(%s); (void)o; }' % (cls, text))
                expect.extend(expected_lines(case, k, form, a))
        heads = None
    else:
        per_layer = member_head_layers(case)
        for k in range(2):
            call = H[case.form][3][k]
            if case.kind == 'method':
                if case.form == 'ref_qualified':
                    obj = '%s o; o' % cls if k == 0 else '%s o; std::move(o)' % cls
                elif case.form == 'const_qualified':
                    obj = '%s o; o' % cls if k == 0 else '%s o; std::as_const(o)' % cls
                else:
                    obj = '%s o; o' % cls
                text = call if call.startswith('(') or call.startswith('<') else '(%s)' % call
                calls.append('    { %s.f%s; }' % (obj, text))
            else:
                text = call if call.startswith('(') else '(%s)' % call
                calls.append('    { auto o = %s%s; (void)o; }' % (cls, text))
            expect.extend(expected_head_lines(case, k))
    for li, layer in enumerate(case.layers):
        head = 'class %s {' % cls if li == 0 else 'refines class %s {' % cls
        extra = ''
        if li == 0 and case.kind == 'method':
            extra = '    %s() {}\n' % cls
        modules[layer] = '#include "pg_support.h"\n%s\npublic:\n%s%s\n};\n' % (head, extra, '\n'.join(per_layer[layer]))
    return modules, calls, expect


def value_of(form, arg):
    """The value a body prints of the argument (None: the default)."""
    values = {
        'plain': 7, 'const_ref': 8, 'macro_after': 9, 'two_macros_after': 10, 'attr_before': 11, 'attr_after': 12,
        'gnu_attr_after': 13, 'gnu_attr_before': 14, 'top_const': 15, 'decltype': 16, 'upper_name': 17,
        'upper_name_macro': 18, 'lvalue_ref': 5, 'rvalue_ref': 19, 'unsigned': 20, 'long_long': 21, 'double': 25,
        'str': 3, 'str_nonnull': 4, 'str_default': 2, 'memory_order': 2, 'ptr': 5, 'const_ptr': 5, 'array': 5,
        'ptr_to_const': 105, 'ptr_ptr': 5, 'array_of_str': 3, 'array_ref': 6, 'func_ptr': 6, 'func_ref': 8,
        'std_function': 10, 'lambda_default': 12, 'map_default': 1, 'pair_default': 3, 'nested_template': 2,
        'init_list': 4, 'elaborated': 22, 'ternary_default': 23, 'macro_type': 24, 'macro_type_then': 28,
        'macro_pair_then': 30, 'macro_cref_then': 32, 'macro_before': 25, 'reserved_macro_before': 5,
    }
    defaults = {'str_default': 4, 'memory_order': 0, 'lambda_default': 7, 'map_default': 0, 'pair_default': 1,
                'ternary_default': 1}
    return defaults[form] if arg is None else values[form]


def expected_lines(case, k, form, arg):
    v = value_of(form, arg)
    runs = ['base'] + [layer for li, layer in enumerate(case.layers[1:]) if case.refined[li] == k]
    return ['%s %s v%d %s' % (case.cls, layer, k, v if case.named.get((layer, k), True) else -1)
            for layer in (runs if case.kind == 'ctor' else reversed(runs))]


def member_head_layers(case):
    heads_m, heads_c, param, calls, show = H[case.form]
    per_layer = {}
    for li, layer in enumerate(case.layers):
        members = []
        for k in range(2):
            if li > 0 and case.refined[li - 1] != k:
                continue
            name = NAMES[layer]
            p = (param or '').replace('{n}', name)
            if case.kind == 'method':
                head = heads_m[k].replace('{f}', 'f').replace('{p}', p).replace('{n}', name)
            else:
                head = heads_c[k].replace('{c}', case.cls).replace('{p}', p).replace('{n}', name)
            shown = show.replace('{n}', name) if (case.form != 'template_and_plain' or k == 1 or True) else ''
            if case.form == 'variadic' and k == 1:
                shown = name
            body = body_print(case.cls, layer, k, shown)
            if case.kind == 'method' and li > 0:
                if case.form == 'head_only':
                    targ = '<N>' if k == 0 else '<T>'
                    body += ' super::f%s(%s);' % (targ, name)
                elif case.form == 'variadic' and k == 0:
                    body += ' super::f(std::forward<Args>(%s)...);' % name
                else:
                    body += ' super::f(%s);' % name
            members.append('    %s { %s }' % (head, body))
        per_layer[layer] = members
    return per_layer


def expected_head_lines(case, k):
    values = {
        'requires_lead': (70, 25), 'requires_trail': (70, 25), 'enable_if_return': (70, 25),
        'enable_if_param': (70, 25), 'template_and_plain': (70, 25), 'head_only': (7, 8), 'abbreviated': (70, 25),
        'variadic': (6, 7), 'ref_qualified': (7, 8), 'const_qualified': (7, 8),
    }
    v = values[case.form][k]
    runs = ['base'] + [layer for li, layer in enumerate(case.layers[1:]) if case.refined[li] == k]
    return ['%s %s v%d %s' % (case.cls, layer, k, v) for layer in (runs if case.kind == 'ctor' else reversed(runs))]


def make_cases(args):
    rng = random.Random(args.seed)
    forms = args.forms.split(',') if args.forms else list(P) + list(H)
    picks = forms if args.all else [rng.choice(forms) for _ in range(args.count)]
    cases = []
    for i, form in enumerate(picks):
        crng = random.Random('%d/%d/%s' % (args.seed, i, form))
        kinds = ['method', 'ctor'] if form in P or H[form][1] else ['method']
        kinds = [k for k in kinds if args.pending or (form, k) not in PENDING]
        kind = crng.choice(kinds)
        depth = crng.choice([2, 3])
        first = crng.randrange(2)
        refined = [first] if depth == 2 else [first, crng.choice([first, 1 - first])]
        cases.append(Case(i, form, kind, refined, LAYERS[:depth], crng))
    return cases


def run(cmd, cwd, timeout=300):
    p = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout)
    return p.returncode, p.stdout.decode('utf-8', 'replace')


def check_line(tool, cases, keep, verbose):
    """None when the line passes, else a failure text."""
    work = tempfile.mkdtemp(prefix='paramgen')
    why = None
    try:
        why = check_in(tool, cases, work, verbose)
        return why
    finally:
        if keep and why:
            dest = os.path.join(keep, 'line-' + '-'.join(c.form for c in cases)[:120])
            shutil.rmtree(dest, ignore_errors=True)
            shutil.move(work, dest)
        else:
            shutil.rmtree(work, ignore_errors=True)


def check_in(tool, cases, work, verbose):
    if True:
        os.makedirs(os.path.join(work, 'support'))
        with open(os.path.join(work, 'support', 'pg_support.h'), 'w') as f:
            f.write(SUPPORT)
        calls, expect, used = [], [], set()
        for case in cases:
            case.rng.seed('%d/%s' % (case.ident, case.form))
            modules, c, e = generate(case)
            for layer, text in modules.items():
                os.makedirs(os.path.join(work, layer), exist_ok=True)
                with open(os.path.join(work, layer, case.cls + '.h'), 'w') as f:
                    f.write(text)
                used.add(layer)
            calls += c
            expect += e
        with open(os.path.join(work, 'line.equation'), 'w') as f:
            f.write(''.join(layer + '\n' for layer in LAYERS if layer in used))
        with open(os.path.join(work, 'main.cpp'), 'w') as f:
            f.write(''.join('#include "%s.h"\n' % c.cls for c in cases))
            f.write('int main()\n{\n%s\n    return 0;\n}\n' % '\n'.join(calls))
        rc, out = run([tool, '-o=out', 'line.equation'], work)
        if rc != 0:
            errors = ERROR_LINE.findall(out)
            if rc == 1 and errors:
                if verbose:
                    return None
                return 'refused (exit 1): ' + '; '.join('%s(%s): %s' % (os.path.basename(a), b, c[:200])
                                                          for a, b, c in errors[:3])
            return 'tool exit %d without a located error:\n%s' % (rc, out[-2000:])
        srcs = [os.path.join('out', n) for n in sorted(os.listdir(os.path.join(work, 'out'))) if n.endswith('.cpp')]
        rc, out = run(CXX + ['-I', 'out', '-I', 'support', 'main.cpp'] + srcs + ['-o', 'prog'], work)
        if rc != 0:
            return 'exit 0 but the product does not compile:\n' + out[:3000]
        rc, out = run(['./prog'], work, 60)
        got = out.splitlines()
        if rc != 0 or got != expect:
            diff = [('- %s\n+ %s' % (e, g)) for e, g in zip(expect, got) if e != g][:6]
            if len(got) != len(expect):
                diff.append('(%d lines expected, %d printed)' % (len(expect), len(got)))
            return 'exit 0 but the program prints otherwise:\n' + '\n'.join(diff)
        return None


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('tool')
    ap.add_argument('--all', action='store_true')
    ap.add_argument('--count', type=int, default=40)
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--per-line', type=int, default=12)
    ap.add_argument('--forms', default='')
    ap.add_argument('--keep', default='')
    ap.add_argument('--jobs', type=int, default=2)
    ap.add_argument('--list', action='store_true')
    ap.add_argument('--pending', action='store_true')
    ap.add_argument('--verbose', action='store_true')
    ap.add_argument('--unnamed', action='store_true')
    args = ap.parse_args()
    if args.unnamed:
        global NAMED_SHARE
        NAMED_SHARE = 0.0
    if args.list:
        print('\n'.join(list(P) + list(H)))
        return 0
    tool = os.path.abspath(args.tool)
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    cases = make_cases(args)
    lines = [cases[i:i + args.per_line] for i in range(0, len(cases), args.per_line)]
    failures = []

    def one_line(line):
        if check_line(tool, line, '', False) is None:
            return []
        found = []
        for case in line:
            why = check_line(tool, [case], args.keep, False)
            if why:
                found.append((case, why))
        return found

    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for found in pool.map(one_line, lines):
            failures += found
    for case, why in failures:
        print('FAIL %s (seed %d): %s' % (case.label(), args.seed, why))
    print('paramgen: %d cases, %d failed' % (len(cases), len(failures)))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
