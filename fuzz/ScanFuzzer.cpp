// Feeds arbitrary bytes to the scanner through a module file, the way the
// composition driver scans modules, and checks the token list it builds,
// that the list prints the input back unchanged, and that the automata alone
// read the same tokens and messages as with the direct pass over common
// pieces; as a C++ module and as a C# module, whose literals are read
// otherwise.
#include "FuzzInput.h"

namespace {

void ScanAs(char const* name, uint8_t const* data, size_t size)
{
    std::string path = fuzz::WriteModule(name, data, size);
    std::ostringstream messages;
    Lex::ErrorStream errors(messages);
    Lex::FileUnit unit;
    fuzz::ScanModule(path, unit, errors);
    fuzz::CheckTokenList(unit);
    fuzz::CheckPrintsBack(unit, data, size);

    std::ostringstream slowMessages;
    Lex::ErrorStream slowErrors(slowMessages);
    Lex::FileUnit slow;
    fuzz::ScanModule(path, slow, slowErrors, false);
    if (slowMessages.str() != messages.str())
        std::abort();
    Lex::Token* a = unit.first();
    Lex::Token* b = slow.first();
    for (; a && b; a = a->next(), b = b->next())
        if (a->type != b->type || a->language != b->language || a->text != b->text ||
            a->location.line() != b->location.line() || a->get_continuations() != b->get_continuations())
            std::abort();
    if (a || b)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    ScanAs("Fuzz.h", data, size);
    ScanAs("Fuzz.cs", data, size);
    return 0;
}
