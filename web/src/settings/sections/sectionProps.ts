import type { PreferencesPatch } from '../../foundation/preferences';
import type { Preferences } from '../../foundation/types';

/** What a section that edits preferences is given: the shown record and the patch function. */
export interface SectionProps {
  preferences: Preferences;
  updatePreferences: (patch: PreferencesPatch) => void;
}
