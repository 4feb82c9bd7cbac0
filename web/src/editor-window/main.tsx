import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../foundation/theme.css';
import '../foundation/editorWindow.css';
import { EditorWindowApp } from './EditorWindowApp';

// For start-up figures: the first script has been read and its modules have run.
performance.mark('window-script-evaluated');

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <EditorWindowApp />
  </StrictMode>,
);
