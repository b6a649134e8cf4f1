/*
 * Leaves the popup's label untouched, whatever value the caller passes.
 */
#include "game/ui/MissPopup.h"

void MissPopup::SetTextValue(const PopupValue& /*value*/) {}
