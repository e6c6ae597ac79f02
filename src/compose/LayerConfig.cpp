/*
 * Reads one line of an equation file into a layer's configuration. The constructor splits the line
 * on spaces and tabs and takes the first word as the layer name, with "/" read as "." throughout.
 * It checks that name, then passes each later word to ParseConfigToken until a comment word
 * appears. ParseConfigToken sets the binding marks, the binding unit or the one run-time feature
 * switch name, and names the keyword a misspelled word is close to. Every error goes through
 * Error, which places it at the file and line kept first.
 */
#include "compose/LayerConfig.h"

#include "base/CppKeywords.h"
#include "base/ErrorLog.h"
#include "base/StrConvert.h"
#include "base/StringTokenizer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <strings.h>
#include <vector>

namespace {

// Words of a layer line name folders; "/" separates their parts like ".".
Str ReadWord(Str word)
{
    return word.Replace("/", ".");
}

bool IsComment(Str const& word)
{
    char const* text = word.GetBuffer();
    return text[0] == ';' || text[0] == '#' || strncmp(text, "//", 2) == 0;
}

// NearKeyword checks these in this order, so when a word is close to more than one, the earlier
// keyword is named.
char const* const Keywords[] = {"dynamiclink", "dynamicload", "bindingunit"};

} // namespace

LayerConfig::LayerConfig(Str const& line, char const* file, int lineNumber)
    : m_bStatic(false), m_bLinkDynamic(false), m_bLoadDynamic(false), m_bDerivative(false),
      m_File(file ? file : ""), m_Line(lineNumber)
{
    StringTokenizer words(line, Str(" \t"));
    // An empty or blank line leaves every name empty, so HasPathName is false for it.
    if (!words.HasMoreTokens())
        return;
    Str written = words.GetNextToken();
    m_LayerName = ReadWord(written);
    m_PlainName = m_LayerName;
    // The raw first word is compared, so "dynamicload gui" gets the suggestion `gui dynamicload`,
    // and "bindingunit u gui" gets `gui bindingunit u`.
    if (std::find(std::begin(Keywords), std::end(Keywords), written) != std::end(Keywords)) {
        Str unit = written == "bindingunit" ? (words.HasMoreTokens() ? words.GetNextToken() : Str("<unit>")) : Str();
        Str layer = words.HasMoreTokens() ? words.GetNextToken() : Str("<layer>");
        Error("the line begins with the keyword '" + written + "': the layer's name comes first and its keywords " +
              "after it (`" + layer + " " + written + (unit.IsEmpty() ? Str() : " " + unit) + "`)");
        // Clearing the name makes HasPathName false for this configuration.
        m_LayerName = Str();
        return;
    }
    if (!HasPathName()) {
        Error("'" + written + "' is no layer name: a layer is a folder path below the source folder" +
              (strncmp(written, "/*", 2) == 0 ? Str(" (comment lines begin with #, ; or //)") : Str()));
        return;
    }
    // The file names of the run read "\\" as a folder separator: the folder
    // would be listed under one name and read under another.
    if (strchr(written, '\\')) {
        Error("'" + written + "' is no layer name: '\\' separates no folders of a layer; write '/' or '.' " +
              "between the folders, and rename a folder whose name holds '\\'");
        return;
    }
    // A keyword written twice, or a second binding unit, would leave one of
    // them without effect.
    std::vector<Str> keywords;
    // A duplicate or a conflict returns at once, so the words after it are not read.
    while (words.HasMoreTokens()) {
        Str word = words.GetNextToken();
        if (IsComment(word))
            break;
        word = ReadWord(word);
        bool const keyword = std::find(std::begin(Keywords), std::end(Keywords), word) != std::end(Keywords);
        if (keyword && std::find(keywords.begin(), keywords.end(), word) != keywords.end()) {
            Error(word == "bindingunit"
                      ? "layer " + m_LayerName + " names a second binding unit: a layer belongs to one, write one " +
                            "'bindingunit <unit>'"
                      : "'" + word + "' is written twice for layer " + m_LayerName + ": write it once");
            return;
        }
        if (keyword)
            keywords.push_back(word);
        ParseConfigToken(word, words, file, lineNumber);
    }
    // SetLinkDynamic also sets m_bLoadDynamic, so that flag cannot show whether "dynamicload" was
    // written as well; the list of keywords seen can.
    if (m_bLinkDynamic && std::find(keywords.begin(), keywords.end(), "dynamicload") != keywords.end()) {
        Error("layer " + m_LayerName + " is marked dynamiclink and dynamicload: a layer is either linked " +
              "(dynamiclink) or loaded while the program runs (dynamicload); write one of them");
        return;
    }
    // A layer loaded dynamically without a unit of its own forms one named
    // after it.
    if (m_bLoadDynamic && m_BindingUnit.IsEmpty()) {
        if (!IsUnitName(m_PlainName))
            Error("the binding unit '" + m_PlainName + "' of layer " + m_LayerName +
                  " is not a C++ identifier; name a unit with 'bindingunit <unit>'");
        else if (Str keyword = UnitKeyword(m_PlainName); !keyword.IsEmpty())
            Error("the binding unit '" + m_PlainName + "' of layer " + m_LayerName + " holds the C++ keyword '" +
                  keyword + "', and a unit names a class; name a unit with 'bindingunit <unit>'");
    }
}

