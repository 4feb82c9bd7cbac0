// Autosave of one document: a save after a quiet time, restarted by every change of what a
// save writes or how and by every edit (also one the editor has not handed over yet), so a
// document is sent to be written at most once per pause in typing; a failed save waits for the
// next change.

import { useEffect, useSyncExternalStore } from 'react';
import { afterQuiet } from './afterQuiet';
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
    return afterQuiet(delay, model.lastEditAt, () => void model.saveDocument());
  }, [model, autoSave, delay, dirty, doc.path, doc.content, doc.savedContent, doc.modifiedMs, doc.size, doc.eol, doc.finalNewline, doc.encoding]);
}
