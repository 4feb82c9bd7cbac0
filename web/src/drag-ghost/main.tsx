import { createRoot } from 'react-dom/client';
import '../foundation/theme.css';
import { ignoreFailure } from '../framework/ignored';
import { loadPreferences } from '../foundation/ipc';
import { themeAttribute } from '../foundation/theme';

// The ghost follows the theme once, at load; it never listens for changes.
loadPreferences().then(
  (preferences) => {
    const value = themeAttribute(preferences.theme);
    if (value !== null) document.documentElement.setAttribute('data-theme', value);
  },
  ignoreFailure('reading the theme'),
);

createRoot(document.getElementById('root')!).render(<div className="lq-drag-ghost" />);
