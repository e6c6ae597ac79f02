#!/usr/bin/env python3
"""Mutation check of mosa++: slips a new user makes, made on purpose.

Takes product lines (the bundled examples and the small lines of
tests/fixtures/mutations), applies one mutation operator at a time to a copy
of a line (a module, the equation or a layer folder) and composes the copy.
Each mutant must either
  - exit 1 with an error line `<file>(<line>) : error: ...` that names a file
    of the product line, or
  - exit 0 with a product that compiles (g++, javac, mcs) and still holds
    every word the line's modules and plain files hold (each module's words
    in the outputs of its class),
and never crash (a signal, a sanitizer report, a hang). Operators that make
a slip in the module language (a refinement that changes a return type, a
second introduction, a folder in place of a module, ...) must be an error;
those that leave a line the tool reads as before (an editor's lock file)
must compose. A compiler error is accepted in place of a compiled product
only where it points at the mutated line of the user's module.

  mutate.py <mosa++> <fixtures-dir> [--count N] [--seed S] [--short]
            [--against REF [--pad N]]

--short takes each operator up to three times, in each module language
and on different lines (a fixed sample); otherwise N mutants are
drawn with the seed, the operators in turn. Prints each failing mutant and a
summary per operator; exits 1 when a mutant fails.

--against REF composes each mutant with the build REF as well and asks
instead that both give the same exit code, console and output folder (byte
for byte): a change to how a run composes its classes must give what the
reference gives for wrong lines too. --pad N adds N plain classes of some
hundred bytes to the lowest layer of each C++ line first, with names spread
through the line's, so that its classes fall into several windows of a
composition from scratch.
"""
import argparse
import concurrent.futures
import difflib
import os
import random
import re
import shutil
import stat
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MODULE_EXTS = ('.h', '.jak', '.java', '.cs')
PLAIN_EXTS = ('.c', '.cc', '.cpp', '.hpp', '.txt')
# Words of the module language that the composed sources do not keep.
TOOL_WORDS = {'refines', 'super', 'Super', 'mixin', 'layer'}
SANITIZER = re.compile(r'AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|runtime error:')
ERROR_LINE = re.compile(r'^(.*)\((\d+)\) : error: ', re.M)
WORD = re.compile(r'[A-Za-z_]\w*|\d+')


# ---------------------------------------------------------------- lines

class Line:
    """A product line: its folder, equation, layers and modules."""

    def __init__(self, name, path):
        self.name, self.path = name, path
        self.equation = sorted(f for f in os.listdir(path) if f.endswith('.equation'))[0]
        # main.cc in the test fixtures: the unit tests' build takes every .cpp below tests/.
        self.main = next((f for f in ('main.cpp', 'main.cc') if os.path.exists(os.path.join(path, f))), None)
        self.includes = [d for d in ('runtime',) if os.path.isdir(os.path.join(path, d))]
        self.layers = equation_layers(read(os.path.join(path, self.equation)))
        self.modules = []  # relative paths, layer order
        for layer in self.layers:
            for f in sorted(os.listdir(os.path.join(path, layer))):
                if f.endswith(MODULE_EXTS) and is_module(os.path.join(path, layer), f):
                    self.modules.append(os.path.join(layer, f))
        self.lang = 'cs' if any(m.endswith('.cs') for m in self.modules) else \
            'java' if any(m.endswith(('.jak', '.java')) for m in self.modules) else 'cpp'

    def lower(self, module):
        """The modules of the class of `module` in the layers below it."""
        name = os.path.basename(module)
        stem = os.path.splitext(name)[0]
        out = []
        for m in self.modules:
            if m == module:
                break
            if os.path.splitext(os.path.basename(m))[0] == stem:
                out.append(m)
        return out


