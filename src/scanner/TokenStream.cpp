#include "scanner/TokenStream.h"

namespace Lex {

Token* UnitTokenSrc::next()
{
    if (at_start) {
        at_start = false;
        current = unit->first();
    } else if (current) {
        current = current->next();
    }
    return current;
}

TokenStream::~TokenStream()
{
    for (int i = 0; i < GetCount(); ++i)
        delete (*this)[i];
}

void TokenStream::push(Unit* u)
{
    if (u)
        Add(new UnitTokenSrc(*u));
}

Token* TokenStream::next()
{
    while (GetCount() > 0) {
        UnitTokenSrc* top = (*this)[GetCount() - 1];
        if (Token* t = top->next())
            return t;
        delete top;
        SetCount(GetCount() - 1);
    }
    return nullptr;
}

Unit* TokenStream::top() const
{
    return GetCount() > 0 ? (*this)[GetCount() - 1]->unit : nullptr;
}

} // namespace Lex
