#pragma once
// The keys of everything the game keeps between runs, all 32-bit ints written with
// PrefsWrapper::SetInt and read with PrefsWrapper::GetInt(key), so an absent key reads as 0.
// GameStatsController and LevelController, which own them, expose them as their own members
// (GameStatsController::GOLD_COUNT_PREFS_KEY, ...); they live here so that both owners and the
// tools that inspect a save file agree on one spelling.

/// Gold held, never negative. Owner: GameStatsController.
inline constexpr const char* GOLD_COUNT_PREFS_KEY = "GoldCount";
/// Force upgrade level: an index into the force value table, not the multiplier. Owner: GameStatsController.
inline constexpr const char* FORCE_MULTIPLIER_PREFS_KEY = "ForceMultiplier";
/// Accuracy upgrade level (an index). Owner: GameStatsController.
inline constexpr const char* ACCURACY_MULTIPLIER_PREFS_KEY = "AccuracyMultiplier";
/// Partner upgrade level (an index), not the number of partners. Owner: GameStatsController.
inline constexpr const char* PARTNER_COUNT_PREFS_KEY = "PartnerCount";
/// Index of the current level, counted from 0, without upper bound. Owner: LevelController.
inline constexpr const char* CURRENT_LEVEL_INDEX_PREFS_KEY = "CurrentLevel";
/// 1 when the player turned the sound off, else 0 (or absent). Owner: AudioController.
inline constexpr const char* SOUND_MUTED_PREFS_KEY = "SoundMuted";