def read(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        return f.read()


def equation_layers(text):
    layers = []
    for raw in text.splitlines():
        line = raw.strip()
        if not line or line.startswith(('#', ';', '//')) or line.split()[0] in ('import', 'compose'):
            continue
        layers.append(line.split()[0].replace('.', '/'))
    return layers


def is_module(folder, name):
    stem, ext = os.path.splitext(name)
    if name.startswith('.') or os.path.exists(os.path.join(folder, '.notransform')) and ext == '.h':
        return False
    if ext == '.h' and any(os.path.exists(os.path.join(folder, stem + e)) for e in ('.cpp', '.c')):
        return False
    return os.path.isfile(os.path.join(folder, name))


# ---------------------------------------------------------------- text

def mask(text):
    """The text with comments and literals blanked (same length and lines)."""
    def blank(m):
        return re.sub(r'[^\n]', ' ', m.group(0))
    return re.sub(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', blank, text, flags=re.S)


def line_of(text, pos):
    return text.count('\n', 0, pos) + 1


def class_span(text):
    """(head position, position of the closing brace) of the module's main class."""
    code = mask(text)
    m = re.search(r'^[ \t]*(?:[\w\[\]<>(), ]*\s)?(?:class|struct|union|interface)\s+\w+[^;{]*\{', code, re.M)
    if not m:
        return None
    depth = 0
    for i in range(m.end() - 1, len(code)):
        if code[i] == '{':
            depth += 1
        elif code[i] == '}':
            depth -= 1
            if depth == 0:
                return m.start(), i
    return None


METHOD = re.compile(
    r'^(?P<ind>[ \t]*)(?P<mods>(?:(?:virtual|static|inline|constexpr|public|protected|private|internal|final)\s+)*)'
    r'(?P<type>[\w:.<>\[\]]+(?:\s*[*&])?)\s+(?P<name>\w+)\s*\((?P<params>[^)]*)\)', re.M)
NOT_TYPES = {'return', 'new', 'else', 'throw', 'delete', 'case', 'goto', 'using', 'typedef', 'class', 'struct'}


def members(text):
    """The methods declared at the top level of the main class: match objects."""
    span = class_span(text)
    if not span:
        return []
    code = mask(text)
    out = []
    for m in METHOD.finditer(code, span[0], span[1]):
        start = m.start('ind')
        if code[span[0]:start].count('{') - code[span[0]:start].count('}') != 1:
            continue
        if m.group('type') in NOT_TYPES or m.group('name') in ('if', 'while', 'for', 'switch'):
            continue
        out.append(m)
    return out


def words(text):
    return set(WORD.findall(text)) - TOOL_WORDS


def module_words(text, dynamic):
    """The words of a module that its class's outputs must hold: not those of
    its include guard (the composed header has its own), nor `new` where
    a layer is loaded at run time (objects are made by the unit's factory)."""
    # The guard's opening line and its '#define' ('#ifndef X' or
    # '#if !defined(X)'); the '#define' stays only where the code names X.
    guard = re.match(r'\s*(?://[^\n]*\s*|/\*.*?\*/\s*)*(#[ \t]*(?:ifndef[ \t]+(\w+)|if[ \t]*![ \t]*defined'
                     r'[ \t]*\(?[ \t]*(\w+)[ \t]*\)?)[ \t]*\n\s*#[ \t]*define[ \t]+(\w+)[^\n]*\n?)', text, re.S)
    if guard and (guard.group(2) or guard.group(3)) == guard.group(4):
        text = text[:guard.start(1)] + text[guard.end(1):]
    found = words(text)
    if guard and (guard.group(2) or guard.group(3)) == guard.group(4):
        found.discard(guard.group(4))  # named again in the comment of its '#endif'
    if re.match(r'\s*#\s*pragma\s+once', mask(text)):
        found -= {'pragma', 'once'}
    if dynamic:
        found.discard('new')
    return found


# ---------------------------------------------------------------- mutants

class Mutant:
    """One mutation of one line: `edit(copy)` makes it in a copy of the line."""

    def __init__(self, op, line, file, lineno, text, edit, expect='any', excused=None, nolink=False, compile=True):
        self.op, self.line, self.file, self.lineno, self.text = op, line, file, lineno, text
        self.edit, self.expect, self.excused, self.nolink = edit, expect, excused, nolink
        self.compile = compile  # False where the line's own code may no longer fit (a layer left out)


def replace_at(rel, start, end, new):
    def edit(root):
        p = os.path.join(root, rel)
        t = read(p)
        with open(p, 'w') as f:
            f.write(t[:start] + new + t[end:])
    return edit


def shown(text, start, end, new):
    """The mutated source line, for the report."""
    t = text[:start] + new + text[end:]
    b = t.rfind('\n', 0, start) + 1
    e = t.find('\n', start + len(new))
    return t[b:e if e >= 0 else len(t)].strip()


def text_mutant(op, line, rel, text, start, end, new, **kw):
    return Mutant(op, line, rel, line_of(text, start), shown(text, start, end, new),
                  replace_at(rel, start, end, new), **kw)


def chars(line, rel, text):
    """Drop or double a brace, a `;` or a `<` in code."""
    code = mask(text)
    for ch, name in (('{', 'brace'), ('}', 'brace'), (';', 'semi'), ('<', 'lt')):
        for m in re.finditer(re.escape(ch), code):
            yield text_mutant('drop_' + name, line, rel, text, m.start(), m.end(), '')
            yield text_mutant('double_' + name, line, rel, text, m.start(), m.end(), ch + ch)


def preprocessor(line, rel, text):
    for m in re.finditer(r'^[ \t]*#[ \t]*endif[^\n]*\n', text, re.M):
        yield text_mutant('drop_endif', line, rel, text, m.start(), m.end(), '')
        yield text_mutant('double_endif', line, rel, text, m.start(), m.end(), m.group(0) * 2)
    if line.lang == 'cpp':
        starts = [m.start() for m in re.finditer(r'^', text, re.M)]
        for pos in starts[1:]:
            for d in ('#endif\n', '#else\n', '#if 1\n'):
                yield text_mutant('stray_directive', line, rel, text, pos, pos, d)


def refines_word(line, rel, text):
    for m in re.finditer(r'\brefines\b', mask(text)):
        yield text_mutant('drop_refines', line, rel, text, m.start(), m.end() + 1, '', expect='error')
        yield text_mutant('double_refines', line, rel, text, m.start(), m.end(), 'refines refines',
                          expect='error')
        key = 'union' if line.lang == 'cpp' else 'interface'
        k = re.compile(r'refines\s+(class|struct)\b').match(text, m.start())
        if k:
            yield text_mutant('refines_other_key', line, rel, text, k.start(1), k.end(1), key, expect='error')
            n = re.compile(r'\s*(\w+)').match(text, k.end())
            qual = 'Outer::' if line.lang == 'cpp' else 'Outer.'
            yield text_mutant('refines_nested', line, rel, text, n.start(1), n.start(1), qual, expect='error')
            stem = os.path.splitext(os.path.basename(rel))[0]
            b = text.rfind('\n', 0, m.start()) + 1
            yield text_mutant('refines_no_body', line, rel, text, b, b, 'refines class %s;\n' % stem,
                              expect='error')


def template_head(line, rel, text):
    """A template head left open before the class."""
    for m in re.finditer(r'^template\s*<[^>\n]*(>)', mask(text), re.M):
        yield text_mutant('unclosed_template', line, rel, text, m.start(1), m.end(1), '')


def refinement_changes(line, rel, text):
    """Change a refined method's return type, `static`, access or default argument."""
    if not re.search(r'\brefines\b', mask(text)):
        return
    lower = {}
    for low in line.lower(rel):
        lt = read(os.path.join(line.path, low))
        for m in members(lt):
            lower[m.group('name')] = m
    stem = os.path.splitext(os.path.basename(rel))[0]
    for m in members(text):
        name = m.group('name')
        if name not in lower or name == stem:
            continue
        low = lower[name]
        rtype = m.group('type')
        new = 'long' if rtype == 'int' else 'int'
        yield text_mutant('return_type', line, rel, text, m.start('type'), m.end('type'), new, expect='error')
        mods = m.group('mods')
        if 'static' in mods.split():
            newmods = re.sub(r'\bstatic\s+', '', mods)
        else:
            newmods = mods + 'static '
        yield text_mutant('toggle_static', line, rel, text, m.start('mods'), m.end('mods'), newmods,
                          expect='error')
        if line.lang == 'cpp':
            yield text_mutant('narrow_access', line, rel, text, m.start('ind'), m.start('ind'), 'private:\n',
                              expect='error')
        else:
            newmods = 'private ' + re.sub(r'\b(public|protected|internal)\s+', '', mods)
            yield text_mutant('narrow_access', line, rel, text, m.start('mods'), m.end('mods'), newmods,
                              expect='error')
        params = m.group('params')
        if params.strip() and line.lang in ('cpp', 'cs') and '=' not in params:
            lowdefault = '=' in low.group('params').split(',')[-1]
            yield text_mutant('default_argument', line, rel, text, m.end('params'), m.end('params'), ' = 2',
                              expect='error' if lowdefault else 'any')


def constructors(line, rel, text):
    """`super::A(..)` (Jak: `Super(..);`) as the first statement of a refining constructor."""
    stem = os.path.splitext(os.path.basename(rel))[0]
    if not re.search(r'\brefines\b', mask(text)) or not line.lower(rel) or line.lang == 'cs':
        return
    if rel.endswith('.java'):
        return
    for m in re.finditer(r'\b%s\s*\(([^)]*)\)[^;{]*\{' % stem, mask(text)):
        args = ', '.join(p.split()[-1] for p in m.group(1).split(',') if p.split())
        call = 'super::%s(%s); ' % (stem, args) if line.lang == 'cpp' else 'Super(%s); ' % args
        yield text_mutant('super_constructor', line, rel, text, m.end(), m.end(), ' ' + call, expect='error')


def after_class(line, rel, text):
    """Put a class, enum, declarator, attribute or comment after the class."""
    span = class_span(text)
    if not span:
        return
    close = span[1] + 1
    semi = re.compile(r'\s*;').match(text, close)
    end = semi.end() if semi else close
    if line.lang == 'cpp':
        stem = os.path.splitext(os.path.basename(rel))[0]
        yield text_mutant('after_class_class', line, rel, text, end, end,
                          '\nclass MutHelper%s {\npublic:\n    int mutField;\n};' % stem)
        yield text_mutant('after_class_enum', line, rel, text, end, end,
                          '\nenum MutEnum%s { MutFirst, MutSecond };' % stem)
        yield text_mutant('after_class_comment', line, rel, text, end, end, '\n// mutnote after the class')
        if semi:
            yield text_mutant('declarator', line, rel, text, close, close, ' mutObject', nolink=True)
            yield text_mutant('attribute', line, rel, text, close, close, ' __attribute__((aligned(8)))')
            yield text_mutant('drop_class_semi', line, rel, text, semi.start(), semi.end(), '')
            yield text_mutant('double_class_semi', line, rel, text, semi.end(), semi.end(), ';')
        if 'template' not in mask(text)[:span[1]]:
            yield text_mutant('undeclared_definition', line, rel, text, len(text), len(text),
                              '\nvoid %s::mutUndeclared() { }\n' % stem, expect='error')
    else:
        for op, what in (('after_class_class', 'class MutHelper { int mutField; }'),
                         ('after_class_interface', 'interface MutFace { }'),
                         ('after_class_enum', 'enum MutEnum { MUTA, MUTB }'),
                         ('after_class_comment', '// mutnote after the class')):
            yield text_mutant(op, line, rel, text, end, end, '\n' + what)


def after_class_definitions(line, rel, text):
    """A static data member defined after the class, a variable that points to constants."""
    span = class_span(text)
    if line.lang != 'cpp' or not span or 'template' in mask(text)[:span[1]]:
        return
    stem = os.path.splitext(os.path.basename(rel))[0]
    close = span[1]
    semi = re.compile(r'\s*;').match(text, close + 1)
    if not semi:
        return
    body = text[span[0]:close]
    access = '' if re.search(r'\bstruct\b', body.split('{')[0]) else 'public:\n'
    new = '%s    static int mutStatic;\n};\nint %s::mutStatic;\n' % (access, stem)
    yield text_mutant('static_member_after', line, rel, text, close, semi.end(), new)
    yield text_mutant('pointer_variable_after', line, rel, text, semi.end(), semi.end(),
                      '\nconst char* mutNames%s[] = {"mut"};' % stem)


def java_word_method(line, rel, text):
    """A method named like a word of the Java-like modules, refined through super."""
    if line.lang != 'cpp' or not re.search(r'\brefines\b', mask(text)) or not line.lower(rel):
        return
    low = line.lower(rel)[0]
    low_text = read(os.path.join(line.path, low))
    span, low_span = class_span(text), class_span(low_text)
    if not span or not low_span or 'template' in mask(text)[:span[1]]:
        return

    def edit(root):
        for r, t, at, method in ((low, low_text, low_span[1], 'int layer() const { return 1; }'),
                                 (rel, text, span[1], 'int layer() const { return super::layer() + 1; }')):
            with open(os.path.join(root, r), 'w') as f:
                f.write(t[:at] + 'public:\n    ' + method + '\n' + t[at:])
    yield Mutant('java_word_method', line, rel, line_of(text, span[1]), 'int layer() const', edit)


def only_function(line, rel, text):
    body = 'int mutOnly() { return 1; }\n' if line.lang == 'cpp' else 'class Other { }\n'
    def edit(root):
        with open(os.path.join(root, rel), 'w') as f:
            f.write(body)
    # A header without a class is written as it is when no other layer has a
    # module of its name; beside the class's other modules it is a slip.
    name = os.path.basename(rel)
    alone = line.lang == 'cpp' and not any(
        name in files and os.path.relpath(os.path.join(d, name), line.path) != rel
        for d, _, files in os.walk(line.path))
    yield Mutant('no_class' if line.lang != 'cpp' else 'only_function', line, rel, 1, body.strip(), edit,
                 expect='any' if alone else 'error', compile=not alone)


def files(line, rel, text):
    """Rename a module, move it a folder down, replace it by a folder or a FIFO, add a lock file."""
    folder, name = os.path.split(rel)
    stem, ext = os.path.splitext(name)
    refining = bool(re.search(r'\brefines\b', mask(text)))
    renames = [stem.lower() + ext, stem[:-1] + ext, stem + ext.upper(), '.' + name,
               os.path.join('sub', name), stem + ('.hpp' if ext == '.h' else '.txt')]
    for new in renames:
        def edit(root, new=new):
            os.makedirs(os.path.dirname(os.path.join(root, folder, new)), exist_ok=True)
            os.rename(os.path.join(root, rel), os.path.join(root, folder, new))
        newrel = os.path.join(folder, new)
        # main.cpp may include a renamed class by its old name: no compiling then.
        yield Mutant('rename_module', line, newrel, 1, '%s -> %s' % (rel, newrel), edit,
                     expect='told' if refining else 'any', excused=newrel, compile=refining)

    def empty_edit(root):
        open(os.path.join(root, rel), 'w').close()

    def utf16_edit(root):
        with open(os.path.join(root, rel), 'wb') as f:
            f.write(text.encode('utf-16'))
    yield Mutant('empty_module', line, rel, 1, rel + ' has no bytes', empty_edit, expect='told', excused=rel)
    yield Mutant('utf16_module', line, rel, 1, rel + ' in UTF-16', utf16_edit, expect='told', excused=rel)

    def folder_edit(root):
        os.remove(os.path.join(root, rel))
        os.mkdir(os.path.join(root, rel))

    def fifo_edit(root):
        os.remove(os.path.join(root, rel))
        os.mkfifo(os.path.join(root, rel))

    def lock_edit(root):
        os.symlink('user@host.4242:1700000000', os.path.join(root, folder, '.#' + name))

    def backup_edit(root):
        shutil.copy(os.path.join(root, rel), os.path.join(root, rel + '~'))
    yield Mutant('module_is_folder', line, rel, 1, rel + ' is a folder', folder_edit, expect='error', excused=rel)
    yield Mutant('module_is_fifo', line, rel, 1, rel + ' is a FIFO', fifo_edit, expect='error', excused=rel)
    yield Mutant('lock_file', line, rel, 1, '.#' + name + ' beside ' + rel, lock_edit, expect='ok')
    yield Mutant('backup_file', line, rel, 1, name + '~ beside ' + rel, backup_edit, expect='ok')


def equation(line):
    rel = line.equation
    text = read(os.path.join(line.path, rel))
    yield Mutant('unmutated', line, rel, 1, 'the line as it is', lambda root: None, expect='ok')
    entries = [m for m in re.finditer(r'^([ \t]*)([^\s#;/][^\n]*)\n?', text, re.M) if not m.group(2).startswith('//')]
    for m in entries:
        word = m.group(2).split()[0]
        start = m.start(2)
        yield text_mutant('equation_layer_typo', line, rel, text, start + len(word) - 1, start + len(word), '')
        yield text_mutant('equation_double_line', line, rel, text, m.start(), m.start(), m.group(0).rstrip('\n') + '\n',
                          expect='error')
        yield text_mutant('equation_drop_line', line, rel, text, m.start(), m.end(), '', compile=False)
        kw = re.search(r'\b(dynamicload|dynamiclink|bindingunit)\b', m.group(2))
        if kw:
            a, b = start + kw.start(1), start + kw.end(1)
            yield text_mutant('equation_word_typo', line, rel, text, a, b, kw.group(1)[:-2] + kw.group(1)[-1],
                              expect='error')
        else:
            end = start + len(m.group(2))
            yield text_mutant('equation_word_typo', line, rel, text, end, end, ' dynamicloda', expect='error')
    for a, b in zip(entries, entries[1:]):
        yield text_mutant('equation_swap_lines', line, rel, text, a.start(2), b.end(2),
                          b.group(2) + text[a.end(2):b.start(2)] + a.group(2))
    yield Mutant('equation_crlf', line, rel, 1, 'CR LF line ends',
                 replace_at(rel, 0, len(text), text.replace('\n', '\r\n')))

    def folder_edit(root):
        layer = line.layers[-1]
        os.rename(os.path.join(root, layer), os.path.join(root, layer + 'x'))
    yield Mutant('rename_folder', line, line.layers[-1], 1, '%s -> %sx' % (line.layers[-1], line.layers[-1]),
                 folder_edit)


MODULE_OPS = (chars, preprocessor, refines_word, template_head, refinement_changes, constructors, after_class,
              after_class_definitions, java_word_method, only_function, files)


def all_mutants(lines):
    """Every mutant of every line, by operator (in a fixed order)."""
    by_op = {}
    for line in lines:
        found = list(equation(line))
        for rel in line.modules:
            text = read(os.path.join(line.path, rel))
            for op in MODULE_OPS:
                found.extend(op(line, rel, text))
        for m in found:
            by_op.setdefault(m.op, []).append(m)
    return by_op


# ---------------------------------------------------------------- oracle

def run(cmd, cwd=None, timeout=120):
    try:
        p = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout)
        return p.returncode, p.stdout.decode('utf-8', 'replace')
    except subprocess.TimeoutExpired:
        return 'timeout', ''


def class_outputs(out, stem):
    return [os.path.join(out, f) for f in os.listdir(out)
            if (f.startswith(stem + '.') or f.startswith(stem + '__')) and not f.endswith('.dep')]


def composed_from(out, path):
    """Whether a class's record names the file as one of its modules."""
    for f in os.listdir(out):
        if f.endswith('.dep') and 'src:' + path in read(os.path.join(out, f)):
            return True
    return False


def lost_words(root, out, line, mutant):
    """What the modules and plain files of the mutated line hold that the outputs lack."""
    lost = []
    eq = read(os.path.join(root, line.equation))
    dynamic = re.search(r'\b(dynamicload|dynamiclink|bindingunit)\b', eq)
    for layer in equation_layers(eq):
        folder = os.path.join(root, layer)
        if not os.path.isdir(folder):
            continue
        for dirpath, _, names in os.walk(folder):
            for name in names:
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root)
                if rel == mutant.excused or not stat.S_ISREG(os.lstat(path).st_mode) or name.endswith('~'):
                    continue
                if dirpath == folder and name.endswith(MODULE_EXTS) and is_module(folder, name):
                    outs = class_outputs(out, os.path.splitext(name)[0])
                elif name.endswith(PLAIN_EXTS) or dirpath != folder or name.endswith(MODULE_EXTS):
                    outs = [os.path.join(out, name)]
                else:
                    continue
                have = set()
                for o in outs:
                    if os.path.isfile(o):
                        have |= words(read(o))
                missing = sorted(module_words(read(path), dynamic) - have)
                if missing:
                    lost.append('%s: %s' % (rel, ' '.join(missing[:12])))
    return lost


