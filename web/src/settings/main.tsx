import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../foundation/theme.css';
import './settings.css';
import { SettingsWindow } from './SettingsWindow';

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <SettingsWindow />
  </StrictMode>,
);
