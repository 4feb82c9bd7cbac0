import { useTranslation } from '../../foundation/i18n';
import type { ThemeMode } from '../../foundation/types';
import { SectionHeader } from '../fields';
import { FontPicker } from '../FontPicker';
import { appearanceSliders } from '../sliders';
import { PreferenceSlider } from './PreferenceSlider';
import type { SectionProps } from './sectionProps';

export const themeOptions: readonly { key: string; value: ThemeMode }[] = [
  { key: 'settings.appearance.themeLight', value: 'light' },
  { key: 'settings.appearance.themeDark', value: 'dark' },
  { key: 'settings.appearance.themeMidnight', value: 'midnight' },
  { key: 'settings.appearance.themeSystem', value: 'system' },
];

export function AppearanceSection({ preferences, updatePreferences }: SectionProps) {
  const { t } = useTranslation();
  return (
    <section>
      <SectionHeader title={t('settings.appearance.title')} description={t('settings.appearance.description')} />
      <div className="settings-field">
        <span className="settings-field-label">{t('settings.appearance.theme')}</span>
        <div className="settings-segmented" role="radiogroup" aria-label={t('settings.appearance.theme')}>
          {themeOptions.map((option) => {
            const current = preferences.theme === option.value;
            return (
              <button
                key={option.value}
                type="button"
                role="radio"
                aria-checked={current}
                className={current ? 'settings-segmented-active' : undefined}
                onClick={() => updatePreferences({ theme: option.value })}
              >
                {t(option.key)}
              </button>
            );
          })}
        </div>
      </div>
      <FontPicker
        label={t('settings.appearance.fontFamily')}
        value={preferences.fontFamily}
        onChange={(fontFamily) => updatePreferences({ fontFamily })}
      />
      {appearanceSliders.map((spec) => (
        <PreferenceSlider key={spec.field} spec={spec} preferences={preferences} updatePreferences={updatePreferences} />
      ))}
    </section>
  );
}
