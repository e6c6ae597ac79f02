#!/usr/bin/env python3
"""Random product lines with binding units, checked against their static composition.

Each seed makes a small C++ product line: 3 to 6 layers in 2 to 4 binding
units (contiguous blocks or interleaved, named by `bindingunit <name>` or
by a `dynamicload` layer), 1 to 3 classes introduced in the lowest layer and
refined above it, and a program that makes objects of them through the
product line, calls their methods and deletes them. The line is composed
once with its units and, for every unit set (the lowest unit, then each
further unit in chain order), statically without the unit words and without
the layers of the units left out. Both products are built with the address
and undefined-behaviour checkers (leak checks on) and run; the dynamic
product with a unit set must print and return what the static composition of
that set does.

Where the tool exits 1 the line passes only when the message is
`file(line) : error:` at a file of the line and the line holds a form that
the tool is to refuse (a method whose versions the chain of unit objects may
not run in layer order, a class introduced above a unit that refines it, a
class composed per unit held by value, another unit's member variable, a
unit named like a keyword) or may refuse (std::make_unique and the like of a
class composed per unit, a user's method named like a renamed version). A
line with a form to refuse that composes fails. Where a user's method is
named like a renamed version, the static composition of the line with the
method named otherwise says what both products must print.

The forms are a table (FORMS); --forms and --without pick them. A form is
used in a line with some probability, drawn from the seed, so a seed makes
the same line with the same forms every time; --always puts forms into
every line.

  unitgen.py <mosa++> [--count N] [--seed S] [--forms a,b] [--without a,b]
             [--always a,b] [--keep DIR] [--jobs J] [--list] [--verbose]
  unitgen.py --show --seed S [--keep DIR] [forms]

Prints a summary for each failing line (the seed reproduces it) and exits 1
when a line fails; --keep DIR keeps the folders of the failing lines there.
--show writes the line of the seed into DIR/line<S> and runs nothing.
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

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RUNTIME = os.path.join(ROOT, 'examples', 'units', 'runtime')
SANITIZER = re.compile(r'AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|runtime error:')
ERROR_LINE = re.compile(r'^(.*)\((\d+)\) : error: (.*)$', re.M)
ORDER_ERROR = 'cannot be composed per binding unit'
# The programs run under the address and undefined-behaviour checkers; a test
# run whose tool is itself built with them (MOSA_TOOL_SANITIZED) checks the
# tool, and builds the programs without them, which costs a fraction.
CXX = ['g++', '-std=c++17', '-O0', '-w']
if not os.environ.get('MOSA_TOOL_SANITIZED'):
    CXX += ['-fsanitize=address,undefined', '-fno-sanitize-recover=all']

# name: (what it makes, refused by the tool, on by default)
FORMS = {
    'interleaved': ('units whose layers are not one block (the lowest unit above another)', False, True),
    'ctor': ('constructors with arguments and a default, refined in higher layers', False, True),
    'dtor': ('destructors with output in several layers', False, True),
    'plain': ('calls of the class\'s own methods by plain name from every layer', False, True),
    'qualified': ('calls by the qualified name `A::f(..)`', False, True),
    'this': ('calls through `this->f(..)`', False, True),
    'const': ('const and non-const overloads, const methods calling const ones', False, True),
    'ctor_call': ('calls of methods in constructor bodies', False, True),
    'dtor_call': ('calls of methods in destructor bodies', False, True),
    'new_method': ('methods introduced in a higher layer, called from layers above', False, True),
    'layer_member': ('member variables of a refinement, set in its constructor', False, True),
    'tracer': ('member objects that print when made and destroyed, in several layers', False, True),
    'member': ('a member pointer to an object of another composed class', False, True),
    'local': ('local objects of other composed classes made with new', False, True),
    'static': ('a static method called inside the class and from main', False, True),
    'throw': ('a method that throws, caught in main', False, True),
    'ctor_throw': ('a constructor body that throws, caught in main', False, True),
    'cout': ('printing with std::cout beside printf', False, True),
    'maker': ('a class of one unit that makes objects of a class composed per unit', False, True),
    'maker_local': ('a local object of such a class inside a method', False, True),
    'maker_member': ('a member object of such a class', False, True),
    'dotted': ('unit names with a dot (`x.u1`)', False, True),
    'lambda': ('a lambda capturing `this` that calls a method', False, True),
    'rvalue': ('a refined method with an rvalue-reference parameter', False, True),
    'after_class': ('a method of the introduction defined after the class', False, True),
    'nested': ('a nested enum as a parameter of a refined method', False, True),
    'nested_ctor': ('a constructor taking a nested enum (or a located error)', False, True),
    'template': ('a member template called in its own module', False, True),
    'friend': ('a hidden friend function called from main (or a located error)', False, True),
    'try_block': ('a refinement\'s method with a function-try-block', False, True),
    'delegating': ('a delegating constructor (or a located error)', False, True),
    'make_unique': ('std::make_unique of another composed class (or a located error)', False, True),
    'make_shared': ('std::make_shared of another composed class (or a located error)', False, True),
    'nothrow': ('new (std::nothrow) of another composed class (or a located error)', False, True),
    'array': ('an array of objects of another composed class (or a located error)', False, True),
    'clash': ('a method of the user named like a renamed lower version (or a located error)', False, True),
    'mixin': ('a refinement taking a mixin whose method calls the class\'s method', False, True),
    'intro_above': ('a class introduced in a higher unit and refined in a lower one', True, True),
    'by_value': ('a member object of a class composed per unit held by value', True, True),
    'bad_unit_name': ('a unit named like a keyword, a runtime class or no identifier', True, True),
    'foreign_member': ('a refinement in another unit that reads the introduction\'s member variable', True, True),
}
FORM_CHANCE = 0.6
REFUSED_CHANCE = 0.12
# Forms the tool may keep or refuse at a located error.
EITHER = ('make_unique', 'make_shared', 'nothrow', 'array', 'clash', 'nested_ctor', 'delegating', 'friend')
BAD_UNIT_NAMES = ['class', 'export', 'std', 'Feature', 'Class', '2fast', 'spell-check', 'int', 'a__b']


# ---------------------------------------------------------------- the line

class Unit:
    def __init__(self, rank, name):
        self.rank, self.name, self.layers = rank, name, []


class Callable:
    """A method the bodies may call: name, order (a body calls only lower
    orders, so no call cycles), const, static, the layer that declares it."""

    def __init__(self, name, order, const=False, static=False, layer=0, arg=True, own=False):
        self.name, self.order, self.const, self.static, self.layer, self.arg = name, order, const, static, layer, arg
        self.own = own  # called only in the module that declares it


class Cls:
    def __init__(self, name, idx):
        self.name, self.idx = name, idx
        self.layers = [0]          # layers with a module, bottom first
        self.refined = {}          # layer -> the callables refined there
        self.callables = []
        self.uses = None           # class held through m_o / made in locals
        self.maker_local = False
        self.maker_member = False
        self.by_value = None
        self.ctor_args = False
        self.throws_in = None      # layer whose constructor body throws
        self.members = {}          # layer -> member variable name


class Line:
    def __init__(self, seed, forms, always=()):
        self.seed = seed
        rng = self.rng = random.Random(seed)
        self.forms = {f for f in sorted(forms) if rng.random() < (REFUSED_CHANCE if FORMS[f][1] else FORM_CHANCE)}
        self.forms |= set(always)
        self.make_layout()
        self.make_classes()
        self.refusals = []   # (reason, files the error may name, message part)
        self.safe = False    # the reference variant: the user's names clash with nothing
        self.find_refusals()

    def on(self, form):
        return form in self.forms

    # ---- layers and units

    def make_layout(self):
        rng = self.rng
        n = rng.randint(3, 6)
        count = rng.randint(2, min(4, n))
        self.layers = ['l%d' % i for i in range(n)]
        ids = []
        if self.on('interleaved') and n > count:
            ids = [0] + [rng.randrange(count) for _ in range(n - 1)]
            for u in range(1, count):
                if u not in ids:
                    ids[rng.randrange(1, n)] = u
        if len(set(ids)) < count:
            self.forms.discard('interleaved')
            cuts = sorted(rng.sample(range(1, n), count - 1))
            ids = [sum(1 for c in cuts if c <= i) for i in range(n)]
        # Units rank by their first layer: the order of the chain.
        first = []
        for u in ids:
            if u not in first:
                first.append(u)
        self.unit_of = [first.index(u) for u in ids]
        self.units = []
        for rank in range(len(first)):
            layers = [i for i in range(n) if self.unit_of[i] == rank]
            if rank == 0:
                name = 'base'
            elif len(layers) == 1 and rng.random() < 0.4:
                name = self.layers[layers[0]]
            else:
                name = ('x.u%d' if self.on('dotted') and rng.random() < 0.5 else 'u%d') % rank
            unit = Unit(rank, name)
            unit.layers = layers
            self.units.append(unit)
        self.bad_unit = None
        if self.on('bad_unit_name'):
            # A unit of one dynamicload layer is named after the layer.
            self.bad_unit = rng.choice(self.units[1:])
            bad = rng.choice(BAD_UNIT_NAMES)
            if self.bad_unit.name == self.layers[self.bad_unit.layers[0]]:
                self.layers[self.bad_unit.layers[0]] = bad
            self.bad_unit.name = bad
        self.words = {}
        for unit in self.units[1:]:
            for k, i in enumerate(unit.layers):
                if unit.name == self.layers[i]:
                    self.words[i] = 'dynamicload'
                elif k == 0 and rng.random() < 0.5:
                    self.words[i] = 'dynamicload bindingunit ' + unit.name
                else:
                    self.words[i] = 'bindingunit ' + unit.name

    def rank(self, layer):
        return self.unit_of[layer]

    def equation(self, ranks=None):
        out = []
        for i, name in enumerate(self.layers):
            if ranks is None:
                out.append(name + (' ' + self.words[i] if i in self.words else ''))
            elif self.rank(i) in ranks:
                out.append(name)
        return '\n'.join(out) + '\n'

    # ---- classes

    def make_classes(self):
        rng = self.rng
        n = len(self.layers)
        self.classes = [Cls(name, i) for i, name in enumerate(['Acc', 'Box', 'Cell'][:rng.randint(1, 3)])]
        upper = [i for i in range(1, n) if self.rank(i) > 0]
        for c in self.classes:
            c.layers = [0] + [i for i in range(1, n) if rng.random() < 0.6]
            if not any(self.rank(i) > 0 for i in c.layers):
                c.layers = sorted(set(c.layers) | {rng.choice(upper)})
        # Every layer holds a module.
        for i in range(1, n):
            if not any(i in c.layers for c in self.classes):
                c = rng.choice(self.classes)
                c.layers = sorted(c.layers + [i])
        for c in self.classes:
            c.ctor_args = self.on('ctor')
            c.default = rng.randint(2, 9)
            c.limit = rng.randint(40, 60)
            k = rng.randint(2, 3)
            c.callables = [Callable('f%d' % i, 20 + 10 * i) for i in range(k)]
            if self.on('const'):
                c.callables += [Callable('get', 10, arg=False), Callable('get', 10, const=True, arg=False),
                                Callable('peek', 15, const=True, arg=False)]
            if self.on('static'):
                c.callables.append(Callable('s', 5, static=True))
            if self.on('throw'):
                c.callables.append(Callable('risky', 12))
            if self.on('template'):
                c.callables.append(Callable('twice', 21, own=True))
            # The methods each refinement refines.
            for layer in c.layers[1:]:
                names = [m for m in c.callables if not m.static and not m.own]
                c.refined[layer] = [m for m in names if rng.random() < 0.5] or [rng.choice(names)]
            if self.on('new_method'):
                for layer in c.layers[1:]:
                    if rng.random() < 0.5:
                        host = rng.choice(c.refined[layer])
                        if host.order > 10 and not host.const:
                            c.callables.append(Callable('h_' + self.layers[layer], host.order - 5, layer=layer))
            c.tracers = [l for l in c.layers if self.on('tracer') and rng.random() < 0.5]
            if self.on('layer_member'):
                for layer in c.layers[1:]:
                    if rng.random() < 0.5:
                        c.members[layer] = 'm_' + self.layers[layer]
        last = self.classes[-1]
        for c in self.classes[:-1]:
            if self.on('member') and rng.random() < 0.7:
                c.uses = rng.choice(self.classes[c.idx + 1:])
            elif self.on('local'):
                c.uses = rng.choice(self.classes[c.idx + 1:])
            c.maker_local = self.on('maker') and self.on('maker_local') and rng.random() < 0.7
            c.maker_member = self.on('maker') and self.on('maker_member') and rng.random() < 0.5
        if self.on('by_value') and len(self.classes) > 1:
            self.classes[0].by_value = last
        for c in self.classes:
            if self.on('ctor_throw') and c.ctor_args and c.uses is None and not c.maker_member and rng.random() < 0.7:
                c.throws_in = rng.choice(c.layers)
        for c in self.classes:
            c.take = self.on('rvalue') and [l for l in c.layers[1:] if rng.random() < 0.5]
            c.mode = self.on('nested') and [l for l in c.layers[1:] if rng.random() < 0.5]
            c.mode_ctor = self.on('nested_ctor') and rng.random() < 0.7
            c.after = self.on('after_class') and rng.random() < 0.7
            c.friend = self.on('friend') and rng.random() < 0.7
            c.delegating = self.on('delegating') and c.ctor_args and rng.random() < 0.7
            c.try_layer = rng.choice(c.layers[1:]) if self.on('try_block') and len(c.layers) > 1 else None
            c.either = set()
            if c.uses:
                c.either = {f for f in EITHER[:4] if self.on(f) and rng.random() < 0.6}
            refined = [m for m in c.callables if m.name.startswith('f') and
                       any(m in c.refined.get(l, ()) for l in c.layers[1:])]
            c.clash = rng.choice(refined) if self.on('clash') and refined else None
            if c.clash:
                c.either.add('clash')
            c.either |= {f for f, on in (('nested_ctor', c.mode_ctor), ('delegating', c.delegating),
                                         ('friend', c.friend)) if on}
            hosts = [l for l in c.layers[1:] if any(m.name.startswith('f') and m.order > 20 for m in c.refined[l])]
            c.mixin = rng.choice(hosts) if self.on('mixin') and hosts else None
            foreign = [l for l in c.layers if self.rank(l) > 0]
            c.foreign = rng.choice(foreign) if self.on('foreign_member') and foreign and c.idx == 0 else None
        self.zed = None
        if self.on('intro_above'):
            for i in range(1, n):
                below = [j for j in range(i + 1, n) if self.rank(j) < self.rank(i)]
                if self.rank(i) > 0 and below:
                    self.zed = (i, rng.choice(below))
                    break

    def versions(self, c, m):
        """Layers that hold a version of callable m of class c, bottom first."""
        return [l for l in c.layers if l == m.layer or (l > m.layer and m in c.refined.get(l, ()))]

    def find_refusals(self):
        for c in self.classes:
            for m in c.callables:
                self.check_order(c, m.name, self.versions(c, m))
            self.check_order(c, 'take', [0] + (c.take or []))
            self.check_order(c, 'mode', [0] + (c.mode or []))
            # Member objects of a unit's part are made together: where their
            # layers' units do not rise, the tool may refuse them.
            ranks = [self.rank(l) for l in c.tracers]
            if any(ranks[k + 1] < ranks[k] for k in range(len(ranks) - 1)):
                self.refusals.append(('either:tracer', [os.path.join(self.layers[l], c.name + '.h')
                                                        for l in c.layers], ''))
            if c.by_value:
                self.refusals.append(('by_value', [os.path.join('l0', c.name + '.h')], ''))
            if c.foreign is not None:
                self.refusals.append(('foreign_member', [os.path.join(self.layers[c.foreign], c.name + '.h')], ''))
        if self.bad_unit:
            self.refusals.append(('bad_unit_name', ['pl.equation'], ''))
        for c in self.classes:
            for form in EITHER:  # kept or refused
                if form in c.either:
                    self.refusals.append(('either:' + form, [os.path.join(self.layers[l], c.name + '.h')
                                                              for l in c.layers], ''))
        if self.zed:
            self.refusals.append(('intro_above', [os.path.join(self.layers[self.zed[1]], 'Zed.h')],
                                  'Zed::z ' + ORDER_ERROR))

    def check_order(self, c, name, layers):
        """Versions in layers whose units do not rise with the layers: the
        chain may not run them in layer order (the README's layout, a higher
        layer of the lowest unit above another unit, is one it can keep), so
        the tool may refuse them."""
        ranks = [self.rank(l) for l in layers]
        if any(ranks[k + 1] < ranks[k] for k in range(len(ranks) - 1)):
            files = [os.path.join(self.layers[l], c.name + '.h') for l in layers]
            self.refusals.append(('order', files, '%s::%s %s' % (c.name, name, ORDER_ERROR)))

    def must_refuse(self):
        return [r for r in self.refusals if r[0] != 'order' and not r[0].startswith('either:')]

    # ---- module text

    def visible(self, c, layer, order, const):
        out = []
        for m in c.callables:
            if m.order >= order or (const and not m.const and not m.static):
                continue
            if m.layer > layer or self.rank(m.layer) > self.rank(layer) or (m.own and m.layer != layer):
                continue
            if m.name == 'get' and m.const != const:
                continue  # the overload a plain call reaches from here
            out.append(m)
        return out

    def call(self, c, m, arg):
        """A call of m from a body of class c, in one of the call forms on
        (`this->f(..)` when none is; a static method by its plain name)."""
        ways = [w for w in ('plain', 'qualified', 'this') if self.on(w) and not (w == 'this' and m.static)]
        way = self.rng.choice(ways) if ways else 'plain' if m.static else 'this'
        args = arg if m.arg else ''
        if way == 'qualified':
            return '%s::%s(%s)' % (c.name, m.name, args)
        if way == 'this':
            return 'this->%s(%s)' % (m.name, args)
        return '%s(%s)' % (m.name, args)

    def calls(self, c, layer, order, const, indent, var='r'):
        rng = self.rng
        pool = self.visible(c, layer, order, const)
        out = []
        for m in rng.sample(pool, min(len(pool), rng.randint(0, 2))):
            out.append('%s%s += %s;' % (indent, var, self.call(c, m, str(rng.randint(0, 9)))))
            out.append('%s%s %%= 1000;' % (indent, var))
        return out

    def say(self, text, args=()):
        """A print statement: printf, or std::cout with the cout form."""
        if self.on('cout') and self.rng.random() < 0.3:
            parts = ['"%s"' % text] + ['" " << %s' % a for a in args]
            return 'std::cout << %s << "\\n";' % ' << '.join(parts)
        return 'std::printf("%s%s\\n"%s);' % (text, ' %d' * len(args), ''.join(', ' + a for a in args))

    def method(self, c, m, layer):
        tag = '%s.%s%s@%s' % (c.name, m.name, ' const' if m.const else '', self.layers[layer])
        params = 'int x' if m.arg else ''
        head = '%sint %s(%s)%s' % ('static ' if m.static else '', m.name, params, ' const' if m.const else '')
        if m.name == 'twice':
            head = 'template <class T>\n    int twice(T v)'
            f0 = next(f for f in c.callables if f.name == 'f0')
            return ['    ' + head, '    {', '        ' + self.say(tag),
                    '        int r = %s * 2;' % self.call(c, f0, 'static_cast<int>(v)'),
                    '        return r % 1000;', '    }']
        body = ['        ' + self.say(tag, ['x'] if m.arg else [])]
        intro = layer == m.layer
        if intro:
            if m.static:
                body.append('        int r = x * 2 + 1;')
            elif m.name == 'get':
                body.append('        int r = m_v + %d;' % (0 if m.const else 1))
            elif m.name == 'risky':
                body.append('        if (x > %d)' % c.limit)
                body.append('            throw std::runtime_error("%s.risky " + std::to_string(x));' % c.name)
                body.append('        int r = x + m_v;')
            elif layer == 0:
                body.append('        int r = m_v + %s%d;' % ('x * ' if m.arg else '', m.order // 10))
            else:
                body.append('        int r = %s%d;' % ('x + ' if m.arg else '', layer))
        else:
            sup = 'super::%s(%s)' % (m.name, 'x + %d' % layer if m.arg else '')
            body.append('        int r = %s;' % sup)
        if not m.static:
            body += self.calls(c, layer, m.order, m.const, '        ')
        if intro and layer == 0 and not m.static and not m.const and m.name.startswith('f'):
            if c.uses and c.uses is not c.by_value:
                other = c.uses
                if self.on('member') and c.holds:
                    body.append('        r += m_o->f0(x);')
                else:
                    body.append('        %s* o = new %s(%s);' % (other.name, other.name, self.ctor_call_args(other)))
                    body.append('        r += o->f0(x);')
                    body.append('        delete o;')
                body.append('        r %= 1000;')
            if c.maker_member:
                body.append('        r += m_maker.make(x) % 1000;')
            other, args = c.uses, self.ctor_call_args(c.uses) if c.uses else ''
            for form in sorted(c.either):
                if form == 'make_unique':
                    body.append('        r += std::make_unique<%s>(%s)->f0(x) %% 1000;' % (other.name, args))
                elif form == 'make_shared':
                    body.append('        r += std::make_shared<%s>(%s)->f0(x) %% 1000;' % (other.name, args))
                elif form == 'nothrow':
                    body += ['        {', '            %s* p = new (std::nothrow) %s(%s);' % (other.name, other.name, args),
                             '            r += p->f0(x) % 1000;', '            delete p;', '        }']
                elif form == 'array':
                    body += ['        {', '            %s* p = new %s[2];' % (other.name, other.name),
                             '            r += p[1].f0(x) % 1000;', '            delete[] p;', '        }']
        if not intro and not m.static and m.name.startswith('f') and self.on('local') and c.uses and self.rng.random() < 0.3:
            other = c.uses
            body.append('        {')
            body.append('            %s* o = new %s(%s);' % (other.name, other.name, self.ctor_call_args(other)))
            body.append('            r += o->%s(1) %% 1000;' % self.rng.choice([m2.name for m2 in other.callables
                                                                                   if m2.name.startswith('f')]))
            body.append('            delete o;')
            body.append('        }')
        if c.maker_local and m.name.startswith('f') and not m.const and self.rng.random() < 0.4:
            body.append('        Maker maker;')
            body.append('        r += maker.make(x) % 1000;')
        if layer in c.members and not m.static:
            body.append('        r += %s;' % c.members[layer])
        if not intro and self.on('lambda') and m.name.startswith('f') and self.rng.random() < 0.5:
            pool = [f for f in self.visible(c, layer, m.order, False) if f.arg and not f.static]
            if pool:
                body.append('        auto call = [this](int v) { return %s; };' % self.call(c, self.rng.choice(pool), 'v'))
                body.append('        r += call(%d) %% 1000;' % self.rng.randint(0, 9))
        if c.mixin == layer and not intro and m.name.startswith('f') and m.order > 20:
            body.append('        r += mixed(x) % 1000;')
        if c.foreign == layer and not intro and not m.static and not c.foreign_done:
            c.foreign_done = True
            body.append('        r += %s;' % self.rng.choice(['m_v', 'this->m_v', '%s::m_v' % c.name, '(*this).m_v']))
        # A new method of this layer, called from the version it belongs to.
        for h in c.callables:
            if h.layer == layer and layer > 0 and h.order == m.order - 5 and h is not m and not m.const:
                body.append('        r += %s;' % self.call(c, h, 'x'))
        body.append('        return r % 1000;')
        if c.try_layer == layer and not intro and m.name.startswith('f'):
            return ['    %s' % head, '    try {'] + body + \
                ['    } catch (std::logic_error const&) {', '        throw;', '    }']
        return ['    %s' % head, '    {'] + body + ['    }']

    def ctor_call_args(self, c):
        if not c.ctor_args:
            return ''
        return self.rng.choice(['', '%d' % self.rng.randint(1, 9), '%d, %d' % (self.rng.randint(1, 9), self.rng.randint(1, 9))])

    def module(self, c, layer):
        rng = self.rng
        L = self.layers[layer]
        intro = layer == 0
        lines = []
        if intro:
            lines += ['#include <cstdio>', '#include <iostream>', '#include <memory>', '#include <new>',
                      '#include <stdexcept>', '#include <string>', '#include <utility>']
            if c.uses:
                lines.append('#include "%s.h"' % c.uses.name)
            if c.by_value and c.by_value is not c.uses:
                lines.append('#include "%s.h"' % c.by_value.name)
            if c.maker_local or c.maker_member:
                lines.append('#include "Maker.h"')
            if any(x.tracers for x in self.classes):
                lines.append('#include "Tracer.h"')
            lines += ['', 'class %s {' % c.name]
        elif c.mixin == layer:
            lines.append('refines class %s : mixin Mix%s {' % (c.name, c.name))
        else:
            lines.append('refines class %s {' % c.name)
        lines.append('public:')
        ctag = '%s@%s' % (c.name, L)
        if intro and (c.mode or c.mode_ctor):
            lines.append('    enum Mode { quiet, loud };')
        # Constructors.
        throw = ['        if (a < 0)', '            throw std::runtime_error("%s ctor");' % ctag] \
            if c.throws_in == layer else []
        if intro:
            inits = 'm_v(1)'
            if c.uses and self.on('member') and rng.random() < 0.7:
                c.holds = True
                inits += ', m_o(new %s(%s))' % (c.uses.name, self.ctor_call_args(c.uses))
            hold = ', m_o(new %s(%s))' % (c.uses.name, self.ctor_call_args(c.uses)) if c.holds else ''
            lines.append('    %s() : %s' % (c.name, inits))
            lines += ['    {', '        ' + self.say(ctag + ' ctor')] + self.ctor_calls(c, layer) + ['    }']
            if c.ctor_args:
                lines.append('    %s(int a, int b = %d) : m_v(a * 10 + b)%s' % (c.name, c.default, hold))
                lines += ['    {', '        ' + self.say(ctag + ' ctor', ['a', 'b'])] + throw + \
                    self.ctor_calls(c, layer) + ['    }']
            if c.mode_ctor:
                lines += ['    %s(Mode m) : m_v(m == loud ? 5 : 3)%s' % (c.name, hold), '    {',
                          '        ' + self.say(ctag + ' ctor mode', ['static_cast<int>(m)']), '    }']
            if c.delegating:
                lines += ['    %s(int a, int b, int c) : %s(a, b + c)' % (c.name, c.name), '    {',
                          '        ' + self.say(ctag + ' delegated', ['a', 'b', 'c']), '    }']
        else:
            if self.on('ctor') and rng.random() < 0.6:
                lines += ['    %s()' % c.name, '    {', '        ' + self.say(ctag + ' ctor')] + \
                    self.ctor_calls(c, layer) + ['    }']
            if c.ctor_args and (rng.random() < 0.6 or c.throws_in == layer):
                p, q = rng.choice([('a', 'b'), ('a', 'q'), ('p', 'q')])
                init = ' : %s(%s + %d)' % (c.members[layer], p, layer) if layer in c.members and rng.random() < 0.5 else ''
                body = ['        ' + self.say(ctag + ' ctor', [p, q])]
                body += [t.replace('(a < 0)', '(%s < 0)' % p) for t in throw]
                lines += ['    %s(int %s, int %s)%s' % (c.name, p, q, init), '    {'] + body + \
                    self.ctor_calls(c, layer) + ['    }']
        # Destructor.
        if intro:
            lines += ['    virtual ~%s()' % c.name, '    {', '        ' + self.say(ctag + ' dtor')] + \
                self.dtor_calls(c, layer)
            if c.holds:
                lines.append('        delete m_o;')
            lines.append('    }')
        elif self.on('dtor') and rng.random() < 0.6:
            lines += ['    ~%s()' % c.name, '    {', '        ' + self.say(ctag + ' dtor')] + \
                self.dtor_calls(c, layer) + ['    }']
        # Methods: those introduced here, and the refined ones.
        after = []
        for m in c.callables:
            if (m.layer == layer and (intro or m.name.startswith('h_'))) or (not intro and m in c.refined.get(layer, ())):
                text = self.method(c, m, layer)
                if intro and c.after and m.name == 'f0':
                    lines.append(text[0] + ';')
                    after += ['', 'inline int %s::f0(int x)' % c.name] + [t[4:] for t in text[1:]]
                else:
                    lines += text
        if c.take and (intro or layer in c.take):
            tag = '%s.take@%s' % (c.name, L)
            lines += ['    int take(std::string&& s)', '    {', '        ' + self.say(tag, ['static_cast<int>(s.size())'])]
            lines += ['        return static_cast<int>(s.size()) + m_v;'] if intro else \
                ['        return super::take(std::move(s)) + %d;' % layer]
            lines.append('    }')
        if c.mode and (intro or layer in c.mode):
            tag = '%s.mode@%s' % (c.name, L)
            lines += ['    int mode(Mode m)', '    {', '        ' + self.say(tag, ['static_cast<int>(m)'])]
            lines += ['        return m == loud ? 2 : 1;'] if intro else ['        return super::mode(m) + %d;' % layer]
            lines.append('    }')
        if intro and c.clash:
            lines += ['    int %s(long v)' % self.clash_name(c), '    {', '        ' + self.say(c.name + '.clash', ['static_cast<int>(v)']),
                      '        return static_cast<int>(v) * 3;', '    }']
        if intro and c.friend:
            # A friend reaches the object through its methods: a member
            # variable named through an object is refused per unit.
            lines += ['    friend int value_of(%s& object) { return object.f0(1); }' % c.name]
        if intro:
            lines += ['', 'protected:', '    int m_v;']
            if c.holds:
                lines.append('    %s* m_o;' % c.uses.name)
            if c.maker_member:
                lines.append('    Maker m_maker;')
            if c.by_value:
                lines.append('    %s m_value;' % c.by_value.name)
        if layer in c.members or layer in c.tracers:
            lines += ['', 'private:']
        if layer in c.members:
            lines.append('    int %s = %d;' % (c.members[layer], layer))
        if layer in c.tracers:
            lines.append('    Tracer m_tracer_%s{"%s"};' % (L, ctag))
        lines.append('};')
        return '\n'.join(lines + after) + '\n'

    def clash_name(self, c):
        """The user's method named like the renamed lowest version of c.clash
        (another name in the reference variant of the line)."""
        return ('u0_' if self.safe else 'l0_') + c.clash.name

    def ctor_calls(self, c, layer):
        if not self.on('ctor_call') or self.rng.random() < 0.5:
            return []
        return ['        int r = 0;'] + self.calls(c, layer, 1000, False, '        ') + \
            ['        ' + self.say(c.name + ' made', ['r'])]

    def dtor_calls(self, c, layer):
        if not self.on('dtor_call') or self.rng.random() < 0.5:
            return []
        return ['        int r = 0;'] + self.calls(c, layer, 1000, False, '        ') + \
            ['        ' + self.say(c.name + ' ending', ['r'])]

    def maker(self):
        last = self.classes[-1]
        return '\n'.join([
            '#include <cstdio>', '#include "%s.h"' % last.name, '',
            '// Makes objects of %s.' % last.name,
            'class Maker {', 'public:',
            '    int make(int x)', '    {',
            '        %s* made = new %s(%s);' % (last.name, last.name, self.ctor_call_args(last)),
            '        int r = made->f0(x);', '        delete made;',
            '        std::printf("maker %d\\n", r);', '        return r;', '    }', '};', ''])

    def zed_modules(self):
        intro, low = self.zed
        return {
            os.path.join(self.layers[intro], 'Zed.h'):
                'class Zed {\npublic:\n    virtual ~Zed() {}\n    int z() { return 1; }\n};\n',
            os.path.join(self.layers[low], 'Zed.h'):
                'refines class Zed {\npublic:\n    int z() { return super::z() + 1; }\n};\n',
        }

    def main(self):
        rng = self.rng
        out = ['#include <cstdio>', '#include <exception>', '#include <string>']
        out += ['#include "%s.h"' % c.name for c in self.classes]
        if self.on('maker'):
            out.append('#include "Maker.h"')
        out += ['#ifdef UNITS', '#include "Setup.h"', '#define NEW(X) spl.New_##X', '#define SPL spl,',
                '#define LOCAL(X, name) X name(spl)', '#else', '#define NEW(X) new X', '#define SPL',
                '#define LOCAL(X, name) X name', '#endif', '',
                'int main(int argc, char** argv)', '{',
                '#ifdef UNITS',
                '    // The units named as arguments, each on the one before, on the unit base.',
                '    Feature* top = Setup::Layer("base");',
                '    for (int i = 1; i < argc; ++i) {',
                '        Feature* next = Setup::Layer(argv[i]);',
                '        if (!next) {',
                '            std::printf("no unit %s\\n", argv[i]);',
                '            return 3;', '        }',
                '        next->SetSuperLayer(top);', '        top = next;', '    }',
                '    pl& spl = static_cast<pl&>(*top);',
                '#else', '    (void)argc;', '    (void)argv;', '#endif',
                '    long sum = 0;']
        for c in rng.sample(self.classes, len(self.classes)):
            for _ in range(rng.randint(1, 2)):
                out.append('    {')
                out.append('        %s* o = NEW(%s)(%s);' % (c.name, c.name, self.ctor_call_args(c)))
                for m in rng.sample(c.callables, len(c.callables)):
                    if m.layer != 0 or m.own or rng.random() < 0.3:
                        continue
                    if m.static:
                        out.append('        sum += %s::s(SPL %d);' % (c.name, rng.randint(0, 9)))
                    elif m.name == 'risky':
                        out += ['        try {',
                                '            sum += o->risky(%d);' % rng.choice([1, 99]),
                                '        } catch (std::exception const& e) {',
                                '            std::printf("caught %s\\n", e.what());', '        }']
                    elif m.const:
                        out.append('        sum += static_cast<%s const*>(o)->%s();' % (c.name, m.name))
                    elif not m.arg:
                        out.append('        sum += o->%s();' % m.name)
                    else:
                        out.append('        sum += o->%s(%d);' % (m.name, rng.randint(0, 9)))
                if c.take:
                    out.append('        sum += o->take(std::string("%s"));' % ('ab' * rng.randint(1, 3)))
                if c.mode:
                    out.append('        sum += o->mode(%s::%s);' % (c.name, rng.choice(['quiet', 'loud'])))
                if c.friend:
                    out.append('        sum += value_of(*o);')
                if c.clash:
                    out.append('        sum += o->%s(2);' % self.clash_name(c))
                out.append('        std::printf("sum %ld\\n", sum);')
                out.append('        delete o;')
                out.append('    }')
            if c.mode_ctor:
                out += ['    {', '        %s* o = NEW(%s)(%s::loud);' % (c.name, c.name, c.name), '        sum += o->f0(1);',
                        '        delete o;', '    }']
            if c.delegating:
                out += ['    {', '        %s* o = NEW(%s)(1, 2, 3);' % (c.name, c.name), '        sum += o->f0(1);',
                        '        delete o;', '    }']
            if c.throws_in is not None:
                out += ['    try {', '        %s* bad = NEW(%s)(-1, 2);' % (c.name, c.name), '        delete bad;',
                        '    } catch (std::exception const& e) {', '        std::printf("caught %s\\n", e.what());',
                        '    }']
        if self.on('maker'):
            out += ['    {', '        LOCAL(Maker, maker);', '        sum += maker.make(4);', '    }']
        out += ['    std::printf("sum %ld\\n", sum);',
                '#ifdef UNITS', '    while (top) {', '        Feature* below = top->GetSuperLayer();',
                '        delete top;', '        top = below;', '    }', '#endif',
                '    return static_cast<int>(sum % 7);', '}', '']
        return '\n'.join(out)

    def files(self):
        """Relative path -> text of every file of the line (None: a folder)."""
        # The texts draw from a generator of their own, so the reference
        # variant gets the same texts.
        self.rng = random.Random(self.seed * 7919 + 1)
        for c in self.classes:
            c.holds = c.foreign_done = False
        files = {}
        for c in self.classes:
            for layer in c.layers:
                files[os.path.join(self.layers[layer], c.name + '.h')] = self.module(c, layer)
        for name in self.layers:
            files[os.path.join(name, '')] = None
        if self.on('maker'):
            files[os.path.join('l0', 'Maker.h')] = self.maker()
        files[os.path.join('l0', 'Setup.h')] = '\n'.join([
            '#include "Feature.h"', '', 'class Setup {', 'public:',
            '    static Feature* Layer(char const* name) { return PlCreate::CreateLayer(name); }', '};', ''])
        if self.zed:
            files.update(self.zed_modules())
        if any(c.tracers for c in self.classes):
            files[os.path.join('l0', 'Tracer.h')] = '\n'.join([
                '#include <cstdio>', '', '// Says when it is made and destroyed.', 'class Tracer {', 'public:',
                '    explicit Tracer(char const* name) : m_name(name) { std::printf("make %s\\n", m_name); }',
                '    ~Tracer() { std::printf("drop %s\\n", m_name); }', '    Tracer(Tracer const&) = delete;',
                '    Tracer& operator=(Tracer const&) = delete;', '', 'private:', '    char const* m_name;', '};', ''])
        for c in self.classes:
            if c.mixin:
                files[os.path.join(self.layers[c.mixin], 'Mix%s.h' % c.name)] = '\n'.join([
                    '// Doubles what f0 of the class that takes it gives.',
                    'class Mix%s {' % c.name, 'public:', '    int f0(int x);', '    int mixed(int x)', '    {',
                    '        ' + self.say('Mix%s.mixed' % c.name, ['x']),
                    '        return %s * 2 %% 1000;' % self.call(c, c.callables[0], 'x'), '    }', '};', ''])
        files['pl.equation'] = self.equation()
        files['main.cpp'] = self.main()
        return files


# ---------------------------------------------------------------- checking

def run(cmd, cwd=None, timeout=120, env=None):
    try:
        p = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout, env=env)
        return p.returncode, p.stdout.decode('utf-8', 'replace'), p.stderr.decode('utf-8', 'replace')
    except subprocess.TimeoutExpired:
        return 'timeout', '', ''


def build(folder, out, program, units):
    sources = sorted(os.path.join(out, f) for f in os.listdir(out) if f.endswith('.cpp'))
    cmd = CXX + (['-DUNITS'] if units else []) + ['-I', out, '-I', RUNTIME, os.path.join(folder, 'main.cpp')] + \
        sources + ['-o', program]
    rc, o, e = run(cmd, timeout=300)
    return rc == 0, o + e


def execute(program, args):
    env = dict(os.environ, ASAN_OPTIONS='detect_leaks=1:abort_on_error=0',
               UBSAN_OPTIONS='print_stacktrace=1:halt_on_error=1')
    return run([program] + args, timeout=30, env=env)


def located(folder, console):
    """The errors `file(line) : error:` at a file of the line, as (relative path, message)."""
    found = []
    for m in ERROR_LINE.finditer(console):
        path = os.path.normpath(os.path.join(folder, m.group(1)))
        if path.startswith(folder + os.sep) and int(m.group(2)) > 0:
            found.append((os.path.relpath(path, folder), m.group(3)))
    return found


def write(line, folder, safe=False):
    line.safe = safe
    files = line.files()
    line.safe = False
    for rel, text in files.items():
        path = os.path.join(folder, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if text is not None:
            with open(path, 'w') as f:
                f.write(text)


def check(tool, line, folder):
    """Builds the line in folder; returns (verdict, detail)."""
    write(line, folder)
    past = time.time() - 10
    for base, _, names in os.walk(folder):
        for n in names:
            os.utime(os.path.join(base, n), (past, past))
    dyn = os.path.join(folder, 'dyn')
    rc, o, e = run([tool, '-noline', '-o=' + dyn, 'pl.equation'], cwd=folder)
    console = o + e
    if rc == 'timeout':
        return 'tool hangs', console
    if SANITIZER.search(console) or rc not in (0, 1):
        return 'tool crashes (exit %s)' % rc, console
    errors = located(folder, console)
    if rc == 1:
        if not errors:
            return 'error without file and line', console
        for reason, files, text in line.refusals:
            for f, msg in errors:
                if f in files and msg.startswith(text):
                    return 'ok', 'refused (%s): %s: %s' % (reason, f, msg)
        return 'refused (must compose)', console
    must = line.must_refuse()
    if must:
        return 'accepted (must be an error: %s)' % ', '.join(r[0] for r in must), console
    ok, gxx = build(folder, dyn, os.path.join(folder, 'dyn_prog'), True)
    if not ok:
        return 'dynamic product does not compile', '\n'.join(gxx.splitlines()[:25])
    # With a user's name like a renamed version, the static composition of
    # the line with that name changed tells what both products must do.
    ref = None
    if any(c.clash for c in line.classes):
        ref = os.path.join(folder, 'ref')
        write(line, ref, safe=True)
    for k in range(len(line.units)):
        name = 'static%d' % k
        verdict, want = static_run(tool, line, folder, k)
        if verdict:
            return verdict, want
        if ref:
            verdict, clean = static_run(tool, line, ref, k)
            if verdict:
                return 'reference ' + verdict, clean
            if clean[:2] != want[:2]:
                diff = difflib.unified_diff(clean[1].splitlines(), want[1].splitlines(), 'other name', 'static',
                                            lineterm='', n=2)
                return 'static composition differs with a user\'s name like a renamed version (%s)' % name, \
                    '\n'.join(list(diff)[:40])
        args = [u.name for u in line.units[1:k + 1]]
        got = execute(os.path.join(folder, 'dyn_prog'), args)
        where = 'units %s' % ' '.join(['base'] + args)
        if got[0] == 'timeout':
            return 'dynamic product hangs (%s)' % where, ''
        if SANITIZER.search(got[2]):
            return 'sanitizer report (%s)' % where, tail_report(got[2])
        if got[1] != want[1] or got[0] != want[0]:
            diff = difflib.unified_diff(want[1].splitlines(), got[1].splitlines(), 'static', 'dynamic', lineterm='', n=2)
            text = '\n'.join(list(diff)[:40])
            return 'differs from the static composition (%s)' % where, \
                'exit %s, static %s\n%s\n%s' % (got[0], want[0], text, got[2][-1500:])
    return 'ok', ''


def static_run(tool, line, folder, k):
    """Composes, builds and runs the static composition of the first k + 1
    units in folder: (None, (exit, stdout, stderr)) or (verdict, detail)."""
    name = 'static%d' % k
    with open(os.path.join(folder, name + '.equation'), 'w') as f:
        f.write(line.equation(list(range(k + 1))))
    out = os.path.join(folder, name)
    rc, o, e = run([tool, '-noline', '-o=' + out, name + '.equation'], cwd=folder)
    if rc != 0:
        return 'static composition fails (%s)' % name, o + e
    ok, gxx = build(folder, out, os.path.join(folder, name + '_prog'), False)
    if not ok:
        return 'static product does not compile (%s)' % name, '\n'.join(gxx.splitlines()[:25])
    want = execute(os.path.join(folder, name + '_prog'), [])
    if want[0] == 'timeout' or SANITIZER.search(want[2]):
        return 'static product fails (%s)' % name, want[2][-3000:]
    return None, want


def tail_report(text):
    lines = text.splitlines()
    for i, l in enumerate(lines):
        if SANITIZER.search(l):
            return "\n".join(lines[i:i + 40])
    return '\n'.join(lines[-20:])


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('tool', nargs='?')
    ap.add_argument('--count', type=int, default=20)
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--forms', help='only these forms (comma-separated)')
    ap.add_argument('--without', help='leave out these forms (comma-separated)')
    ap.add_argument('--always', help='use these forms in every line (comma-separated)')
    ap.add_argument('--keep', help='keep the folders of failing lines below this folder')
    ap.add_argument('--jobs', type=int, default=int(os.environ.get('MOSA_UNITGEN_JOBS', str(os.cpu_count() or 2))))
    ap.add_argument('--list', action='store_true', help='list the forms and exit')
    ap.add_argument('--verbose', action='store_true', help='print the lines refused as expected too')
    ap.add_argument('--show', action='store_true', help='write the line of --seed to --keep and exit')
    args = ap.parse_args()
    if args.list:
        for name, (text, refused, on) in FORMS.items():
            print('%-13s %s%s%s' % (name, text, ' (refused)' if refused else '', '' if on else ' [off]'))
        return 0
    forms = {f for f, v in FORMS.items() if v[2]}
    always = [f for f in (args.always or '').split(',') if f]
    for opt in (args.forms, args.without, args.always):
        for f in (opt or '').split(','):
            if f and f not in FORMS:
                ap.error('no form %s (see --list)' % f)
    if args.forms:
        forms = set(args.forms.split(','))
    if args.without:
        forms -= set(args.without.split(','))
    if args.show:
        folder = os.path.join(args.keep or '.', 'line%d' % args.seed)
        write(Line(args.seed, forms, always), folder)
        print(folder)
        return 0
    if not args.tool:
        ap.error('the tool is needed')
    tool = os.path.abspath(args.tool)
    seeds = [args.seed + i for i in range(args.count)]
    work = tempfile.mkdtemp(prefix='mosa-unitgen.')

    def one(seed):
        line = Line(seed, forms, always)
        folder = os.path.join(work, 'line%d' % seed)
        os.makedirs(folder)
        verdict, detail = check(tool, line, folder)
        if verdict == 'ok' or not args.keep:
            shutil.rmtree(folder, ignore_errors=True)
        else:
            os.makedirs(args.keep, exist_ok=True)
            dest = os.path.join(args.keep, 'line%d' % seed)
            shutil.rmtree(dest, ignore_errors=True)
            shutil.move(folder, dest)
        return line, verdict, detail

    failed = 0
    refused = 0
    per_form = {}
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            for line, verdict, detail in pool.map(one, seeds):
                for form in line.forms:
                    tally = per_form.setdefault(form, [0, 0])
                    tally[0] += 1
                    tally[1] += verdict != 'ok'
                if verdict == 'ok':
                    refused += detail.startswith('refused')
                    if args.verbose and detail:
                        print('seed %d: %s' % (line.seed, detail))
                    continue
                failed += 1
                print('=== FAIL seed %d: %s' % (line.seed, verdict))
                print('forms: %s' % ' '.join(sorted(line.forms)))
                print('equation: %s' % line.equation().strip().replace('\n', ' | '))
                if args.keep:
                    print('folder: %s' % os.path.join(args.keep, 'line%d' % line.seed))
                print('\n'.join(detail.rstrip().splitlines()[-30:]))
                print()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failed:
        print('--- per form (lines, failing):')
        for form in sorted(per_form):
            print('  %-14s %4d %4d' % (form, per_form[form][0], per_form[form][1]))
    print('%d lines, %d failing, %d refused as expected' % (len(seeds), failed, refused))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
