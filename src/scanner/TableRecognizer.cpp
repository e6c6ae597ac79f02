/*
 * Forwards to the template run, taking the buffer by reference.
 */
#include "scanner/TableRecognizer.h"

namespace Lex {

int TableRecognizer::recognize(ScanBuffer* b, int& expr, int& len) const
{
    return run(*b, expr, len);
}

} // namespace Lex
