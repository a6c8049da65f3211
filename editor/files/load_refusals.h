#pragma once
// After a world is opened or added: the polygons the engine found in the files but refused are
// told to the designer, who would otherwise see a world with holes and lose them for good at the
// next save, and so are the pictures it could not read, which would otherwise leave their
// polygons in plain colour without a word. One box says how many polygons of which groups and
// names each picture with why; the error log names each polygon and each picture's whole path.
#include <string>

namespace braxel {

// The texts for the engine's lists of refused polygons (lines "group<TAB>polygon") and pictures
// (lines "file<TAB>why"): the box's text and the error log's entry. Both empty when the lists are.
struct LoadRefusalTexts {
    std::string box, log;
};
LoadRefusalTexts load_refusal_texts(const std::string &file, const std::string &refused,
                                    const std::string &refused_pictures = std::string());

// Asks the engine which polygons and pictures its last load or added world refused and, when
// there are any, writes the log entry (a warning) and shows the box. Never throws: a failure is
// reported.
void report_load_refusals(const std::string &file);

}  // namespace braxel
