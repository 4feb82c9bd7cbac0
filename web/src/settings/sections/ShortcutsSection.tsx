import { useTranslation } from '../../foundation/i18n';
import { SectionHeader } from '../fields';
import { isMacUserAgent, shortcutKeys, shortcutList } from '../shortcuts';

export function ShortcutsSection() {
  const { t } = useTranslation();
  const entries = shortcutList(isMacUserAgent(navigator.userAgent));
  return (
    <section>
      <SectionHeader title={t('settings.shortcuts.title')} description={t('settings.shortcuts.description')} />
      <table className="settings-shortcuts">
        <tbody>
          {entries.map((entry) => (
            <tr key={entry.actionKey}>
              <td>{t(`settings.shortcuts.${entry.actionKey}`)}</td>
              <td className="settings-shortcuts-keys">
                {shortcutKeys(entry.shortcut).map((key) => (
                  <kbd key={key}>{key}</kbd>
                ))}
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </section>
  );
}