Str LayerConfig::UnitKeyword(Str const& unit)
{
    // Parts split on "."; for "my.class.x" the result is "class".
    StringTokenizer parts(unit, Str("."));
    while (parts.HasMoreTokens()) {
        Str word = parts.GetNextToken();
        if (IsCppKeyword(word.GetBuffer()))
            return word;
    }
    return Str();
}

LayerConfig::LayerConfig(Str const& name, Str const& plainName)
    : m_LayerName(name), m_PlainName(plainName), m_bStatic(false), m_bLinkDynamic(false),
      m_bLoadDynamic(false), m_bDerivative(false), m_Line(0)
{
}

// The file and line are copied too, so errors about the copy point at the original line. The
// derivative mark, binding unit, import prefix and switch name start empty.
LayerConfig::LayerConfig(LayerConfig& other)
    : m_LayerName(other.m_LayerName), m_PlainName(other.m_PlainName), m_bStatic(other.m_bStatic),
      m_bLinkDynamic(other.m_bLinkDynamic), m_bLoadDynamic(other.m_bLoadDynamic), m_bDerivative(false),
      m_File(other.m_File), m_Line(other.m_Line)
{
}

void LayerConfig::SetLoadDynamic()
{
    m_bLoadDynamic = true;
    // A layer loaded dynamically is never also static.
    m_bStatic = false;
}

void LayerConfig::SetLinkDynamic()
{
    m_bLinkDynamic = true;
    SetLoadDynamic();
}

void LayerConfig::SetBindingUnit(Str const& name)
{
    m_BindingUnit = name;
}

Str const& LayerConfig::GetBindingUnitName() const
{
    // The value is static so that the returned reference stays valid after the call returns.
    static Str const base("base");
    if (!m_BindingUnit.IsEmpty())
        return m_BindingUnit;
    // For example, with no unit and no dynamic mark the result is "base"; for "gui.base
    // dynamicload" it is "gui.base".
    if (!m_bLoadDynamic)
        return base;
    return m_PlainName;
}

bool LayerConfig::ParseConfigToken(Str const& word, StringTokenizer& rest, char const* file, int lineNumber)
{
    // Only the first place given is kept. The constructor has already set m_File whenever it
    // received a file, so this applies only to configurations built without one.
    if (file && m_File.IsEmpty()) {
        m_File = file;
        m_Line = lineNumber;
    }
    if (word == "dynamiclink") {
        SetLinkDynamic();
        return true;
    }
    if (word == "dynamicload") {
        SetLoadDynamic();
        return true;
    }
    // "bindingunit" as the last word skips this block and is reported further down.
    if (word == "bindingunit" && rest.HasMoreTokens()) {
        // The layer is marked dynamic before the unit is checked, so a rejected unit still leaves
        // it loaded dynamically.
        SetLoadDynamic();
        Str unit = ReadWord(rest.GetNextToken());
        // In "gui bindingunit dynamicload", the keyword is taken as the unit and rejected here.
        if (std::find(std::begin(Keywords), std::end(Keywords), unit) != std::end(Keywords)) {
            Error("'bindingunit' names no binding unit for layer " + m_LayerName + ": '" + unit +
                  "' is a keyword of the layer line; write 'bindingunit <unit>'");
            return true;
        }
        // A binding unit names a class (each "." as "_") and, with -linkdir,
        // a folder of its own.
        if (!IsUnitName(unit)) {
            Error("invalid binding unit '" + unit + "' for layer " + m_LayerName +
                  ": a unit name is a C++ identifier (its parts may be separated by '.')");
            return true;
        }
        if (Str keyword = UnitKeyword(unit); !keyword.IsEmpty()) {
            Error("invalid binding unit '" + unit + "' for layer " + m_LayerName + ": '" + keyword +
                  "' is a C++ keyword, and a unit names a class; name the unit otherwise");
            return true;
        }
        SetBindingUnit(unit);
        return true;
    }
    // "bindingunit" itself is more than two edits from the other keywords, so it reaches the next
    // check with a null result.
    char const* keyword = NearKeyword(word);
    if (!keyword && word == "bindingunit") {
        Error("'bindingunit' names no binding unit for layer " + m_LayerName +
              " and is taken as the name of a run-time feature switch: write 'bindingunit <unit>'");
        return false;
    }
    // For example, "dynamiclnk" is one letter away from "dynamiclink" and is reported; a word that
    // matches a keyword except for letter case also gets the note about lower case.
    if (keyword) {
        Str text;
        text.Format("'%s' for layer %s is taken as the name of a run-time feature switch, not as the keyword "
                    "'%s'%s: did you mean `%s`?",
                    word.GetBuffer(), m_LayerName.GetBuffer(), keyword,
                    strcasecmp(word, keyword) == 0 ? " (keywords are lower case)" : "", keyword);
        Error(text);
        return false;
    }
    // The first switch name is kept; every later non-keyword word is reported and ignored.
    if (!m_IfConfigName.IsEmpty()) {
        Error("'" + word + "' for layer " + m_LayerName + " means nothing: the layer's run-time feature switch is '" +
              m_IfConfigName + "', and a layer has one");
        return false;
    }
    // The name is stored even when it is not an identifier, so later words are still measured
    // against it.
    m_IfConfigName = word;
    if (!IsIdentifier(word))
        Error("the run-time feature switch '" + word + "' of layer " + m_LayerName +
              " is not a C++ identifier: it names the enumerator feature_" + word);
    return true;
}