def compile_product(root, out, line, mutant):
    """(ok, compiler's console) for the composed sources of the line."""
    names = sorted(os.listdir(out))
    if line.lang == 'cpp':
        incs = ['-I' + out] + ['-I' + os.path.join(root, d) for d in line.includes]
        cpps = [os.path.join(out, f) for f in names if f.endswith('.cpp')]
        if line.main:
            cmd = ['g++', '-std=c++17', '-w'] + incs + [os.path.join(root, line.main)] + cpps
            cmd += ['-fsyntax-only'] if mutant.nolink else ['-o', os.path.join(out, 'prog')]
        else:
            heads = [os.path.join(out, f) for f in names if f.endswith('.h')]
            cmd = ['g++', '-std=c++17', '-w', '-fsyntax-only'] + incs + ['-x', 'c++'] + heads + cpps
    elif line.lang == 'java':
        cmd = ['javac', '-nowarn', '-d', os.path.join(out, 'classes')] + \
              [os.path.join(out, f) for f in names if f.endswith('.java')]
    else:
        cmd = ['mcs', '-target:library', '-out:' + os.path.join(out, 'p.dll')] + \
              [os.path.join(out, f) for f in names if f.endswith('.cs')]
    rc, console = run(cmd, timeout=300)
    return rc == 0, console


