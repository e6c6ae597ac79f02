/*
 * Builds identifier-safe names from layer, class and unit names. For a proposed class name, it
 * returns a description of what the generated code already uses that name for, or an empty string
 * when the name is free.
 */
#include "compose/GeneratedNames.h"

#include <cctype>
#include <cstring>
#include <initializer_list>

namespace GeneratedNames {

Str LayerIdentifier(char const* layerName)
{
    Str name(layerName ? layerName : "");
    Str result;
    for (size_t i = 0; i < name.GetLength(); ++i) {
        unsigned char c = static_cast<unsigned char>(name.GetBuffer()[i]);
        // Worked example: "base/ui-x" becomes "base_ui_x".
        result += (std::isalnum(c) || c == '_') ? static_cast<char>(c) : '_';
    }
    return result;
}

Str RenamePrefix(char const* layerName)
{
    Str name = LayerIdentifier(layerName);
    Str result;
    for (size_t i = 0; i < name.GetLength(); ++i) {
        char c = name.GetBuffer()[i];
        // An underscore is dropped at the start or after another one, so "__a__b" becomes "a_b".
        if (c == '_' && (result.IsEmpty() || result.GetBuffer()[result.GetLength() - 1] == '_'))
            continue;
        result += c;
    }
    // A name with nothing left, or with a leading digit, gets "layer_" in front: "" gives
    // "layer_". From here on the result is never empty.
    if (result.IsEmpty() || std::isdigit(static_cast<unsigned char>(result.GetBuffer()[0])))
        result = "layer_" + result;
    if (result.GetBuffer()[result.GetLength() - 1] != '_')
        result += '_';
    return result;
}

Str DelegationObjectName(char const* cls, char const* unit)
{
    Str name(cls ? cls : "");
    // Worked example: class "Node" with unit "net/tcp" gives "Node__net_tcp".
    name += "__";
    name += LayerIdentifier(unit);
    return name;
}

Str GeneratedNameUse(char const* name)
{
    Str const n(name ? name : "");
    if (n == "Class" || n == "Feature")
        return "the runtime class " + n + " of " + n + ".h, from which " +
               (n == "Class" ? "every layer class derives" : "the product-line interface derives");
    if (n == "std")
        return "the namespace std of the standard library";
    if (n == "PlCreate" || n == "CreateLayer" || n == "GetFeatureNames")
        return "the factory class PlCreate or one of its methods";
    for (char const* member : {"GetLayerName", "GetRoleCount", "HasMetaInfo", "CreateRole", "GetFinal",
                               "GetSuperDecorator", "SetSuperLayer", "GetSuperLayer", "final", "super_layer"})
        if (n == member)
            return "'" + n + "', a member of the layer classes and the product-line interface";
    // Any name starting with "New_" matches this prefix test.
    if (std::strncmp(n.GetBuffer(), "New_", 4) == 0)
        return Str("the factory methods of the product-line interface (New_<Class>)");
    for (char const* used : {"strcmp", "abort", "name", "outer", "upper", "object", "below", "spl", "pFinal"})
        if (n == used)
            return "'" + n + "', a name the code of the layer classes and the factory uses";
    return Str();
}

Str ReservedClassName(char const* name)
{
    Str const n(name ? name : "");
    // Checks run in order: the generated uses first, then a "__" anywhere, then a leading
    // underscore.
    if (Str use = GeneratedNameUse(name); !use.IsEmpty())
        return use;
    if (std::strstr(n.GetBuffer(), "__"))
        return Str("the parts of the composed classes, which are named <Class>__<unit>, and C++ keeps names holding "
                   "'__' for itself");
    if (n.GetBuffer()[0] == '_')
        return Str("the names C++ keeps for itself, which begin with '_' at namespace scope");
    return Str();
}

} // namespace GeneratedNames
