// The plain parse project: parses every added module and writes the
// records of "files.txt".
// Unused by the tool: a run parses through FopParseProject.
#pragma once

#include "compose/ParseProject.h"

class CppParseProject : public ParseProject {
public:
    CppParseProject() {}
    ~CppParseProject() override {}

    static CppParseProject& GetInstance();
};
