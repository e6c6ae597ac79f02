// The data members and nested types of a module's main class, with their
// names indexed: what a refinement compares its own against.
#pragma once

#include "base/Array.h"
#include "compose/FOPModule.h"

#include <string_view>
#include <unordered_map>
#include <vector>

class MemberVarInfo;

struct FOPModule::MemberNames {
    Array<MemberVarInfo*> m_Fields;
    Array<Lex::Token*> m_Types;
    // The positions in m_Fields and m_Types of each name, in order.
    std::unordered_map<std::string_view, std::vector<int>> m_FieldsByName;
    std::unordered_map<std::string_view, std::vector<int>> m_TypesByName;
};
