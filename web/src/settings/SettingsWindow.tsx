// The settings page: the navigation with its ten sections and the panel of the current one.

import { useCallback, useEffect, useState } from 'react';
import { listen } from '../framework/bridge';
import { getCurrentWindow } from '../framework/window';
import { useTranslation, useUiLanguage } from '../foundation/i18n';
import { usePreferences } from '../foundation/preferences';
import { useThemeAttribute } from '../foundation/theme';
import { useSubscription } from '../foundation/useSubscription';
import { BrandLogo } from './BrandLogo';
import { SectionContent } from './sections/SectionContent';
import { SectionIcon } from './SectionIcon';
import { initialSection, parseSection, sectionLabelKey, settingsSections, type SettingsSection } from './sectionNames';

/** How long a closing window waits for its last changes to reach the host. */
export const closeFlushLimitMs = 2000;

/**
 * Changes younger than the merge delay would be lost with the window: they go to the host
 * when the window is asked to close, and the window closes once the host has them (or after
 * `closeFlushLimitMs` at most).
 */
function useFlushOnClose(flushPreferences: () => Promise<void>): void {
  useSubscription(
    () =>
      getCurrentWindow().onCloseRequested(
        () =>
          new Promise<void>((done) => {
            const limit = setTimeout(done, closeFlushLimitMs);
            void flushPreferences().finally(() => {
              clearTimeout(limit);
              done();
            });
          }),
      ),
    [flushPreferences],
  );
  useEffect(() => {
    const onHide = () => void flushPreferences();
    window.addEventListener('pagehide', onHide);
    return () => window.removeEventListener('pagehide', onHide);
  }, [flushPreferences]);
}

export function SettingsWindow() {
  const { t } = useTranslation();
  const [section, setSection] = useState<SettingsSection>(() => initialSection(window.location.search));
  const { preferences, updatePreferences, flushPreferences } = usePreferences();
  useUiLanguage(preferences?.uiLanguage);
  useThemeAttribute(preferences?.theme);
  useFlushOnClose(flushPreferences);

  const navigate = useCallback((payload: unknown) => {
    const asked = parseSection(payload);
    if (asked) setSection(asked);
  }, []);
  useSubscription(() => listen<unknown>('settings-navigate', (event) => navigate(event.payload)), [navigate]);

  return (
    <div className="settings-window">
      <nav className="settings-nav" aria-label={t('settings.navAriaLabel')}>
        <div className="settings-brand">
          <BrandLogo />
        </div>
        {settingsSections.map((name) => {
          const current = name === section;
          return (
            <button
              key={name}
              type="button"
              className={current ? 'settings-nav-item settings-nav-item-active' : 'settings-nav-item'}
              aria-current={current}
              onClick={() => setSection(name)}
            >
              <SectionIcon name={name} />
              <span>{t(sectionLabelKey(name))}</span>
            </button>
          );
        })}
      </nav>
      <main className="settings-panel">
        {preferences === null ? (
          <p>{t('settings.loading')}</p>
        ) : (
          <SectionContent section={section} preferences={preferences} updatePreferences={updatePreferences} />
        )}
      </main>
    </div>
  );
}
