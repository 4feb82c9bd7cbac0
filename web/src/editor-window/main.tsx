import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../foundation/theme.css';
import '../foundation/editorWindow.css';
import { EditorWindowApp } from './EditorWindowApp';

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <EditorWindowApp />
  </StrictMode>,
);