def told(console, rel):
    """A message names the file: at it, or at its folder naming it; or it is appended whole as a plain file."""
    folder, name = os.path.split(rel)
    for m in re.finditer(r'^(.*?) : (?:warning|error): (.*)$', console, re.M):
        where, text = m.group(1), m.group(2)
        if where.endswith(rel) or (folder and where.endswith(folder) and name in text):
            return True
    return re.search(r'^appending file %s$' % re.escape(rel), console, re.M) is not None


def at_user_line(root, out, mutant, console):
    """The compiler's first error points at the mutated line (through #line, or the same text)."""
    m = re.search(r'^(.+?):(\d+):(?:\d+:)? (?:fatal )?error|^(.+?)\((\d+),\d+\): error', console, re.M)
    if not m:
        return False
    path, num = (m.group(1), int(m.group(2))) if m.group(1) else (m.group(3), int(m.group(4)))
    path = os.path.normpath(os.path.join(out, path))
    if path == os.path.normpath(os.path.join(root, mutant.file)) and mutant.lineno - 1 <= num <= mutant.lineno + 2:
        return True
    if path.startswith(out) and os.path.isfile(path):
        lines = read(path).splitlines()
        # No line directives in Java and C#: the line must be the user's text,
        # a renamed method's name aside.
        if not 0 < num <= len(lines) or not mutant.text:
            return False
        got = lines[num - 1].strip()
        return len(got) >= 10 and got in mutant.text or \
            difflib.SequenceMatcher(None, got, mutant.text).ratio() > 0.8
    return False


