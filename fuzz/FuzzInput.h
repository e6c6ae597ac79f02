// Shared plumbing of the fuzz targets: the bytes of one input are written to
// a module file and scanned the way the composition driver scans modules.
#pragma once

#include "scanner/CScanner.h"
#include "scanner/ErrorStream.h"
#include "scanner/FdSource.h"
#include "scanner/FileUnit.h"
#include "scanner/Token.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <cstring>
#include <string>
#include <unistd.h>

namespace fuzz {

// One private folder per process for the module files.
inline std::string const& WorkFolder()
{
    static std::string folder = [] {
        char const* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/mosa-fuzz-XXXXXX";
        if (!::mkdtemp(&pattern[0]))
            std::abort();
        return pattern;
    }();
    return folder;
}

// Writes the input to <folder>/<name> and returns its path.
inline std::string WriteModule(char const* name, uint8_t const* data, size_t size)
{
    std::string path = WorkFolder() + "/" + name;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0)
        std::abort();
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0)
            std::abort();
        done += size_t(n);
    }
    ::close(fd);
    return path;
}

// Scans the module file at path into unit with a scanner configured as the
// driver configures its own (all keyword sets on, wildcards off).
inline void ScanModule(std::string const& path, Lex::FileUnit& unit, Lex::ErrorStream& errors, bool quick = true)
{
    Lex::CScanner scanner(errors);
    scanner.aspect_keywords(true);
    scanner.quick_pieces(quick);
    // Java-like modules are scanned with their literals, as the tool does.
    auto endsWith = [&](char const* ext) {
        size_t const n = std::strlen(ext);
        return path.size() > n && path.compare(path.size() - n, n, ext) == 0;
    };
    scanner.java_like(endsWith(".jak") || endsWith(".java") || endsWith(".cs"));
    unit.name(path.c_str());
    Lex::FileSource source;
    source.fd(::open(path.c_str(), O_RDONLY));
    scanner.fill_unit(source, unit);
}

// Aborts unless the unit's tokens are linked consistently in both directions
// and each carries a text.
inline void CheckTokenList(Lex::Unit const& unit)
{
    Lex::Token* prev = nullptr;
    for (Lex::Token* t = unit.first(); t; t = t->next()) {
        if (t->prev() != prev || !t->text || !t->text->text)
            std::abort();
        prev = t;
    }
    if (prev != unit.last())
        std::abort();
}

// Aborts unless printing the unit's tokens gives the input back byte for
// byte; a UTF-8 byte-order mark opening a file is no part of its text.
inline void CheckPrintsBack(Lex::Unit const& unit, uint8_t const* data, size_t size)
{
    std::ostringstream printed;
    unit.print(printed);
    std::string input(reinterpret_cast<char const*>(data), size);
    if (input.compare(0, 3, "\xEF\xBB\xBF") == 0)
        input.erase(0, 3);
    if (printed.str() != input)
        std::abort();
}

} // namespace fuzz
