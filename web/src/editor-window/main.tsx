import { StrictMode, useLayoutEffect } from 'react';
import { createRoot } from 'react-dom/client';
import '../foundation/theme.css';
import '../foundation/editorWindow.css';
import { DialogHost } from '../foundation/dialogs';
import { useUiLanguage } from '../foundation/i18n';
import { usePreferences } from '../foundation/preferences';
import { cssVariables, useThemeAttribute } from '../foundation/theme';

function EditorWindow() {
  const { preferences } = usePreferences();
  useThemeAttribute(preferences?.theme);
  useUiLanguage(preferences?.uiLanguage);
  useLayoutEffect(() => {
    if (!preferences) return;
    const style = document.documentElement.style;
    for (const [name, value] of Object.entries(cssVariables(preferences))) style.setProperty(name, value);
  }, [preferences]);

  return (
    <div className="app-shell">
      <div className="app-body">
        <main className="editor-pane" />
      </div>
      <DialogHost />
    </div>
  );
}

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <EditorWindow />
  </StrictMode>,
);
