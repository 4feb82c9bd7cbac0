import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../foundation/theme.css';
import { useUiLanguage } from '../foundation/i18n';
import { usePreferences } from '../foundation/preferences';
import { useThemeAttribute } from '../foundation/theme';

function SettingsWindow() {
  const { preferences } = usePreferences();
  useThemeAttribute(preferences?.theme);
  useUiLanguage(preferences?.uiLanguage);
  return <div className="lq-settings" />;
}

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <SettingsWindow />
  </StrictMode>,
);
