// What the documents of an editor window use from around them: the editor's normal form, the
// save dialog, the next painted frame and the window's recent files.

import { normalizeMarkdown } from '../../editor/normalizeMarkdown';
import { save as saveDialog } from '../../framework/dialog';
import type { DocumentEnvironment } from './documentModel';
import type { RecentFiles } from './recentFiles';

/** Resolves after the next frame was painted (two animation frames), or at once without frames. */
export function nextPaint(): Promise<void> {
  if (typeof requestAnimationFrame !== 'function') return Promise.resolve();
  return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve())));
}

/** The framework's save dialog, proposing `defaultPath`, with the Markdown filter. */
export function chooseMarkdownSavePath(defaultPath: string): Promise<string | null> {
  return saveDialog({ defaultPath, filters: [{ name: 'Markdown', extensions: ['md', 'markdown'] }] });
}

export function windowDocumentEnvironment(recent: RecentFiles): DocumentEnvironment {
  return {
    normalize: normalizeMarkdown,
    chooseSavePath: chooseMarkdownSavePath,
    nextPaint,
    onRecentFilesChanged: recent.set,
    getRecentViewState: recent.entryFor,
  };
}
