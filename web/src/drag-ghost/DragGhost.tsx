// The page of the drag-ghost window: the dragged tab's title, and a dot when it has unsaved
// changes, in the theme of the moment the drag started. The window is built hidden; the page
// shows it once the title is on the page in its theme, so it never shows an empty box.

import { useEffect, useLayoutEffect, useState } from 'react';
import { loadPreferences, takePendingGhostContent } from '../foundation/ipc';
import { themeAttribute } from '../foundation/theme';
import type { GhostContent } from '../foundation/types';
import { ignoreFailure } from '../framework/ignored';
import { getCurrentWindow } from '../framework/window';
import { useRunOnce } from '../foundation/useRunOnce';

export function DragGhost() {
  const [content, setContent] = useState<GhostContent | null>(null);
  // The theme is set (or could not be read): the page looks as it will.
  const [themed, setThemed] = useState(false);
  const once = useRunOnce();
  useEffect(() => {
    if (!once()) return;
    takePendingGhostContent().then(setContent, ignoreFailure('taking what the ghost shows'));
    loadPreferences()
      .then((preferences) => {
        const value = themeAttribute(preferences.theme);
        if (value !== null) document.documentElement.setAttribute('data-theme', value);
      }, ignoreFailure('reading the theme'))
      .finally(() => setThemed(true));
  }, [once]);
  const ready = content !== null && themed;
  useLayoutEffect(() => {
    if (ready) getCurrentWindow().show().catch(ignoreFailure('showing the drag ghost'));
  }, [ready]);
  if (!content) return null;
  return (
    <div className="drag-ghost-chip">
      <span className="drag-ghost-chip-name">{content.title}</span>
      {content.isDirty && <span className="drag-ghost-chip-dot" aria-hidden="true" />}
    </div>
  );
}
