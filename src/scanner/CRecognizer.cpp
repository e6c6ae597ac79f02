#include "scanner/CRecognizer.h"

#include "scanner/AutomatonBuilder.h"
#include "scanner/CTokens.h"
#include "scanner/LineEnd.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <string>

namespace Lex {

namespace {

// Optional blanks, "#" or its digraph "%:", optional blanks; the compilers
// take a vertical tab or a form feed among the blanks.
std::string const hash_lead = "[ \\t\\v\\f]*(#|%:)[ \\t\\v\\f]*";

// The directive words of one family of CDirectives.def, each after "#".
TableRecognizer directive_automaton(DirectiveFamily family, bool map_expressions)
{
    // No word boundary: "#ifdefX" is "#ifdef" and the identifier X.
    AutomatonBuilder builder(map_expressions);
    for (DirectiveWord const& w : directive_words)
        if (w.family == family)
            builder.rule(hash_lead + w.word, w.type);
    return builder.build();
}

TableRecognizer preprocessor_directives()
{
    return directive_automaton(DirectiveFamily::PRE, true);
}

TableRecognizer directives()
{
    return directive_automaton(DirectiveFamily::DIR, false);
}

TableRecognizer white_space()
{
    // Blanks, tabs, vertical tabs, form feeds and line ends of each kind.
    return AutomatonBuilder().rule("[ \\t\\n\\v\\f\\r]+", TOK_WHITESPACE).build();
}

TableRecognizer literals()
{
    // An optional encoding prefix; an escape pair is a backslash and any
    // byte after it. A literal ends on its line, as in C and C++: one that is
    // not closed there is not accepted (a line continuation is no line end;
    // a carriage return is one, alone or before its newline).
    // The head of a raw string is reported with its own type; the raw string
    // recognizer reads the rest.
    std::string const prefix = "(L|u8|u|U)?";
    return AutomatonBuilder()
        .rule(prefix + "\"([^\"\\\\\\r\\n]|\\\\[^\\r\\n])*\"", TOK_STRING_VAL)
        .rule(prefix + "'([^'\\\\\\r\\n]|\\\\[^\\r\\n])+'", TOK_CHAR_VAL)
        .rule(RawStringRecognizer::head_rule, RawStringRecognizer::head_type)
        .build();
}

TableRecognizer macro_operators()
{
    // With their digraphs "%:" and "%:%:".
    return AutomatonBuilder()
        .word("#", TOK_MACRO_HASH)
        .word("##", TOK_MACRO_HASH_HASH)
        .word("%:", TOK_MACRO_HASH)
        .word("%:%:", TOK_MACRO_HASH_HASH)
        .build();
}

TableRecognizer wildcard_words()
{
    // Each wildcard word is the fixed text of its own number; no word boundary.
    AutomatonBuilder builder;
    for (int type = TOK_WC_FIRST; type <= TOK_WC_LAST; ++type)
        builder.word(static_text(type), type);
    return builder.build();
}

TableRecognizer operators_and_numbers()
{
    AutomatonBuilder builder;
    for (TokenKind const& kind : token_kinds)
        if (kind.words == Words::Operators)
            builder.word(kind.text, kind.type);
    // The digraphs of braces and brackets ("%:" is "#", read on directive
    // lines only). "<::" not followed by ":" or ">" is "<" and "::"; the
    // scanner takes that apart.
    builder.word("<%", TOK_OPEN_CURLY).word("%>", TOK_CLOSE_CURLY).word("<:", TOK_OPEN_SQUARE).word(":>", TOK_CLOSE_SQUARE);

    // Digit sequences may be split by single quotes between digits
    // (1'000'000, 0x1'0).
    std::string const digits = "[0-9]('?[0-9])*";
    std::string const hex_digit = "[0-9a-fA-F]";
    std::string const hex_digits = hex_digit + "('?" + hex_digit + ")*";
    // U, UL, ULL, L, LU, LUL, LL, LLU, letters in either case.
    std::string const int_suffix = "([uU]([lL][lL]?)?|[lL]([uU][lL]?|[lL][uU]?)?)";
    std::string const exponent = "([eE][+\\-]?" + digits + ")";
    std::string const float_suffix = "[fFlL]?";

    // Integers come first: of equal matches they win, so after a leading "0"
    // an "e" or an "f" is a hexadecimal digit ("0e5" and "0f" are integers).
    // A leading "0" takes hexadecimal digits, which covers binary literals.
    builder.word("0", TOK_ZERO_VAL)
        .rule("0" + int_suffix, TOK_INT_VAL)
        .rule("[1-9]('?[0-9])*" + int_suffix + "?", TOK_INT_VAL)
        .rule("0('?" + hex_digit + ")+" + int_suffix + "?", TOK_INT_VAL)
        .rule("0[xX]" + hex_digits + int_suffix + "?", TOK_INT_VAL)
        .rule(digits + "\\.(" + digits + ")?" + exponent + "?" + float_suffix, TOK_FLT_VAL)
        .rule("\\." + digits + exponent + "?" + float_suffix, TOK_FLT_VAL)
        .rule(digits + exponent + float_suffix, TOK_FLT_VAL)
        .rule("[1-9]('?[0-9])*[fF]", TOK_FLT_VAL)
        // Hexadecimal floating literals: 0x1.8p3, 0x.8p-2.
        .rule("0[xX](" + hex_digits + "(\\.(" + hex_digits + ")?)?|\\." + hex_digits + ")[pP][+\\-]?" + digits +
                  float_suffix,
              TOK_FLT_VAL);
    return builder.build();
}

TableRecognizer identifiers()
{
    // Letters, digits and "_", and characters beyond ASCII as the compilers
    // take them: a well-formed UTF-8 character (neither a C1 control nor the
    // byte-order mark, which print as nothing) or a universal character name
    // (\u00e4, \U000000e4). Bytes of other encodings are no part of a word.
    std::string const tail = "[\\x80-\\xbf]";
    std::string const utf8 = "(\\xc2[\\xa0-\\xbf]|[\\xc3-\\xdf]" + tail + "|\\xe0[\\xa0-\\xbf]" + tail +
                             "|[\\xe1-\\xec\\xee]" + tail + tail + "|\\xed[\\x80-\\x9f]" + tail +
                             "|\\xef([\\x80-\\xba\\xbc-\\xbf]" + tail + "|\\xbb([\\x80-\\xbe]))" +
                             "|\\xf0[\\x90-\\xbf]" + tail + tail + "|[\\xf1-\\xf3]" + tail + tail + tail +
                             "|\\xf4[\\x80-\\x8f]" + tail + tail + ")";
    std::string const hex = "[0-9a-fA-F]";
    std::string const ucn = "(\\\\u" + hex + hex + hex + hex + "|\\\\U" + hex + hex + hex + hex + hex + hex + hex + hex + ")";
    return AutomatonBuilder()
        .rule("([A-Za-z_]|" + utf8 + "|" + ucn + ")([A-Za-z0-9_]|" + utf8 + "|" + ucn + ")*", TOK_ID)
        .build();
}

} // namespace

TableRecognizer const& CRecognizer::pre_dir_recognizer()
{
    return built_once<preprocessor_directives>();
}
TableRecognizer const& CRecognizer::dir_recognizer()
{
    return built_once<directives>();
}
TableRecognizer const& CRecognizer::whitespace_recognizer()
{
    return built_once<white_space>();
}
TableRecognizer const& CRecognizer::string_recognizer()
{
    return built_once<literals>();
}
TableRecognizer const& CRecognizer::pre_token_recognizer()
{
    return built_once<macro_operators>();
}
TableRecognizer const& CRecognizer::wildcard_recognizer()
{
    return built_once<wildcard_words>();
}
TableRecognizer const& CRecognizer::core_recognizer()
{
    return built_once<operators_and_numbers>();
}
TableRecognizer const& CRecognizer::identifier_recognizer()
{
    return built_once<identifiers>();
}

CRecognizer::CRecognizer()
    : directive_state(ordinary_line),
      condition_word(0),
      condition_value(0),
      skip_depth(-1),
      line_start(true),
      quick_on(true),
      wildcards_on(false),
      aspect_keywords_on(false),
      fop_keywords_on(true),
      pre_token_on(false),
      c_keywords_on(true),
      cpp_keywords_on(true)
{
}

void CRecognizer::same_settings(CRecognizer const& other)
{
    wildcards_on = other.wildcards_on;
    aspect_keywords_on = other.aspect_keywords_on;
    fop_keywords_on = other.fop_keywords_on;
    pre_token_on = other.pre_token_on;
    c_keywords_on = other.c_keywords_on;
    cpp_keywords_on = other.cpp_keywords_on;
    java_like_on = other.java_like_on;
    quick_on = other.quick_on;
}

void CRecognizer::setup(ScanBuffer& b)
{
    comment_recognizer.mode = CCommentRecognizer::outside;
    loc_manager.set_next(&b);
    cont_lines.set_next(&loc_manager);
    line_start = true;
    directive_state = ordinary_line;
    taken_branches.clear();
    condition_word = 0;
    condition_value = 0;
    skip_depth = -1;
    cont_lines.reset();
}

int CRecognizer::try_table(TableRecognizer const& automaton, Lang kind, Lang& lang, int& type,
                           int& len)
{
    lang = kind;
    cont_lines.retry();
    if (!automaton.may_start(cont_lines.peek()))
        return 0;
    int expr = 0;
    int result = automaton.run(cont_lines, expr, len);
    if (result == 1)
        type = automaton.type_of(expr);
    return result;
}

template <class R>
int CRecognizer::try_keywords(R const& recognizer, Lang& lang, int& type, int& len)
{
    lang = lang_keyword;
    cont_lines.retry();
    if (!recognizer.keyword_recognizer().may_start(cont_lines.peek()))
        return 0;
    return recognizer.recognize(&cont_lines, type, len);
}

int CRecognizer::recognize(Lang& lang, int& type, int& len)
{
    if (pre_token_on)
        return recognize_piece(lang, type, len);
    if (cont_lines.new_line())
        end_condition_line();
    if (skip_depth >= 0) {
        int result = skipped_text(lang, type, len);
        if (result != 0)
            return result;
    }
    int result = recognize_piece(lang, type, len);
    if (result == 1)
        note_condition(lang, type, len);
    return result;
}

void CRecognizer::note_condition(Lang lang, int type, int len)
{
    if (lang == lang_pre_directive) {
        condition_word = 0;
        condition_value = 0;
        switch (type) {
        case PRE_IF:
        case PRE_IFDEF:
        case PRE_IFNDEF:
            taken_branches.push_back(false);
            condition_word = type;
            break;
        case PRE_ELIF:
        case PRE_ELSE:
            condition_word = type;
            break;
        case PRE_ENDIF:
            if (!taken_branches.empty())
                taken_branches.pop_back();
            break;
        default:
            break;
        }
        return;
    }
    if (condition_word == 0 || lang == lang_whitespace || lang == lang_comment)
        return;
    if (condition_value != 0)
        condition_value = 3;
    else if (type == TOK_ZERO_VAL)
        condition_value = 1;
    else
        condition_value = type == TOK_INT_VAL && len == 1 && *cont_lines.token() == '1' ? 2 : 3;
}

void CRecognizer::end_condition_line()
{
    int const word = condition_word;
    condition_word = 0;
    if (word == 0 || taken_branches.empty())
        return;
    size_t const top = taken_branches.size() - 1;
    bool const zero = condition_value == 1;
    bool const one = condition_value == 2;
    bool skip = false;
    switch (word) {
    case PRE_IF:
        skip = zero;
        taken_branches[top] = one;
        break;
    case PRE_ELIF:
        skip = taken_branches[top] || zero;
        if (one)
            taken_branches[top] = true;
        break;
    case PRE_ELSE:
        skip = taken_branches[top];
        break;
    default:
        break;
    }
    if (skip)
        skip_depth = 0;
}

int CRecognizer::skipped_text(Lang& lang, int& type, int& len)
{
    lang = lang_comment;
    int result = comment_recognizer.recognize(&cont_lines, type, len);
    if (result != 0)
        return result;
    if (cont_lines.new_line()) {
        int word = 0;
        if (try_table(pre_dir_recognizer(), lang_pre_directive, lang, word, len) == 1) {
            switch (word) {
            case PRE_IF:
            case PRE_IFDEF:
            case PRE_IFNDEF:
                ++skip_depth;
                break;
            case PRE_ENDIF:
                if (skip_depth-- == 0)
                    return 0;
                break;
            case PRE_ELIF:
            case PRE_ELSE:
                if (skip_depth == 0) {
                    skip_depth = -1;
                    return 0;
                }
                break;
            default:
                break;
            }
        }
    }
    result = try_table(whitespace_recognizer(), lang_whitespace, lang, type, len);
    if (result != 0)
        return result;
    len = skipped_line_length();
    if (len == 0)
        return 0;
    lang = lang_comment;
    type = TOK_COMMENT_TEXT;
    return 1;
}

int CRecognizer::skipped_line_length()
{
    cont_lines.retry();
    int quote = 0;
    int end = 0;
    while (cont_lines.state() == ScanBuffer::has_more) {
        int const before = cont_lines.len();
        int const c = cont_lines.next();
        if (is_line_end_byte(c))
            return before;
        if (quote) {
            if (c == quote)
                quote = 0;
            else if (c == '\\' && cont_lines.state() == ScanBuffer::has_more) {
                int const after = cont_lines.len();
                if (is_line_end_byte(cont_lines.next()))
                    return after;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '/' && cont_lines.state() == ScanBuffer::has_more) {
            // A comment stays a comment, as the preprocessor reads it.
            int const mark = cont_lines.len();
            int const next = cont_lines.next();
            if (next == '*' || next == '/')
                return before;
            cont_lines.more(mark);
        }
        end = cont_lines.len();
    }
    return end;
}

namespace {

// The bytes the white-space automaton reads.
bool is_blank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The type of a punctuator that is no prefix of a longer operator, else 0.
int single_punctuator(int c)
{
    switch (c) {
    case '(':
        return TOK_OPEN_ROUND;
    case ')':
        return TOK_CLOSE_ROUND;
    case '{':
        return TOK_OPEN_CURLY;
    case '}':
        return TOK_CLOSE_CURLY;
    case '[':
        return TOK_OPEN_SQUARE;
    case ']':
        return TOK_CLOSE_SQUARE;
    case ';':
        return TOK_SEMI_COLON;
    case ',':
        return TOK_COMMA;
    case '?':
        return TOK_QUESTION;
    case '~':
        return TOK_TILDE;
    default:
        return 0;
    }
}

} // namespace

int CRecognizer::java_like_piece(Lang& lang, int& type, int& len)
{
    cont_lines.retry();
    std::size_t n = 0;
    char const* p = cont_lines.unread(n);
    if (!p || n == 0)
        return 0;
    n = std::min<std::size_t>(n, INT_MAX);
    auto word = [](char c) { return c == '$' || is_word_byte(static_cast<unsigned char>(c)); };
    std::size_t i = 0;
    if (word(p[0]) && !(p[0] >= '0' && p[0] <= '9')) {
        bool dollar = false;
        for (; i < n && word(p[i]); ++i)
            dollar = dollar || p[i] == '$';
        if (!dollar || (i < n && (p[i] == '"' || p[i] == '@')))
            i = 0; // a plain word, or the prefix of a C# string
        else {
            lang = lang_identifier;
            type = TOK_ID;
            len = static_cast<int>(i);
            return 1;
        }
    }
    // The prefix: `$`, `@`, `$@` or `@$`.
    bool interpolated = false;
    bool verbatim = false;
    for (; i < n && i < 2 && (p[i] == '$' || p[i] == '@'); ++i) {
        interpolated = interpolated || p[i] == '$';
        verbatim = verbatim || p[i] == '@';
    }
    if (i >= n || p[i] != '"')
        return 0;
    std::size_t end = 0;
    if (i == 0) {
        // Java's text block: `"""`, a line break, the text, `"""`.
        if (n < 3 || p[1] != '"' || p[2] != '"')
            return 0;
        for (std::size_t k = 3; k + 2 < n && !end; ++k) {
            if (p[k] == '\\')
                ++k;
            else if (p[k] == '"' && p[k + 1] == '"' && p[k + 2] == '"')
                end = k + 3;
        }
    } else {
        int depth = 0; // inside the `{ }` of an interpolation
        for (std::size_t k = i + 1; k < n && !end; ++k) {
            char const c = p[k];
            if (depth > 0) {
                // A literal inside the hole is skipped whole.
                if (c == '"' || c == '\'') {
                    for (++k; k < n && p[k] != c && !is_line_end_byte(p[k]); ++k)
                        if (p[k] == '\\')
                            ++k;
                    if (k >= n || is_line_end_byte(p[k]))
                        return 0;
                } else if (c == '{') {
                    ++depth;
                } else if (c == '}') {
                    --depth;
                }
                continue;
            }
            if (is_line_end_byte(c) && !verbatim)
                return 0;
            if (c == '\\' && !verbatim)
                ++k;
            else if (c == '"' && verbatim && k + 1 < n && p[k + 1] == '"')
                ++k;
            else if (c == '"')
                end = k + 1;
            else if (interpolated && c == '{' && k + 1 < n && p[k + 1] == '{')
                ++k;
            else if (interpolated && c == '{')
                ++depth;
        }
    }
    if (!end)
        return 0;
    lang = lang_string;
    raw_text_piece = true;
    type = TOK_STRING_VAL;
    len = static_cast<int>(end);
    return 1;
}

int CRecognizer::quick_piece(Lang& lang, int& type, int& len)
{
    // Where a piece could go on past a backslash (a continuation), or a word
    // is the prefix of a literal (L"", u8'', R"()"), the automata read it.
    cont_lines.retry();
    std::size_t n = 0;
    char const* p = cont_lines.unread(n);
    if (!p || n == 0)
        return 0;
    n = std::min<std::size_t>(n, INT_MAX);
    int const c = static_cast<unsigned char>(p[0]);
    std::size_t i = 1;
    if (is_blank(c)) {
        while (i < n && is_blank(static_cast<unsigned char>(p[i])))
            ++i;
        if (i < n && p[i] == '\\')
            return 0;
        lang = lang_whitespace;
        type = TOK_WHITESPACE;
    } else if (is_word_byte(c) && !(c >= '0' && c <= '9')) {
        while (i < n && is_word_byte(static_cast<unsigned char>(p[i])))
            ++i;
        // A continuation, a literal's prefix, a universal character name or
        // a character beyond ASCII may go on from here.
        if (i < n && (p[i] == '\\' || p[i] == '\'' || p[i] == '"' || static_cast<unsigned char>(p[i]) >= 0x80))
            return 0;
        // The keyword sets in the order the automata are tried.
        bool const cpp_on = cpp_keywords_on || fop_keywords_on || aspect_keywords_on;
        bool const c_on = c_keywords_on || cpp_on;
        int keyword = 0;
        if (int const* types = keyword_types(p, i)) {
            keyword = c_on ? types[0] : 0;
            if (!keyword && cpp_on)
                keyword = types[1];
            if (!keyword && fop_keywords_on)
                keyword = types[2];
            if (!keyword && aspect_keywords_on)
                keyword = types[3];
        }
        lang = keyword ? lang_keyword : lang_identifier;
        type = keyword ? keyword : int(TOK_ID);
    } else if (int const punctuator = single_punctuator(c)) {
        if (n > 1 && p[1] == '\\')
            return 0;
        lang = lang_core;
        type = punctuator;
    } else {
        return 0;
    }
    len = static_cast<int>(i);
    cont_lines.take(len);
    return 1;
}

int CRecognizer::recognize_piece(Lang& lang, int& type, int& len)
{
    if (cont_lines.new_line()) {
        directive_state = ordinary_line;
        line_start = true;
    }

    // A comment goes on where the last piece stopped. The piece is read
    // from its start: a skipped group may have read its closing directive
    // already.
    lang = lang_comment;
    cont_lines.retry();
    int result = comment_recognizer.recognize(&cont_lines, type, len);
    if (result != 0)
        return result;

    if (line_start && !pre_token_on) {
        line_start = false;
        // Both directive automata read blanks, then "#".
        cont_lines.retry();
        int const first = cont_lines.peek_past_blanks();
        if (first < 0 || first == '#' || first == '%') {
            result = try_table(pre_dir_recognizer(), lang_pre_directive, lang, type, len);
            if (result == 1)
                directive_state = preprocessor_line;
            if (result != 0)
                return result;
            result = try_table(dir_recognizer(), lang_directive, lang, type, len);
            if (result == 1)
                directive_state = directive_line;
            if (result != 0)
                return result;
        }
    }

    if (java_like_on && directive_state == ordinary_line && (result = java_like_piece(lang, type, len)) != 0)
        return result;
    if (quick_on && directive_state == ordinary_line && !pre_token_on && !wildcards_on &&
        (result = quick_piece(lang, type, len)) != 0)
        return result;

    result = try_table(whitespace_recognizer(), lang_whitespace, lang, type, len);
    if (result != 0)
        return result;
    result = try_table(string_recognizer(), lang_string, lang, type, len);
    if (result == 1 && type == RawStringRecognizer::head_type)
        result = raw_string_recognizer.recognize(&cont_lines, len, type, len);
    if (result != 0)
        return result;
    if (directive_state != ordinary_line && (result = lone_quote(type, len)) != 0)
        return result;
    if (pre_token_on || directive_state == preprocessor_line) {
        result = try_table(pre_token_recognizer(), lang_macro_op, lang, type, len);
        if (result != 0)
            return result;
    }
    if (wildcards_on) {
        result = try_table(wildcard_recognizer(), lang_wildcard, lang, type, len);
        if (result != 0)
            return result;
    }
    result = try_table(core_recognizer(), lang_core, lang, type, len);
    if (result == 1 && type == TOK_OPEN_SQUARE && len >= 2)
        less_colon_colon(type, len);
    if (result != 0)
        return result;

    // Each keyword set builds on the ones before it.
    bool const cpp_on = cpp_keywords_on || fop_keywords_on || aspect_keywords_on;
    bool const c_on = c_keywords_on || cpp_on;
    if (c_on && (result = try_keywords(c_keyword_recognizer, lang, type, len)) != 0)
        return result;
    if (cpp_on && (result = try_keywords(cc_keyword_recognizer, lang, type, len)) != 0)
        return result;
    if (fop_keywords_on && (result = try_keywords(fop_keyword_recognizer, lang, type, len)) != 0)
        return result;
    if (aspect_keywords_on && (result = try_keywords(aspect_keyword_recognizer, lang, type, len)) != 0)
        return result;

    result = try_table(identifier_recognizer(), lang_identifier, lang, type, len);
    if (result != 0)
        return result;

    // Nothing matched: one byte, with the continuations right behind it, so
    // that those stay in this piece's raw text.
    lang = lang_unknown;
    type = 0;
    cont_lines.retry();
    cont_lines.next();
    len = cont_lines.len();
    return 0;
}

void CRecognizer::less_colon_colon(int& type, int& len)
{
    // "<::" is "<" and "::" unless a third ":" or a ">" follows ("<:::" is
    // "<:" and "::", "<::>" is "<:" and ":>"), as in std::vector<::T>.
    cont_lines.retry();
    if (cont_lines.next() != '<')
        return;
    int const after_less = cont_lines.len();
    if (cont_lines.next() != ':' || cont_lines.next() != ':')
        return;
    int const c = cont_lines.state() == ScanBuffer::has_more ? cont_lines.next() : 0;
    if (c == ':' || c == '>')
        return;
    type = TOK_LESS;
    len = after_less;
}

int CRecognizer::lone_quote(int& type, int& len)
{
    cont_lines.retry();
    int const c = cont_lines.next();
    if (c != '\'' && c != '"')
        return 0;
    type = c == '\'' ? TOK_CHAR_VAL : TOK_STRING_VAL;
    len = cont_lines.len();
    return 1;
}

void CRecognizer::location(long& line, long& column) const
{
    line = loc_manager.get_line();
    column = loc_manager.get_column();
}

} // namespace Lex
