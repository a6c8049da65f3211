#pragma once
// Where the engine finds a library it loads at run time: the file an environment variable names,
// else the file of that name in the engine's own folder.
#include <string>

std::string library_beside_engine(const char *environment_variable, const char *file_name);