def check(tool, mutant, work):
    """Runs one mutant; returns (verdict, details) with verdict 'ok' or a failure's name."""
    root = os.path.join(work, 'line')
    shutil.copytree(mutant.line.path, root, symlinks=True)
    mutant.edit(root)
    out = os.path.join(work, 'out')
    rc, console = run([tool, '-o=' + out, mutant.line.equation], cwd=root, timeout=60)
    detail = console
    if rc == 'timeout':
        return 'hang', detail
    if SANITIZER.search(console):
        return 'sanitizer', detail
    if rc not in (0, 1):
        return 'crash (exit %s)' % rc, detail
    if rc == 1 and mutant.expect == 'ok':
        return 'refused (must compose)', detail
    if rc == 1:
        for m in ERROR_LINE.finditer(console):
            path = os.path.normpath(os.path.join(root, m.group(1)))
            if path.startswith(root + os.sep) and int(m.group(2)) > 0:
                return 'ok', detail
        # A folder or a pipe in a module's place has no lines: the error names it.
        if mutant.op in ('module_is_folder', 'module_is_fifo'):
            named = os.path.join(root, mutant.file)
            for m in re.finditer(r'^(.*) : error: ', console, re.M):
                if os.path.normpath(os.path.join(root, m.group(1))) == named:
                    return 'ok', detail
        return 'error without file and line', detail
    if mutant.expect == 'error':
        return 'accepted (must be an error)', detail
    if mutant.excused and composed_from(out, os.path.join(root, mutant.excused)):
        mutant.excused = None  # read as a module: its words must be in the product
    elif mutant.expect == 'told' and not told(console, mutant.excused):
        return 'passed over without a word', detail
    elif mutant.expect == 'told':
        # Passed over and told: the layers above may miss what it declared.
        mutant.compile = False
    elif mutant.excused and not told(console, mutant.excused) and mutant.excused not in console:
        mutant.excused = None  # passed over without a word: its words must be in the product
    lost = lost_words(root, out, mutant.line, mutant)
    if lost:
        return 'lost text', detail + '\n--- words missing from the outputs:\n' + '\n'.join(lost)
    if not mutant.compile:
        return 'ok', detail
    ok, compiler = compile_product(root, out, mutant.line, mutant)
    if not ok and not at_user_line(root, out, mutant, compiler):
        return 'does not compile', detail + '\n--- compiler:\n' + '\n'.join(compiler.splitlines()[:15])
    return 'ok', detail


