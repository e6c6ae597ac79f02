#!/usr/bin/env python3
"""Byte check of mosa++: the same C++ written with other bytes.

Takes small product lines that compose (the bundled C++ examples and the
lines of tests/fixtures/bytes and tests/fixtures/mutations/shapes), rewrites
the bytes of their modules and plain files in ways that keep the meaning a
C++ compiler gives them, and composes the copy:
  - line ends: CRLF or CR alone for a whole file, or mixed line by line;
  - white space: blanks replaced by tabs, vertical tabs and form feeds;
  - digraphs: { } [ ] # ## written <% %> <: :> %: %:%:;
  - identifiers renamed to UTF-8 ones (classes with their files too), and a
    layer folder of a UTF-8 name;
  - comments holding bytes that are no UTF-8 text (Latin-1, control bytes,
    NUL, cut characters), string literals holding such bytes;
  - a byte-order mark opening every module and plain file;
  - backslash line continuations inside words, literals, comments and
    macros, with line ends of each kind;
  - the equation's line ends of each kind.
Each such copy must compose (exit 0) into a product that g++ -std=c++20
compiles and whose program prints what the unchanged line's program prints
(for string literals holding odd bytes: with those bytes). Other rewrites
make forms that must be errors at a file and line: a NUL byte or a byte of
another encoding in code. Every run's mosac.log.xml must be well-formed XML,
runs whose messages name files with odd bytes in their names among them.
Nothing may crash, hang or report a sanitizer finding.

  bytegen.py <mosa++> <fixtures-dir> [--short] [--count N] [--seed S] [--keep DIR]

--short runs a fixed sample (each operator once or twice); otherwise N
mutants are drawn with the seed, the operators in turn. Prints each failing
mutant and a summary per operator; exits 1 when a mutant fails.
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
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MODULE_EXTS = (b'.h',)
PLAIN_EXTS = (b'.cc', b'.cpp', b'.c', b'.hpp')
SANITIZER = re.compile(rb'AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|runtime error:')
ERROR_LINE = re.compile(rb'^(.*)\((\d+)\) : error: ', re.M)
CPP_KEYWORDS = set(b'''alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t
char16_t char32_t class compl concept const consteval constexpr constinit const_cast continue co_await
co_return co_yield decltype default delete do double dynamic_cast else enum explicit export extern false
final float for friend goto if import inline int long module mutable namespace new noexcept not not_eq
nullptr operator or or_eq override private protected public register reinterpret_cast requires return
short signed sizeof static static_assert static_cast struct switch template this thread_local throw true
try typedef typeid typename union unsigned using virtual void volatile wchar_t while xor xor_eq
refines super mixin layer main define include pragma ifdef ifndef endif elif error line undef
nodiscard maybe_unused'''.split())

# Lines: (folder below the repository, arguments the program is run with).
LINES = [
    ('tests/fixtures/bytes/text', [[]]),
    ('examples/calc', [[]]),
    ('examples/switches', [[], ['Undo', 'Log']]),
    ('tests/fixtures/mutations/shapes', [[]]),
]

# Bytes that are no UTF-8 text, or text XML 1.0 cannot hold raw: Latin-1,
# a cut character, control bytes, a C1 control, a noncharacter, NUL.
ODD_BYTES = [b'caf\xe9', b'\xff\xfe', b'\xe2\x82', b'\x01\x1b[0m\x7f', b'\xc2\x85', b'\xef\xbf\xbe',
             b'\x00', b'\xed\xa0\x80', b'\xf8\x88\x80\x80\x80']
# UTF-8 spellings a renamed identifier takes.
UTF8_NAMES = [lambda n: n + 'ä'.encode(), lambda n: 'Ö'.encode() + n, lambda n: n[:1] + 'λ'.encode() + n[1:],
              lambda n: n + '名前'.encode(), lambda n: 'ß'.encode() + n + 'ü'.encode()]


# ---------------------------------------------------------------- lexing

TOKEN = re.compile(rb'''
    (?P<nl>\r\n|\r|\n)
  | (?P<cont>\\(?:\r\n|\r|\n))
  | (?P<ws>[ \t\v\f]+)
  | (?P<lc>//[^\r\n]*)
  | (?P<bc>/\*.*?\*/)
  | (?P<raw>(?:u8|[uUL])?R"(?P<delim>[^()\\ ]{0,16})\((?:.*?)\)(?P=delim)")
  | (?P<str>(?:u8|[uUL])?(?:"(?:[^"\\\r\n]|\\.)*"|'(?:[^'\\\r\n]|\\.)+'))
  | (?P<id>[A-Za-z_][A-Za-z0-9_]*)
  | (?P<num>\.?[0-9](?:[0-9A-Za-z_.']|[eEpP][+-])*)
  | (?P<punct>%:%:|\#\#|<<=|>>=|->\*|\.\.\.|::|->|\+\+|--|<<|>>|<=|>=|==|!=|&&|\|\||[-+*/%&|^!=<>]=|.)
''', re.S | re.X)


class Tok:
    __slots__ = ('kind', 'text', 'directive')

    def __init__(self, kind, text, directive):
        self.kind, self.text, self.directive = kind, text, directive


def lex(data):
    """The tokens of a C++ file; each knows whether it stands on a directive line."""
    toks = []
    pos = 0
    line_start = True
    directive = False
    while pos < len(data):
        m = TOKEN.match(data, pos)
        kind = m.lastgroup if m.lastgroup != 'delim' else 'raw'
        if m.group('raw') is not None:
            kind = 'raw'
        text = m.group(0)
        if kind == 'punct' and text == b'#' and line_start:
            directive = True
        if kind not in ('ws', 'nl', 'cont', 'bc'):
            line_start = False
        toks.append(Tok(kind, text, directive))
        if kind == 'nl' or (kind == 'bc' and re.search(rb'[\r\n]', text)):
            if kind == 'nl':
                directive = False
            line_start = kind == 'nl' or line_start
        pos = m.end()
    return toks


def join(toks):
    return b''.join(t.text for t in toks)


# ---------------------------------------------------------------- lines

def read(path):
    with open(path, 'rb') as f:
        return f.read()


def write(path, data):
    with open(path, 'wb') as f:
        f.write(data)


def equation_layers(text):
    layers = []
    for line in re.split(rb'\r\n|\r|\n', text):
        words = line.split(b'#', 1)[0].split()
        if words:
            layers.append(words[0])
    return layers


class Line:
    def __init__(self, rel, runs):
        self.rel, self.runs = rel, runs
        self.path = os.path.join(ROOT, rel).encode()
        self.name = os.path.basename(rel)
        self.equation = sorted(f for f in os.listdir(self.path) if f.endswith(b'.equation'))[0]
        self.main = next(f for f in (b'main.cpp', b'main.cc') if os.path.exists(os.path.join(self.path, f)))
        self.includes = [d for d in (b'runtime',) if os.path.isdir(os.path.join(self.path, d))]
        self.layers = equation_layers(read(os.path.join(self.path, self.equation)))
        self.files = []  # (layer, name): modules and plain C++ files
        for layer in self.layers:
            for f in sorted(os.listdir(os.path.join(self.path, layer))):
                if f.endswith(MODULE_EXTS + PLAIN_EXTS):
                    self.files.append((layer, f))
        self.classes = sorted({os.path.splitext(f)[0] for _, f in self.files if f.endswith(MODULE_EXTS)})
        self.reference = None  # the unchanged line's program output per run
        self.words = None

    def header_words(self):
        """The words the standard headers that the line includes declare."""
        if self.words is None:
            heads = set()
            for layer, f in self.files:
                heads |= set(re.findall(rb'^\s*#\s*include\s*(<[^>]+>)', read(os.path.join(self.path, layer, f)), re.M))
            heads |= set(re.findall(rb'^\s*#\s*include\s*(<[^>]+>)', read(os.path.join(self.path, self.main)), re.M))
            src = b''.join(b'#include ' + h + b'\n' for h in sorted(heads))
            p = subprocess.run(['g++', '-std=c++20', '-E', '-x', 'c++', '-'], input=src, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL)
            self.words = set(re.findall(rb'[A-Za-z_]\w*', p.stdout))
        return self.words


# ---------------------------------------------------------------- running

def run(cmd, cwd=None, timeout=120, stdin=None):
    try:
        p = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout,
                           stdin=subprocess.DEVNULL)
        return p.returncode, p.stdout
    except subprocess.TimeoutExpired:
        return 'timeout', b''


def compose(tool, root, line, equation=None):
    out = os.path.join(root, b'out')
    rc, console = run([tool, b'-o=' + out, equation or line.equation], cwd=root, timeout=120)
    return rc, console, out


def build_and_run(root, out, line):
    """(None, outputs) or (failure text, None)."""
    names = sorted(os.listdir(out))
    cpps = [os.path.join(out, f) for f in names if f.endswith((b'.cpp', b'.cc'))]
    incs = [b'-I' + out] + [b'-I' + os.path.join(root, d) for d in line.includes]
    prog = os.path.join(out, b'prog')
    rc, console = run([b'g++', b'-std=c++20', b'-w'] + incs + [os.path.join(root, line.main)] + cpps +
                      [b'-o', prog], timeout=300)
    if rc != 0:
        return 'product does not compile:\n' + console.decode('utf-8', 'replace')[:3000], None
    outputs = []
    for args in line.runs:
        rc, text = run([prog] + [a.encode() for a in args], cwd=root, timeout=30)
        outputs.append((rc, text))
    return None, outputs


def log_fault(out):
    """Why mosac.log.xml is no well-formed XML, or None."""
    path = os.path.join(out, b'mosac.log.xml')
    if not os.path.exists(path):
        return None
    try:
        ET.fromstring(read(path))
    except ET.ParseError as e:
        return 'mosac.log.xml is not well-formed: %s' % e
    return None


def reference(tool, line, work):
    root = os.path.join(work, b'ref-' + line.name.encode())
    shutil.copytree(line.path, root, symlinks=True)
    rc, console, out = compose(tool, root, line)
    if rc != 0:
        sys.exit('the unchanged line %s does not compose:\n%s' % (line.rel, console.decode('utf-8', 'replace')))
    fault, outputs = build_and_run(root, out, line)
    if fault:
        sys.exit('the unchanged line %s: %s' % (line.rel, fault))
    expected = os.path.join(line.path, b'expected.txt')
    if os.path.exists(expected) and outputs[0][1] != read(expected):
        sys.exit('the unchanged line %s prints\n%s\nnot\n%s' % (line.rel, outputs[0][1].decode('utf-8', 'replace'),
                                                               read(expected).decode('utf-8', 'replace')))
    shutil.rmtree(root, ignore_errors=True)
    return outputs


# ---------------------------------------------------------------- operators

class Mutant:
    """One rewrite of a line: edit(root) changes the copy; expect is 'ok' or 'error'."""

    def __init__(self, line, op, rnd):
        self.line, self.op, self.rnd = line, op, rnd
        self.expect = 'ok'
        self.marker = None       # bytes put into string literals, taken out of the output again
        self.equation = None     # another equation file name
        self.note = ''

    def files(self, root):
        return [os.path.join(root, layer, f) for layer, f in self.line.files]

    def rewrite(self, root, fn, every=True):
        paths = self.files(root)
        chosen = paths if every else [self.rnd.choice(paths)]
        for p in chosen:
            write(p, fn(read(p)))
        self.note += ' ' + ', '.join(os.path.relpath(p, root).decode('utf-8', 'replace') for p in chosen)

    def edit(self, root):
        getattr(self, 'op_' + self.op)(root)

    # Line ends: each file in one style, or each line its own.
    def line_ends(self, data, style):
        toks = lex(data)
        for t in toks:
            if t.kind in ('nl', 'cont', 'raw', 'bc', 'lc'):
                def pick(m):
                    return style if style else self.rnd.choice([b'\n', b'\r\n', b'\r'])
                t.text = re.sub(rb'\r\n|\r|\n', pick, t.text)
        return join(toks)

    def op_eol_crlf(self, root):
        self.rewrite(root, lambda d: self.line_ends(d, b'\r\n'))

    def op_eol_cr(self, root):
        self.rewrite(root, lambda d: self.line_ends(d, b'\r'))

    def op_eol_mixed(self, root):
        self.rewrite(root, lambda d: self.line_ends(d, None))

    def op_eol_equation(self, root):
        path = os.path.join(root, self.line.equation)
        style = self.rnd.choice([b'\r', b'\r\n', None])
        data = re.sub(rb'\r\n|\r|\n', lambda m: style or self.rnd.choice([b'\n', b'\r\n', b'\r']), read(path))
        write(path, data)
        self.note = 'equation %r' % style

    def op_blanks(self, root):
        kinds = [b'\t', b' \v', b'\f', b'\t\v\f ', b'\v', b' \f ']

        def fn(data):
            toks = lex(data)
            for t in toks:
                if t.kind == 'ws' and self.rnd.random() < 0.6:
                    t.text = self.rnd.choice(kinds)
                elif t.kind == 'nl' and self.rnd.random() < 0.2:
                    t.text = self.rnd.choice([b'\t', b'\f', b'\v', b' ']) + t.text
            return join(toks)
        self.rewrite(root, fn)

    def op_digraphs(self, root):
        table = {b'{': b'<%', b'}': b'%>', b'[': b'<:', b']': b':>', b'#': b'%:', b'##': b'%:%:'}

        def fn(data):
            toks = lex(data)
            for i, t in enumerate(toks):
                if t.kind != 'punct' or t.text not in table or self.rnd.random() < 0.2:
                    continue
                before = toks[i - 1].text if i > 0 else b''
                after = toks[i + 1].text if i + 1 < len(toks) else b''
                # Kept apart from neighbours the digraph would join ("<<%").
                if before[-1:] in (b'<', b'%', b':') or after[:1] in (b':', b'>', b'%'):
                    continue
                if t.text in (b'#', b'##') and not t.directive:
                    continue
                t.text = table[t.text]
            return join(toks)
        self.rewrite(root, fn)

    def renamable(self, root):
        """Identifiers of the line that no header, runtime file or tool word knows."""
        words = set()
        for p in self.files(root) + [os.path.join(root, self.line.main)]:
            for t in lex(read(p)):
                if t.kind == 'id':
                    words.add(t.text)
        known = set(CPP_KEYWORDS)
        for d in self.line.includes:
            for dirpath, _, names in os.walk(os.path.join(root, d)):
                for n in names:
                    known |= set(re.findall(rb'[A-Za-z_]\w*', read(os.path.join(dirpath, n))))
        known |= set(re.findall(rb'[A-Za-z_]\w*', read(os.path.join(root, self.line.equation))))
        known |= self.line.known | self.line.header_words()
        for out in self.line.reference:
            known |= set(re.findall(rb'[A-Za-z_]\w*', out[1]))
        # A piece that "##" pastes (m_ of m_count) keeps its name.
        pieces = {w for w in words for v in words if v != w and (v.startswith(w) or v.endswith(w))}
        return sorted(w for w in words if w not in known | pieces and not w.startswith(b'_') and len(w) > 1)

    def op_utf8_names(self, root):
        names = self.renamable(root)
        chosen = self.rnd.sample(names, min(len(names), self.rnd.randint(3, 8)))
        rename = {n: self.rnd.choice(UTF8_NAMES)(n) for n in chosen}

        def fn(data):
            toks = lex(data)
            for t in toks:
                if t.kind == 'id' and t.text in rename:
                    t.text = rename[t.text]
                elif t.kind == 'str' and t.text.endswith(b'.h"'):
                    stem = t.text[1:-3]
                    if stem in rename:
                        t.text = b'"' + rename[stem] + b'.h"'
            return join(toks)
        for p in self.files(root) + [os.path.join(root, self.line.main)]:
            write(p, fn(read(p)))
        # A renamed class takes its modules along.
        for layer in self.line.layers:
            for f in os.listdir(os.path.join(root, layer)):
                stem, ext = os.path.splitext(f)
                if stem in rename and ext == b'.h':
                    os.rename(os.path.join(root, layer, f), os.path.join(root, layer, rename[stem] + ext))
        self.note = ' '.join('%s->%s' % (k.decode(), v.decode()) for k, v in rename.items())

    def op_utf8_layer(self, root):
        layer = self.rnd.choice(self.line.layers)
        new = self.rnd.choice(UTF8_NAMES)(layer)
        os.rename(os.path.join(root, layer), os.path.join(root, new))
        path = os.path.join(root, self.line.equation)
        lines = re.split(rb'(\r\n|\r|\n)', read(path))
        lines = [re.sub(rb'^(\s*)' + re.escape(layer) + rb'(\s|$)', lambda m: m.group(1) + new + m.group(2), x)
                 for x in lines]
        write(path, b''.join(lines))
        self.note = '%s->%s' % (layer.decode(), new.decode())

    def op_odd_comments(self, root):
        def fn(data):
            toks = lex(data)
            out = []
            for t in toks:
                if t.kind == 'nl' and self.rnd.random() < 0.3:
                    out.append(Tok('lc', b' // ' + self.rnd.choice(ODD_BYTES) + b' note', t.directive))
                elif t.kind == 'ws' and self.rnd.random() < 0.15:
                    out.append(Tok('bc', b' /* ' + self.rnd.choice(ODD_BYTES) + b' */ ', t.directive))
                    continue
                elif t.kind in ('lc', 'bc') and self.rnd.random() < 0.7:
                    cut = self.rnd.randint(2, len(t.text) - (2 if t.kind == 'bc' else 0))
                    t.text = t.text[:cut] + self.rnd.choice(ODD_BYTES) + t.text[cut:]
                out.append(t)
            return join(out)
        self.rewrite(root, fn)

    def op_odd_strings(self, root):
        self.marker = b'\xe9\xff\x01'

        def fn(data):
            toks = lex(data)
            for t in toks:
                if t.kind == 'str' and t.text.startswith(b'"') and not t.directive and len(t.text) > 2 and \
                        self.rnd.random() < 0.7:
                    body = t.text[1:-1]
                    cuts = [i for i in range(len(body) + 1) if i == 0 or body[i - 1:i] != b'\\']
                    # A cut right after an escape's backslash, or inside \x.., changes it.
                    cuts = [i for i in cuts if not re.search(rb'\\x[0-9a-fA-F]*$', body[:i])]
                    cut = self.rnd.choice(cuts)
                    t.text = b'"' + body[:cut] + self.marker + b'""' + body[cut:] + b'"'
                elif t.kind == 'raw' and self.rnd.random() < 0.7:
                    open_at = t.text.index(b'(') + 1
                    t.text = t.text[:open_at] + self.marker + t.text[open_at:]
            return join(toks)
        self.rewrite(root, fn)

    def op_bom(self, root):
        self.rewrite(root, lambda d: b'\xef\xbb\xbf' + d)

    def continuation(self):
        return b'\\' + self.rnd.choice([b'\n', b'\r\n', b'\r'])

    def op_continuations(self, root):
        def fn(data):
            toks = lex(data)
            for t in toks:
                if self.rnd.random() > 0.25:
                    continue
                if t.kind in ('id', 'num') and len(t.text) > 1:
                    cut = self.rnd.randint(1, len(t.text) - 1)
                    t.text = t.text[:cut] + self.continuation() + t.text[cut:]
                elif t.kind == 'punct' and len(t.text) > 1:
                    t.text = t.text[:1] + self.continuation() + t.text[1:]
                elif t.kind == 'str' and t.text.startswith(b'"') and len(t.text) > 2:
                    body = t.text[1:-1]
                    cuts = [i for i in range(1, len(body) + 1)
                            if body[i - 1:i] != b'\\' and not re.search(rb'\\x[0-9a-fA-F]*$', body[:i])]
                    if cuts:
                        cut = self.rnd.choice(cuts)
                        t.text = b'"' + body[:cut] + self.continuation() + body[cut:] + b'"'
                elif t.kind in ('lc', 'bc') and len(t.text) > 4:
                    cut = self.rnd.randint(3, len(t.text) - 2)
                    t.text = t.text[:cut] + self.continuation() + t.text[cut:]
                elif t.kind == 'ws':
                    t.text = t.text + self.continuation() + t.text
            return join(toks)
        self.rewrite(root, fn)

    # Forms that must be errors at a file and line.
    def op_nul_in_code(self, root):
        self.expect = 'error'

        def fn(data):
            toks = lex(data)
            spots = [t for t in toks if t.kind == 'ws' and not t.directive]
            self.rnd.choice(spots).text += b'\x00'
            return join(toks)
        self.rewrite(root, fn, every=False)

    def op_stray_byte(self, root):
        self.expect = 'error'

        def fn(data):
            toks = lex(data)
            spots = [t for t in toks if t.kind == 'ws' and not t.directive]
            self.rnd.choice(spots).text += self.rnd.choice([b'\xe9', b'\xff', b'\xc2\x85', b'\xef\xbb\xbf'])
            return join(toks)
        self.rewrite(root, fn, every=False)

    # Messages naming files with odd bytes: the log stays well-formed.
    def op_odd_file_names(self, root):
        layer = self.rnd.choice(self.line.layers)
        odd = self.rnd.choice(ODD_BYTES[:-3]).replace(b'\x00', b'')
        write(os.path.join(root, layer, b'note' + odd + b'.txt'), b'plain text\n')
        os.makedirs(os.path.join(root, layer, b'sub' + odd), exist_ok=True)
        write(os.path.join(root, layer, b'sub' + odd, b'Stray' + odd + b'.h'), b'class Stray {};\n')
        self.note = '%s: %r' % (layer.decode('utf-8', 'replace'), odd)

    def op_odd_module_name(self, root):
        self.expect = 'error'
        layer = self.rnd.choice(self.line.layers)
        odd = self.rnd.choice(ODD_BYTES[:-3]).replace(b'\x00', b'')
        write(os.path.join(root, layer, b'Odd' + odd + b'.h'), b'class Odd' + odd + b' {\n};\n')
        self.note = '%s: %r' % (layer.decode('utf-8', 'replace'), odd)


OPERATORS = ['eol_crlf', 'eol_cr', 'eol_mixed', 'eol_equation', 'blanks', 'digraphs', 'utf8_names',
             'utf8_layer', 'odd_comments', 'odd_strings', 'bom', 'continuations', 'nul_in_code', 'stray_byte',
             'odd_file_names', 'odd_module_name']


# ---------------------------------------------------------------- checking

def check(tool, mutant, work):
    root = os.path.join(work, b'line')
    shutil.copytree(mutant.line.path, root, symlinks=True)
    mutant.edit(root)
    rc, console, out = compose(tool, root, mutant.line)
    text = console.decode('utf-8', 'replace')
    if rc == 'timeout':
        return 'hang', text
    if SANITIZER.search(console):
        return 'sanitizer', text
    if rc not in (0, 1):
        return 'crash (exit %s)' % rc, text
    fault = log_fault(out)
    if fault:
        return 'log not XML', fault + '\n' + text
    if mutant.expect == 'error':
        if rc == 0:
            return 'accepted (must be an error)', text
        for m in ERROR_LINE.finditer(console):
            path = os.path.normpath(os.path.join(root, m.group(1)))
            if path.startswith(root + b'/') and int(m.group(2)) > 0:
                return 'ok', text
        return 'error without file and line', text
    if rc != 0:
        return 'refused (must compose)', text
    fault, outputs = build_and_run(root, out, mutant.line)
    if fault:
        return 'no compile', fault + '\n' + text
    for (rc_ref, ref), (rc_got, got) in zip(mutant.line.reference, outputs):
        if mutant.marker:
            got = got.replace(mutant.marker, b'')
        if rc_ref != rc_got or ref != got:
            return 'other output', 'expected (exit %s):\n%s\ngot (exit %s):\n%s' % (
                rc_ref, ref.decode('utf-8', 'replace'), rc_got, got.decode('utf-8', 'replace'))
    return 'ok', text


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('tool')
    ap.add_argument('fixtures')
    ap.add_argument('--short', action='store_true')
    ap.add_argument('--count', type=int, default=200)
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--jobs', type=int, default=2)
    ap.add_argument('--keep', help='copy each failing mutant below this folder')
    ap.add_argument('--only', help='comma-separated operators')
    args = ap.parse_args()
    tool = os.path.abspath(args.tool).encode()
    ops = args.only.split(',') if args.only else OPERATORS
    lines = [Line(rel, runs) for rel, runs in LINES]
    # The words the tool knows (generated names, marker comments): not renamed.
    known = set(re.findall(rb'[A-Za-z_]\w{2,}', read(tool))) if os.path.exists(tool) else set()
    for line in lines:
        line.known = known
    work = tempfile.mkdtemp(prefix='bytegen-').encode()
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            refs = list(pool.map(lambda l: reference(tool, l, work), lines))
        for line, ref in zip(lines, refs):
            line.reference = ref
        rnd = random.Random(args.seed)
        mutants = []
        if args.short:
            # Each operator once on the byte fixture, the line ends and
            # identifiers once more on an example.
            for op in ops:
                mutants.append(Mutant(lines[0], op, random.Random(args.seed * 1000 + len(mutants))))
            for op in ('eol_cr', 'utf8_names', 'digraphs'):
                if op in ops:
                    mutants.append(Mutant(lines[1], op, random.Random(args.seed * 1000 + len(mutants))))
        else:
            for i in range(args.count):
                mutants.append(Mutant(rnd.choice(lines), ops[i % len(ops)], random.Random(rnd.random())))

        def one(k):
            m = mutants[k]
            folder = os.path.join(work, b'm%d' % k)
            os.makedirs(folder)
            try:
                verdict, detail = check(tool, m, folder)
            except Exception as e:  # a fault of the check itself
                verdict, detail = 'check failed', repr(e)
            if verdict != 'ok' and args.keep:
                dest = os.path.join(args.keep.encode(), b'%s-%d' % (m.op.encode(), k))
                shutil.rmtree(dest, ignore_errors=True)
                shutil.copytree(os.path.join(folder, b'line'), dest, symlinks=True)
            shutil.rmtree(folder, ignore_errors=True)
            return verdict, detail

        results = list(pool_map(one, range(len(mutants)), args.jobs))
        failed = 0
        summary = {}
        for m, (verdict, detail) in zip(mutants, results):
            s = summary.setdefault(m.op, [0, 0])
            s[0] += 1
            if verdict != 'ok':
                s[1] += 1
                failed += 1
                print('FAIL %s on %s (%s):%s\n%s\n' % (m.op, m.line.rel, verdict, m.note, detail[-4000:]))
        for op in ops:
            if op in summary:
                print('%-16s %3d run, %3d failed' % (op, summary[op][0], summary[op][1]))
        print('%d passed, %d failed' % (len(mutants) - failed, failed))
        return 1 if failed else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


def pool_map(fn, items, jobs):
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        return list(pool.map(fn, items))


if __name__ == '__main__':
    sys.exit(main())
