// The tab list of an editor window, with the session of "main" restored and saved.

import { useEffect, useRef, useState, useSyncExternalStore } from 'react';
import { ignoreFailure } from '../../framework/ignored';
import { loadSessionState, saveSessionState } from '../../foundation/ipc';
import type { DocumentEnvironment } from '../documents/documentModel';
import { askToRestoreAfterStops, pageStoppedCount, pageStoppedNotice } from './pageStopped';
import { TabList } from './tabList';
import { sessionKey, sessionValue } from './tabRecords';

/** Quiet time after the last change of the open files before the session is written. */
export const sessionSaveDelayMs = 500;

/** The window's tab list, made once with the documents' environment `env`. */
export function useTabs(
  bootstrapText: string,
  env: DocumentEnvironment,
  options: { persistSession?: boolean; showError?: (message: string) => void } = {},
) {
  const persistSession = options.persistSession ?? true;
  const [list] = useState(() => new TabList(bootstrapText, env, options.showError));
  const state = useSyncExternalStore(list.subscribe, list.getState);

  const asked = useRef(false);
  const showError = options.showError;
  useEffect(() => {
    if (asked.current) return;
    asked.current = true;
    // A page that stopped again and again is not sent back into what stopped it unasked.
    const stops = pageStoppedCount();
    if (!persistSession) {
      if (stops > 0) showError?.(pageStoppedNotice(stops));
      return;
    }
    const restoreSaved = () =>
      loadSessionState().then(
        (session) => list.restoreSession(session),
        () => list.restoreSession(null),
      );
    if (stops === 0) void restoreSaved();
    else void askToRestoreAfterStops(stops).then((yes) => (yes ? restoreSaved() : list.restoreSession(null)));
  }, [list, persistSession, showError]);

  const value = sessionValue(state);
  const key = sessionKey(value);
  const loaded = persistSession && list.sessionLoaded;
  useEffect(() => {
    if (!loaded) return;
    const timer = setTimeout(() => {
      saveSessionState(sessionValue(list.getState())).catch(ignoreFailure('saving the session'));
    }, sessionSaveDelayMs);
    return () => clearTimeout(timer);
  }, [list, loaded, key]);

  const active = list.activeTab;
  return {
    list,
    tabs: state.tabs,
    activeTabId: active.id,
    activeTab: active,
    activeModel: active.model,
    activeEditor: active.editor,
    anyDirty: list.anyDirty,
  };
}
