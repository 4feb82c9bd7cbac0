import { useTranslation } from '../../foundation/i18n';
import { SectionHeader, ToggleField } from '../fields';
import type { SectionProps } from './sectionProps';

export function FilesSection({ preferences, updatePreferences }: SectionProps) {
  const { t } = useTranslation();
  return (
    <section>
      <SectionHeader title={t('settings.files.title')} description={t('settings.files.description')} />
      <ToggleField checked={preferences.sidebarVisible} onChange={(sidebarVisible) => updatePreferences({ sidebarVisible })}>
        {t('settings.files.showSidebar')}
      </ToggleField>
      <ToggleField
        checked={preferences.statusBarVisible}
        onChange={(statusBarVisible) => updatePreferences({ statusBarVisible })}
      >
        {t('settings.files.showStatusBar')}
      </ToggleField>
    </section>
  );
}
