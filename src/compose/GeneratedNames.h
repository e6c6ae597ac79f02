// Names of the code that the composition generates, made from the names of
// classes, layers and binding units.
#pragma once

#include "base/Str.h"

namespace GeneratedNames {

// The layer name with every character that cannot stand in an identifier
// ("/" and "." of layer paths, but also "-" or blanks) turned into "_".
Str LayerIdentifier(char const* layerName);
// What the lower versions of a layer's refined methods are named with:
// "<layer as identifier>_", where runs of "_" are written as one and no
// "_" leads (C++ keeps such names), and "layer_" comes first when that
// leaves nothing or a digit in front ("2fast" gives "layer_2fast_").
Str RenamePrefix(char const* layerName);
// The name of a class's delegation object in a binding unit:
// "<class>__<unit as identifier>".
Str DelegationObjectName(char const* cls, char const* unit);

// Why a class beside the generated classes of a product line with binding
// units may not be named so, as their code would find it where it means
// something else: "like <what>"; empty for a name that may be used. The
// names the runtime headers, the standard library and the factory class
// give (Class, Feature, std, PlCreate), the members of the layer classes and
// of what they derive from (GetFinal, New_<Class>, ...) and the names their
// code uses (strcmp, name, ...).
Str GeneratedNameUse(char const* name);
// Why a binding unit's layer class or the product-line interface may not be
// named so, both being classes beside the generated ones, whose code would
// find the class where it means something else: "like <what>"; empty for a
// name that may be used: the names of GeneratedNameUse, and those C++
// keeps for itself (leading "_", "__").
Str ReservedClassName(char const* name);

} // namespace GeneratedNames
