import type { Preferences } from '../../foundation/types';

/** The writing modes of the editing surface, each held by the preference of the same name. */
export type WritingMode = 'focusMode' | 'typewriterMode';

/** The preference change that switches `mode` over ("view.focus-mode", "view.typewriter-mode"). */
export function writingModeToggle(preferences: Pick<Preferences, WritingMode>, mode: WritingMode): Partial<Preferences> {
  return { [mode]: !preferences[mode] };
}
