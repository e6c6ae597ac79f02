// The growable arrays of the scanner layer, named without Lex:: above it.
#pragma once

#include "scanner/Array.h"

using Lex::Array;
using Lex::ObjArray;
