import { useTranslation } from '../../foundation/i18n';
import { SectionHeader, ToggleField } from '../fields';
import type { SectionProps } from './sectionProps';

export function PrivacySection({ preferences, updatePreferences }: SectionProps) {
  const { t } = useTranslation();
  return (
    <section>
      <SectionHeader title={t('settings.privacy.title')} description={t('settings.privacy.description')} />
      <ToggleField
        checked={preferences.installPingEnabled}
        onChange={(installPingEnabled) => updatePreferences({ installPingEnabled })}
      >
        {t('settings.privacy.installPing')}
      </ToggleField>
      <p className="settings-field-note">{t('settings.privacy.installPingNote')}</p>
      <ToggleField checked={preferences.autoUpdateCheck} onChange={(autoUpdateCheck) => updatePreferences({ autoUpdateCheck })}>
        {t('settings.privacy.autoUpdateCheck')}
      </ToggleField>
      <p className="settings-field-note">{t('settings.privacy.autoUpdateCheckNote')}</p>
    </section>
  );
}
