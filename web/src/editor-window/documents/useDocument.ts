// The document model of one tab, bound to React, with its autosave.

import { useEffect, useRef, useState, useSyncExternalStore } from 'react';
import { normalizeMarkdown } from '../../editor/markdown/normalizeMarkdown';
import { save as saveDialog } from '../../framework/dialog';
import type { RecentEntry, TabSeedPayload } from '../../foundation/types';
import { DocumentModel, hasUnsavedChanges, isDirty, saveStatusOf, type DocumentEnvironment } from './documentModel';

export const defaultAutoSaveDelayMs = 1200;

export interface AutoSaveOptions {
  autoSave?: boolean;
  autoSaveDelayMs?: number;
  onRecentFilesChanged?: (entries: RecentEntry[]) => void;
}

/** Resolves after the next frame was painted (two animation frames), or at once without frames. */
export function nextPaint(): Promise<void> {
  if (typeof requestAnimationFrame !== 'function') return Promise.resolve();
  return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve())));
}

/** The framework's save dialog, proposing `defaultPath`, with the Markdown filter. */
export function chooseMarkdownSavePath(defaultPath: string): Promise<string | null> {
  return saveDialog({ defaultPath, filters: [{ name: 'Markdown', extensions: ['md', 'markdown'] }] });
}

export function useDocument(
  initialMarkdown: string,
  options: AutoSaveOptions = {},
  getRecentViewState?: (path: string) => RecentEntry | null | undefined,
  seed?: TabSeedPayload | null,
) {
  const latest = useRef({ options, getRecentViewState });
  latest.current = { options, getRecentViewState };
  const [model] = useState(() => {
    const env: DocumentEnvironment = {
      normalize: normalizeMarkdown,
      chooseSavePath: chooseMarkdownSavePath,
      nextPaint,
      onRecentFilesChanged: (entries) => latest.current.options.onRecentFilesChanged?.(entries),
      getRecentViewState: (path) => latest.current.getRecentViewState?.(path),
    };
    return new DocumentModel(initialMarkdown, env, seed);
  });
  const state = useSyncExternalStore(model.subscribe, model.getState);
  const { doc } = state;

  // Autosave: restarted by every change of what a save writes or how; a failed save waits
  // for the next change.
  const autoSave = options.autoSave ?? true;
  const delay = options.autoSaveDelayMs ?? defaultAutoSaveDelayMs;
  const dirty = isDirty(doc);
  useEffect(() => {
    if (!autoSave || doc.path === null || !dirty) return;
    const timer = setTimeout(() => void model.saveDocument(), delay);
    return () => clearTimeout(timer);
  }, [model, autoSave, delay, dirty, doc.path, doc.content, doc.savedContent, doc.modifiedMs, doc.size, doc.eol, doc.finalNewline, doc.encoding]);

  return {
    model,
    doc,
    viewState: state.viewState,
    instanceId: state.instanceId,
    isDirty: hasUnsavedChanges(state),
    saveStatus: saveStatusOf(state),
    errorMessage: state.errorMessage,
    opening: state.opening,
    dismissError: model.dismissError,
    setContent: model.setContent,
    openDocument: model.openDocument,
    saveDocument: model.saveDocument,
    saveDocumentAs: model.saveDocumentAs,
    reloadFromDisk: model.reloadFromDisk,
    retargetPath: model.retargetPath,
    acknowledgeExternalChange: model.acknowledgeExternalChange,
  };
}
