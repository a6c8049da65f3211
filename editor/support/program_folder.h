#pragma once
// The program folder: the folder of the braxel executable, where its plug-ins, language satellites
// and error log live. Tests point it at a scratch folder.
#include <string>

namespace braxel {

const std::string &program_folder();
void set_program_folder(const std::string &folder);  // empty: the executable's folder again

}  // namespace braxel