def pad_line(mutant, root, count):
    """Adds count plain classes to the lowest layer of a C++ line."""
    if mutant.line.lang != 'cpp' or count <= 0:
        return
    layer = os.path.join(root, mutant.line.layers[0])
    if not os.path.isdir(layer):
        return
    filler = '0' * 200
    for i in range(count):
        name = '%s%d' % ('AaMmZz'[2 * (i % 3):2 * (i % 3) + 2], i)
        with open(os.path.join(layer, name + '.h'), 'w') as f:
            f.write('class %s {\npublic:\n  int f() { return %d; }\n  // %s\n};\n' % (name, i, filler))


def tree(folder):
    """Every file below folder by relative path, with its bytes."""
    found = {}
    for base, _, files in os.walk(folder):
        for f in files:
            path = os.path.join(base, f)
            with open(path, 'rb') as fh:
                found[os.path.relpath(path, folder)] = fh.read()
    return found


def compare(tool, reference, mutant, work, pad):
    """Runs one mutant with both builds; ('ok', '') or ('differs', what differs)."""
    root = os.path.join(work, 'line')
    shutil.copytree(mutant.line.path, root, symlinks=True)
    pad_line(mutant, root, pad)
    mutant.edit(root)
    out = os.path.join(work, 'out')
    got = []
    for build in (reference, tool):
        shutil.rmtree(out, ignore_errors=True)
        rc, console = run([build, '-o=' + out, mutant.line.equation], cwd=root, timeout=120)
        got.append((rc, console, tree(out) if os.path.isdir(out) else {}))
    (rc0, con0, out0), (rc1, con1, out1) = got
    what = []
    if rc0 != rc1:
        what.append('exit code %s, reference %s' % (rc1, rc0))
    if con0 != con1:
        what.append('console:\n' + ''.join(difflib.unified_diff(con0.splitlines(True), con1.splitlines(True),
                                                                 'reference', 'new', n=1))[:3000])
    for name in sorted(set(out0) | set(out1)):
        if out0.get(name) != out1.get(name):
            what.append('output %s: %s' % (name, 'missing' if name not in out1 else
                                           'extra' if name not in out0 else 'differs'))
    return ('ok', '') if not what else ('differs from reference', '\n'.join(what[:20]))


