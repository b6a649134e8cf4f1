/*
 * Passes a vibration request straight to the platform's haptics as one pulse.
 */
#include "game/ui/VibrationController.h"

#include "platform/haptics/Haptics.h"

void VibrationController::VibrateMedium() { engine::Haptics::MediumPulse(); }
