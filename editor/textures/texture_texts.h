#pragma once
// The texts of the animation editor and the transparent-colour picker in the current language,
// as rows the dialogs set when they load (the controls by object name, the string numbers of the
// string table). The Remove button of the animation editor keeps its own text.
#include <span>

#include "locale/dialog_texts.h"

namespace braxel {

std::span<const TextRow> LocalizeFormAnimation();
std::span<const TextRow> LocalizeFormTrnsClrPcr();

}  // namespace braxel
