#pragma once
// After a world is opened or added: the polygons the engine found in the files but refused are
// told to the designer, who would otherwise see a world with holes and lose them for good at the
// next save. One box says how many of which groups; the error log names each polygon.
#include <string>

namespace braxel {

// The texts for the engine's list of refused polygons (lines "group<TAB>polygon"): the box's text
// and the error log's entry. Both empty when the list is.
struct LoadRefusalTexts {
    std::string box, log;
};
LoadRefusalTexts load_refusal_texts(const std::string &file, const std::string &refused);

// Asks the engine which polygons its last load or added world refused and, when there are any,
// writes the log entry (a warning) and shows the box. Never throws: a failure is reported.
void report_load_refusals(const std::string &file);

}  // namespace braxel
