import { languageNames, supportedLanguages, useTranslation } from '../../foundation/i18n';
import type { UiLanguage } from '../../foundation/types';
import { SectionHeader, SelectField } from '../fields';
import type { SectionProps } from './sectionProps';

export function GeneralSection({ preferences, updatePreferences }: SectionProps) {
  const { t } = useTranslation();
  const options = [
    { value: 'system', label: t('general.languageSystem') },
    ...supportedLanguages.map((code) => ({ value: code, label: languageNames[code] })),
  ];
  return (
    <section>
      <SectionHeader title={t('general.title')} description={t('general.description')} />
      <SelectField
        label={t('general.languageLabel')}
        value={preferences.uiLanguage}
        options={options}
        onChange={(value) => updatePreferences({ uiLanguage: value as UiLanguage })}
      />
    </section>
  );
}
