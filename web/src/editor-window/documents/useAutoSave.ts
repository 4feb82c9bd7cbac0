// Autosave of one document: a save after a quiet time, restarted by every change of what a
// save writes or how; a failed save waits for the next change.

import { useEffect, useSyncExternalStore } from 'react';
import { isDirty, type DocumentModel } from './documentModel';

export interface AutoSaveOptions {
  autoSave: boolean;
  autoSaveDelayMs: number;
}

export function useAutoSave(model: DocumentModel, { autoSave, autoSaveDelayMs: delay }: AutoSaveOptions): void {
  const { doc } = useSyncExternalStore(model.subscribe, model.getState);
  const dirty = isDirty(doc);
  useEffect(() => {
    if (!autoSave || doc.path === null || !dirty) return;
    const timer = setTimeout(() => void model.saveDocument(), delay);
    return () => clearTimeout(timer);
  }, [model, autoSave, delay, dirty, doc.path, doc.content, doc.savedContent, doc.modifiedMs, doc.size, doc.eol, doc.finalNewline, doc.encoding]);
}