bool LayerConfig::HasPathName() const
{
    return IsPathName(m_LayerName);
}

bool LayerConfig::IsPathName(Str const& text)
{
    // "/" and "." both separate the folders of the path: an empty part
    // comes from a path that is absolute, climbs out with "..", or is no
    // path at all, and would name a folder other than the one written.
    Str path = ReadWord(text);
    char const* name = path.GetBuffer();
    // Short-circuiting keeps GetLength() - 1 away from an empty path. "/gui" becomes ".gui",
    // "gui/" becomes "gui.", and "a//b" becomes "a..b"; all of these are rejected, as is "../x".
    return *name && *name != '.' && name[path.GetLength() - 1] != '.' && !strstr(name, "..");
}

bool LayerConfig::IsIdentifier(Str const& text)
{
    char const* p = text.GetBuffer();
    // An empty text or one with a leading digit fails before the loop runs.
    if (!*p || isdigit(static_cast<unsigned char>(*p)))
        return false;
    for (; *p; ++p)
        if (!isalnum(static_cast<unsigned char>(*p)) && *p != '_')
            return false;
    return true;
}

bool LayerConfig::IsUnitName(Str const& text)
{
    char const* p = text.GetBuffer();
    if (!*p || isdigit(static_cast<unsigned char>(*p)))
        return false;
    // Starting previous at "." rejects a leading "." and any "..". For example, "a.b_2" passes,
    // while "a..b" and ".a" fail.
    for (char previous = '.'; *p; previous = *p++) {
        if (*p == '.' ? previous == '.' : !isalnum(static_cast<unsigned char>(*p)) && *p != '_')
            return false;
    }
    // The text is non-empty at this point, so p[-1] is its last character; a trailing "." such as
    // "a." fails.
    return p[-1] != '.';
}

char const* LayerConfig::NearKeyword(Str const& word)
{
    // Exact matches are skipped, so a keyword written correctly never counts as near itself.
    for (char const* keyword : Keywords)
        if (word != keyword && StrConvert::Distance(word, keyword) <= 2)
            return keyword;
    return nullptr;
}

void LayerConfig::SetImportPrefix(Str const& prefix)
{
    // Each call prepends again, while m_PlainName stays the same. For example, prefix "lib" with
    // "gui" gives "lib.gui" and an import prefix of "lib.".
    m_LayerName = prefix + "." + m_LayerName;
    m_ImportPrefix = prefix + ".";
}

bool LayerConfig::IsConfigurationLayer() const
{
    static char const ending[] = "DynConditionalConfig";
    // n leaves out the terminating null; the length check keeps Right from reaching past a shorter
    // name.
    size_t const n = sizeof(ending) - 1;
    return m_LayerName.GetLength() >= n && m_LayerName.Right(n) == ending;
}

void LayerConfig::Error(Str const& text) const
{
    // An empty file is passed as null, so the error is reported without a place, and m_Line is
    // then ignored.
    ErrorLog::OnError(text, m_File.IsEmpty() ? nullptr : m_File.GetBuffer(), m_Line);
}
