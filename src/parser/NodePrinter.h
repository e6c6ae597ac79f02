// Outline text of a syntax node: a heading by kind and the node's children.
// Unused by the tool: what it writes is printed by SourceCodePrinter.
#pragma once

#include "base/Str.h"

class Node;

class NodePrinter {
public:
    Str Print(Node& node);
};
