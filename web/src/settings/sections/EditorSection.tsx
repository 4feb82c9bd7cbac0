import { useTranslation } from '../../foundation/i18n';
import type { Preferences } from '../../foundation/types';
import { SectionHeader, ToggleField } from '../fields';
import { autoSaveDelaySlider } from '../sliders';
import { PreferenceSlider } from './PreferenceSlider';
import type { SectionProps } from './sectionProps';

type EditorSwitch = 'focusMode' | 'typewriterMode' | 'sourceMode' | 'strikethroughCompletedTasks' | 'autoSave';

const switches: readonly [EditorSwitch, string][] = [
  ['focusMode', 'settings.editor.focusMode'],
  ['typewriterMode', 'settings.editor.typewriterMode'],
  ['sourceMode', 'settings.editor.sourceMode'],
  ['strikethroughCompletedTasks', 'settings.editor.strikethroughTasks'],
  ['autoSave', 'settings.editor.autoSave'],
];

export function EditorSection({ preferences, updatePreferences }: SectionProps) {
  const { t } = useTranslation();
  return (
    <section>
      <SectionHeader title={t('settings.editor.title')} description={t('settings.editor.description')} />
      {switches.map(([field, key]) => (
        <ToggleField
          key={field}
          checked={preferences[field]}
          onChange={(on) => updatePreferences({ [field]: on } as Partial<Preferences>)}
        >
          {t(key)}
        </ToggleField>
      ))}
      {preferences.autoSave && (
        <PreferenceSlider spec={autoSaveDelaySlider} preferences={preferences} updatePreferences={updatePreferences} />
      )}
    </section>
  );
}