# ---------------------------------------------------------------- main

def lines_of(fixtures):
    found = []
    for base in (os.path.join(ROOT, 'examples'), os.path.join(fixtures, 'mutations')):
        for name in sorted(os.listdir(base)):
            found.append(Line(name, os.path.join(base, name)))
    if not shutil.which('javac'):
        print('SKIP: javac is not installed; the Java-like lines are left out')
        found = [l for l in found if l.lang != 'java']
    if not shutil.which('mcs'):
        print('SKIP: mcs is not installed; the .cs line is left out')
        found = [l for l in found if l.lang != 'cs']
    return found


def spread(pool, n):
    """Up to n mutants of the pool: one per module language first, then one per line."""
    picked, seen = [], set()
    for key in (lambda m: m.line.lang, lambda m: m.line.name):
        for m in pool:
            if len(picked) < n and key(m) not in seen and m not in picked:
                picked.append(m)
                seen.add(key(m))
        seen = {m.line.name for m in picked}
    return picked


def choose(by_op, count, seed, short):
    rng = random.Random(seed)
    pools = {op: rng.sample(ms, len(ms)) for op, ms in sorted(by_op.items())}
    if short:
        return [m for op in sorted(pools) for m in (pools[op] if op == 'unmutated' else spread(pools[op], 3))]
    chosen, i = [], 0
    ops = sorted(pools)
    while len(chosen) < count:
        op = ops[i % len(ops)]
        pool = pools[op]
        chosen.append(pool[(i // len(ops)) % len(pool)])
        i += 1
    return chosen


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('tool')
    ap.add_argument('fixtures')
    ap.add_argument('--count', type=int, default=300)
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--short', action='store_true')
    ap.add_argument('--against')
    ap.add_argument('--pad', type=int, default=0)
    ap.add_argument('--jobs', type=int, default=int(os.environ.get('MOSA_MUTATION_JOBS', '4')))
    args = ap.parse_args()
    tool = os.path.abspath(args.tool)
    mutants = choose(all_mutants(lines_of(args.fixtures)), args.count, args.seed, args.short)
    work = tempfile.mkdtemp(prefix='mosa-mutants.')
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            if args.against:
                reference = os.path.abspath(args.against)
                results = list(pool.map(
                    lambda im: compare(tool, reference, im[1], os.path.join(work, str(im[0])), args.pad),
                    enumerate(mutants)))
            else:
                results = list(pool.map(lambda im: check(tool, im[1], os.path.join(work, str(im[0]))),
                                        enumerate(mutants)))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    summary = {}
    failed = 0
    for n, (m, (verdict, detail)) in enumerate(zip(mutants, results)):
        s = summary.setdefault(m.op, [0, 0])
        s[0] += 1
        if verdict == 'ok':
            continue
        s[1] += 1
        failed += 1
        print('=== FAIL #%d %s: %s' % (n, m.op, verdict))
        print('line %s, %s(%d): %s' % (m.line.name, m.file, m.lineno, m.text))
        print('\n'.join(detail.rstrip().splitlines()[-40:]))
        print()
    print('--- per operator (mutants, failing):')
    for op in sorted(summary):
        print('  %-24s %3d %3d' % (op, summary[op][0], summary[op][1]))
    print('%d mutants, %d failing' % (len(mutants), failed))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
